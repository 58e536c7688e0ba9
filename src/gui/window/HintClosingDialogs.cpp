/*
 * Wraps another UserDialogs: each call first runs the stored callback, then goes on to the wrapped
 * object with its arguments unchanged, and the answer comes back as it was given. The callback
 * runs before the outcome is known, so a dialog the user cancels has closed the hint too.
 */
#include "HintClosingDialogs.h"

#include <utility>

namespace borvel {

// Keeps only a reference to dialogs, which must outlive this object, but owns its copy of the
// callback. An empty beforeModal would throw std::bad_function_call at the first dialog, before
// that dialog is reached.
HintClosingDialogs::HintClosingDialogs(UserDialogs& dialogs, std::function<void()> beforeModal)
    : m_dialogs(dialogs), m_beforeModal(std::move(beforeModal)) {}

QString HintClosingDialogs::getOpenFileName(QWidget* parent) {
    m_beforeModal();
    return m_dialogs.getOpenFileName(parent);
}

QByteArray HintClosingDialogs::getOpenFilePath(QWidget* parent) {
    m_beforeModal();
    return m_dialogs.getOpenFilePath(parent);
}

QByteArray HintClosingDialogs::chooseQuoteFile(QWidget* parent, const QString& folder) {
    m_beforeModal();
    return m_dialogs.chooseQuoteFile(parent, folder);
}

QString HintClosingDialogs::chooseSaveFile(QWidget* parent, const QString& caption,
                                           const QString& filters, const QString& proposal) {
    m_beforeModal();
    return m_dialogs.chooseSaveFile(parent, caption, filters, proposal);
}

TooLargeChoice HintClosingDialogs::askTooLarge(QWidget* parent, const QString& text,
                                               int magnitude) {
    m_beforeModal();
    return m_dialogs.askTooLarge(parent, text, magnitude);
}

std::optional<ImportChoices> HintClosingDialogs::chooseImport(QWidget* parent,
                                                              const ImportQuestion& question,
                                                              const ImportChoices& start) {
    m_beforeModal();
    return m_dialogs.chooseImport(parent, question, start);
}

// paintPages is only handed on by reference here; when and how often it runs is up to the wrapped
// dialogs.
void HintClosingDialogs::previewPrint(QWidget* parent,
                                      const std::function<void(QPrinter&)>& paintPages) {
    m_beforeModal();
    m_dialogs.previewPrint(parent, paintPages);
}

void HintClosingDialogs::showMessage(QWidget* parent, const QString& text) {
    m_beforeModal();
    m_dialogs.showMessage(parent, text);
}

void HintClosingDialogs::showError(QWidget* parent, const QString& caption, const QString& text) {
    m_beforeModal();
    m_dialogs.showError(parent, caption, text);
}

} // namespace borvel
