// kestrel-cli as a process, against the stand-in.
#include "cli_site_run.h"
#include "qt_printers.h"
#include "qzone_fixtures.h"
#include "standin.h"

#include <QDirIterator>
#include <QElapsedTimer>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QThread>

#include <gtest/gtest.h>

#include <atomic>
#include <csignal>
#include <memory>

#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

using namespace kestrel::test;

namespace {

class CliTest : public CliSiteTest {
protected:
    void SetUp() override { ServeQzone(server); }

    // The unfinished files under the save folder.
    QStringList PartFiles() const
    {
        QStringList parts;
        // The names start with a dot, which makes them hidden files on Unix. Without QDir::Hidden
        // the list would stay empty, and a check that no unfinished file remains would pass for
        // nothing.
        QDirIterator it(save.path(), {QStringLiteral(".kestrel-*")}, QDir::Files | QDir::Hidden,
                        QDirIterator::Subdirectories);
        while (it.hasNext())
            parts.append(QDir(save.path()).relativeFilePath(it.next()));
        // The iterator promises no order, so the list is sorted before it is compared with a
        // literal one.
        parts.sort();
        return parts;
    }
};

} // namespace

TEST_F(CliTest, ListsAlbumsAsTheGridShowsThem)
{
    const CliRun run = Cli({QStringLiteral("--list"), QStringLiteral("12345")});
    EXPECT_EQ(run.exitCode, 0) << run.err.toStdString();
    // Columns are separated by tabs: number, name, count padded to four places, access text. An
    // album open to everybody has an empty last column, so its line ends in a tab. The fourth
    // album shares its name with the first and gets " (1)".
    EXPECT_EQ(run.out, QStringLiteral("0001\t旅行。2013\t   3\t\n"
                                      "0002\t家人\t   2\t加密相册\n"
                                      "0003\t同学\t   1\t私密相册\n"
                                      "0004\t旅行。2013 (1)\t   0\t\n"));
    EXPECT_TRUE(QFile::exists(profile.path() + QStringLiteral("/soft.dat")));
}

TEST_F(CliTest, DownloadsChosenAlbumsIntoTheSaveFolder)
{
    const CliRun run = Cli({QStringLiteral("--save"), save.path(), QStringLiteral("--albums"), QStringLiteral("1,3"),
                            QStringLiteral("--no"), QStringLiteral("12345")});
    EXPECT_EQ(run.exitCode, 0) << run.err.toStdString();
    QStringList files;
    QDirIterator it(save.path(), QDir::Files, QDirIterator::Subdirectories);
    while (it.hasNext())
        files.append(QDir(save.path()).relativeFilePath(it.next()));
    files.sort();
    EXPECT_EQ(files,
              QStringList({"12345/同学/pic.zel", "12345/同学/毕业.jpg", "12345/旅行。2013/pic.zel",
                           "12345/旅行。2013/动图.jpg", "12345/旅行。2013/山顶.jpg", "12345/旅行。2013/海边.jpg"}));
    EXPECT_TRUE(run.err.contains(QStringLiteral("下载完毕")));
    EXPECT_TRUE(run.err.contains(QStringLiteral("已保存4张，跳过0张，失败0张")));
}

TEST_F(CliTest, ExitStatusTellsLostPictures)
{
    StandInReply gone;
    gone.status = 404;
    const QStringList download = {QStringLiteral("--save"),   save.path(),
                                  QStringLiteral("--albums"), QStringLiteral("1"),
                                  QStringLiteral("--no"),     QStringLiteral("12345")};

    // One picture of three is lost: a status of its own, and the summary says so.
    server.Serve(kQzonePictureHost, "/a1/2", gone);
    CliRun run = Cli(download);
    EXPECT_EQ(run.exitCode, 3) << run.err.toStdString();
    EXPECT_TRUE(run.err.contains(QStringLiteral("已保存2张，跳过0张，失败1张"))) << run.err.toStdString();
    EXPECT_FALSE(run.err.contains(QStringLiteral("下载完毕")));

    // Every picture lost (all of them tried again): nothing was saved.
    server.Serve(kQzonePictureHost, "/a1/*", gone);
    run = Cli(QStringList{QStringLiteral("--redownload")} + download);
    EXPECT_EQ(run.exitCode, 1) << run.err.toStdString();
    EXPECT_TRUE(run.err.contains(QStringLiteral("已保存0张，跳过0张，失败3张"))) << run.err.toStdString();
}

