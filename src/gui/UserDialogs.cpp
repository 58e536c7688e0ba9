#include "UserDialogs.h"

#include <QFileDialog>
#include <QGuiApplication>
#include <QMessageBox>

namespace borvel {

QString QtUserDialogs::getOpenFileName(QWidget* parent) {
    return QFileDialog::getOpenFileName(parent);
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
