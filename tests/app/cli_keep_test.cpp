// kestrel-cli keeping what it saved: a run killed outright and run again,
// the album's information beside its pictures, many owners in one run.
#include "cli_site_run.h"
#include "qzone_fixtures.h"
#include "site_pages.h"
#include "standin.h"

#include <QElapsedTimer>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QThread>

#include <gtest/gtest.h>

#include <csignal>

using namespace kestrel::test;

namespace {

class CliKeepTest : public CliSiteTest {
protected:
    void SetUp() override { ServeQzone(server); }

    QString Album() const { return save.path() + QStringLiteral("/12345/旅行。2013/"); }

    // The album's pictures asked for since the last look, in order.
    QStringList PicturesAsked()
    {
        QStringList asked;
        for (const StandInRequest &r : server.Requests()) {
            if (r.host == kQzonePictureHost && r.path.rfind("/a1/", 0) == 0)
                asked << QString::fromStdString(r.path);
        }
        server.ClearRequests();
        return asked;
    }

    int RecordLines() const
    {
        QFile file(Album() + QStringLiteral(".kestrel.saved"));
        return file.open(QIODevice::ReadOnly) ? int(file.readAll().count('\n')) : 0;
    }

    const QStringList download = {
        QStringLiteral("--save"),    save.path(),         QStringLiteral("--albums"), QStringLiteral("1"),
        QStringLiteral("--threads"), QStringLiteral("1"), QStringLiteral("--no"),     QStringLiteral("12345")};
};

} // namespace

TEST_F(CliKeepTest, ARunKilledOutrightIsTakenUpWhereItStopped)
{
    // The third picture sends a little and then nothing: the run is killed
    // while it waits, the first two saved and recorded.
    StandInReply stalled;
    stalled.contentType = "image/jpeg";
    stalled.body = GifPicture().toStdString() + std::string(2048, '\0');
    stalled.stallAfter = 16;
    server.Serve(kQzonePictureHost, "/a1/3", stalled);
    QProcess process;
    process.start(QString::fromUtf8(kCliProgram),
                  QStringList{QStringLiteral("--profile"), profile.path(), QStringLiteral("--connect-to"),
                              QStringLiteral("::127.0.0.1:%1").arg(server.Port())}
                      + download);
    ASSERT_TRUE(process.waitForStarted());
    QElapsedTimer waited;
    waited.start();
    while (RecordLines() < 2 && waited.elapsed() < 30000 && process.state() == QProcess::Running)
        QThread::msleep(10);
    ASSERT_EQ(RecordLines(), 2) << process.readAllStandardError().toStdString();
    ASSERT_EQ(::kill(pid_t(process.processId()), SIGKILL), 0);
    ASSERT_TRUE(process.waitForFinished(30000));
    server.ReleaseStalls();
    EXPECT_EQ(PicturesAsked(), QStringList({"/a1/1", "/a1/2", "/a1/3"}));

    // Run again: only what the record lacks is asked for.
    server.Serve(kQzonePictureHost, "/a1/3", GifPicture(), "image/jpeg");
    CliRun run = Cli(download);
    EXPECT_EQ(run.exitCode, 0) << run.err.toStdString();
    EXPECT_EQ(PicturesAsked(), QStringList({"/a1/3"}));
    EXPECT_TRUE(run.err.contains(QStringLiteral("已保存1张，跳过0张，失败0张，已有2张"))) << run.err.toStdString();
    EXPECT_EQ(Saved(QStringLiteral("12345/旅行。2013/动图.jpg")), GifPicture());
    EXPECT_EQ(Saved(QStringLiteral("12345/旅行。2013/海边.jpg")), JpegPicture());

    // A third run asks for no picture.
    run = Cli(download);
    EXPECT_EQ(run.exitCode, 0) << run.err.toStdString();
    EXPECT_EQ(PicturesAsked(), QStringList());
    EXPECT_TRUE(run.err.contains(QStringLiteral("已有3张"))) << run.err.toStdString();

    // A deleted file is fetched again; one the person changed is kept.
    ASSERT_TRUE(QFile::remove(Album() + QStringLiteral("山顶.jpg")));
    {
        QFile changed(Album() + QStringLiteral("海边.jpg"));
        ASSERT_TRUE(changed.open(QIODevice::Append));
        changed.write("edited");
    }
    run = Cli(download);
    EXPECT_EQ(run.exitCode, 0) << run.err.toStdString();
    EXPECT_EQ(PicturesAsked(), QStringList({"/a1/2"}));
    EXPECT_EQ(Saved(QStringLiteral("12345/旅行。2013/海边.jpg")), JpegPicture() + "edited");

    // --redownload asks for all of them, as before there was a record.
    run = Cli(QStringList{QStringLiteral("--redownload")} + download);
    EXPECT_EQ(run.exitCode, 0) << run.err.toStdString();
    EXPECT_EQ(PicturesAsked(), QStringList({"/a1/1", "/a1/2", "/a1/3"}));
    EXPECT_EQ(Saved(QStringLiteral("12345/旅行。2013/海边.jpg")), JpegPicture());
}

