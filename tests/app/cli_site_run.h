// kestrel-cli as a process against the stand-in of one site: list, then
// download, then look at the saved tree.
#pragma once

#include "fixture_paths.h"
#include "qt_printers.h"
#include "standin.h"

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace kestrel::test {

struct CliRun {
    int exitCode = -1;
    QString out, err;
};

class CliSiteTest : public ::testing::Test {
protected:
    CliRun Cli(QStringList args)
    {
        // Both listeners of the stand-in, https through its test CA (unless
        // the test leaves it out).
        QStringList reach = server.ClientArguments();
        if (!trustTestCa)
            reach = reach.mid(0, reach.indexOf(QStringLiteral("--ca-certs")));
        args = QStringList{QStringLiteral("--profile"), profile.path()} + reach + args;
        QProcess process;
        // Pauses between tries shrink to a few milliseconds, unless the
        // test chose its own.
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        if (!env.contains(QStringLiteral("KESTREL_RETRY_PAUSE_MS")))
            env.insert(QStringLiteral("KESTREL_RETRY_PAUSE_MS"), QStringLiteral("20"));
        process.setProcessEnvironment(env);
        process.start(QString::fromUtf8(kCliProgram), args);
        process.closeWriteChannel();
        EXPECT_TRUE(process.waitForFinished(60000));
        return {process.exitCode(), QString::fromUtf8(process.readAllStandardOutput()),
                QString::fromUtf8(process.readAllStandardError())};
    }

    // Runs kestrel-cli expecting `expectedExit`; returns its standard output
    // and leaves its standard error in `err`.
    QString Output(const QStringList &args, int expectedExit = 0)
    {
        const CliRun run = Cli(args);
        err = run.err;
        EXPECT_EQ(run.exitCode, expectedExit) << run.err.toStdString();
        return run.out;
    }

    // Every file under the save folder, relative to it, sorted.
    QStringList SavedFiles() const
    {
        QStringList files;
        QDirIterator it(save.path(), QDir::Files, QDirIterator::Subdirectories);
        while (it.hasNext())
            files.append(QDir(save.path()).relativeFilePath(it.next()));
        files.sort();
        return files;
    }

    QByteArray Saved(const QString &path) const
    {
        QFile f(save.path() + u'/' + path);
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
    }

    StandIn server{true};
    QTemporaryDir profile, save;
    QString err;
    bool trustTestCa = true; // give kestrel-cli the stand-in's test CA
};

} // namespace kestrel::test
