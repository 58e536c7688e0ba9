#pragma once
// The window's dialogs answered without a modal loop: the test sets the answers, and reads back
// what the window asked and showed.

#include "ImportChoices.h"
#include "ImportQuestion.h"
#include "UserDialogs.h"

#include <QByteArray>
#include <QList>
#include <QString>
#include <QStringList>

#include <functional>
#include <optional>

class FakeDialogs : public borvel::UserDialogs {
public:
    // A message or an error box as the window showed it.
    struct ShownBox {
        bool isError;
        QWidget* parent;
        QString caption; // empty for a message
        QString text;
    };

    // The answers, set by the test. The open dialogs take the paths in turn (bytes, as the
    // system names files); an empty queue cancels the dialog.
    QList<QByteArray> openAnswers;
    QString saveAnswer; // empty cancels the save dialog
    borvel::TooLargeChoice tooLargeAnswer = borvel::TooLargeChoice::Cancel;
    // The import preview's answer, from the file's preview under the choice the dialog starts
    // with; none cancels. Without it the dialog takes the choice it starts with.
    std::function<std::optional<borvel::ImportChoices>(const borvel::ImportQuestion&,
                                                       const borvel::ImportChoices& start)>
        importAnswer;
    // Where the print preview prints its pages, as a PDF file on A4 paper at the printer's high
    // resolution; empty prints nothing.
    QString printFile;
    // Runs as each dialog would open, before it answers or records anything.
    std::function<void()> onModal;

    // What the window asked and showed, in order.
    int openDialogs = 0;
    QStringList openFolders;   // the folder each dialog of quote files started in
    QStringList saveProposals; // the file name each save dialog proposed
    QStringList tooLargeQuestions;
    QList<int> offeredMagnitudes; // the smaller magnitude each of those questions offered
    int printPreviews = 0;
    QList<ShownBox> shown;
    // What each import preview showed first: the file read by the choice it started with.
    QList<borvel::ImportPreview> importPreviews;

    // Queues an answer of the open dialog given as text.
    void answerOpenWith(const QString& path);

    // The texts of the boxes shown: the messages, the errors (with their captions), or all.
    QStringList messages() const;
    QStringList errors() const;
    QStringList errorCaptions() const;
    QStringList texts() const;

    QString getOpenFileName(QWidget* parent) override;
    QByteArray getOpenFilePath(QWidget* parent) override;
    QByteArray chooseQuoteFile(QWidget* parent, const QString& folder) override;
    QString chooseSaveFile(QWidget* parent, const QString& caption, const QString& filters,
                           const QString& proposal) override;
    borvel::TooLargeChoice askTooLarge(QWidget* parent, const QString& text,
                                       int magnitude) override;
    std::optional<borvel::ImportChoices> chooseImport(QWidget* parent,
                                                      const borvel::ImportQuestion& question,
                                                      const borvel::ImportChoices& start) override;
    void previewPrint(QWidget* parent, const std::function<void(QPrinter&)>& paintPages) override;
    void showMessage(QWidget* parent, const QString& text) override;
    void showError(QWidget* parent, const QString& caption, const QString& text) override;

private:
    void runOnModal();
    QByteArray nextOpenAnswer();
};
