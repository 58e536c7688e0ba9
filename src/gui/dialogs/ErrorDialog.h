#pragma once
// The default error dialog: an error that leaves a command is shown in a message box titled with
// the application title, with an error icon and the error's message.

#include <QString>

#include <functional>

class QWidget;

namespace borvel {

class UserDialogs;

// A message as a message box shows it: the middle of a very long message is left out, so that
// laying it out cannot freeze the window, and its start and end both show.
QString shortenedMessage(const QString& message);

// The message as the dialog shows it: shortened, and a "." is added when its last character
// sorts above ".".
QString errorDialogText(const QString& message);

// Runs commands and shows any error that leaves one; the command's own cleanup has run by then.
class CommandGuard {
public:
    CommandGuard(UserDialogs& dialogs, QString title) : m_dialogs(dialogs), m_title(title) {}
    // Runs the command; an exception that leaves it is reported in the error dialog over parent.
    void run(QWidget* parent, const std::function<void()>& command);

private:
    UserDialogs& m_dialogs;
    QString m_title;
};

} // namespace borvel
