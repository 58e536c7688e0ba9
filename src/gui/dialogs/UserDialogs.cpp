/*
 * Asks the user for files, choices and confirmations on behalf of the commands. The UserDialogs
 * methods here open no window of their own: they cancel, return the start's choice or do nothing,
 * while the QtUserDialogs ones open Qt's dialogs or ImportDialog and wait for the answer. File
 * paths to open are handed on as bytes in the system's encoding, and an empty path means that no
 * file was chosen.
 */
#include "UserDialogs.h"

#include "ImportDialog.h"

#include <QFile>
#include <QFileDialog>
#include <QGuiApplication>
#include <QMessageBox>
#include <QPrintPreviewDialog>
#include <QPrinter>
#include <QPushButton>
#include <QUrl>

#include <exception>

namespace borvel {

QByteArray UserDialogs::getOpenFilePath(QWidget* parent) {
    return QFile::encodeName(getOpenFileName(parent));
}

// The folder is not used here; the choice goes through getOpenFilePath() and so through
// getOpenFileName().
QByteArray UserDialogs::chooseQuoteFile(QWidget* parent, const QString&) {
    return getOpenFilePath(parent);
}

QString UserDialogs::chooseSaveFile(QWidget*, const QString&, const QString&, const QString&) {
    return {};
}

TooLargeChoice UserDialogs::askTooLarge(QWidget*, const QString&, int) {
    return TooLargeChoice::Cancel;
}

// Answers as if the user had accepted the start's choice unchanged; an empty optional would mean a
// cancelled import.
std::optional<ImportChoices> UserDialogs::chooseImport(QWidget*, const ImportQuestion&,
                                                       const ImportChoices& start) {
    return start;
}
void UserDialogs::previewPrint(QWidget*, const std::function<void(QPrinter&)>&) {}

QByteArray localPathOf(const QUrl& url) {
    // A URL that is not a local file has no path on this system, so its whole text is handed on.
    if (!url.isLocalFile())
        return QFile::encodeName(url.toString());
    // A file name need not be UTF-8. The URL keeps the bytes that are not percent-encoded, so
    // its encoded path gives the name as the system has it, where a text path would have
    // replaced them.
    return QByteArray::fromPercentEncoding(url.path(QUrl::FullyEncoded).toLatin1());
}

QString QtUserDialogs::getOpenFileName(QWidget* parent) {
    return QFileDialog::getOpenFileName(parent);
}

QByteArray QtUserDialogs::getOpenFilePath(QWidget* parent) {
    // The URL form of the dialog is used so that localPathOf() can recover the name's bytes; a
    // cancelled dialog gives an empty URL.
    const QUrl url = QFileDialog::getOpenFileUrl(parent);
    return url.isEmpty() ? QByteArray() : localPathOf(url);
}

QByteArray QtUserDialogs::chooseQuoteFile(QWidget* parent, const QString& folder) {
    const QUrl url = QFileDialog::getOpenFileUrl(parent, QString(), QUrl::fromLocalFile(folder),
                                                 QString::fromLatin1(QuoteFileFilters));
    return url.isEmpty() ? QByteArray() : localPathOf(url);
}

QString QtUserDialogs::chooseSaveFile(QWidget* parent, const QString& caption,
                                      const QString& filters, const QString& proposal) {
    // Qt takes the proposal as its starting path, ahead of the filters. Cancelling gives an empty
    // name.
    return QFileDialog::getSaveFileName(parent, caption, proposal, filters);
}

TooLargeChoice QtUserDialogs::askTooLarge(QWidget* parent, const QString& text, int magnitude) {
    QMessageBox box(QMessageBox::Question, QGuiApplication::applicationDisplayName(), text,
                    QMessageBox::Cancel, parent);
    // A magnitude of 0 or less means there is no smaller one to offer, and the button is left out.
    QPushButton* smaller =
        magnitude > 0 ? box.addButton(QStringLiteral("Export at magnitude %1").arg(magnitude),
                                      QMessageBox::AcceptRole)
                      : nullptr;
    QPushButton* visible =
        box.addButton(QStringLiteral("Export the visible part"), QMessageBox::AcceptRole);
    box.exec();
    // Both export buttons have the same role, so the button clicked decides, not the result of
    // exec(). The null test keeps a missing button from matching when no button was clicked.
    if (smaller && box.clickedButton() == smaller)
        return TooLargeChoice::SmallerMagnitude;
    return box.clickedButton() == visible ? TooLargeChoice::VisibleOnly : TooLargeChoice::Cancel;
}

std::optional<ImportChoices> QtUserDialogs::chooseImport(QWidget* parent,
                                                         const ImportQuestion& question,
                                                         const ImportChoices& start) {
    ImportDialog dialog(question, start, parent);
    if (dialog.exec() != QDialog::Accepted)
        return std::nullopt;
    // The choices are copied into the result before the dialog that holds them is destroyed.
    return dialog.choices();
}

// The preview asks for its pages from its event loop, where no error may pass: the first one is
// kept, the dialog closed, and the error raised once it has.
void QtUserDialogs::previewPrint(QWidget* parent,
                                 const std::function<void(QPrinter&)>& paintPages) {
    // Declared before the preview, which uses it by pointer, so that it is destroyed after it.
    QPrinter printer(QPrinter::HighResolution);
    QPrintPreviewDialog preview(&printer, parent);
    std::exception_ptr error;
    QObject::connect(&preview, &QPrintPreviewDialog::paintRequested, &preview,
                     [&](QPrinter* pages) {
                         // The preview may ask for its pages more than once; after a failure
                         // nothing more is painted, and the first error is not overwritten.
                         if (error)
                             return;
                         try {
                             paintPages(*pages);
                         } catch (...) {
                             error = std::current_exception();
                             preview.reject();
                         }
                     });
    preview.exec();
    // Here the event loop of the preview has ended, so the error can travel up to the caller of
    // previewPrint().
    if (error)
        std::rethrow_exception(error);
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
