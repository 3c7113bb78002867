// Qzone through today's services end to end, over TLS: which of the two
// pairs reads first, and an album with a video ready and one not.
#include "engine_fixture.h"

#include "app/control_ids.h"
#include "app/status_texts.h"
#include "web/cookie_jar.h"

#include <QFile>
#include <QNetworkCookie>

using namespace kestrel;
using namespace kestrel::test;

namespace {

void SetCookie(const QString &domain, const QByteArray &name, const QByteArray &value, bool secure = false)
{
    QNetworkCookie cookie(name, value);
    cookie.setDomain(domain);
    cookie.setSecure(secure);
    cookie.setPath(QStringLiteral("/"));
    CookieJar::Instance().InsertCookie(cookie);
}

} // namespace

class QzoneTodayTest : public EngineTest {
protected:
    // The hosts the list read asked, in order, each once.
    QStringList HostsAsked() const
    {
        QStringList hosts;
        for (const StandInRequest &r : server->Requests()) {
            const QString name = QString::fromStdString(r.host) + (r.secure ? QStringLiteral(" tls") : QString());
            if (!hosts.contains(name))
                hosts << name;
        }
        return hosts;
    }
};

TEST_F(QzoneTodayTest, TodaysServicesReadFirstOnlyWithTodaysLoginKey)
{
    const struct {
        const char *name;
        bool todaysKey;
        const char *owner;
        int albums;
        QStringList hosts;
        QStringList reasonHolds;
    } cases[] = {
        {"no key: the old services, then today's, then the group",
         false,
         "30001",
         0,
         {"route.store.qq.com", "xalist.photo.qq.com", "user.qzone.qq.com tls", "qun.photo.qq.com"},
         {"QQ空间：", "；QQ空间（新版接口）：网站回复：“请先登录空间”",
          "https://user.qzone.qq.com/proxy/domain/photo.qzone.qq.com/fcgi-bin/fcg_list_album_v3?", "；QQ群相册："}},
        {"today's key: today's services alone", true, "30001", 2, {"user.qzone.qq.com tls"}, {}},
        {"today's key, an owner only the old services list",
         true,
         "12345",
         4,
         {"user.qzone.qq.com tls", "route.store.qq.com", "xalist.photo.qq.com"},
         {}},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        CookieJar::Instance().Clear();
        SetCookie(QStringLiteral(".qq.com"), "uin", "o0012345");
        SetCookie(QStringLiteral(".qq.com"), "skey", "@abc");
        if (c.todaysKey) // as today's login sets it: for secure pages only
            SetCookie(QStringLiteral(".qzone.qq.com"), "p_skey", "pk@1", true);
        server->ClearRequests();
        FetchList(QString::fromLatin1(c.owner));
        EXPECT_EQ(host.Grid().size(), c.albums);
        EXPECT_EQ(HostsAsked(), c.hosts);
        const QString reason = ListOutcomeText(dlg->LastListOutcome());
        qsizetype from = 0;
        for (const QString &part : c.reasonHolds) {
            const qsizetype at = reason.indexOf(part, from);
            EXPECT_GE(at, 0) << reason.toStdString() << "\n  lacks (in its place): " << part.toStdString();
            from = std::max<qsizetype>(at, 0);
        }
        // Every address of either pair carries the token of the key the
        // login holds.
        for (const StandInRequest &r : server->Requests())
            if (r.host == "user.qzone.qq.com" || r.host == "xalist.photo.qq.com") {
                EXPECT_EQ(r.Query("g_tk"), c.todaysKey ? "2090617233" : "2088882539") << r.target;
            }
    }
}

TEST_F(QzoneTodayTest, AlbumsWithVideosSaveThemBesideThePictures)
{
    SetCookie(QStringLiteral(".qzone.qq.com"), "p_skey", "pk@1");
    FetchList(QStringLiteral("30001"));
    ASSERT_EQ(host.Grid().size(), 2);
    EXPECT_EQ(host.Grid()[0].name, QStringLiteral("夏天"));
    EXPECT_EQ(host.Grid()[0].picCount, 3);

    Download({0, 1});

    const QString root = SaveRoot() + QStringLiteral("30001/");
    // The album that lost its video is not marked as fetched (no pic.zel).
    EXPECT_EQ(SavedFiles(), QStringList({"30001/处理中/晚霞.jpg", "30001/夏天/pic.zel", "30001/夏天/椰树.jpg",
                                         "30001/夏天/沙滩.jpg", "30001/夏天/浪花.mp4"}));
    QFile video(root + QStringLiteral("夏天/浪花.mp4"));
    ASSERT_TRUE(video.open(QIODevice::ReadOnly));
    EXPECT_EQ(video.read(8).mid(4), QByteArray("ftyp"));
    // The video still being made is lost, and says so; the summary counts
    // the video apart from the pictures.
    const PictureCounts counts = dlg->LastDownloadCounts();
    EXPECT_EQ(counts, (PictureCounts{4, 0, 1, 0, 1}));
    const QString summary = host.ControlText(IDC_STATUS2);
    EXPECT_TRUE(summary.startsWith(QStringLiteral("已保存3张图片、1个视频，跳过0张，失败1张")))
        << summary.toStdString();
    // It was never asked for: no host, no answer, only why.
    EXPECT_TRUE(summary.endsWith(QStringLiteral("；1张图片未能下载：视频尚未就绪，网站还不能播放它")))
        << summary.toStdString();
    EXPECT_EQ(host.ControlText(IDC_STATUS1), QStringLiteral("下载结束，部分图片下载失败"));
}
