// A download through the engine against a server that misbehaves in one
// picture: every case ends in bounded time, with honest counts, without a
// partial file, and an earlier file of that name stays as it was unless the
// picture arrived whole.
#include "engine_fixture.h"

#include "app/control_ids.h"
#include "app/status_texts.h"
#include "download/resume_record.h"
#include "sites/site_kind.h"
#include "slow_build.h"
#include "web/request_log.h"

#include <QFile>
#include <QFileInfo>

#include <cerrno>
#include <chrono>
#include <cstring>
#include <thread>

#include <sys/mount.h>

using namespace kestrel;
using namespace kestrel::test;
using namespace std::chrono_literals;

namespace {

QByteArray ReadAll(const QString &path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

StandInReply ErrorAnswer(int status)
{
    StandInReply reply;
    reply.status = status;
    reply.body = "<html>error " + std::to_string(status) + "</html>";
    return reply;
}

StandInReply Picture(const QByteArray &bytes)
{
    StandInReply reply;
    reply.contentType = "image/jpeg";
    reply.body = bytes.toStdString();
    return reply;
}

} // namespace

class FaultTest : public EngineTest {};

TEST_F(FaultTest, OneBadPictureInAnAlbum)
{
    const QByteArray png = PngPicture();
    StandInReply cut = Picture(png);
    cut.cutAfter = 100; // the server hangs up in the middle
    StandInReply longer = Picture(png);
    longer.contentLength = png.size() + 500; // announces more than it sends
    StandInReply stall = Picture(png);
    stall.stallAfter = 100;
    StandInReply gzip = Picture(png);
    gzip.gzip = true;
    StandInReply bomb = Picture(QByteArray(60 * 1024 * 1024, '\0'));
    bomb.gzip = true;
    StandInReply large = Picture(QByteArray(6000, 'x'));

    enum Kept { Old, New, Decoded };
    struct Case {
        const char *label;
        StandInHandler answer;
        PictureCounts counts;
        int requests; // of the bad picture
        Kept file;
        int maxSizeK = 0;
        // For a host given up: how many refusals it takes depends on how the
        // transfers overlap, so `requests` is an upper bound, well under the
        // picture's 16 tries (its own and the pace refusals').
        bool atMost = false;
    } cases[] = {
        {"404 fails at once", [](auto &, auto &r) { r = ErrorAnswer(404); }, {2, 0, 1}, 1, Old},
        {"403 fails at once", [](auto &, auto &r) { r = ErrorAnswer(403); }, {2, 0, 1}, 1, Old},
        {"500 is tried again", [](auto &, auto &r) { r = ErrorAnswer(500); }, {2, 0, 1}, 4, Old},
        {"429 every time: the host is given up",
         [](auto &, auto &r) { r = ErrorAnswer(429); },
         {2, 0, 1},
         8,
         Old,
         0,
         true},
        {"503 twice, then the picture", FailingFirst(2, ErrorAnswer(503), Picture(png)), {3, 0, 0}, 3, New},
        {"cut body", [cut](auto &, auto &r) { r = cut; }, {2, 0, 1}, 4, Old},
        {"cut once, then whole", FailingFirst(1, cut, Picture(png)), {3, 0, 0}, 2, New},
        {"false length", [longer](auto &, auto &r) { r = longer; }, {2, 0, 1}, 4, Old},
        {"stalled body", [stall](auto &, auto &r) { r = stall; }, {2, 0, 1}, 4, Old},
        {"hang-up before any byte",
         [](auto &, auto &r) {
             r = Picture("0123456789");
             r.cutAfter = 0;
         },
         {2, 0, 1},
         4,
         Old},
        {"gzip-encoded picture", [gzip](auto &, auto &r) { r = gzip; }, {3, 0, 0}, 1, Decoded},
        {"damaged gzip", [](auto &, auto &r) { r = FalseGzip("not a gzip stream at all"); }, {2, 0, 1}, 4, Old},
        {"gzip bomb", [bomb](auto &, auto &r) { r = bomb; }, {2, 0, 1}, 1, Old},
        {"redirect loop", RedirectLoop("/a1/2"), {2, 0, 1}, 11, Old},
        {"above the size limit", [large](auto &, auto &r) { r = large; }, {2, 1, 0}, 1, Old, 4},
    };

    dlg->SetRetryPause(20);
    dlg->Download(QQ).timeoutSec = 1; // below what the dialog allows, to keep the stall short
    const QString album = SaveRoot() + QStringLiteral("12345/旅行。2013/");
    const QString target = album + QStringLiteral("山顶.jpg");
    FetchList(QStringLiteral("12345"));
    for (const Case &c : cases) {
        SCOPED_TRACE(c.label);
        dlg->Download(QQ).maxSizeK = std::uint16_t(c.maxSizeK);
        QDir(album).removeRecursively();
        ASSERT_TRUE(QDir().mkpath(album));
        QFile old(target);
        ASSERT_TRUE(old.open(QIODevice::WriteOnly));
        old.write("old picture");
        old.close();
        server->Route(kQzonePictureHost, "/a1/2", c.answer);
        server->ClearRequests();

        const auto started = std::chrono::steady_clock::now();
        Download({0});
        EXPECT_LT(std::chrono::steady_clock::now() - started, 15s * kSlowFactor);

        EXPECT_EQ(dlg->LastDownloadCounts(), c.counts);
        int requests = 0;
        for (const StandInRequest &r : server->Requests())
            requests += r.path == "/a1/2" ? 1 : 0;
        if (c.atMost) {
            EXPECT_GE(requests, 2);
            EXPECT_LE(requests, c.requests);
        } else {
            EXPECT_EQ(requests, c.requests);
        }

        const QByteArray kept = ReadAll(target);
        if (c.file == Old)
            EXPECT_EQ(kept, "old picture");
        else
            EXPECT_EQ(kept, png);
        // No temporary or partial file beside the pictures.
        QStringList files = QDir(album).entryList(QDir::Files | QDir::Hidden);
        files.sort();
        QStringList expected = {QStringLiteral("动图.jpg"), QStringLiteral("山顶.jpg"), QStringLiteral("海边.jpg")};
        // "pic.zel" marks an album fetched whole; a lost picture leaves it
        // out. The record lists the pictures saved.
        if (c.counts.failed == 0)
            expected.append(QStringLiteral("pic.zel"));
        if (c.counts.saved > 0)
            expected.append(kResumeRecordFile);
        expected.sort();
        EXPECT_EQ(files, expected);

        const PictureCounts &n = c.counts;
        EXPECT_EQ(host.Text(IDC_STATUS1),
                  n.failed ? QStringLiteral("下载结束，部分图片下载失败") : QStringLiteral("下载完毕"));
        // A host that refused for pace is named after the counts.
        EXPECT_TRUE(
            host.Text(IDC_STATUS2)
                .startsWith(QStringLiteral("已保存%1张，跳过%2张，失败%3张").arg(n.saved).arg(n.skipped).arg(n.failed)))
            << host.Text(IDC_STATUS2).toStdString();
    }
}

TEST_F(FaultTest, AFailedPictureIsFetchedAgainNextTime)
{
    // With "不下载以前下载过的图片" on, an album that lost a picture is read
    // whole again; once it is complete, the next run skips it.
    dlg->SetRetryPause(20);
    dlg->Naming(QQ).switches = SWITCH_SKIP_OLD;
    server->Route(kQzonePictureHost, "/a1/3", FailingFirst(1, ErrorAnswer(404), Picture(GifPicture())));
    FetchList(QStringLiteral("12345"));

    Download({0});
    EXPECT_EQ(dlg->LastDownloadCounts(), (PictureCounts{2, 0, 1}));
    Download({0});
    // The two saved before are there: only the lost one is fetched.
    EXPECT_EQ(dlg->LastDownloadCounts(), (PictureCounts{1, 0, 0, 2}));
    Download({0});
    // The newest picture is remembered: the listing ends there, and the
    // album's three pictures are counted as there already.
    EXPECT_EQ(dlg->LastDownloadCounts(), (PictureCounts{0, 0, 0, 3}));
    EXPECT_TRUE(host.Text(IDC_STATUS2).startsWith(QStringLiteral("已保存0张，跳过0张，失败0张，已有3张")))
        << host.Text(IDC_STATUS2).toStdString();
    EXPECT_EQ(host.Text(IDC_STATUS1), QStringLiteral("下载完毕"));
}

TEST_F(FaultTest, AnAlbumsPageRefusedForPaceIsWaitedOutAndNamed)
{
    // The album's photo list says "too many requests" twice: its pages are
    // waited out, every picture comes, and the summary names the host.
    fixtureOptions.photoListRefusals = 2;
    ServeQzone(*server, fixtureOptions);
    dlg->SetRetryPause(20);
    FetchList(QStringLiteral("12345"));
    Download({0});
    EXPECT_EQ(dlg->LastDownloadCounts(), (PictureCounts{3, 0, 0}));
    EXPECT_EQ(host.Text(IDC_STATUS1), QStringLiteral("下载完毕"));
    EXPECT_TRUE(host.Text(IDC_STATUS2).contains(QStringLiteral("%1 嫌翻页过快（拒绝2次）").arg(kQzonePhotoHost)))
        << host.Text(IDC_STATUS2).toStdString();
}

TEST_F(FaultTest, AnAlbumListRefusedForPaceIsWaitedOutAndNamed)
{
    // The album list says "too many requests" twice: it is waited out, the
    // albums come, and the list's end names the host and its page pace.
    fixtureOptions.albumListRefusals = 2;
    ServeQzone(*server, fixtureOptions);
    dlg->SetRetryPause(20);
    FetchList(QStringLiteral("12345"));
    EXPECT_EQ(dlg->AlbumCount(), 4);
    EXPECT_EQ(dlg->LastListOutcome().loss, ListOutcome::Whole);
    ASSERT_EQ(dlg->LastListOutcome().slowedPages.size(), 1);
    EXPECT_EQ(dlg->LastListOutcome().slowedPages[0].refusals, 2);
    EXPECT_TRUE(host.Text(IDC_STATUS2).startsWith(QStringLiteral("%1 嫌翻页过快（拒绝2次）").arg(kQzoneListHost)))
        << host.Text(IDC_STATUS2).toStdString();

    // Any other failure of a list page is not tried again: the list's
    // outcome tells it at once.
    fixtureOptions.albumListRefusals = 0;
    server->Route(kQzoneListHost, "/fcgi-bin/fcg_list_album_v2", [](auto &, auto &r) { r = ErrorAnswer(500); });
    FetchList(QStringLiteral("12345"));
    EXPECT_EQ(dlg->AlbumCount(), 0);
    int listAsks = 0;
    for (const StandInRequest &r : server->Requests())
        listAsks += r.path == "/fcgi-bin/fcg_list_album_v2" ? 1 : 0;
    EXPECT_EQ(listAsks, 3 + 1); // two refused and one answer before, one 500 now
}

TEST_F(FaultTest, StoppedDownloadSaysSo)
{
    dlg->SetRetryPause(60000);
    server->Route(kQzonePictureHost, "/a1/*", [](auto &, auto &r) { r = ErrorAnswer(503); });
    FetchList(QStringLiteral("12345"));
    host.Select({{1, 1}});
    dlg->OnDownload();
    // The pictures wait in their first pause; the stop ends it.
    const auto pictureRequests = [this] {
        int n = 0;
        for (const StandInRequest &r : server->Requests())
            n += r.path.starts_with("/a1/") ? 1 : 0;
        return n;
    };
    for (int i = 0; i < 500 && pictureRequests() < 3; ++i)
        std::this_thread::sleep_for(10ms);
    const auto started = std::chrono::steady_clock::now();
    dlg->OnDownload();
    dlg->WaitIdle();
    EXPECT_LT(std::chrono::steady_clock::now() - started, 5s);
    EXPECT_TRUE(dlg->LastDownloadStopped());
    EXPECT_EQ(host.Text(IDC_STATUS1), QStringLiteral("下载已终止"));
    EXPECT_EQ(dlg->LastDownloadCounts().saved, 0);
}

TEST_F(FaultTest, MenuSwitchesDuringADownloadApplyToTheNextOne)
{
    StandInReply slow = Picture(PngPicture(4000));
    slow.pieceSize = 500;
    slow.pieceDelayMs = 20;
    server->Serve(kQzonePictureHost, "/a1/*", slow);
    FetchList(QStringLiteral("12345"));
    host.Select({{1, 1}});
    dlg->OnDownload();
    // The menu stays usable: toggle switches while the pictures arrive.
    while (dlg->DownloadStopFlag() != DOWN_IDLE) {
        dlg->OnMenuCommand(ID_LIST_ONLY);
        dlg->OnMenuCommand(ID_FIX_FORMATS);
        std::this_thread::sleep_for(1ms);
    }
    dlg->WaitIdle();
    // The download kept the switches it started with.
    EXPECT_EQ(dlg->LastDownloadCounts(), (PictureCounts{3, 0, 0}));
    EXPECT_FALSE(QFile::exists(SaveRoot() + QStringLiteral("12345/旅行。2013/旅行。2013.lst")));
    EXPECT_TRUE(QFile::exists(SaveRoot() + QStringLiteral("12345/旅行。2013/山顶.jpg")));
}

TEST_F(FaultTest, AReadOnlySaveFolderIsNamedAsSuch)
{
    // A read-only file system of its own, where this test may mount one.
    const QString folder = SaveRoot() + QStringLiteral("ro");
    ASSERT_TRUE(QDir().mkpath(folder));
    const QByteArray path = QFile::encodeName(folder);
    if (::mount("tmpfs", path.constData(), "tmpfs", MS_RDONLY, "size=64k") != 0)
        GTEST_SKIP() << "cannot mount a read-only tmpfs here: " << std::strerror(errno);
    struct Unmount {
        QByteArray path;
        ~Unmount() { ::umount(path.constData()); }
    } unmount{path};

    FetchList(QStringLiteral("12345"));
    host.SetControlText(IDC_SAVE_PATH, folder);
    Download({0});
    EXPECT_EQ(host.Notices(), QList<Notice>{Notice::FolderReadOnly});
    bool named = false;
    for (const auto &message : host.Messages())
        named = named || message.text == QStringLiteral("保存路径无法写入(只读或没有写入权限)：") + folder;
    EXPECT_TRUE(named);
}

TEST_F(FaultTest, NothingIsWrittenThroughALinkedFolder)
{
    // A link where the album's folder or the owner's folder would be: the
    // pictures are refused, and no side file (title file, download list,
    // the memory of the newest picture) lands where the link points.
    const char *const album = "12345/旅行。2013";
    const char *const owner = "12345";
    const struct {
        const char *label;
        const char *linked;
        std::uint16_t switches;
    } cases[] = {
        {"album folder, pictures and title file", album, SWITCH_TITLE_FILE},
        {"album folder, download list", album, SWITCH_LIST_ONLY},
        {"owner folder, pictures and title file", owner, SWITCH_TITLE_FILE},
        {"owner folder, download list", owner, SWITCH_LIST_ONLY},
    };
    FetchList(QStringLiteral("12345"));
    const std::uint16_t usual = dlg->Naming(dlg->ListKind()).switches;
    for (const auto &c : cases) {
        SCOPED_TRACE(c.label);
        const QTemporaryDir save, outside;
        host.SetControlText(IDC_SAVE_PATH, save.path() + u'/');
        const QString link = save.path() + u'/' + QString::fromUtf8(c.linked);
        ASSERT_TRUE(QDir().mkpath(QFileInfo(link).path()));
        ASSERT_TRUE(QFile::link(outside.path(), link));
        dlg->Naming(dlg->ListKind()).switches = usual | c.switches;
        Download({0});
        EXPECT_EQ(QDir(outside.path()).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot),
                  QStringList());
        if (c.switches & SWITCH_TITLE_FILE) {
            EXPECT_EQ(dlg->LastDownloadCounts(), (PictureCounts{0, 0, 3}));
        }
    }
}

