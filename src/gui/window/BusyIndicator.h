#pragma once
// The hour-glass and the status text of a long operation, for as long as the operation runs.

class QStatusBar;

namespace borvel {

// Shows the hour-glass and the waiting text from its making and restores both on every way out.
class BusyIndicator {
public:
    explicit BusyIndicator(QStatusBar& statusBar);
    ~BusyIndicator();
    BusyIndicator(const BusyIndicator&) = delete;
    BusyIndicator& operator=(const BusyIndicator&) = delete;

private:
    QStatusBar& m_statusBar;
};

} // namespace borvel
