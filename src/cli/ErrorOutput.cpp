/*
 * Builds the program's error lines and writes them straight to the stderr descriptor, past any
 * stream buffer.
 */
#include "ErrorOutput.h"

#include "Errors.h"
#include "MessageText.h"

#include <unistd.h>

namespace borvel {

void printError(std::string_view message) {
    const std::string line = "borvel-print: " + displayMessage(message) + "\n";
    // The whole line goes out in one call, so its parts are not separate writes that other output
    // could come between.
    [[maybe_unused]] const ssize_t written = ::write(STDERR_FILENO, line.data(), line.size());
}

std::string messageInLine(std::string_view message, std::optional<std::size_t> line) {
    std::string text(message);
    if (line)
        text += " in line " + std::to_string(*line);
    return text;
}

std::string messageInLine(const BorvelError& error) {
    return messageInLine(error.message(),
                         error.line() ? std::optional(error.line()->number) : std::nullopt);
}

} // namespace borvel
