#pragma once
// The modal dialogs the window asks the user through; tests answer them without a modal loop.

#include "ImportChoices.h"

#include <QByteArray>
#include <QString>

#include <functional>
#include <optional>

class QPrinter;
class QUrl;
class QWidget;

namespace borvel {

class ImportQuestion;

// The open dialog's filters.
inline constexpr const char* QuoteFileFilters =
    "Quote files (*.txt *.csv *.tsv *.prn);;All files (*)";

// What to do with a chart too large for one image.
enum class TooLargeChoice { SmallerMagnitude, VisibleOnly, Cancel };

class UserDialogs {
public:
    virtual ~UserDialogs() = default;
    // The open-file dialog (no filter, no initial directory); an empty text when cancelled.
    virtual QString getOpenFileName(QWidget* parent) = 0;
    // The same dialog, answering with the chosen file's path as the system names it (bytes,
    // which need not be UTF-8); empty when cancelled. By default the text answer, encoded.
    virtual QByteArray getOpenFilePath(QWidget* parent);
    // The open dialog of quote files, with QuoteFileFilters, starting in folder (the current
    // folder when empty); the path as getOpenFilePath gives it. By default getOpenFilePath.
    virtual QByteArray chooseQuoteFile(QWidget* parent, const QString& folder);
    // A save dialog with the caption, the filters (as QFileDialog takes them) and a proposed
    // file name; empty when cancelled, which it is by default.
    virtual QString chooseSaveFile(QWidget* parent, const QString& caption, const QString& filters,
                                   const QString& proposal);
    // Asks what to do with a chart too large for one image: text says why, magnitude is the
    // largest at which it fits (0 for none, which offers no smaller magnitude). By default
    // Cancel.
    virtual TooLargeChoice askTooLarge(QWidget* parent, const QString& text, int magnitude);
    // Asks how to read a file whose layout its reading leaves open: question shows the file as
    // each choice reads it, and start is the choice the dialog starts with. The choice, or none
    // when cancelled. By default start, as if the user took it.
    virtual std::optional<ImportChoices>
    chooseImport(QWidget* parent, const ImportQuestion& question, const ImportChoices& start);
    // The print preview, whose pages paintPages paints onto the printer it is given, as often as
    // the preview or the print needs them; an error that paintPages raises ends the dialog and
    // goes up from here. By default nothing is shown nor printed.
    virtual void previewPrint(QWidget* parent, const std::function<void(QPrinter&)>& paintPages);
    // A modal message box with an OK button and the text.
    virtual void showMessage(QWidget* parent, const QString& text) = 0;
    // A modal message box with an error icon, the caption and the text.
    virtual void showError(QWidget* parent, const QString& caption, const QString& text) = 0;
};

// The path of a local file's URL as the system names it (bytes); another URL as its text.
QByteArray localPathOf(const QUrl& url);

// The real dialogs: QFileDialog, QMessageBox and the import preview.
class QtUserDialogs : public UserDialogs {
public:
    QString getOpenFileName(QWidget* parent) override;
    QByteArray getOpenFilePath(QWidget* parent) override;
    QByteArray chooseQuoteFile(QWidget* parent, const QString& folder) override;
    QString chooseSaveFile(QWidget* parent, const QString& caption, const QString& filters,
                           const QString& proposal) override;
    TooLargeChoice askTooLarge(QWidget* parent, const QString& text, int magnitude) override;
    std::optional<ImportChoices> chooseImport(QWidget* parent, const ImportQuestion& question,
                                              const ImportChoices& start) override;
    // QPrintPreviewDialog on a printer of high resolution.
    void previewPrint(QWidget* parent, const std::function<void(QPrinter&)>& paintPages) override;
    void showMessage(QWidget* parent, const QString& text) override;
    void showError(QWidget* parent, const QString& caption, const QString& text) override;
};

} // namespace borvel
