// kestrel-cli against the ZOL stand-in: list, download, the saved tree.
#include "zol_fixtures.h"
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

class CliZolTest : public ::testing::Test {
protected:
    void SetUp() override { ServeZol(server); }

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

TEST_F(CliZolTest, ListsAndDownloadsAUsersAlbums)
{
    const QString owner = QStringLiteral("http://photo.zol.com.cn/xiaoming/");
    EXPECT_EQ(Cli({QStringLiteral("--list"), owner}), QStringLiteral("0001\t春游\t   2\t\n0002\t秋天\t   1\t\n"));
    Cli({QStringLiteral("-q"), QStringLiteral("--save"), save.path(), QStringLiteral("--albums"), QStringLiteral("all"),
         QStringLiteral("--no"), owner});
    EXPECT_EQ(Saved(), QStringList({"小明/春游/pic.zel", "小明/春游/山路.jpg", "小明/春游/湖边.jpg",
                                    "小明/秋天/pic.zel", "小明/秋天/落叶.jpg"}));
    // The large pictures, not the thumbnails (which are not served).
    EXPECT_EQ(SavedBytes(QStringLiteral("小明/春游/湖边.jpg")), JpegPicture(20 * 1024));
    EXPECT_EQ(SavedBytes(QStringLiteral("小明/春游/山路.jpg")), PngPicture(20 * 1024));
}
