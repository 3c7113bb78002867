// QQ group albums end to end: kestrel-cli against the stand-in.
#include "qq_group_fixtures.h"
#include "qt_printers.h"
#include "qzone_fixtures.h"
#include "standin.h"

#include <QDirIterator>
#include <QProcess>
#include <QTemporaryDir>

#include <gtest/gtest.h>

using namespace kestrel::test;

namespace {

class CliQqGroupTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        ServeQzone(server);
        ServeQqGroup(server);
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

TEST_F(CliQqGroupTest, ListsAndDownloadsAGroup)
{
    const QString address = QStringLiteral("http://qun.qzone.qq.com/group#!/80001/photo");
    const QString albums = QStringLiteral("0001\t班级合影\t   2\t\n0002\t运动会\t   1\t\n");
    EXPECT_EQ(Cli({QStringLiteral("--list"), address}), albums);
    // A bare number whose personal space lists nothing is read as a group.
    EXPECT_EQ(Cli({QStringLiteral("--list"), QStringLiteral("80001")}), albums);
    EXPECT_FALSE(err.contains(QStringLiteral("暂不支持")));

    Cli({QStringLiteral("--save"), save.path(), QStringLiteral("--albums"), QStringLiteral("all"),
         QStringLiteral("--no"), address});
    EXPECT_EQ(SavedFiles(), QStringList({"80001/班级合影/pic.zel", "80001/班级合影/前排.jpg",
                                         "80001/班级合影/后排.jpg", "80001/运动会/pic.zel",
                                         "80001/运动会/接力.jpg"}));
    QFile picture(save.path() + QStringLiteral("/80001/班级合影/前排.jpg"));
    ASSERT_TRUE(picture.open(QIODevice::ReadOnly));
    EXPECT_EQ(picture.readAll(), JpegPicture());
    EXPECT_TRUE(err.contains(QStringLiteral("下载完毕")));
}
