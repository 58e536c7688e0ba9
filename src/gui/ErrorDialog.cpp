#include "ErrorDialog.h"

#include "UserDialogs.h"

#include <exception>

namespace borvel {

QString ErrorDialogText(const QString& message) {
    // A message that ends in a letter, a digit or the like reads as a sentence and gets its full
    // stop; one that already ends in punctuation below "." (a quote, "!", ")") is left alone.
    if (!message.isEmpty() && message.back() > u'.')
        return message + u'.';
    return message;
}

void CommandGuard::run(QWidget* parent, const std::function<void()>& command) {
    // Every error of ours derives from std::exception, and so does std::bad_alloc. By the time
    // the handler runs, the command's stack is unwound, so its cleanup is done before the user
    // sees the dialog; nothing of the error travels on into Qt's event code.
    try {
        command();
    } catch (const std::exception& error) {
        m_dialogs.showError(parent, m_title, ErrorDialogText(QString::fromUtf8(error.what())));
    }
}

} // namespace borvel
