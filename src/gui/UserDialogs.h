#pragma once
// The modal dialogs the window asks the user through; tests answer them without a modal loop.

#include <QByteArray>
#include <QString>

class QWidget;

namespace borvel {

class UserDialogs {
public:
    virtual ~UserDialogs() = default;
    // The open-file dialog (no filter, no initial directory); an empty text when cancelled.
    virtual QString getOpenFileName(QWidget* parent) = 0;
    // The same dialog, answering with the chosen file's path as the system names it (bytes,
    // which need not be UTF-8); empty when cancelled. By default the text answer, encoded.
    virtual QByteArray getOpenFilePath(QWidget* parent);
    // A modal message box with an OK button and the text.
    virtual void showMessage(QWidget* parent, const QString& text) = 0;
    // A modal message box with an error icon, the caption and the text.
    virtual void showError(QWidget* parent, const QString& caption, const QString& text) = 0;
};

// The real dialogs: QFileDialog and QMessageBox.
class QtUserDialogs : public UserDialogs {
public:
    QString getOpenFileName(QWidget* parent) override;
    QByteArray getOpenFilePath(QWidget* parent) override;
    void showMessage(QWidget* parent, const QString& text) override;
    void showError(QWidget* parent, const QString& caption, const QString& text) override;
};

} // namespace borvel
