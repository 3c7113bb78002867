// Taobao shop items end to end: kestrel-cli against the stand-in.
#include "taobao_fixtures.h"
#include "qt_printers.h"
#include "qzone_fixtures.h"
#include "standin.h"

#include <QDirIterator>
#include <QProcess>
#include <QTemporaryDir>

#include <gtest/gtest.h>

using namespace kestrel::test;

namespace {

class CliTaobaoTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        ServeQzone(server);
        ServeTaobao(server);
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

TEST_F(CliTaobaoTest, ListsAndDownloadsAShop)
{
    const QString address = QStringLiteral("http://shop55.taobao.com/");
    EXPECT_EQ(Cli({QStringLiteral("--list"), address}),
              QStringLiteral("0001\t碎花连衣裙\t未知\t\n0002\t羊毛衫\t未知\t\n"));
    EXPECT_FALSE(err.contains(QStringLiteral("暂不支持")));

    Cli({QStringLiteral("--save"), save.path(), QStringLiteral("--albums"), QStringLiteral("all"),
         QStringLiteral("--no"), address});
    // Seller, then the shop's category, then one folder per item; the item's
    // pictures share its name and price.
    EXPECT_EQ(SavedFiles(), QStringList({"小店/所有宝贝/碎花连衣裙/pic.zel",
                                         "小店/所有宝贝/碎花连衣裙/碎花连衣裙_价格128。00元 (1).jpg",
                                         "小店/所有宝贝/碎花连衣裙/碎花连衣裙_价格128。00元.jpg",
                                         "小店/所有宝贝/羊毛衫/pic.zel", "小店/所有宝贝/羊毛衫/羊毛衫_价格59。90元.jpg"}));
    QFile picture(save.path() + QStringLiteral("/小店/所有宝贝/碎花连衣裙/碎花连衣裙_价格128。00元.jpg"));
    ASSERT_TRUE(picture.open(QIODevice::ReadOnly));
    EXPECT_EQ(picture.readAll(), JpegPicture());
}
