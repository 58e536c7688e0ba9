// The default error dialog: the text it shows, and the guard that turns an error leaving a command
// into that dialog.

#include "ErrorDialog.h"

#include "Errors.h"
#include "FakeDialogs.h"

#include <QTest>
#include <QWidget>

#include <functional>
#include <new>
#include <stdexcept>

using namespace borvel;

using Command = std::function<void()>;
// Lets QTest::addColumn and QFETCH carry a callable, so each row of errorLeavingCommand_data can
// hold the throw itself.
Q_DECLARE_METATYPE(Command)

namespace {

// Marks its cleanup done when it leaves scope, like a command's restore-on-every-path helper.
class Cleanup {
public:
    explicit Cleanup(bool& done) : m_done(done) {}
    ~Cleanup() { m_done = true; }
    // A copy would set the flag when it died, possibly while the original was still in scope.
    Cleanup(const Cleanup&) = delete;
    Cleanup& operator=(const Cleanup&) = delete;

private:
    // Refers to the caller's flag, which must outlive this object: the flag is read after the
    // destructor has run.
    bool& m_done;
};

} // namespace

// Qt Test runs each private slot as a test; one with a _data twin runs once per row of it.
class TestErrorDialog : public QObject {
    Q_OBJECT
private slots:
    void dialogText_data();
    void dialogText();
    void errorLeavingCommand_data();
    void errorLeavingCommand();
    void commandWithoutError();
};

// The rows pin a rule on the last character's code: a full stop is added only above '.' (0x2E). So
// '-' (0x2D) and the quote (0x27) stay bare, while '/' (0x2F), digits and letters get one.
void TestErrorDialog::dialogText_data() {
    QTest::addColumn<QString>("message");
    QTest::addColumn<QString>("expected");

    QTest::newRow("letter") << "abc"
                            << "abc.";
    QTest::newRow("full stop") << "abc."
                               << "abc.";
    QTest::newRow("'!' sorts below '.'") << "x!"
                                         << "x!";
    QTest::newRow("'-' just below '.'") << "a-"
                                        << "a-";
    QTest::newRow("'/' just above '.'") << "a/"
                                        << "a/.";
    QTest::newRow("digit") << "Line 7"
                           << "Line 7.";
    QTest::newRow("trailing quote") << "'x'"
                                    << "'x'";
    QTest::newRow("Cyrillic") << u"Ошибка"_qs << u"Ошибка."_qs;
    QTest::newRow("empty") << QString() << QString();
    // The message has 1 + 1200 + 37 = 1238 characters. Its first 500 (quote and 499 of the field)
    // and last 500 (463 of the field and 37 of text) stay, 238 go, and the full stop comes after
    // the cut.
    const QString field = QString(600, u'7') + QString(600, u'x');
    QTest::newRow("megabyte field") << "'" + field + "' is not a valid floating point value"
                                    << "'" + field.left(499) + " … " + field.right(463) +
                                           "' is not a valid floating point value.";
}

void TestErrorDialog::dialogText() {
    QFETCH(QString, message);
    QFETCH(QString, expected);
    QCOMPARE(errorDialogText(message), expected);
}

void TestErrorDialog::errorLeavingCommand_data() {
    QTest::addColumn<Command>("command");
    QTest::addColumn<QString>("text");

    QTest::newRow("conversion error")
        << Command([] { throw EConvertError("'1.5' is not a valid floating point value"); })
        << "'1.5' is not a valid floating point value.";
    QTest::newRow("message ending in a quote")
        << Command([] { throw EFileError("Cannot open 'quotes.txt'"); })
        << "Cannot open 'quotes.txt'";
    QTest::newRow("overflow") << Command([] { throw EOverflow(); }) << "Floating point overflow.";
    // Control bytes of a quoted field show as \xHH, a long field is cut with "…".
    QTest::newRow("NUL in the quoted text") << Command([] {
        // The explicit length keeps the text past the NUL, and the split literal stops "\0" and
        // "2" from joining into one octal escape.
        throw EConvertError(std::string("'1\0"
                                        "2' is not valid",
                                        18));
    }) << "'1\\x002' is not valid.";
    QTest::newRow("escape sequence in the quoted text")
        << Command([] { throw EConvertError("'\x1b[2J5' is not a valid floating point value"); })
        << "'\\x1b[2J5' is not a valid floating point value.";
    QTest::newRow("long quoted field") << Command([] {
        throw EConvertError("'" + std::string(5000, '7') +
                            "x' is not a valid floating point value");
    }) << u"'"_qs + QString(200, u'7') + u"…' is not a valid floating point value."_qs;
    // what() of bad_alloc is implementation-defined, so this row expects a fixed wording instead.
    QTest::newRow("out of memory") << Command([] { throw std::bad_alloc(); }) << "out of memory.";
    QTest::newRow("UTF-8 message")
        << Command([] { throw std::runtime_error("Файл не найден"); }) << u"Файл не найден."_qs;
}

void TestErrorDialog::errorLeavingCommand() {
    QFETCH(Command, command);
    QFETCH(QString, text);

    FakeDialogs dialogs;
    bool cleanupDone = false;
    bool cleanupDoneAtDialog = false;
    // Takes the flag's value while the dialog is up; after run() it would be true whichever came
    // first.
    dialogs.onModal = [&] { cleanupDoneAtDialog = cleanupDone; };
    CommandGuard guard(dialogs, "Borvel");
    QWidget parent;
    guard.run(&parent, [&] {
        // Constructed before the command runs, so the throw has to unwind through it.
        Cleanup cleanup(cleanupDone);
        command();
    });

    // A failed QCOMPARE returns from the test, so first() is not reached on an empty list.
    QCOMPARE(dialogs.shown.size(), 1);
    const FakeDialogs::ShownBox& error = dialogs.shown.first();
    QVERIFY(error.isError);
    QCOMPARE(error.parent, &parent);
    QCOMPARE(error.caption, QString("Borvel"));
    QCOMPARE(error.text, text);
    QVERIFY2(cleanupDoneAtDialog, "the dialog came up before the command's cleanup had run");
}

void TestErrorDialog::commandWithoutError() {
    FakeDialogs dialogs;
    CommandGuard guard(dialogs, "Borvel");
    // Without this flag, a guard that never called the command would pass too, as it shows no
    // error either.
    bool ran = false;
    guard.run(nullptr, [&] { ran = true; });
    QVERIFY(ran);
    QVERIFY(dialogs.errors().isEmpty());
}

// Creates the QApplication that the QWidget in errorLeavingCommand needs.
QTEST_MAIN(TestErrorDialog)
#include "test_error_dialog.moc"