TEST_F(CliKeepTest, TheAlbumsFactsGoBesideAndIntoItsPictures)
{
    const CliRun run =
        Cli(QStringList{QStringLiteral("--write-info"), QStringLiteral("--embed-info"), QStringLiteral("--fix-formats")}
            + download);
    EXPECT_EQ(run.exitCode, 0) << run.err.toStdString();
    QFile file(Album() + QStringLiteral("旅行。2013.json"));
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    const QJsonObject root = QJsonDocument::fromJson(file.readAll()).object();
    EXPECT_EQ(root.value("album").toObject().value("site"), "qq");
    EXPECT_EQ(root.value("album").toObject().value("owner"), "12345");
    EXPECT_EQ(root.value("album").toObject().value("ownerName"), "12345"); // the owner folder's name
    EXPECT_EQ(root.value("album").toObject().value("count"), 3);
    const QJsonArray pictures = root.value("pictures").toArray();
    QStringList files;
    for (const QJsonValue &picture : pictures)
        files << picture.toObject().value("file").toString();
    // The files as the format fix named them.
    EXPECT_EQ(files, QStringList({"海边.jpg", "山顶.png", "动图.gif"}));
    // The JPEG and the PNG carry their titles; the GIF is left as it came.
    EXPECT_TRUE(Saved(QStringLiteral("12345/旅行。2013/海边.jpg")).contains(QStringLiteral("海边").toUtf8()));
    EXPECT_TRUE(Saved(QStringLiteral("12345/旅行。2013/山顶.png")).contains("<dc:title>"));
    EXPECT_EQ(Saved(QStringLiteral("12345/旅行。2013/动图.gif")), GifPicture());

    // The renamed files are what the record holds: a second run fetches none.
    server.ClearRequests();
    const CliRun again = Cli(QStringList{QStringLiteral("--fix-formats")} + download);
    EXPECT_EQ(again.exitCode, 0) << again.err.toStdString();
    EXPECT_EQ(PicturesAsked(), QStringList());

    // A picture the metadata library refuses keeps its bytes, is saved all
    // the same, and the summary says why its information is missing.
    const QByteArray broken = QByteArray("\xFF\xD8\xFF\xE1\xFF\xFF", 6) + QByteArray(4000, 'z');
    server.Serve(kQzonePictureHost, "/a3/1", broken, "image/jpeg");
    const CliRun refused = Cli({QStringLiteral("--save"), save.path(), QStringLiteral("--albums"), QStringLiteral("3"),
                                QStringLiteral("--embed-info"), QStringLiteral("--no"), QStringLiteral("12345")});
    EXPECT_EQ(refused.exitCode, 0) << refused.err.toStdString();
    EXPECT_TRUE(refused.err.contains(QStringLiteral("已保存1张，跳过0张，失败0张；信息未写入1张：")))
        << refused.err.toStdString();
    EXPECT_EQ(Saved(QStringLiteral("12345/同学/毕业.jpg")), broken);
}

