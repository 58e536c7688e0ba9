#pragma once
// Runs borvel-print as a user does, in the C locale, and keeps what it printed.

#include <gtest/gtest.h>

#include <QByteArray>
#include <QJsonObject>
#include <QProcess>
#include <QStringList>
#include <QTemporaryDir>

#include <functional>
#include <optional>

struct Outcome {
    int exitCode = -1;
    QByteArray out;
    QByteArray err;
};

// What a run may change beyond the arguments: the process before it starts (its standard
// files, a step in the child before the program runs), and bytes for its standard input, which
// is closed after them.
struct RunSetup {
    std::function<void(QProcess&)> prepare;
    std::optional<QByteArray> input;
};

Outcome runPrint(const QStringList& arguments, const RunSetup& setup = {});

// Runs another program (a shell pipeline, say) the same way.
Outcome runProgram(const QString& program, const QStringList& arguments,
                   const RunSetup& setup = {});

// The JSON object printed on stdout; a test failure when it does not parse.
QJsonObject jsonOf(const Outcome& run);

// A test with a temporary folder for its quote files.
class PrintTest : public testing::Test {
protected:
    QString write(const QString& name, const QByteArray& bytes);
    QString pathOf(const QString& name) const { return m_dir.filePath(name); }

private:
    QTemporaryDir m_dir;
};
