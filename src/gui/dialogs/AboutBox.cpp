/*
 * Builds the About dialog in its constructor as one column: four centred labels from the top down,
 * then an OK button that closes the dialog as accepted. It has no other behaviour of its own.
 */
#include "AboutBox.h"

#include "BorvelVersion.h"

#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

namespace borvel {

namespace {

// The dialog owns the label as its parent, so the returned pointer needs no delete; it serves a
// caller that styles the label further.
QLabel* addLabel(QWidget* dialog, QVBoxLayout* layout, const char* name, const QString& text) {
    auto* label = new QLabel(text, dialog);
    label->setObjectName(QString::fromLatin1(name));
    label->setAlignment(Qt::AlignCenter);
    layout->addWidget(label);
    return label;
}

} // namespace

TAboutBox::TAboutBox(QWidget* parent) : QDialog(parent) {
    setObjectName(QStringLiteral("AboutBox"));
    setWindowTitle(QStringLiteral("About"));
    auto* layout = new QVBoxLayout(this);

    QLabel* product = addLabel(this, layout, "ProductName", QStringLiteral("Borvel"));
    // font() gives a read-only reference, so a copy is changed and set back.
    QFont bold = product->font();
    bold.setBold(true);
    product->setFont(bold);
    addLabel(this, layout, "Version", QStringLiteral("Version ") + QLatin1String(BorvelVersion));
    addLabel(this, layout, "Comments", QStringLiteral("Point-and-figure charts of quote files"));
    addLabel(this, layout, "Copyright", QStringLiteral("Copyright (c) the Borvel developers"));

    // The default button answers the Enter key, wherever the focus is in the dialog.
    auto* ok = new QPushButton(QStringLiteral("OK"), this);
    ok->setObjectName(QStringLiteral("OKButton"));
    ok->setDefault(true);
    connect(ok, &QPushButton::clicked, this, &QDialog::accept);
    layout->addWidget(ok, 0, Qt::AlignHCenter);
}

} // namespace borvel
