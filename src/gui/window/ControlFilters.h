#pragma once
// The small event filters that the window's controls hand their events to, one for each thing the
// window does with another control's events.

#include <QEvent>
#include <QObject>
#include <QPoint>

#include <functional>
#include <vector>

class QLineEdit;
class QMainWindow;
class QPlainTextEdit;
class QWidget;

namespace borvel {

// The base of the window's filters. The window deletes them all before its state goes, so that
// no event on the way out reaches it.
class ControlFilter : public QObject {
    Q_OBJECT
protected:
    // The filter is owner's child.
    explicit ControlFilter(QObject* owner) : QObject(owner) {}
    // watched hands its events to the filter first.
    void watch(QObject* watched) { watched->installEventFilter(this); }
};

// Runs a function at every event of the given types on the watched object, which keeps it.
class EventWatch final : public ControlFilter {
    Q_OBJECT
public:
    EventWatch(QObject* watched, std::vector<QEvent::Type> types, std::function<void()> onEvent);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    std::vector<QEvent::Type> m_types;
    std::function<void()> m_onEvent;
};

// Ctrl+wheel over the grid's viewport zooms by one step a notch, about the pointer; the grid
// does not scroll then.
class WheelZoom final : public ControlFilter {
    Q_OBJECT
public:
    WheelZoom(QWidget* viewport, std::function<void(int step, QPoint at)> zoom);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    std::function<void(int, QPoint)> m_zoom;
};

// A mouse move over the control closes the hint. Over a control whose children are places of
// their own (the edits of a group), only a move over the control itself counts, not one passed
// on from a child; over a control whose children are only parts of it (the texts of the status
// bar, which cover it), every move counts.
class HintClosingMoves final : public ControlFilter {
    Q_OBJECT
public:
    enum class Reach { ControlOnly, WithChildren };
    HintClosingMoves(QWidget* control, Reach reach, std::function<void()> closeHint);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void watchPart(QWidget* part);

    Reach m_reach;
    std::function<void()> m_closeHint;
};

// The report copies its selected text with Ctrl+C, as the edits do, before Copy chart takes the
// key.
class SelectionCopy final : public ControlFilter {
    Q_OBJECT
public:
    explicit SelectionCopy(QPlainTextEdit* report);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
};

// One local file dragged onto the window is taken, and opened once the drop is over, so that an
// error message does not hold up the drag.
class FileDrop final : public ControlFilter {
    Q_OBJECT
public:
    FileDrop(QWidget* window, std::function<void(const QByteArray& path)> open);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    std::function<void(const QByteArray&)> m_open;
};

// Leaving a parameter edit checks its text. Leaving the program or opening a menu, by the mouse
// or the keyboard (Alt, a menu's Alt key, F10), does not leave the edit: the menu bar hands the
// focus back when it is done, and only going on from the menu bar to another control of the
// window leaves the edit.
class EditExits final : public ControlFilter {
    Q_OBJECT
public:
    // exit checks the edit that was left.
    EditExits(QMainWindow* window, std::vector<QLineEdit*> edits,
              std::function<void(QLineEdit* edit)> exit);

    // Runs check, which gives the focus back to a refused edit: the focus it takes from the
    // control the user went to is no exit of its own.
    void whileChecking(const std::function<void()>& check);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void focusMoved(QWidget* old, QWidget* now);

    QMainWindow* m_window;
    std::function<void(QLineEdit*)> m_exit;
    QLineEdit* m_editBeforeMenuBar = nullptr; // the edit the menu bar took the focus from
    bool m_checking = false;
};

} // namespace borvel
