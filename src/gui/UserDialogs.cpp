#include "UserDialogs.h"

#include <QFile>
#include <QFileDialog>
#include <QGuiApplication>
#include <QMessageBox>
#include <QUrl>

namespace borvel {

// The call is virtual, so a subclass that overrides only getOpenFileName answers here and in
// chooseQuoteFile too. An empty name encodes to empty bytes, which keeps a cancel a cancel.
QByteArray UserDialogs::getOpenFilePath(QWidget* parent) {
    return QFile::encodeName(getOpenFileName(parent));
}

QString QtUserDialogs::getOpenFileName(QWidget* parent) {
    return QFileDialog::getOpenFileName(parent);
}

QByteArray QtUserDialogs::getOpenFilePath(QWidget* parent) {
    const QUrl url = QFileDialog::getOpenFileUrl(parent);
    if (url.isEmpty())
        return {};
    if (!url.isLocalFile())
        return QFile::encodeName(url.toString());
    // A file name need not be UTF-8. The URL keeps the bytes that are not percent-encoded, so
    // its encoded path gives the name as the system has it, where a text path would have
    // replaced them.
    return QByteArray::fromPercentEncoding(url.path(QUrl::FullyEncoded).toLatin1());
}

void QtUserDialogs::showMessage(QWidget* parent, const QString& text) {
    QMessageBox box(QMessageBox::NoIcon, QGuiApplication::applicationDisplayName(), text,
                    QMessageBox::Ok, parent);
    box.exec();
}

void QtUserDialogs::showError(QWidget* parent, const QString& caption, const QString& text) {
    QMessageBox::critical(parent, caption, text);
}

} // namespace borvel
