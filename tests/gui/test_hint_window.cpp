// The floating hint window: where ActivateHint puts it, that it leaves the focus and the mouse
// alone, and how it paints.

#include "HintWindow.h"

#include <QApplication>
#include <QImage>
#include <QLineEdit>
#include <QScreen>
#include <QTest>
#include <QToolTip>

using namespace borvel;

namespace {

const QColor hintColor(230, 255, 230);

QRect screenArea() {
    return QGuiApplication::primaryScreen()->availableGeometry();
}

} // namespace

class TestHintWindow : public QObject {
    Q_OBJECT
private slots:
    void init();
    void cleanup();
    void placement_data();
    void placement();
    void keepsFocusAndLetsMouseThrough();
    void paintsColourBorderAndText();
    void wrapsLongLines();
    void measuresOneLine();

private:
    QWidget* m_owner = nullptr;
    QLineEdit* m_edit = nullptr;
};

void TestHintWindow::init() {
    m_owner = new QWidget;
    m_edit = new QLineEdit(m_owner);
    m_owner->setGeometry(100, 100, 300, 200);
    m_owner->show();
    m_owner->activateWindow();
    m_edit->setFocus();
    QVERIFY(QTest::qWaitForWindowActive(m_owner));
}

void TestHintWindow::cleanup() {
    delete m_owner;
    m_owner = nullptr;
}

void TestHintWindow::placement_data() {
    QTest::addColumn<QRect>("rect");
    QTest::addColumn<QRect>("expected");

    const QRect area = screenArea();
    const int right = area.x() + area.width();
    const int bottom = area.y() + area.height();
    QTest::newRow("inside: 4 pixels higher") << QRect(50, 60, 120, 40) << QRect(50, 60, 120, 44);
    QTest::newRow("past the right edge")
        << QRect(right - 100, 60, 120, 40) << QRect(right - 120, 60, 120, 44);
    QTest::newRow("past the bottom edge")
        << QRect(50, bottom - 30, 120, 40) << QRect(50, bottom - 44, 120, 44);
    QTest::newRow("past the bottom-right corner")
        << QRect(right - 10, bottom - 10, 120, 40) << QRect(right - 120, bottom - 44, 120, 44);
    QTest::newRow("left of the left edge")
        << QRect(area.x() - 30, 60, 120, 40) << QRect(area.x(), 60, 120, 44);
    QTest::newRow("wider than the screen keeps its left edge")
        << QRect(area.x() + 10, 60, area.width() + 50, 40)
        << QRect(area.x(), 60, area.width() + 50, 44);
    QTest::newRow("bottom edge on the screen's edge stays")
        << QRect(50, bottom - 44, 120, 40) << QRect(50, bottom - 44, 120, 44);
}

void TestHintWindow::placement() {
    QFETCH(QRect, rect);
    QFETCH(QRect, expected);

    HintWindow hint(m_owner);
    hint.ActivateHint(rect, "Cell: 01.02.2024 10:00");
    QCOMPARE(hint.geometry(), expected);
    QVERIFY(hint.isVisible());
    QCOMPARE(hint.text(), QString("Cell: 01.02.2024 10:00"));
}

void TestHintWindow::keepsFocusAndLetsMouseThrough() {
    auto* hint = new HintWindow(m_owner);
    hint->ActivateHint(QRect(150, 150, 100, 30), "Open: 1,000");
    QVERIFY(QTest::qWaitForWindowExposed(hint));

    QVERIFY2(QApplication::activeWindow() == m_owner, "the hint window took the activation");
    QVERIFY2(QApplication::focusWidget() == m_edit, "the hint window took the focus");
    QVERIFY(!hint->isActiveWindow());
    QVERIFY(hint->isWindow());

    // Mouse input goes past it to the window beneath. The window system does the passing, so
    // offscreen only the request can be seen: on the native window and on the widget.
    QVERIFY(hint->windowHandle()->flags().testFlag(Qt::WindowTransparentForInput));
    QVERIFY(hint->testAttribute(Qt::WA_TransparentForMouseEvents));

    // It belongs to its owner and goes with it.
    QCOMPARE(hint->parentWidget(), m_owner);
}

void TestHintWindow::paintsColourBorderAndText() {
    HintWindow hint(m_owner);
    hint.setColor(hintColor);
    QCOMPARE(hint.color(), hintColor);
    hint.ActivateHint(QRect(50, 60, 200, 30), "Wg");
    QVERIFY(QTest::qWaitForWindowExposed(&hint));

    const QImage image = hint.grab().toImage();
    QCOMPARE(image.size(), QSize(200, 34));
    const QColor text = hint.palette().color(QPalette::ToolTipText);
    // The background, away from the text.
    QCOMPARE(image.pixelColor(150, 20), hintColor);
    // The thin border on all four sides, one pixel wide.
    QCOMPARE(image.pixelColor(0, 10), text);
    QCOMPARE(image.pixelColor(199, 10), text);
    QCOMPARE(image.pixelColor(100, 0), text);
    QCOMPARE(image.pixelColor(100, 33), text);
    QCOMPARE(image.pixelColor(1, 10), hintColor);

    // The text lies 2 pixels inside the border: nothing is drawn in that margin, something right
    // of it.
    bool textSeen = false;
    for (int y = 1; y < 33; ++y) {
        for (int x = 1; x < 60; ++x) {
            const bool inMargin = x < 3 || y < 3;
            if (image.pixelColor(x, y) != hintColor) {
                QVERIFY2(!inMargin, qPrintable(QString("ink at %1,%2").arg(x).arg(y)));
                textSeen = true;
            }
        }
    }
    QVERIFY2(textSeen, "no text was painted");
}

void TestHintWindow::wrapsLongLines() {
    // Two words that do not fit one line of a narrow window wrap onto a second line; every CR
    // LF, lone CR and lone LF starts a new line as well.
    HintWindow hint(m_owner);
    hint.setColor(hintColor);
    const int lineHeight = hint.textHeight("W");
    const QString word = "WWWW";
    const int wordWidth = hint.textWidth(word);

    const auto rowsWithInk = [&](const QString& text, int windowWidth) {
        hint.ActivateHint(QRect(50, 60, windowWidth, 6 * lineHeight), text);
        const QImage image = hint.grab().toImage();
        int lines = 0;
        for (int line = 0; line < 5; ++line) {
            bool ink = false;
            for (int y = 3 + line * lineHeight; y < 3 + (line + 1) * lineHeight; ++y)
                for (int x = 3; x < image.width() - 1; ++x)
                    ink = ink || image.pixelColor(x, y) != hintColor;
            lines += ink ? 1 : 0;
        }
        return lines;
    };
    QCOMPARE(rowsWithInk(word + " " + word, 2 * wordWidth + 40), 1);
    QCOMPARE(rowsWithInk(word + " " + word, wordWidth + 10), 2);
    QCOMPARE(rowsWithInk("W\r\nW\rW\nW", 2 * wordWidth), 4);
}

void TestHintWindow::measuresOneLine() {
    HintWindow hint(m_owner);
    const QFontMetrics metrics(hint.font());
    QCOMPARE(hint.font(), QToolTip::font());
    QCOMPARE(hint.textHeight("Cell: x"), metrics.height());
    QCOMPARE(hint.textHeight("x\r\ny"), metrics.height());
    QCOMPARE(hint.textWidth("Close: 1,000"), metrics.horizontalAdvance("Close: 1,000"));
    QVERIFY(hint.textWidth("WW") > hint.textWidth("W"));
}

QTEST_MAIN(TestHintWindow)
#include "test_hint_window.moc"
