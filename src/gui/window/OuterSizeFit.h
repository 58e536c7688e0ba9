#pragma once
// The window's size as the form gives it: the size of the window with its frame.

#include <QMargins>
#include <QSize>

class QWidget;

namespace borvel {

// Where the window system adds a frame, the client area is smaller by it. The size is fitted at
// the first show and again whenever the frame turns out other than it was fitted for, as long as
// the window still has the size it was given: once the user or the window manager has resized
// it, that size stands.
class OuterSizeFit {
public:
    explicit OuterSizeFit(QWidget& window) : m_window(window) {}

    // Fits the size at a show; a remembered geometry (geometryRestored) stands as it was
    // restored.
    void fit(bool geometryRestored);
    // A window manager tells its frame only after the window is on screen, and then moves or
    // activates it: after those, a size once fitted is fitted again.
    void refit(bool geometryRestored);

private:
    QWidget& m_window;
    // The frame margins and the client size the outer size was last fitted with.
    bool m_fitted = false;
    QMargins m_fittedFrame;
    QSize m_fittedSize;
};

} // namespace borvel
