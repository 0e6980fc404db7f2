#include "widgets/ErrorReporting.h"

#include <QCoreApplication>
#include <QFileInfo>
#include <QMessageBox>

namespace nebulor {

QString ErrorBoxText(const QString& message) {
    const QByteArray bytes = message.toUtf8();
    if (!bytes.isEmpty() && static_cast<unsigned char>(bytes.back()) > '.') {
        return message + '.';
    }
    return message;
}

QString ApplicationTitle(const QString& executablePath) {
    QString name = QFileInfo(executablePath).fileName();
    name = name.left(name.indexOf('.'));
    return name.left(1) + name.mid(1).toLower();
}

std::unique_ptr<QMessageBox> CreateErrorBox(const std::exception& error, QWidget* parent) {
    return std::make_unique<QMessageBox>(
        QMessageBox::Critical, ApplicationTitle(QCoreApplication::applicationFilePath()),
        ErrorBoxText(QString::fromUtf8(error.what())), QMessageBox::Ok, parent);
}

void ShowError(const std::exception& error, QWidget* parent) {
    CreateErrorBox(error, parent)->exec();
}

} // namespace nebulor
