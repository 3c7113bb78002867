// The download tally and the words of a download's end, without a site.
#include "app/download_tally.h"
#include "app/kestrel_dlg.h"
#include "app/status_texts.h"
#include "app/transfer_meter.h"
#include "qt_printers.h"

#include <gtest/gtest.h>

using namespace kestrel;

namespace {

WhyEmpty RefusedAt(const QString &address)
{
    WhyEmpty reason;
    reason.kind = WhyEmpty::Refused;
    reason.status = 500;
    reason.address = address;
    return reason;
}

} // namespace

// Two albums the site counted 3 and 2 pictures, then one it did not count.
TEST(DownloadTally, CountsAndExpectationFollowTheAlbums)
{
    DownloadTally tally;
    tally.Start({3, 2, -1});
    tally.AlbumStarted(0, 3);
    EXPECT_EQ(tally.Progress().album, 1);
    EXPECT_EQ(tally.Progress().expected, -1); // the third album's count is unknown

    tally.Start({3, 2});
    tally.AlbumStarted(0, 2);
    EXPECT_EQ(tally.Progress().expected, 5);
    // One picture was downloaded before (the listing ends there), one has
    // no place to go; the workers get four rows, more than the site said.
    tally.Listed(0, false);
    tally.Listed(0, true);
    EXPECT_TRUE(tally.AlbumListedAny(0));
    EXPECT_TRUE(tally.AlbumListingFailed(0));
    EXPECT_FALSE(tally.AlbumListedAny(1)); // the next album's listing has marks of its own
    tally.PoolCounted(0, {1, 0, 0}, 4);
    EXPECT_EQ(tally.Progress().albumCounts, (PictureCounts{1, 1, 1}));
    EXPECT_EQ(tally.Progress().expected, 4 + 2);

    // The second album downloads while the first still does: the whole
    // download counts both, the progress names the first.
    tally.PoolCounted(1, {2, 0, 0}, 2);
    EXPECT_EQ(tally.Progress().album, 1);
    EXPECT_EQ(tally.Progress().albumCounts, (PictureCounts{1, 1, 1}));
    EXPECT_EQ(tally.Progress().counts, (PictureCounts{3, 1, 1}));
    EXPECT_EQ(tally.Progress().expected, 4 + 2);
    tally.PoolCounted(0, {3, 0, 1}, 4);
    tally.AlbumEnded(0, 0, false);
    EXPECT_EQ(tally.Progress().albumsEnded, 1);
    tally.AlbumStarted(1, 2);
    EXPECT_EQ(tally.Progress().albumCounts, (PictureCounts{2, 0, 0}));
    EXPECT_EQ(tally.Progress().counts, (PictureCounts{5, 1, 2}));
    EXPECT_EQ(tally.Progress().expected, 8);

    // A stop leaves two listed pictures of the second album undone.
    tally.Note({QStringLiteral("b"), true, RefusedAt(QStringLiteral("http://x/b"))});
    tally.AlbumEnded(1, 2, false);
    tally.Finish(true);
    const DownloadProgress &end = tally.Progress();
    EXPECT_TRUE(end.ended);
    EXPECT_TRUE(end.stopped);
    EXPECT_EQ(end.counts, (PictureCounts{5, 1, 2}));
    EXPECT_EQ(end.cancelled, 2);
    EXPECT_EQ(end.IncompleteAlbums(), 1);
    EXPECT_EQ(end.expected, 8);
    EXPECT_EQ(tally.IncompleteAlbums(), QStringList{QStringLiteral("b")});

    // A new download starts from nothing.
    tally.Start({});
    EXPECT_EQ(tally.Progress().counts, PictureCounts{});
    EXPECT_TRUE(tally.Progress().albumNotes.isEmpty());
    EXPECT_FALSE(tally.Progress().ended);
}

TEST(DownloadTally, LockedAlbumsAndNotesThatLoseNothing)
{
    DownloadTally tally;
    tally.Start({-1, -1});
    tally.AlbumStarted(0, 2);
    tally.AlbumEnded(0, 0, true);
    tally.AlbumStarted(1, 2);
    tally.Note({QStringLiteral("empty"), false, RefusedAt(QStringLiteral("http://x/e"))});
    tally.AlbumEnded(1, 0, false);
    tally.Finish(false);
    EXPECT_EQ(tally.Progress().locked, 1);
    EXPECT_EQ(tally.Progress().IncompleteAlbums(), 0); // an album with nothing is not incomplete
    EXPECT_TRUE(tally.IncompleteAlbums().isEmpty());
    EXPECT_EQ(tally.Progress().albumNotes.size(), 1);
}