// A download list that cannot be written (its album folder is a link) is
// a loss like a picture that was not saved.
TEST_F(CliTest, ExitStatusTellsUnwrittenLists)
{
    const QTemporaryDir outside;
    ASSERT_TRUE(QDir().mkpath(save.path() + QStringLiteral("/12345")));
    ASSERT_TRUE(QFile::link(outside.path(), save.path() + QStringLiteral("/12345/同学")));
    const auto exportList = [&](const char *albums) {
        return Cli({QStringLiteral("--save"), save.path(), QStringLiteral("--albums"), QString::fromLatin1(albums),
                    QStringLiteral("--export-list"), QStringLiteral("--no"), QStringLiteral("12345")});
    };
    CliRun run = exportList("1,3");
    EXPECT_EQ(run.exitCode, 3) << run.err.toStdString();
    EXPECT_TRUE(run.err.contains(QStringLiteral("1个下载列表未能写入"))) << run.err.toStdString();
    EXPECT_TRUE(QFile::exists(save.path() + QStringLiteral("/12345/旅行。2013/旅行。2013.lst")));
    run = exportList("3");
    EXPECT_EQ(run.exitCode, 1) << run.err.toStdString();
    EXPECT_EQ(QDir(outside.path()).entryList(QDir::NoDotAndDotDot | QDir::AllEntries | QDir::Hidden), QStringList());
}

TEST_F(CliTest, ExitStatus)
{
    struct Case {
        QStringList args;
        int exitCode;
    } cases[] = {
        {{QStringLiteral("--list"), QStringLiteral("666")}, 1}, // refused: nothing found
        {{QStringLiteral("--albums"), QStringLiteral("9"), QStringLiteral("12345")}, 1},
        {{QStringLiteral("--albums"), QStringLiteral("x-"), QStringLiteral("12345")}, 2},
        {{QStringLiteral("--site"), QStringLiteral("nowhere"), QStringLiteral("12345")}, 2},
        {{QStringLiteral("--bogus")}, 2},
        {{}, 2},
        {{QStringLiteral("--input"), QStringLiteral("/nonexistent/owners.txt")}, 2},
        {{QStringLiteral("--input"), QStringLiteral("-"), QStringLiteral("12345")}, 2}, // both
        {{QStringLiteral("--input"), QStringLiteral("/dev/null")}, 2},                  // no owner in it
    };
    for (const Case &c : cases)
        EXPECT_EQ(Cli(c.args).exitCode, c.exitCode) << c.args.join(u' ').toStdString();
}

TEST_F(CliTest, AnAddressThatNamesItsSiteWinsOverSite)
{
    const CliRun run = Cli({QStringLiteral("--site"), QStringLiteral("yupoo"), QStringLiteral("--list"),
                            QStringLiteral("http://user.qzone.qq.com/12345")});
    EXPECT_EQ(run.exitCode, 0) << run.err.toStdString();
    // The Qzone user's first album in the output proves which reader ran; the exit status alone
    // would not tell the two sites apart.
    EXPECT_TRUE(run.out.startsWith(QStringLiteral("0001\t旅行。2013"))) << run.out.toStdString();
}

