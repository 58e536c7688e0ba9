/*
 * Swaps an edit between the user's text and the chart's, with the read-only flag as the only
 * record of which one it shows.
 */
#include "ParamFields.h"

#include <QLineEdit>

namespace borvel {

// An edit shows the chart's text exactly while it is read-only.
QString ParamFields::userText(const QLineEdit& edit, const QString& kept) {
    return edit.isReadOnly() ? kept : edit.text();
}

void ParamFields::setUserText(QLineEdit& edit, QString& kept, const QString& text) {
    if (edit.isReadOnly())
        kept = text;
    else
        edit.setText(text);
}

void ParamFields::show(QLineEdit& edit, QString& kept, const std::optional<QString>& built) {
    if (built) {
        // On a second build in a row the edit already holds the chart's text, which must not
        // replace the kept one.
        if (!edit.isReadOnly())
            kept = edit.text();
        edit.setReadOnly(true);
        edit.setText(*built);
        return;
    }
    if (!edit.isReadOnly())
        return;
    edit.setReadOnly(false);
    edit.setText(kept);
}

} // namespace borvel
