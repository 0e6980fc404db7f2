#pragma once

// The strings that Qt asks to be translated and that no catalogue translates: a translator installed before
// the catalogues, so that Qt asks it last, which notes whatever reaches it and translates nothing.

#include <QCoreApplication>
#include <QStringList>
#include <QTranslator>

#include <set>
#include <utility>

namespace nebulor {

class UntranslatedStrings : public QTranslator {
public:
    UntranslatedStrings() { QCoreApplication::installTranslator(this); }
    ~UntranslatedStrings() override { QCoreApplication::removeTranslator(this); }
    UntranslatedStrings(const UntranslatedStrings&) = delete;
    UntranslatedStrings& operator=(const UntranslatedStrings&) = delete;

    bool isEmpty() const override { return false; }

    QString translate(const char* context, const char* source, const char* /*disambiguation*/,
                      int /*n*/) const override {
        if (source != nullptr && *source != '\0') {
            seen_.emplace(QString::fromUtf8(context), QString::fromUtf8(source));
        }
        return {};
    }

    // "context: source", one for each string, in order.
    QStringList Seen() const {
        QStringList seen;
        for (const auto& [context, source] : seen_) {
            seen << context + QStringLiteral(": ") + source;
        }
        return seen;
    }

    void Forget() { seen_.clear(); }

private:
    mutable std::set<std::pair<QString, QString>> seen_;
};

} // namespace nebulor
