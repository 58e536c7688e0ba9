/*
 * Answers the program's dialogs without showing any, so that a test can prepare the replies
 * beforehand and read afterwards what was asked. Every dialog first runs the onModal hook, then
 * records its request and returns. Replies to open dialogs are used up one by one from a queue,
 * while the save and too-large replies stay the same for every call.
 */
#include "FakeDialogs.h"

#include <QFile>
#include <QPageSize>
#include <QPrinter>

// The queue holds encoded file names; getOpenFileName decodes them again, and the other two open
// dialogs hand out the bytes as they are.
void FakeDialogs::answerOpenWith(const QString& path) {
    openAnswers << QFile::encodeName(path);
}

QStringList FakeDialogs::messages() const {
    QStringList texts;
    for (const ShownBox& box : shown)
        if (!box.isError)
            texts << box.text;
    return texts;
}

QStringList FakeDialogs::errors() const {
    QStringList texts;
    for (const ShownBox& box : shown)
        if (box.isError)
            texts << box.text;
    return texts;
}

QStringList FakeDialogs::errorCaptions() const {
    QStringList captions;
    for (const ShownBox& box : shown)
        if (box.isError)
            captions << box.caption;
    return captions;
}

QStringList FakeDialogs::texts() const {
    QStringList texts;
    for (const ShownBox& box : shown)
        texts << box.text;
    return texts;
}

// The window may ask for the path as text, as bytes or from the dialog of quote files: each is
// one open dialog, answered from the one queue.
QString FakeDialogs::getOpenFileName(QWidget*) {
    return QFile::decodeName(nextOpenAnswer());
}

QByteArray FakeDialogs::getOpenFilePath(QWidget*) {
    return nextOpenAnswer();
}

// The folder is recorded after the answer is fetched, so the hook does not yet see it in the list.
QByteArray FakeDialogs::chooseQuoteFile(QWidget*, const QString& folder) {
    const QByteArray answer = nextOpenAnswer();
    openFolders << folder;
    return answer;
}

QString FakeDialogs::chooseSaveFile(QWidget*, const QString&, const QString&,
                                    const QString& proposal) {
    runOnModal();
    saveProposals << proposal;
    return saveAnswer;
}

borvel::TooLargeChoice FakeDialogs::askTooLarge(QWidget*, const QString& text, int magnitude) {
    runOnModal();
    tooLargeQuestions << text;
    offeredMagnitudes << magnitude;
    return tooLargeAnswer;
}

// The preview is taken with the starting choices, before any answer changes them. With no
// importAnswer set, those choices come back unchanged.
std::optional<borvel::ImportChoices>
FakeDialogs::chooseImport(QWidget*, const borvel::ImportQuestion& question,
                          const borvel::ImportChoices& start) {
    runOnModal();
    importPreviews << question.preview(start);
    return importAnswer ? importAnswer(question, start) : start;
}

void FakeDialogs::previewPrint(QWidget*, const std::function<void(QPrinter&)>& paintPages) {
    runOnModal();
    ++printPreviews;
    // Without a file to print to, the preview is only counted and paintPages is never called.
    if (printFile.isEmpty())
        return;
    QPrinter printer(QPrinter::HighResolution);
    printer.setOutputFormat(QPrinter::PdfFormat);
    printer.setOutputFileName(printFile);
    printer.setPageSize(QPageSize(QPageSize::A4));
    paintPages(printer);
}

void FakeDialogs::showMessage(QWidget* parent, const QString& text) {
    runOnModal();
    shown.append({false, parent, QString(), text});
}

void FakeDialogs::showError(QWidget* parent, const QString& caption, const QString& text) {
    runOnModal();
    shown.append({true, parent, caption, text});
}

void FakeDialogs::runOnModal() {
    if (onModal)
        onModal();
}

// The hook runs before the queue is read, so it can still add the answer for this very dialog. An
// empty queue yields an empty path rather than an error.
QByteArray FakeDialogs::nextOpenAnswer() {
    runOnModal();
    ++openDialogs;
    return openAnswers.isEmpty() ? QByteArray() : openAnswers.takeFirst();
}
