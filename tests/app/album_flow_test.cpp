// Albums that flow into one another: the next album's list is read and its
// rows downloaded while the album before still downloads, and each album is
// finished from its own rows.
#include "engine_fixture.h"

#include "app/control_ids.h"
#include "sites/site_kind.h"

#include <QDateTime>
#include <QFile>
#include <QFileInfo>

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <mutex>
#include <thread>

using namespace kestrel;
using namespace kestrel::test;

namespace {

// Opens once; waiting for it is bounded only so that a broken build ends.
class FlowGate {
public:
    // Tells under the lock: a waiter that returns may end the gate's life.
    void Open()
    {
        std::lock_guard lock(mutex_);
        open_ = true;
        opened_.notify_all();
    }
    bool Wait()
    {
        std::unique_lock lock(mutex_);
        return opened_.wait_for(lock, std::chrono::seconds(20), [this] { return open_; });
    }

private:
    std::mutex mutex_;
    std::condition_variable opened_;
    bool open_ = false;
};

StandInHandler FlowPicture(const QByteArray &bytes, FlowGate *waitFor = nullptr, FlowGate *opens = nullptr,
                           std::atomic<bool> *heldUntilOpen = nullptr)
{
    return [bytes, waitFor, opens, heldUntilOpen](const StandInRequest &, StandInReply &reply) {
        if (opens)
            opens->Open();
        if (waitFor) {
            const bool opened = waitFor->Wait();
            if (heldUntilOpen)
                *heldUntilOpen = opened;
        }
        reply.contentType = "image/jpeg";
        reply.body = bytes.toStdString();
    };
}

QByteArray FlowUtf16(const char16_t *text)
{
    return QByteArray(reinterpret_cast<const char *>(text), int(std::char_traits<char16_t>::length(text)) * 2);
}

// Owner 20001 with two albums of three pictures: /m1/1-3 and /m1/4-6.
class AlbumFlowTest : public EngineTest {
protected:
    void SetUp() override
    {
        fixtureOptions.manyCount = 6;
        fixtureOptions.manyAlbums = 2;
        fixtureOptions.beforePhotoList = [this](const StandInRequest &request) {
            if (request.Query("albumid") == "M2" && holdSecondList) {
                secondListAsked.Open();
                secondListReleased.Wait();
            }
        };
        EngineTest::SetUp();
        dlg->Download(QQ).threadCount = 4;
        FetchList(QStringLiteral("20001"));
        ASSERT_EQ(host.Grid().size(), 2);
    }
    QString Album(int k) const { return SaveRoot() + QStringLiteral("20001/大相册%1/").arg(k); }

    std::atomic<bool> holdSecondList{false};
    // The server's handlers hold on to these until the server goes.
    FlowGate secondListAsked, secondListReleased, secondStarted;
    std::atomic<bool> heldUntilNext{false};
};

} // namespace