TEST(DownloadWords, PicturesDoneShowsFailuresOnlyWhenThereAreSome)
{
    EXPECT_EQ(PicturesDoneText(3, 4, 0), QStringLiteral("已下载3/4......"));
    EXPECT_EQ(PicturesDoneText(6, 6, 1), QStringLiteral("已下载6/6......(失败1张)"));
}

// The two status lines of a download's end: the first says the worst that
// happened, a stop before a loss before a locked album; the second counts.
TEST(DownloadEndWords, OutcomeAndSummary)
{
    const AlbumNote incomplete{QStringLiteral("春游"), true, RefusedAt(QStringLiteral("http://x/2"))};
    const AlbumNote empty{QStringLiteral("秋天"), false, RefusedAt(QStringLiteral("http://x/3"))};
    struct Case {
        const char *label;
        PictureCounts counts;
        bool stopped;
        int cancelled, locked;
        QList<AlbumNote> notes;
        QString outcome, summary;
    };
    const Case cases[] = {
        {"all saved",
         {3, 1, 0},
         false,
         0,
         0,
         {},
         QStringLiteral("下载完毕"),
         QStringLiteral("已保存3张，跳过1张，失败0张")},
        {"a picture lost",
         {2, 0, 1},
         false,
         0,
         0,
         {},
         QStringLiteral("下载结束，部分图片下载失败"),
         QStringLiteral("已保存2张，跳过0张，失败1张")},
        {"an album incomplete",
         {1, 0, 0},
         false,
         0,
         0,
         {incomplete, empty},
         QStringLiteral("下载结束，部分图片下载失败"),
         QStringLiteral("已保存1张，跳过0张，失败0张，1个图集不完整；《春游》不完整：网站拒绝了请求：HTTP 500，"
                        "http://x/2")},
        {"an album with nothing",
         {1, 0, 0},
         false,
         0,
         0,
         {empty},
         QStringLiteral("下载完毕"),
         QStringLiteral("已保存1张，跳过0张，失败0张；《秋天》什么也没找到：网站拒绝了请求：HTTP 500，http://x/3")},
        {"a locked album",
         {0, 0, 0},
         false,
         0,
         1,
         {},
         QStringLiteral("下载结束，部分相册需要密码或登录"),
         QStringLiteral("已保存0张，跳过0张，失败0张；1个相册需要密码或登录，未下载")},
        {"stopped",
         {1, 0, 1},
         true,
         4,
         1,
         {},
         QStringLiteral("下载已终止"),
         QStringLiteral("已保存1张，跳过0张，失败1张，取消4张；1个相册需要密码或登录，未下载")},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.label);
        DownloadProgress progress;
        progress.ended = true;
        progress.counts = c.counts;
        progress.stopped = c.stopped;
        progress.cancelled = c.cancelled;
        progress.locked = c.locked;
        progress.albumNotes = c.notes;
        EXPECT_EQ(DownloadOutcomeText(progress), c.outcome);
        EXPECT_EQ(DownloadSummaryText(progress), c.summary);
        EXPECT_EQ(DownloadEndWords(progress).size(), 2);
        progress.ended = false;
        EXPECT_TRUE(DownloadEndWords(progress).isEmpty()); // only the end sets the lines
    }
}

// A host slowed for asking too fast is named in the summary with the pace it
// came down to; one that refused everything, with what that cost.
TEST(DownloadWords, SlowedHostsAreNamed)
{
    DownloadProgress progress;
    progress.ended = true;
    progress.counts = {10, 0, 4};
    progress.slowedHosts = {{QStringLiteral("a.example.com"), 3, 0, 250, 6, false},
                            {QStringLiteral("b.example.com"), 1, 2500, 2500, 2, false},
                            {QStringLiteral("c.example.com"), 1, 8000, 8000, 9, true, 3},
                            {QStringLiteral("d.example.com"), 1, 8000, 8000, 2, true, 0}};
    EXPECT_EQ(DownloadSummaryText(progress),
              QStringLiteral("已保存10张，跳过0张，失败4张；a.example.com 嫌请求过快（拒绝6次），已放慢到每秒4.0张；"
                             "b.example.com 嫌请求过快（拒绝2次），已放慢到每2.5秒1张；"
                             "c.example.com 一再拒绝请求（9次），其余3张图片未下载；"
                             "d.example.com 一再拒绝请求（2次），被拒的图片未下载"));
}

