#pragma once
// Runs borvel-print as a user does, in the C locale, and keeps what it printed.

#include <gtest/gtest.h>

#include <QByteArray>
#include <QJsonObject>
#include <QStringList>
#include <QTemporaryDir>

struct Outcome {
    int exitCode = -1;
    QByteArray out;
    QByteArray err;
};

Outcome runPrint(const QStringList& arguments);

// The JSON object printed on stdout; a test failure when it does not parse.
QJsonObject jsonOf(const Outcome& run);

// A test with a temporary folder for its quote files.
class PrintTest : public testing::Test {
protected:
    QString write(const QString& name, const QByteArray& bytes);

private:
    QTemporaryDir m_dir;
};