TEST_F(AlbumFlowTest, TheNextAlbumDownloadsBeforeTheOneBeforeEndsAndEachIsFinishedFromItsOwnRows)
{
    // The first album's last picture comes only once the second album's
    // first has been asked for.
    server->Route(kQzonePictureHost, "/m1/3", FlowPicture(JpegPicture(), &secondStarted, nullptr, &heldUntilNext));
    server->Route(kQzonePictureHost, "/m1/4", FlowPicture(JpegPicture(), nullptr, &secondStarted));
    server->Route(kQzonePictureHost, "/m1/5", FlowPicture(PngPicture()));
    dlg->Naming(QQ).switches = SWITCH_FIX_FORMATS | SWITCH_FIX_ORDER | SWITCH_TITLE_FILE;
    Download({0, 1});

    EXPECT_TRUE(heldUntilNext);
    EXPECT_EQ(SavedFiles(), QStringList({
                                QStringLiteral("20001/大相册1/pic.zel"),
                                QStringLiteral("20001/大相册1/大相册1.txt"),
                                QStringLiteral("20001/大相册1/第1张.jpg"),
                                QStringLiteral("20001/大相册1/第2张.jpg"),
                                QStringLiteral("20001/大相册1/第3张.jpg"),
                                QStringLiteral("20001/大相册2/pic.zel"),
                                QStringLiteral("20001/大相册2/大相册2.txt"),
                                QStringLiteral("20001/大相册2/第4张.jpg"),
                                QStringLiteral("20001/大相册2/第5张.png"),
                                QStringLiteral("20001/大相册2/第6张.jpg"),
                            }))
        << SavedFiles().join(u'\n').toStdString();
    // Each album remembers its own newest picture and lists its own titles.
    for (int k : {1, 2}) {
        QFile zel(Album(k) + QStringLiteral("pic.zel"));
        ASSERT_TRUE(zel.open(QIODevice::ReadOnly));
        EXPECT_EQ(zel.readAll(), FlowUtf16(k == 1 ? u"http://b.photo.qq.com/m1/1" : u"http://b.photo.qq.com/m1/4"));
        QFile titles(Album(k) + QStringLiteral("大相册%1.txt").arg(k));
        ASSERT_TRUE(titles.open(QIODevice::ReadOnly));
        EXPECT_EQ(titles.readAll(),
                  QByteArray("\xFF\xFE", 2)
                      + FlowUtf16(k == 1 ? u"第1张\r\n第2张\r\n第3张\r\n" : u"第4张\r\n第5张\r\n第6张\r\n"));
    }
    // The order fix of the second album ran on its own rows, after its
    // format fix: its first picture is the newest, a minute per picture.
    const QDateTime first = QFileInfo(Album(2) + QStringLiteral("第4张.jpg")).lastModified();
    EXPECT_EQ(QFileInfo(Album(2) + QStringLiteral("第5张.png")).lastModified().secsTo(first), 60);
    EXPECT_EQ(QFileInfo(Album(2) + QStringLiteral("第6张.jpg")).lastModified().secsTo(first), 120);

    // The albums are told in their order, and the counts are the whole run's.
    EXPECT_EQ(host.PoolEnds().size(), 2);
    QStringList named;
    for (const QString &text : host.History(IDC_STATUS1))
        if (text.startsWith(QStringLiteral("正在下载")))
            named.append(text);
    EXPECT_EQ(named, QStringList({QStringLiteral("正在下载第1/2个图集"), QStringLiteral("正在下载第2/2个图集")}));
    EXPECT_EQ(dlg->LastDownloadCounts(), (PictureCounts{6, 0, 0}));
    EXPECT_EQ(host.Text(IDC_STATUS1), QStringLiteral("下载完毕"));
}

TEST_F(AlbumFlowTest, AStopWhileTheNextListIsReadEndsThatListAndMarksItNotFetched)
{
    holdSecondList = true;
    QList<GridCell> both{{1, 1}, {2, 1}};
    host.Select(both);
    dlg->OnDownload();
    ASSERT_TRUE(secondListAsked.Wait());
    // The first album ends and is told while the second's list is read.
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(20);
    while (host.PoolEnds().size() < 1 && std::chrono::steady_clock::now() < deadline)
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    ASSERT_EQ(host.PoolEnds().size(), 1);
    dlg->OnDownload(); // "终止下载"
    secondListReleased.Open();
    dlg->WaitIdle();

    EXPECT_TRUE(QFile::exists(Album(1) + QStringLiteral("pic.zel")));
    EXPECT_FALSE(QFile::exists(Album(2) + QStringLiteral("pic.zel")));
    for (const StandInRequest &request : server->Requests())
        EXPECT_FALSE(request.host == kQzonePictureHost
                     && (request.path == "/m1/4" || request.path == "/m1/5" || request.path == "/m1/6"))
            << request.path;
    EXPECT_TRUE(dlg->LastDownloadStopped());
    const DownloadProgress end = dlg->LastDownloadProgress();
    EXPECT_EQ(end.counts, (PictureCounts{3, 0, 0}));
    EXPECT_GE(end.cancelled, 1); // what the second list gave before the reader saw the stop
    EXPECT_EQ(host.Text(IDC_STATUS1), QStringLiteral("下载已终止"));
}
