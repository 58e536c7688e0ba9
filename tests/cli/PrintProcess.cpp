/*
 * Runs a child process to its end and gathers its exit code and both output streams, with helpers
 * to parse that output and to write input files. Failures are recorded as non-fatal expectations,
 * so each helper still returns a value and the calling test goes on.
 */
#include "PrintProcess.h"

#include <QFile>
#include <QJsonDocument>

Outcome runProgram(const QString& program, const QStringList& arguments, const RunSetup& setup) {
    QProcess process;
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert("LC_ALL", "C");
    process.setProcessEnvironment(environment);
    // Runs after the environment is set, so prepare can read it from the process and add to it
    // without losing LC_ALL.
    if (setup.prepare)
        setup.prepare(process);
    process.start(program, arguments);
    if (setup.input) {
        EXPECT_TRUE(process.waitForStarted());
        process.write(*setup.input);
        // A program that reads its input to the end would otherwise wait until the time limit of
        // two minutes.
        process.closeWriteChannel();
    }
    EXPECT_TRUE(process.waitForFinished(120000)) << "no end: " << arguments.join(' ').toStdString();
    return {process.exitCode(), process.readAllStandardOutput(), process.readAllStandardError()};
}

Outcome runPrint(const QStringList& arguments, const RunSetup& setup) {
    return runProgram(BORVEL_PRINT, arguments, setup);
}

QJsonObject jsonOf(const Outcome& run) {
    QJsonParseError error;
    const QJsonDocument document = QJsonDocument::fromJson(run.out, &error);
    EXPECT_EQ(error.error, QJsonParseError::NoError) << run.out.left(2000).toStdString();
    return document.object();
}

QString PrintTest::write(const QString& name, const QByteArray& bytes) {
    const QString path = m_dir.filePath(name);
    QFile file(path);
    EXPECT_TRUE(file.open(QIODevice::WriteOnly));
    EXPECT_EQ(file.write(bytes), bytes.size());
    return path;
}
