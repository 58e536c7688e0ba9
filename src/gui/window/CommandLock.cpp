#include "CommandLock.h"

#include <QAction>
#include <QMenu>
#include <QWidget>

#include <algorithm>

namespace borvel {

namespace {

// The action that opens a menu of the menu bar.
bool opensMenu(const QAction* action) {
    const auto* menu = qobject_cast<const QMenu*>(action->parent());
    return menu != nullptr && menu->menuAction() == action;
}

} // namespace

// The menus stay usable, so that the free commands in them can still be reached.
CommandLock::CommandLock(QWidget& window, const std::vector<const QAction*>& free,
                         const std::vector<QWidget*>& controls) {
    for (QAction* action : window.findChildren<QAction*>()) {
        if (action->isEnabled() && !opensMenu(action) &&
            std::find(free.begin(), free.end(), action) == free.end())
            m_actions.push_back(action);
    }
    for (QWidget* control : controls) {
        if (control->isEnabled())
            m_controls.push_back(control);
    }
    for (QAction* action : m_actions)
        action->setEnabled(false);
    for (QWidget* control : m_controls)
        control->setEnabled(false);
}

CommandLock::~CommandLock() {
    for (QAction* action : m_actions)
        action->setEnabled(true);
    for (QWidget* control : m_controls)
        control->setEnabled(true);
}

} // namespace borvel
