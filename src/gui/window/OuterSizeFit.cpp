/*
 * Resizes the window so that its client area and frame together come to FormOuterSize, and keeps
 * both fitted values to tell whether a later call has work to do.
 */
#include "OuterSizeFit.h"

#include "MainForm.h"

#include <QWidget>
#include <QWindow>

namespace borvel {

void OuterSizeFit::fit(bool geometryRestored) {
    if (geometryRestored)
        return;
    const QMargins frame =
        m_window.windowHandle() ? m_window.windowHandle()->frameMargins() : QMargins();
    if (m_fitted && (frame == m_fittedFrame || m_window.size() != m_fittedSize))
        return;
    m_fitted = true;
    m_fittedFrame = frame;
    // With margins of 4 left and right, 30 top and 4 bottom, an outer 800 by 600 leaves 792 by
    // 566.
    m_fittedSize =
        FormOuterSize - QSize(frame.left() + frame.right(), frame.top() + frame.bottom());
    m_window.resize(m_fittedSize);
}

void OuterSizeFit::refit(bool geometryRestored) {
    if (m_fitted)
        fit(geometryRestored);
}

} // namespace borvel
