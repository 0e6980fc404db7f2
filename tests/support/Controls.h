#pragma once

// Finding a window's controls by the names they are known by.

#include <QObject>
#include <QString>

#include <stdexcept>
#include <string>

namespace nebulor {

// The child of window named name; throws, which fails the test, when there is none of that type.
template <typename Control> Control* Find(const QObject& window, const char* name) {
    auto* control = window.findChild<Control*>(QLatin1String(name));
    if (control == nullptr) {
        throw std::logic_error(std::string("no control named ") + name);
    }
    return control;
}

} // namespace nebulor
