// The hover texts of a point and of a column record, in the separators of the user's locale.

#include "HoverText.h"
#include "StripPainter.h"

#include <QTest>

using namespace borvel;

// Lets a QVariant hold the settings, as addColumn() and QFETCH need; the macro has to stand
// outside every namespace.
Q_DECLARE_METATYPE(borvel::FormatSettings)

namespace {

const FormatSettings CommaSpace{',', " "};
const FormatSettings PointComma{'.', ","};
// A UTF-8 no-break space, as several locales group digits.
const FormatSettings CommaNoBreakSpace{',', "\xC2\xA0"};

TFPoint point(std::string_view stamp, double open, double high, double low, double close) {
    TFPoint p;
    p.Stamp = stamp;
    p.Open = open;
    p.High = high;
    p.Low = low;
    p.Close = close;
    return p;
}

ColumnRecord column(std::string_view start, std::string_view end, double open, double high,
                    double low, double close, double volume) {
    ColumnRecord c;
    // Fills only the TFPoint part of the record. The stamp "ignored" would show up in the text if
    // columnText() read it instead of TrendStart and TrendEnd.
    static_cast<TFPoint&>(c) = point("ignored", open, high, low, close);
    c.TrendStart = start;
    c.TrendEnd = end;
    c.Volume = volume;
    return c;
}

} // namespace

class TestHoverText : public QObject {
    Q_OBJECT
private slots:
    void cellText_data();
    void cellText();
    void columnText_data();
    void columnText();
    void displayText_data();
    void displayText();
};

void TestHoverText::cellText_data() {
    QTest::addColumn<FormatSettings>("settings");
    QTest::addColumn<QString>("expected");

    QTest::newRow("comma and space")
        << CommaSpace
        << "Cell: 2024.01.02 10:00\r\nOpen: 1 234,500\r\nHigh: 1 250,250\r\n"
           "Low: -0,500\r\nClose: 1 240 125,125";
    QTest::newRow("point and comma")
        << PointComma
        << "Cell: 2024.01.02 10:00\r\nOpen: 1,234.500\r\nHigh: 1,250.250\r\n"
           "Low: -0.500\r\nClose: 1,240,125.125";
    QTest::newRow("multi-byte group separator")
        << CommaNoBreakSpace
        << QString::fromUtf8(
               "Cell: 2024.01.02 10:00\r\nOpen: 1\u00A0234,500\r\n"
               "High: 1\u00A0250,250\r\nLow: -0,500\r\nClose: 1\u00A0240\u00A0125,125");
}

void TestHoverText::cellText() {
    QFETCH(FormatSettings, settings);
    QFETCH(QString, expected);

    // Low brings a minus sign and a zero before the separator, Close brings two group separators.
    // The values are exact in binary, so the three decimals need no rounding.
    const TFPoint p = point("2024.01.02 10:00", 1234.5, 1250.25, -0.5, 1240125.125);
    // The qualification is needed: inside this class the plain name finds the test slot.
    QCOMPARE(borvel::cellText(p, settings), expected);
}

void TestHoverText::columnText_data() {
    QTest::addColumn<FormatSettings>("settings");
    QTest::addColumn<QString>("expected");

    // The trend line joins start and end with a bare hyphen, and the last line ends too.
    QTest::newRow("comma and space")
        << CommaSpace
        << "Trend: 2024.01.02 10:00-2024.01.03 11:00 - UP\r\nO: 10,000\r\nH: 12,345\r\n"
           "L: 9,999\r\nC: 11,000\r\nVolume: 12 345 678,000\r\n";
    QTest::newRow("point and comma")
        << PointComma
        << "Trend: 2024.01.02 10:00-2024.01.03 11:00 - UP\r\nO: 10.000\r\nH: 12.345\r\n"
           "L: 9.999\r\nC: 11.000\r\nVolume: 12,345,678.000\r\n";
}

void TestHoverText::columnText() {
    QFETCH(FormatSettings, settings);
    QFETCH(QString, expected);

    // The " - UP" is part of TrendEnd, so the text only has to pass it on.
    const ColumnRecord c =
        column("2024.01.02 10:00", "2024.01.03 11:00 - UP", 10, 12.345, 9.999, 11, 12345678);
    QCOMPARE(borvel::columnText(c, settings), expected);
}

void TestHoverText::displayText_data() {
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<QString>("expected");

    QTest::newRow("ASCII") << QByteArray("2024.01.02 10:00") << QString("2024.01.02 10:00");
    QTest::newRow("UTF-8") << QByteArray("\xD0\xB4\xD0\xB0") << QString::fromUtf8("да");
    // The literal is split because a hex escape takes every hex digit after it, so the 1, 0 and 0
    // of the time would join the FF.
    QTest::newRow("invalid byte") << QByteArray("\xFF"
                                                "10:00")
                                  << QString(QChar(0xFFFD)) + "10:00";
    // 0xD0 opens a two-byte character whose second byte is absent; it becomes one replacement
    // character.
    QTest::newRow("cut sequence at the end") << QByteArray("a\xD0") << QString("a") + QChar(0xFFFD);
    // The length of 3 is given because a plain C string would end at the zero byte.
    QTest::newRow("inner zero byte kept")
        << QByteArray("a\0b", 3) << QStringView(u"a\0b", 3).toString();
    // A text of exactly the limit keeps all its characters and gets no ellipsis.
    QTest::newRow("longest shown whole")
        << QByteArray(ShownTextLength, 'd') << QString(ShownTextLength, u'd');
    QTest::newRow("a megabyte cut")
        << QByteArray(1 << 20, 'd') << QString(ShownTextLength, u'd') + QChar(0x2026);
    // The limit counts characters, not bytes: one character over the limit is dropped, though the
    // text has about twice as many bytes.
    QTest::newRow("two-byte characters cut")
        << QByteArray("\xD0\xB4").repeated(ShownTextLength + 1)
        << QString::fromUtf8("\xD0\xB4").repeated(ShownTextLength) + QChar(0x2026);
}

void TestHoverText::displayText() {
    QFETCH(QByteArray, bytes);
    QFETCH(QString, expected);

    // Built from pointer and size so that the row with the inner zero byte arrives whole.
    const std::string_view view(bytes.constData(), static_cast<std::size_t>(bytes.size()));
    QCOMPARE(borvel::displayText(view), expected);

    // The hover text shows the stamp the same way.
    TFPoint p;
    p.Stamp = view;
    // Prices stay unset, so only the start of the text is compared.
    QVERIFY(
        borvel::cellText(p, PointComma).startsWith(QStringLiteral("Cell: ") + expected + "\r\n"));
}

QTEST_APPLESS_MAIN(TestHoverText)
#include "test_hover_text.moc"
