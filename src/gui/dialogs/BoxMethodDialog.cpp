/*
 * Lets the user edit a ChartMethod, and writes a method or a row's level as text for the window.
 * The constructor fills the controls from the method given, enableParameters() greys out those
 * that do not apply, and method() builds a new ChartMethod from the controls, so the caller's own
 * is not written to. The combos carry the enum values as item data, so reading them back does not
 * depend on the order or wording of their entries.
 */
#include "BoxMethodDialog.h"

#include "NumberText.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QFormLayout>
#include <QLineEdit>
#include <QSpinBox>

#include <climits>

namespace borvel {

namespace {

QString fromCore(std::string_view text) {
    return QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size()));
}

template <typename Widget> Widget* named(Widget* widget, const char* name) {
    widget->setObjectName(QString::fromLatin1(name));
    return widget;
}

// The range goes in before the value: a new spin box stops at 99, so a value of 150 set first
// would be cut to 99. The lower bound keeps a count of zero out.
QSpinBox* countBox(QWidget* parent, const char* name, int value) {
    auto* box = named(new QSpinBox(parent), name);
    box->setRange(1, INT_MAX);
    box->setValue(value);
    return box;
}

} // namespace

BoxMethodDialog::BoxMethodDialog(const ChartMethod& method, QWidget* parent) : QDialog(parent) {
    setObjectName(QStringLiteral("BoxMethodDialog"));
    setWindowTitle(QStringLiteral("Box method"));
    auto* form = new QFormLayout(this);

    m_box = named(new QComboBox(this), "cbBoxMethod");
    for (const BoxMethod box :
         {BoxMethod::Fixed, BoxMethod::Percent, BoxMethod::Traditional, BoxMethod::Atr})
        m_box->addItem(fromCore(boxMethodName(box)), static_cast<int>(box));
    m_box->setCurrentIndex(m_box->findData(static_cast<int>(method.box)));
    form->addRow(QStringLiteral("Method"), m_box);

    // The percent goes in and comes out as text, so it is not rounded by a trip through a number.
    m_percent = named(new QLineEdit(fromCore(method.boxPercentText), this), "ePercent");
    form->addRow(QStringLiteral("Percent per box"), m_percent);
    m_atrPeriod = countBox(this, "seAtrPeriod", method.atrPeriod);
    form->addRow(QStringLiteral("ATR period"), m_atrPeriod);

    m_inBoxes = named(new QCheckBox(QStringLiteral("Reversal in boxes"), this), "cbInBoxes");
    m_inBoxes->setChecked(method.reversalBoxes.has_value());
    m_reversalBoxes = countBox(this, "seReversalBoxes", method.reversalBoxCount());
    form->addRow(m_inBoxes, m_reversalBoxes);

    m_price = named(new QComboBox(this), "cbPrice");
    m_price->addItem(QStringLiteral("close"), static_cast<int>(PriceSource::Close));
    m_price->addItem(QStringLiteral("high/low"), static_cast<int>(PriceSource::HighLow));
    m_price->setCurrentIndex(m_price->findData(static_cast<int>(method.price)));
    form->addRow(QStringLiteral("Price"), m_price);

    m_oneStepBack = named(new QCheckBox(QStringLiteral("One-step-back"), this), "cbOneStepBack");
    m_oneStepBack->setChecked(method.oneStepBack);
    form->addRow(m_oneStepBack);
    m_exact = named(new QCheckBox(QStringLiteral("Exact counting"), this), "cbExact");
    m_exact->setChecked(method.exact);
    form->addRow(m_exact);

    auto* buttons = named(
        new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this), "Buttons");
    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    form->addRow(buttons);

    // Connected last: the first entry added to an empty combo already changes its index, and
    // enableParameters() would then use controls that do not exist yet. The direct call below sets
    // the state the dialog opens with.
    connect(m_box, &QComboBox::currentIndexChanged, this, [this] { enableParameters(); });
    connect(m_inBoxes, &QCheckBox::toggled, this, [this] { enableParameters(); });
    enableParameters();
}

void BoxMethodDialog::enableParameters() {
    const auto box = static_cast<BoxMethod>(m_box->currentData().toInt());
    m_percent->setEnabled(box == BoxMethod::Percent);
    m_atrPeriod->setEnabled(box == BoxMethod::Atr);
    // Every method but the fixed box counts the reversal in boxes.
    m_reversalBoxes->setEnabled(box != BoxMethod::Fixed || m_inBoxes->isChecked());
}

ChartMethod BoxMethodDialog::method() const {
    ChartMethod method;
    method.box = static_cast<BoxMethod>(m_box->currentData().toInt());
    method.boxPercentText = m_percent->text().toStdString();
    method.atrPeriod = m_atrPeriod->value();
    // Other methods than the fixed box count the reversal in boxes anyway; a count other than
    // the default one is given.
    const int boxes = m_reversalBoxes->value();
    // With a fixed box and the check box off, the count shown is dropped and reversalBoxes keeps
    // its default.
    if (m_inBoxes->isChecked() ||
        (method.box != BoxMethod::Fixed && boxes != ChartMethod::DefaultReversalBoxes))
        method.reversalBoxes = boxes;
    method.price = static_cast<PriceSource>(m_price->currentData().toInt());
    method.oneStepBack = m_oneStepBack->isChecked();
    method.exact = m_exact->isChecked();
    return method;
}

QString methodStatusText(const ChartMethod& method) {
    if (method == ChartMethod{})
        return {};
    return QStringLiteral("Box method: ") + fromCore(describeMethod(method));
}

QString rowLevelText(Extended level, const FormatSettings& settings) {
    return QStringLiteral("Level: ") + fromCore(formatNumber3(level, settings));
}

QString hintWithLevel(const QString& hint, Extended level, const FormatSettings& settings) {
    const QString lineEnd = QStringLiteral("\r\n");
    // A hint that already ends in a line break gets no second one, so no blank line comes before
    // the level.
    return hint + (hint.endsWith(lineEnd) ? QString() : lineEnd) + rowLevelText(level, settings);
}

void paintRowLevel(QPainter& painter, int stripWidth, int y, Extended level,
                   const FormatSettings& settings, const QColor& ground) {
    const QString text = fromCore(formatNumber3(level, settings));
    const QFontMetrics metrics = painter.fontMetrics();
    // A strip 60 wide, with a text 30 wide and 12 high at y 100, gives x 29 and a box over rows 88
    // to 99: one pixel stays free at the right, and the line at y itself is not painted over.
    const int x = stripWidth - metrics.horizontalAdvance(text) - 1;
    const QRect box(x, y - metrics.height(), metrics.horizontalAdvance(text), metrics.height());
    painter.fillRect(box, ground);
    painter.drawText(box, Qt::AlignLeft | Qt::AlignTop, text);
}

} // namespace borvel
