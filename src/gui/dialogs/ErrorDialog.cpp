#include "ErrorDialog.h"

#include "Errors.h"
#include "MessageText.h"
#include "UserDialogs.h"

#include <exception>
#include <new>
#include <optional>
#include <string>
#include <string_view>

namespace borvel {

namespace {

// A message box shows at most this many characters of a message. A conversion error quotes the
// whole malformed field, a refused parameter the whole typed text, and either may be very long;
// laying out such a text would freeze the window or run off the screen. The start and the end are
// kept, so the quoted text's beginning and the message's end both show.
constexpr qsizetype ShownMessageLength = 1000;

} // namespace

QString shortenedMessage(const QString& message) {
    if (message.size() <= ShownMessageLength)
        return message;
    qsizetype head = ShownMessageLength / 2;
    qsizetype tailStart = message.size() - ShownMessageLength / 2;
    // A character outside the basic plane takes two code units: the cut never splits one.
    if (message.at(head - 1).isHighSurrogate())
        --head;
    if (message.at(tailStart).isLowSurrogate())
        ++tailStart;
    return message.left(head) + QStringLiteral(" … ") + message.mid(tailStart);
}

QString errorDialogText(const QString& message) {
    // A message that ends in a letter, a digit or the like reads as a sentence and gets its full
    // stop; one that already ends in punctuation below "." (a quote, "!", ")") is left alone.
    const QString shown = shortenedMessage(message);
    if (!shown.isEmpty() && shown.back() > u'.')
        return shown + u'.';
    return shown;
}

void CommandGuard::run(QWidget* parent, const std::function<void()>& command) {
    // Every error of ours derives from std::exception, and so does std::bad_alloc. By the time
    // the handler runs, the command's stack is unwound, so its cleanup is done before the user
    // sees the dialog; nothing of the error travels on into Qt's event code.
    // The message passes the rule for shown messages first: a quoted field may hold control
    // bytes and be megabytes long.
    const auto shownText = [](std::string_view text) {
        const std::string shown = displayMessage(text);
        return QString::fromUtf8(shown.data(), static_cast<qsizetype>(shown.size()));
    };
    // The line that stopped a read goes on a line of its own below the message.
    const auto show = [&](std::string_view message, const std::optional<ErrorLine>& line = {}) {
        QString text = errorDialogText(shownText(message));
        if (line)
            text += QStringLiteral("\nLine %1: ").arg(line->number) +
                    shortenedMessage(shownText(line->text));
        m_dialogs.showError(parent, m_title, text);
    };
    try {
        command();
    } catch (const BorvelError& error) {
        show(error.message(), error.line());
    } catch (const std::bad_alloc&) {
        show("out of memory");
    } catch (const std::exception& error) {
        show(error.what());
    }
}

} // namespace borvel
