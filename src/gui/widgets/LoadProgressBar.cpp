/*
 * Scales 64-bit byte counts down to a bar value from 0 to 1000 and passes the button's click on as
 * a signal; stopping the load is left to whoever listens.
 */
#include "LoadProgressBar.h"

#include <QHBoxLayout>
#include <QProgressBar>
#include <QPushButton>

#include <algorithm>

namespace borvel {

namespace {

// The bar counts in permille: a file's size in bytes does not fit the bar's int range.
constexpr int Scale = 1000;

} // namespace

LoadProgressBar::LoadProgressBar(QWidget* parent)
    : QWidget(parent), m_bar(new QProgressBar(this)),
      m_cancel(new QPushButton(tr("Cancel"), this)) {
    setObjectName(QStringLiteral("loadProgress"));
    m_bar->setObjectName(QStringLiteral("loadProgressBar"));
    m_cancel->setObjectName(QStringLiteral("loadCancel"));
    m_bar->setRange(0, Scale);
    m_bar->setTextVisible(false);
    m_bar->setFixedWidth(160);
    // Clicking the button leaves the keyboard focus where it was.
    m_cancel->setFocusPolicy(Qt::NoFocus);
    m_cancel->setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    auto* row = new QHBoxLayout(this);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(4);
    row->addWidget(m_bar);
    row->addWidget(m_cancel);
    connect(m_cancel, &QPushButton::clicked, this, &LoadProgressBar::cancelClicked);
}

void LoadProgressBar::setProgress(std::uint64_t done, std::uint64_t total) {
    // Capping done at total keeps the value within the bar's range. The division rounds down, so 2
    // of 3 bytes give 666 and the bar fills only once done reaches total.
    const std::uint64_t part =
        total == 0 ? 0 : std::min<std::uint64_t>(done, total) * Scale / total;
    m_bar->setValue(static_cast<int>(part));
}

int LoadProgressBar::permille() const {
    return m_bar->value();
}

} // namespace borvel
