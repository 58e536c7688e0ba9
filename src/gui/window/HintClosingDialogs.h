#pragma once
// The dialogs of the window: another window of the program takes the focus from the main window,
// so the hint over the chart goes first.

#include "UserDialogs.h"

#include <functional>

namespace borvel {

// Runs beforeModal, which closes the hint, before each of the caller's dialogs.
class HintClosingDialogs final : public UserDialogs {
public:
    HintClosingDialogs(UserDialogs& dialogs, std::function<void()> beforeModal);

    QString getOpenFileName(QWidget* parent) override;
    QByteArray getOpenFilePath(QWidget* parent) override;
    QByteArray chooseQuoteFile(QWidget* parent, const QString& folder) override;
    QString chooseSaveFile(QWidget* parent, const QString& caption, const QString& filters,
                           const QString& proposal) override;
    TooLargeChoice askTooLarge(QWidget* parent, const QString& text, int magnitude) override;
    std::optional<ImportChoices> chooseImport(QWidget* parent, const ImportQuestion& question,
                                              const ImportChoices& start) override;
    void previewPrint(QWidget* parent, const std::function<void(QPrinter&)>& paintPages) override;
    void showMessage(QWidget* parent, const QString& text) override;
    void showError(QWidget* parent, const QString& caption, const QString& text) override;

private:
    UserDialogs& m_dialogs;
    std::function<void()> m_beforeModal;
};

} // namespace borvel