TEST_F(CliTest, OneRunOptionsNeverReachTheSettingsFile)
{
    // The same download into a folder new to each profile, once with the
    // one-run options: the save history is written both times, and the two
    // soft.dat files must not differ by a byte.
    const QTemporaryDir plainProfile;
    const QStringList download = {QStringLiteral("--save"),   save.path(),
                                  QStringLiteral("--albums"), QStringLiteral("1"),
                                  QStringLiteral("--no"),     QStringLiteral("12345")};
    const CliRun once = Cli(QStringList{QStringLiteral("--threads"), QStringLiteral("3"),
                                        QStringLiteral("--export-list"), QStringLiteral("--fix-formats")}
                            + download);
    QDirIterator lists(save.path(), {QStringLiteral("*.lst")}, QDir::Files, QDirIterator::Subdirectories);
    EXPECT_TRUE(lists.hasNext()) << once.err.toStdString();
    EXPECT_FALSE(QFile::exists(save.path() + QStringLiteral("/12345/旅行。2013/山顶.jpg")));

    const CliRun plain = Cli(QStringList{QStringLiteral("--profile"), plainProfile.path()} + download);
    EXPECT_EQ(plain.exitCode, 0) << plain.err.toStdString();
    QFile used(profile.path() + QStringLiteral("/soft.dat")), clean(plainProfile.path() + QStringLiteral("/soft.dat"));
    ASSERT_TRUE(used.open(QIODevice::ReadOnly));
    ASSERT_TRUE(clean.open(QIODevice::ReadOnly));
    EXPECT_EQ(used.size(), 19808);
    EXPECT_TRUE(used.readAll() == clean.readAll());

    // And a later run in the used profile downloads pictures again.
    EXPECT_EQ(Cli(download).exitCode, 0);
    EXPECT_TRUE(QFile::exists(save.path() + QStringLiteral("/12345/旅行。2013/山顶.jpg")));
}

TEST_F(CliTest, ASignalStopsTheRunAndRemovesItsUnfinishedFiles)
{
    // A picture that sends its first bytes and then nothing: the run is
    // mid-download, with its unfinished file on disk, when the signal comes.
    StandInReply stalled;
    stalled.contentType = "image/jpeg";
    stalled.body = JpegPicture(4096).toStdString();
    stalled.stallAfter = 1024;
    server.Serve(kQzonePictureHost, "/a1/*", stalled);

    const struct {
        int signal;
        const char *named;
    } cases[] = {{SIGINT, "Ctrl-C"}, {SIGTERM, "SIGTERM"}};
    for (const auto &c : cases) {
        SCOPED_TRACE(c.named);
        QProcess process;
        process.start(QString::fromUtf8(kCliProgram),
                      {QStringLiteral("--profile"), profile.path(), QStringLiteral("--connect-to"),
                       QStringLiteral("::127.0.0.1:%1").arg(server.Port()), QStringLiteral("--save"), save.path(),
                       QStringLiteral("--albums"), QStringLiteral("1"), QStringLiteral("--no"),
                       QStringLiteral("12345")});
        process.closeWriteChannel();
        ASSERT_TRUE(process.waitForStarted());
        QElapsedTimer waited;
        waited.start();
        while (PartFiles().isEmpty() && waited.elapsed() < 30000 && process.state() == QProcess::Running)
            QThread::msleep(20);
        ASSERT_FALSE(PartFiles().isEmpty()) << process.readAllStandardError().toStdString();

        ASSERT_EQ(::kill(pid_t(process.processId()), c.signal), 0);
        ASSERT_TRUE(process.waitForFinished(30000));
        const QString err = QString::fromUtf8(process.readAllStandardError());
        EXPECT_EQ(process.exitStatus(), QProcess::NormalExit);
        EXPECT_EQ(process.exitCode(), 128 + c.signal) << err.toStdString();
        EXPECT_TRUE(err.contains(QStringLiteral("已被 %1 终止").arg(QLatin1String(c.named)))) << err.toStdString();
        EXPECT_EQ(PartFiles(), QStringList());
        // The transfers the stop ended were cancelled, not lost: the album's
        // line and the summary count them alike.
        EXPECT_FALSE(err.contains(QRegularExpression(QStringLiteral("失败 ?[1-9]")))) << err.toStdString();
        // A stopped album is not complete: nothing marks it so.
        EXPECT_FALSE(QFile::exists(save.path() + QStringLiteral("/12345/旅行。2013/pic.zel")));
    }
}