TEST_F(FaultTest, AFullDiskIsNamedWithItsFolder)
{
    // A small file system of its own, where this test may mount one: room
    // for the album's folder and its first picture, not for the others.
    const QString folder = SaveRoot() + QStringLiteral("small");
    ASSERT_TRUE(QDir().mkpath(folder));
    const QByteArray path = QFile::encodeName(folder);
    if (::mount("tmpfs", path.constData(), "tmpfs", 0, "size=256k") != 0)
        GTEST_SKIP() << "cannot mount a small tmpfs here: " << std::strerror(errno);
    struct Unmount {
        QByteArray path;
        ~Unmount() { ::umount(path.constData()); }
    } unmount{path};

    RequestLog::Instance().Clear();
    server->Serve(kQzonePictureHost, "/a1/*", Picture(PngPicture(200 * 1024)));
    dlg->SetRetryPause(20);
    dlg->Download(QQ).threadCount = 1; // one picture at a time: the first fits
    FetchList(QStringLiteral("12345"));
    host.SetControlText(IDC_SAVE_PATH, folder);
    Download({0});

    const DownloadProgress progress = dlg->LastDownloadProgress();
    const QString album = QDir::toNativeSeparators(folder + QStringLiteral("/12345/旅行。2013"));
    EXPECT_EQ(progress.counts, (PictureCounts{1, 0, 2}));
    ASSERT_EQ(progress.writeTroubles, (QList<WriteTrouble>{{FileFault::DiskFull, album, 2}}));
    EXPECT_EQ(host.Text(IDC_STATUS1), QStringLiteral("下载结束，磁盘已满，部分图片未能保存"));
    EXPECT_TRUE(host.Text(IDC_STATUS2).endsWith(QStringLiteral("；磁盘已满，2张图片未能写入：") + album))
        << host.Text(IDC_STATUS2).toStdString();
    // The request log tells the same of the pictures' exchanges.
    EXPECT_EQ(RequestLog::Instance().Lines().filter(QStringLiteral("文件未写入：磁盘已满")).size(), 2);
    // Nothing half-written is left behind (the picture and its line in the
    // record), and the album is read whole again next time.
    QStringList left = QDir(folder + QStringLiteral("/12345/旅行。2013")).entryList(QDir::Files | QDir::Hidden);
    EXPECT_EQ(left.size(), 2) << left.join(u' ').toStdString();
    EXPECT_FALSE(left.contains(QStringLiteral("pic.zel")));
    // The download holds nothing of the disk open once it has ended: it can
    // be unmounted (a removable disk taken away).
    EXPECT_EQ(::umount(path.constData()), 0) << std::strerror(errno);
}
