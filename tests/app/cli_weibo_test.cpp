// Weibo albums end to end: kestrel-cli against the stand-in.
#include "weibo_fixtures.h"
#include "qt_printers.h"
#include "qzone_fixtures.h"
#include "standin.h"

#include <QDirIterator>
#include <QProcess>
#include <QTemporaryDir>

#include <gtest/gtest.h>

using namespace kestrel::test;

namespace {

class CliWeiboTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        ServeQzone(server);
        ServeWeibo(server);
    }

    // Runs kestrel-cli; returns its standard output (stderr into `err`).
    QString Cli(QStringList args, int expectedExit = 0)
    {
        args = QStringList{QStringLiteral("--profile"), profile.path(), QStringLiteral("--connect-to"),
                           QStringLiteral("::127.0.0.1:%1").arg(server.Port())}
               + args;
        QProcess process;
        process.start(QStringLiteral(KESTREL_CLI_PATH), args);
        process.closeWriteChannel();
        EXPECT_TRUE(process.waitForFinished(60000));
        err = QString::fromUtf8(process.readAllStandardError());
        EXPECT_EQ(process.exitCode(), expectedExit) << err.toStdString();
        return QString::fromUtf8(process.readAllStandardOutput());
    }

    QStringList SavedFiles() const
    {
        QStringList files;
        QDirIterator it(save.path(), QDir::Files, QDirIterator::Subdirectories);
        while (it.hasNext())
            files.append(QDir(save.path()).relativeFilePath(it.next()));
        files.sort();
        return files;
    }

    StandIn server{true};
    QTemporaryDir profile, save;
    QString err;
};

} // namespace

TEST_F(CliWeiboTest, ListsAndDownloadsAUsersAlbums)
{
    const QString address = QStringLiteral("http://weibo.com/u/5001");
    EXPECT_EQ(Cli({QStringLiteral("--list"), address}), QStringLiteral("0001\t湖光\t   3\t\n0002\t山色\t   1\t\n"));
    EXPECT_FALSE(err.contains(QStringLiteral("暂不支持")));

    Cli({QStringLiteral("--save"), save.path(), QStringLiteral("--albums"), QStringLiteral("all"),
         QStringLiteral("--no"), address});
    EXPECT_EQ(SavedFiles(), QStringList({"风景控/山色/pic.zel", "风景控/山色/山色.jpg", "风景控/湖光/pic.zel",
                                         "风景控/湖光/夜.jpg", "风景控/湖光/日落.jpg", "风景控/湖光/晨雾.jpg"}));
    QFile picture(save.path() + QStringLiteral("/风景控/湖光/日落.jpg"));
    ASSERT_TRUE(picture.open(QIODevice::ReadOnly));
    EXPECT_EQ(picture.readAll(), PngPicture());
    // The pages read are left in the program folder.
    EXPECT_TRUE(QFile::exists(profile.path() + QStringLiteral("/1.tmp")));
    EXPECT_TRUE(QFile::exists(profile.path() + QStringLiteral("/sinawb.tmp")));
}
