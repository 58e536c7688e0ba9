#pragma once
// The window's commands and controls disabled for the time of a load, and given back as they were.

#include <vector>

class QAction;
class QWidget;

namespace borvel {

// Disables every enabled action of the window but those left free and the menus that open, and
// the controls given; the destructor enables again exactly what it disabled.
class CommandLock {
public:
    CommandLock(QWidget& window, const std::vector<const QAction*>& free,
                const std::vector<QWidget*>& controls);
    ~CommandLock();
    CommandLock(const CommandLock&) = delete;
    CommandLock& operator=(const CommandLock&) = delete;

private:
    std::vector<QAction*> m_actions;
    std::vector<QWidget*> m_controls;
};

} // namespace borvel
