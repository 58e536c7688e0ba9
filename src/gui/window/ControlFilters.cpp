/*
 * Event filters that add behaviour to widgets without subclassing them. Each constructor names the
 * objects to watch, and eventFilter picks out the events it cares about and calls the function it
 * was given. Returning true ends an event there, while false lets the widget handle it as usual;
 * most filters only look on. EditExits also follows the application's focus changes, because one
 * event does not tell where the focus ends up.
 */
#include "ControlFilters.h"

#include "UserDialogs.h"

#include <QApplication>
#include <QDragEnterEvent>
#include <QDropEvent>
#include <QFocusEvent>
#include <QKeyEvent>
#include <QLineEdit>
#include <QMainWindow>
#include <QMenuBar>
#include <QMimeData>
#include <QMouseEvent>
#include <QPlainTextEdit>
#include <QScopedValueRollback>
#include <QUrl>
#include <QWheelEvent>

#include <algorithm>
#include <utility>

namespace borvel {

EventWatch::EventWatch(QObject* watched, std::vector<QEvent::Type> types,
                       std::function<void()> onEvent)
    : ControlFilter(watched), m_types(std::move(types)), m_onEvent(std::move(onEvent)) {
    watch(watched);
}

// The callback runs before the watched object handles the event, and the event then goes on to it.
bool EventWatch::eventFilter(QObject* /*watched*/, QEvent* event) {
    if (std::find(m_types.begin(), m_types.end(), event->type()) != m_types.end())
        m_onEvent();
    return false;
}

WheelZoom::WheelZoom(QWidget* viewport, std::function<void(int, QPoint)> zoom)
    : ControlFilter(viewport), m_zoom(std::move(zoom)) {
    watch(viewport);
}

bool WheelZoom::eventFilter(QObject* /*watched*/, QEvent* event) {
    if (event->type() != QEvent::Wheel)
        return false;
    const auto* wheel = static_cast<QWheelEvent*>(event);
    // Without Ctrl, or with a purely horizontal turn, the wheel is left to scroll the view.
    if (!wheel->modifiers().testFlag(Qt::ControlModifier) || wheel->angleDelta().y() == 0)
        return false;
    // Only the sign of the turn counts: deltas of 120 and 240 both zoom by one step.
    m_zoom(wheel->angleDelta().y() > 0 ? 1 : -1, wheel->position().toPoint());
    return true;
}

HintClosingMoves::HintClosingMoves(QWidget* control, Reach reach, std::function<void()> closeHint)
    : ControlFilter(control), m_reach(reach), m_closeHint(std::move(closeHint)) {
    watch(control);
    if (m_reach == Reach::WithChildren)
        for (QWidget* child : control->findChildren<QWidget*>())
            watchPart(child);
}

// A part gets no moves without mouse tracking: they would be lost, not passed on.
void HintClosingMoves::watchPart(QWidget* part) {
    part->setMouseTracking(true);
    watch(part);
}

// A part added later is watched once it is polished, before it first shows.
bool HintClosingMoves::eventFilter(QObject* watched, QEvent* event) {
    // The new child is watched by this same filter, so children later added to it are noticed in
    // turn.
    if (event->type() == QEvent::ChildPolished && m_reach == Reach::WithChildren) {
        if (auto* child = qobject_cast<QWidget*>(static_cast<QChildEvent*>(event)->child()))
            watchPart(child);
        return false;
    }
    if (event->type() != QEvent::MouseMove)
        return false;
    // A move that a child ignores is passed up to its parent, so the control can see moves made
    // over its children. With the narrower reach those must not close the hint.
    const bool overChild = static_cast<QWidget*>(watched)->childAt(
                               static_cast<QMouseEvent*>(event)->position().toPoint()) != nullptr;
    if (m_reach == Reach::WithChildren || !overChild)
        m_closeHint();
    return false;
}

SelectionCopy::SelectionCopy(QPlainTextEdit* report) : ControlFilter(report) {
    watch(report);
}

// Accepting the override makes Qt deliver the key to the report as a plain key press instead of
// triggering a shortcut on the same keys. With nothing selected the event passes on, and such a
// shortcut can still act.
bool SelectionCopy::eventFilter(QObject* watched, QEvent* event) {
    if (event->type() != QEvent::ShortcutOverride ||
        !static_cast<QKeyEvent*>(event)->matches(QKeySequence::Copy) ||
        !static_cast<QPlainTextEdit*>(watched)->textCursor().hasSelection())
        return false;
    event->accept();
    return true;
}

FileDrop::FileDrop(QWidget* window, std::function<void(const QByteArray&)> open)
    : ControlFilter(window), m_open(std::move(open)) {
    watch(window);
    window->setAcceptDrops(true);
}

// The window takes the drag events itself: what it does not take, nothing else takes either.
bool FileDrop::eventFilter(QObject* /*watched*/, QEvent* event) {
    if (event->type() != QEvent::DragEnter && event->type() != QEvent::Drop)
        return false;
    auto* drop = static_cast<QDropEvent*>(event);
    const QList<QUrl> urls = drop->mimeData()->urls();
    // Two files, or a link that is not a local file, end here without the action being accepted.
    if (urls.size() != 1 || !urls.front().isLocalFile())
        return true;
    drop->acceptProposedAction();
    // The opening is queued, so it runs after the drop event has been dealt with. The path is
    // captured by value because the event's data need not outlive the event, and the queued call
    // is dropped if this filter is destroyed first.
    if (event->type() == QEvent::Drop)
        QMetaObject::invokeMethod(
            this, [this, path = localPathOf(urls.front())] { m_open(path); }, Qt::QueuedConnection);
    return true;
}

EditExits::EditExits(QMainWindow* window, std::vector<QLineEdit*> edits,
                     std::function<void(QLineEdit*)> exit)
    : ControlFilter(window), m_window(window), m_exit(std::move(exit)) {
    for (QLineEdit* edit : edits)
        watch(edit);
    connect(qApp, &QApplication::focusChanged, this,
            [this](QWidget* old, QWidget* now) { focusMoved(old, now); });
}

// Focus that an edit loses while check runs, for instance to a message box, does not count as an
// exit. The rollback restores the former value, so a nested call does not end the outer one's
// protection.
void EditExits::whileChecking(const std::function<void()>& check) {
    const QScopedValueRollback checking(m_checking, true);
    check();
}

bool EditExits::eventFilter(QObject* watched, QEvent* event) {
    if (event->type() != QEvent::FocusOut)
        return false;
    const Qt::FocusReason reason = static_cast<QFocusEvent*>(event)->reason();
    // Switching to another window or opening a popup does not mean that the user is done with the
    // edit.
    if (reason == Qt::ActiveWindowFocusReason || reason == Qt::PopupFocusReason || m_checking)
        return false;
    auto* edit = static_cast<QLineEdit*>(watched);
    // Going to the menu bar leaves the outcome open, so the edit is remembered and focusMoved
    // decides once the focus leaves the bar.
    if (reason == Qt::MenuBarFocusReason) {
        m_editBeforeMenuBar = edit;
        return false;
    }
    m_exit(edit);
    // A refused text has taken the focus back already: this focus-out no longer holds.
    return edit->hasFocus();
}

void EditExits::focusMoved(QWidget* old, QWidget* now) {
    // The edit stays remembered until the focus passes from the menu bar to a widget of this
    // window; a change to no widget or to another window decides nothing.
    if (!m_editBeforeMenuBar || old != m_window->menuBar() || !now || now->window() != m_window)
        return;
    // The edit is forgotten before the exit is reported, so a focus change made by that callback
    // cannot report it twice. Focus coming back to the same edit is no exit.
    QLineEdit* edit = std::exchange(m_editBeforeMenuBar, nullptr);
    if (now != edit)
        m_exit(edit);
}

} // namespace borvel