TEST_F(CliTest, ANewRunRemovesWhatAKilledRunLeftUnfinished)
{
    const QString album = save.path() + QStringLiteral("/12345/旅行。2013/");
    ASSERT_TRUE(QDir().mkpath(album));
    // Returns false if the file cannot be opened or nothing is written. The QFile closes, and so
    // flushes, when the lambda returns, so the content is on disk before the run starts.
    const auto make = [&album](const char *name) {
        QFile file(album + QLatin1String(name));
        return file.open(QIODevice::WriteOnly) && file.write("half a picture") > 0;
    };
    // Left by a run killed outright; a name that is not one of Kestrel's
    // own; and one that a run still going (here: this test) holds.
    ASSERT_TRUE(make(".kestrel-0badf00d.part"));
    ASSERT_TRUE(make(".kestrel-notmine.part"));
    ASSERT_TRUE(make(".kestrel-12345678.part"));
    const int held = ::open(QFile::encodeName(album + QStringLiteral(".kestrel-12345678.part")).constData(), O_RDONLY);
    ASSERT_GE(held, 0);
    // The lock belongs to this open descriptor, so kestrel-cli, being another process, cannot take
    // it until the descriptor is closed after the run. Read access is enough for flock.
    ASSERT_EQ(::flock(held, LOCK_EX), 0);

    const CliRun run = Cli({QStringLiteral("--save"), save.path(), QStringLiteral("--albums"), QStringLiteral("1"),
                            QStringLiteral("--no"), QStringLiteral("12345")});
    ::close(held);
    EXPECT_EQ(run.exitCode, 0) << run.err.toStdString();
    // Of the three files only .kestrel-0badf00d.part is gone. The name "notmine" is not eight hex
    // digits as the other two are, and 12345678 was locked. The order is the sorted one of
    // PartFiles.
    EXPECT_EQ(PartFiles(), QStringList({QStringLiteral("12345/旅行。2013/.kestrel-12345678.part"),
                                        QStringLiteral("12345/旅行。2013/.kestrel-notmine.part")}));
    EXPECT_TRUE(QFile::exists(album + QStringLiteral("山顶.jpg")));
}

TEST_F(CliTest, AnAlbumWhoseListFailsWhileTheOneBeforeDownloadsIsNamedAndTheOthersAreWhole)
{
    // Three albums of three pictures; the second one's list fails for good
    // while the first album's last picture is still on its way.
    QzoneFixtureOptions options;
    options.manyCount = 9;
    options.manyAlbums = 3;
    options.failingAlbum = "M2";
    auto secondAsked = std::make_shared<std::atomic<bool>>(false);
    options.beforePhotoList = [secondAsked](const StandInRequest &request) {
        if (request.Query("albumid") == "M2")
            *secondAsked = true;
    };
    ServeQzone(server, options);
    auto heldUntilAsked = std::make_shared<std::atomic<bool>>(false);
    server.Route(kQzonePictureHost, "/m1/3",
                 [secondAsked, heldUntilAsked](const StandInRequest &, StandInReply &reply) {
                     for (int i = 0; i < 20000 && !*secondAsked; ++i)
                         QThread::msleep(1);
                     *heldUntilAsked = secondAsked->load();
                     reply.contentType = "image/jpeg";
                     reply.body = JpegPicture().toStdString();
                 });
    const CliRun run =
        Cli({QStringLiteral("--save"), save.path(), QStringLiteral("--albums"), QStringLiteral("all"),
             QStringLiteral("--threads"), QStringLiteral("4"), QStringLiteral("--no"), QStringLiteral("20001")});
    EXPECT_TRUE(heldUntilAsked->load());
    EXPECT_EQ(run.exitCode, 3) << run.err.toStdString();
    EXPECT_TRUE(run.err.contains(QStringLiteral("《大相册2》不完整："))) << run.err.toStdString();
    // The albums are reported in their order.
    const qsizetype second = run.err.indexOf(QStringLiteral("正在下载第2/3个图集"));
    EXPECT_LT(run.err.indexOf(QStringLiteral("正在下载第1/3个图集")), second);
    EXPECT_LT(second, run.err.indexOf(QStringLiteral("正在下载第3/3个图集")));
    const QStringList files = SavedFiles();
    for (const char *album : {"大相册1", "大相册3"}) {
        EXPECT_TRUE(files.contains(QStringLiteral("20001/%1/pic.zel").arg(QString::fromUtf8(album))))
            << files.join(u'\n').toStdString();
        EXPECT_EQ(files.filter(QStringLiteral("20001/%1/第").arg(QString::fromUtf8(album))).size(), 3);
    }
    // What the album view still gave of the second album is kept, but the
    // album is not marked as fetched whole.
    EXPECT_FALSE(files.contains(QStringLiteral("20001/大相册2/pic.zel"))) << files.join(u'\n').toStdString();
}