// Picture-list pages refused for pace: the albums' refusals add up per host,
// the widest gap stays, and the summary names the page pace.
TEST(DownloadWords, SlowedPagesAddUpOverAlbums)
{
    DownloadTally tally;
    tally.Start({-1, -1});
    tally.PagesSlowed({{QStringLiteral("photo.example.com"), 1, 2000, 2000, 2, false}});
    tally.PagesSlowed({{QStringLiteral("list.example.com"), 1, 250, 250, 1, false},
                       {QStringLiteral("photo.example.com"), 1, 1000, 1000, 1, false}});
    tally.Finish(false);
    DownloadProgress progress = tally.Progress();
    progress.counts = {5, 0, 0};
    EXPECT_EQ(
        DownloadSummaryText(progress),
        QStringLiteral("已保存5张，跳过0张，失败0张；photo.example.com 嫌翻页过快（拒绝3次），已放慢到每2.0秒1页；"
                       "list.example.com 嫌翻页过快（拒绝1次），已放慢到每秒4.0页"));
}

// Lost pictures are told by the host and reason most of them had, with the
// count of the others; all lost reads as such.
TEST(DownloadWords, LostPicturesNameTheMostCommonReason)
{
    DownloadTally tally;
    tally.Start({4});
    WhyEmpty gone;
    gone.kind = WhyEmpty::Unreachable;
    gone.detail = QStringLiteral("Connection refused");
    for (int i = 0; i < 3; ++i) {
        gone.address = QStringLiteral("http://pics.example.com/%1.jpg").arg(i);
        tally.PictureLost(gone);
    }
    tally.PictureLost(RefusedAt(QStringLiteral("http://other.example.com/x.jpg")));
    tally.Finish(false);
    DownloadProgress progress = tally.Progress();
    progress.counts = {0, 0, 4};
    EXPECT_EQ(DownloadOutcomeText(progress), QStringLiteral("下载结束，图片全部下载失败"));
    EXPECT_EQ(
        DownloadSummaryText(progress),
        QStringLiteral("已保存0张，跳过0张，失败4张；pics.example.com 的3张图片未能下载：无法连接 pics.example.com："
                       "Connection refused（http://pics.example.com/0.jpg）（另有1张因其他原因失败）"));
    EXPECT_EQ(DownloadAdviceText(progress), AdviceText(gone));
    progress.counts = {2, 0, 4};
    EXPECT_EQ(DownloadOutcomeText(progress), QStringLiteral("下载结束，部分图片下载失败"));
}

// A row the site gave nothing to fetch for (a video not ready) has no host
// to name: the pool's words stand alone.
TEST(DownloadWords, LostPicturesWithoutAnAddressSayThePoolsWords)
{
    DownloadTally tally;
    tally.Start({1});
    FetchResult withheld(FetchOutcome::Failed, QStringLiteral("视频尚未就绪，网站还不能播放它"));
    tally.PictureLost(PictureLossReason(QString(), withheld));
    tally.Finish(false);
    DownloadProgress progress = tally.Progress();
    progress.counts = {0, 0, 1};
    EXPECT_EQ(DownloadSummaryText(progress),
              QStringLiteral("已保存0张，跳过0张，失败1张；1张图片未能下载：视频尚未就绪，网站还不能播放它"));
}

// The speed is that of the last seconds; the time left follows from the
// pictures still expected at the size of those saved.
TEST(DownloadWords, SpeedFollowsTheLastSecondsAndTimeLeftTheExpectedPictures)
{
    TransferMeter meter;
    const auto start = TransferMeter::Clock::now();
    const auto at = [&](int s) { return start + std::chrono::seconds(s); };
    EXPECT_EQ(meter.PerSecond(at(0)), 0);
    for (int s = 1; s <= 4; ++s) {
        meter.Add(1000);
        EXPECT_EQ(meter.PerSecond(at(s)), 1000) << s;
    }
    for (int s = 5; s <= 12; ++s) {
        meter.Add(100);
        meter.PerSecond(at(s));
    }
    EXPECT_EQ(meter.PerSecond(at(13)), 80); // the slow seconds alone: 400 B in 5 s

    DownloadTally tally;
    tally.Start({10});
    tally.AlbumStarted(0, 1);
    tally.PoolCounted(0, {2, 0, 0}, 10);
    tally.Rate(2000, 100);
    EXPECT_EQ(tally.Progress().secondsLeft, 80); // 8 more pictures of 1000 B at 100 B/s
    EXPECT_EQ(TransferRateText(tally.Progress()), QStringLiteral("已接收 1 KB，100 B/秒，还需约 1分20秒"));
}