TEST_F(CliKeepTest, ManyOwnersOfManySitesInOneRun)
{
    ServeSitePages(server, {"zol"});
    QTemporaryDir lists;
    const QString input = lists.filePath(QStringLiteral("owners.txt"));
    {
        QFile file(input);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write("# my albums\nhttp://photo.zol.com.cn/xiaoming/\n\n   666  \n");
    }
    const CliRun run =
        Cli({QStringLiteral("--save"), save.path(), QStringLiteral("--no"), QStringLiteral("--input"), input});
    // The worst of them: one owner gave nothing.
    EXPECT_EQ(run.exitCode, 1) << run.err.toStdString();
    EXPECT_TRUE(QFile::exists(save.path() + QStringLiteral("/小明/春游/湖边.jpg")));
    EXPECT_TRUE(QFile::exists(save.path() + QStringLiteral("/小明/秋天/落叶.jpg")));
    // Each owner's line counts as the download's own summary does.
    EXPECT_TRUE(run.err.contains(QStringLiteral("http://photo.zol.com.cn/xiaoming/：已保存3张，跳过0张，失败0张\n")))
        << run.err.toStdString();
    EXPECT_TRUE(run.err.contains(QStringLiteral("666：什么也没有下载"))) << run.err.toStdString();
    EXPECT_TRUE(run.err.contains(QStringLiteral("共2个：已保存3张"))) << run.err.toStdString();

    // From standard input, --list lists each owner's albums under its name.
    QProcess process;
    process.start(QString::fromUtf8(kCliProgram),
                  {QStringLiteral("--profile"), profile.path(), QStringLiteral("--connect-to"),
                   QStringLiteral("::127.0.0.1:%1").arg(server.Port()), QStringLiteral("--list"),
                   QStringLiteral("--input"), QStringLiteral("-")});
    process.write("12345\nhttp://photo.zol.com.cn/xiaoming/\n");
    process.closeWriteChannel();
    ASSERT_TRUE(process.waitForFinished(60000));
    const QString out = QString::fromUtf8(process.readAllStandardOutput());
    EXPECT_EQ(process.exitCode(), 0) << process.readAllStandardError().toStdString();
    EXPECT_TRUE(out.startsWith(QStringLiteral("# 12345\n0001\t旅行。2013\t")));
    EXPECT_TRUE(out.contains(QStringLiteral("# http://photo.zol.com.cn/xiaoming/\n0001\t春游\t   2\t\n")))
        << out.toStdString();
}

TEST_F(CliKeepTest, CtrlCWhileTheOwnersAreTypedInEndsAtOnce)
{
    QProcess process;
    // As from a terminal, whatever this test's own parent ignores.
    process.setChildProcessModifier([] { std::signal(SIGINT, SIG_DFL); });
    process.start(QString::fromUtf8(kCliProgram),
                  {QStringLiteral("--profile"), profile.path(), QStringLiteral("--save"), save.path(),
                   QStringLiteral("--input"), QStringLiteral("-")});
    ASSERT_TRUE(process.waitForStarted());
    process.write("12345\n"); // and more to come: standard input stays open
    QThread::msleep(500);
    ASSERT_EQ(::kill(pid_t(process.processId()), SIGINT), 0);
    const bool ended = process.waitForFinished(5000);
    if (!ended)
        process.kill();
    ASSERT_TRUE(ended) << "one Ctrl-C left it waiting for more owners";
    EXPECT_TRUE(process.exitStatus() == QProcess::CrashExit || process.exitCode() == 130);
}

TEST_F(CliKeepTest, CtrlCStopsAWholeRunOfManyOwners)
{
    ServeSitePages(server, {"zol"});
    StandInReply stalled;
    stalled.contentType = "image/jpeg";
    stalled.body = JpegPicture(4096).toStdString();
    stalled.stallAfter = 1024;
    server.Serve(kQzonePictureHost, "/a1/*", stalled);
    QTemporaryDir lists;
    const QString input = lists.filePath(QStringLiteral("owners.txt"));
    {
        QFile file(input);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write("12345\nhttp://photo.zol.com.cn/xiaoming/\n");
    }
    QProcess process;
    process.start(QString::fromUtf8(kCliProgram),
                  {QStringLiteral("--profile"), profile.path(), QStringLiteral("--connect-to"),
                   QStringLiteral("::127.0.0.1:%1").arg(server.Port()), QStringLiteral("--save"), save.path(),
                   QStringLiteral("--albums"), QStringLiteral("1"), QStringLiteral("--no"), QStringLiteral("--input"),
                   input});
    ASSERT_TRUE(process.waitForStarted());
    QElapsedTimer waited;
    waited.start();
    while (PicturesAsked().isEmpty() && waited.elapsed() < 30000 && process.state() == QProcess::Running)
        QThread::msleep(10);
    ASSERT_EQ(::kill(pid_t(process.processId()), SIGINT), 0);
    ASSERT_TRUE(process.waitForFinished(30000));
    EXPECT_EQ(process.exitCode(), 130) << process.readAllStandardError().toStdString();
    for (const StandInRequest &r : server.Requests())
        EXPECT_EQ(r.host.find("zol"), std::string::npos) << r.host; // the second owner was never begun
    server.ReleaseStalls();
}
