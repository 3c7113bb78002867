// kestrel-cli against the Babytree stand-in: list, download, the saved tree.
#include "babytree_fixtures.h"
#include "qt_printers.h"
#include "qzone_fixtures.h"
#include "standin.h"

#include <QDirIterator>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>

#include <gtest/gtest.h>

using namespace kestrel::test;

namespace {

class CliBabytreeTest : public ::testing::Test {
protected:
    void SetUp() override { ServeBabytree(server); }

    // Runs kestrel-cli; returns its standard output, or "exit N: <errors>".
    QString Cli(const QStringList &args)
    {
        QProcess process;
        process.start(QStringLiteral(KESTREL_CLI_PATH),
                      QStringList{QStringLiteral("--profile"), profile.path(), QStringLiteral("--connect-to"),
                                  QStringLiteral("::127.0.0.1:%1").arg(server.Port())} + args);
        process.closeWriteChannel();
        EXPECT_TRUE(process.waitForFinished(60000));
        if (process.exitCode() != 0)
            return QStringLiteral("exit %1: ").arg(process.exitCode()) + QString::fromUtf8(process.readAllStandardError());
        return QString::fromUtf8(process.readAllStandardOutput());
    }

    QStringList Saved() const
    {
        QStringList files;
        QDirIterator it(save.path(), QDir::Files, QDirIterator::Subdirectories);
        while (it.hasNext())
            files.append(QDir(save.path()).relativeFilePath(it.next()));
        files.sort();
        return files;
    }

    QByteArray SavedBytes(const QString &file) const
    {
        QFile f(save.path() + u'/' + file);
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
    }

    StandIn server{true};
    QTemporaryDir profile, save;
};

} // namespace

TEST_F(CliBabytreeTest, HomeLayoutUser)
{
    const QString owner = QStringLiteral("http://home.babytree.com/u123/photo");
    EXPECT_EQ(Cli({QStringLiteral("--list"), owner}), QStringLiteral("0001\t春天\t   2\t\n"));
    Cli({QStringLiteral("-q"), QStringLiteral("--save"), save.path(), QStringLiteral("--albums"), QStringLiteral("all"),
         QStringLiteral("--no"), owner});
    EXPECT_EQ(Saved(), QStringList({"豆豆妈/春天/pic.zel", "豆豆妈/春天/洗澡.jpg", "豆豆妈/春天/第一步.jpg"}));
    EXPECT_EQ(SavedBytes(QStringLiteral("豆豆妈/春天/第一步.jpg")), JpegPicture(20 * 1024));
    for (const StandInRequest &r : server.Requests())
        EXPECT_NE(r.host, "www.babytree.com") << r.target; // no fallback to the user page
}

TEST_F(CliBabytreeTest, EmptyHomeLayoutFallsBackToTheUserPageForListAndDownload)
{
    const QString owner = QStringLiteral("http://home.babytree.com/u456");
    EXPECT_EQ(Cli({QStringLiteral("--list"), owner}), QStringLiteral("0001\t出生\t   2\t\n"));
    Cli({QStringLiteral("-q"), QStringLiteral("--save"), save.path(), QStringLiteral("--albums"), QStringLiteral("all"),
         QStringLiteral("--no"), owner});
    // Two pages of photos, each from its "&show=big" page.
    EXPECT_EQ(Saved(), QStringList({"小树/出生/pic.zel", "小树/出生/抱抱.jpg", "小树/出生/爬.jpg"}));
    EXPECT_EQ(SavedBytes(QStringLiteral("小树/出生/爬.jpg")), PngPicture(20 * 1024));
}
