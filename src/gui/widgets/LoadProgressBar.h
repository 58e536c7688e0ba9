#pragma once
// The progress of a long load in the status bar: the bytes read of the file's size, and the
// button that cancels it.

#include <QWidget>

#include <cstdint>

class QProgressBar;
class QPushButton;

namespace borvel {

class LoadProgressBar final : public QWidget {
    Q_OBJECT
public:
    explicit LoadProgressBar(QWidget* parent = nullptr);

    // done of total bytes; a total of 0 (not known yet) shows an empty bar.
    void setProgress(std::uint64_t done, std::uint64_t total);
    // The bar's value in permille of the total, as shown.
    int permille() const;

    QPushButton* cancelButton() const { return m_cancel; }

signals:
    void cancelClicked();

private:
    QProgressBar* m_bar;
    QPushButton* m_cancel;
};

} // namespace borvel
