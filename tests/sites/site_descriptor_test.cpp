// The site list and what it gives: the order the settings file depends on,
// recognition, the readers each typed text reaches, the list steps with
// their fallbacks and hints, and the login menu.
#include "sites/babytree.h"
#include "sites/baidu.h"
#include "sites/moko.h"
#include "sites/netease.h"
#include "sites/pchome.h"
#include "sites/poco.h"
#include "sites/qq_group.h"
#include "sites/qzone.h"
#include "sites/qzone_today.h"
#include "sites/renren.h"
#include "sites/renren_zhan.h"
#include "sites/sina.h"
#include "sites/site51.h"
#include "sites/site56.h"
#include "sites/site_descriptor.h"
#include "sites/site_hosts.h"
#include "sites/taobao.h"
#include "sites/weibo.h"
#include "sites/weibo_today.h"
#include "sites/yupoo.h"
#include "sites/zol.h"
#include "web/cookie_jar.h"

#include "fixture_paths.h"
#include "qt_printers.h"

#include <QDir>
#include <QFile>
#include <QNetworkCookie>
#include <QRegularExpression>

#include <gtest/gtest.h>

#include <algorithm>
#include <set>

using namespace kestrel;

// The settings file keeps each site's settings in the slot of its kind: the
// order of the list may only grow at its end.
TEST(SiteList, KeepsTheOrderOfTheSettingsSlots)
{
    const QStringList keys = {"qq",    "baidu", "netease", "renren", "sina",   "56",   "poco",
                              "yupoo", "51",    "zol",     "pchome", "taobao", "moko", "babytree"};
    ASSERT_EQ(int(Sites().size()), kSiteKindCount);
    // A new site adds its key at the end here.
    EXPECT_EQ(SiteKeys(), keys);
    for (int kind = 0; kind < kSiteKindCount; ++kind) {
        EXPECT_EQ(int(Sites()[std::size_t(kind)]->kind), kind);
        EXPECT_EQ(FindSite(kind), Sites()[std::size_t(kind)]);
        EXPECT_EQ(SiteKindFromText(Sites()[std::size_t(kind)]->key), kind);
        EXPECT_EQ(SiteKindFromText(Sites()[std::size_t(kind)]->name), kind);
    }
    EXPECT_EQ(FindSite(kSiteKindCount), nullptr);
    EXPECT_EQ(SiteNames().first(), QStringLiteral("QQ空间/群"));
    EXPECT_EQ(SiteNames().at(Babytree), QStringLiteral("宝宝树"));
    EXPECT_EQ(SiteKindFromText(QStringLiteral(" POCO ")), Poco);
    EXPECT_EQ(SiteKindFromText(QStringLiteral("56")), Site56); // the name, not site number 56
    EXPECT_EQ(SiteKindFromText(QStringLiteral("7")), Yupoo);
    EXPECT_EQ(SiteKindFromText(QStringLiteral("flickr")), -1);
}

// Scheme and host lose their case and "https" its "s"; what follows the host
// is kept as typed, since a query such as "tagId=" is the site's own.
TEST(SiteList, PlainAddressLowersOnlySchemeAndHost)
{
    const struct {
        const char *typed;
        const char *plain;
    } cases[] = {
        {"HTTPS://Zhan.RenRen.com/DemoClub?tagId=5", "http://zhan.renren.com/DemoClub?tagId=5"},
        {"see Http://A.B#Top and https://C.D?Q=1", "see http://a.b#Top and http://c.d?Q=1"},
        {"Alice 12345", "Alice 12345"},
    };
    for (const auto &c : cases)
        EXPECT_EQ(PlainAddress(QString::fromUtf8(c.typed)), QString::fromUtf8(c.plain)) << c.typed;
}

TEST(SiteList, RecognisesAddressesInItsOrder)
{
    const struct {
        const char *typed;
        int kind;
    } cases[] = {
        {"http://user.qzone.qq.com/12345", QQ},
        {"https://weibo.com/u/1", Sina},              // Weibo is Sina's
        {"http://blog.sina.com.cn/u/1", Sina},        // the Sina fragment has no slash
        {"http://detail.tmall.com/item.htm", Taobao}, // Tmall is Taobao's
        {"http://www.babytree.com/u1", Babytree},
        {"http://x.baidu.com/?from=http://qq.com/", QQ}, // QQ comes first in the order
        {"12345", -1},                                   // no address
        {"http://unknown.test/", -1},
        {"qq.com/ http://", -1},                   // a fragment at the very start does not count
        {"HTTPS://Photo.163.COM/Zhang/", NetEase}, // case does not matter
        {"http://x.test/?from=HTTP://WWW.MOKO.CC/", Moko},
    };
    for (const auto &c : cases)
        EXPECT_EQ(RecognizeSite(QString::fromUtf8(c.typed)), c.kind) << c.typed;
}

// The cut of a typed text picks the sub-kind, and the sub-kind the readers:
// each site's examples reach the pairs they name.
TEST(SiteList, TypedTextsReachTheirReaders)
{
    const ReaderTable table = ReaderTable::Default();
    for (const SiteDescriptor *site : Sites()) {
        if (!site->cutter)
            continue;
        // Every pair of a site that cuts its owner is reached by an example.
        std::set<QString> reached;
        for (const SiteExample &example : site->examples) {
            SCOPED_TRACE(example.typed.toStdString());
            ASSERT_EQ(RecognizeSite(example.typed), site->kind);
            const OwnerCutter cutter = table.Cutter(site->kind);
            ASSERT_NE(cutter, nullptr);
            const OwnerCut cut = cutter(example.typed);
            const auto named = std::find_if(site->pairs.begin(), site->pairs.end(),
                                            [&](const SitePair &pair) { return pair.name == example.pair; });
            ASSERT_NE(named, site->pairs.end()) << "no pair named " << example.pair.toStdString();
            const ReaderPair *pair = table.Find(site->kind, cut.subKind);
            ASSERT_NE(pair, nullptr);
            EXPECT_EQ(pair->list, named->list);
            EXPECT_EQ(pair->pictures, named->pictures);
            reached.insert(example.pair);
        }
        const ReaderPair *fallback =
            site->fallbackSubKind == SUB_UNSET ? nullptr : table.Find(site->kind, site->fallbackSubKind);
        for (const SitePair &pair : site->pairs) {
            // A fallback pair is reached through the list driver, not a cut.
            if (fallback && fallback->list == pair.list)
                continue;
            EXPECT_TRUE(reached.count(pair.name)) << ReaderKey(*site, pair).toStdString() << " has no example";
        }
    }
    // The readers by name: a wrong sub-kind in a site's pairs reaches the
    // wrong reader here.
    const ReaderTable &t = table;
    EXPECT_EQ(t.Find(NetEase, SUB_NETEASE_PP)->list, GetNetEasePpAlbumList);
    EXPECT_EQ(t.Find(Renren, SUB_RENREN_ZHAN)->pictures, GetRenrenZhanPicList);
    EXPECT_EQ(t.Find(Sina, SUB_SINA_ARTICLE)->list, GetSinaArticleList);
    EXPECT_EQ(t.Find(Sina, SUB_WEIBO)->pictures, GetWeiboPicList);
    EXPECT_EQ(t.Find(Poco, SUB_POCO_PAGE)->pictures, GetPocoPagePicList);
    EXPECT_EQ(t.Find(Babytree, SUB_BABYTREE)->pictures, GetBabytreePicList);
    // Babytree's fallback and Renren's second picture reader.
    EXPECT_EQ(t.Find(Babytree, SUB_BABYTREE_USER)->list, GetBabytreeUserAlbumList);
    EXPECT_EQ(table.Find(Renren, SUB_RENREN)->picturesWhenNone, GetRenrenPicListByLink);
    EXPECT_EQ(table.Find(QQ, SUB_QZONE)->list, GetQzoneAlbumList);
    EXPECT_EQ(table.Find(QQ, SUB_QQ_GROUP)->list, GetQqGroupAlbumList);
}

// Weibo owners as addresses name them today reach the album readers first,
// and their owner is what today's readers need.
TEST(SiteList, TodaysWeiboAddressesReachBothWeiboPairs)
{
    const ReaderTable table = ReaderTable::Default();
    for (const char *typed : {"https://weibo.com/u/5001", "http://www.weibo.com/5001", "https://m.weibo.com/n/风景控",
                              "http://weibo.com/lakeview"}) {
        SCOPED_TRACE(typed);
        const QString plain = PlainAddress(QString::fromUtf8(typed));
        ASSERT_EQ(RecognizeSite(plain), Sina);
        const OwnerCut cut = table.Cutter(Sina)(plain);
        EXPECT_EQ(cut.subKind, SUB_WEIBO);
        EXPECT_NE(CutWeiboOwner(cut.owner).by, WeiboOwner::None);
    }
    EXPECT_EQ(table.Find(Sina, SUB_WEIBO_TODAY)->list, GetWeiboTodayAlbumList);
    EXPECT_EQ(table.Find(Sina, SUB_WEIBO_TODAY)->pictures, GetWeiboTodayPicList);
    EXPECT_EQ(table.Find(QQ, SUB_QZONE_TODAY)->list, GetQzoneTodayAlbumList);
    EXPECT_EQ(table.Find(QQ, SUB_QZONE_TODAY)->pictures, GetQzoneTodayPicList);
}

namespace site_descriptor_test {

// List steps that record the readers called; each read finds
// `albumsPerRead` albums.
class RecordedSteps : public ListSteps {
public:
    bool Read(int subKind, const QString &owner) override
    {
        reads << QStringLiteral("%1:%2").arg(subKind).arg(owner);
        albums += albumsPerRead;
        return true;
    }
    bool HasReader(int subKind) const override { return !missing.contains(subKind); }
    int AlbumCount() const override { return albums; }
    void SetOwnerName(const QString &name) override { ownerName = name; }
    void SetSubKind(int kind) override { subKind = kind; }

    QStringList reads;
    QList<int> missing;
    int albumsPerRead = 0;
    int albums = 0;
    int subKind = SUB_UNSET;
    QString ownerName;
};

QStringList RunSteps(int kind, const char *typed, int albumsPerRead = 0, RecordedSteps *out = nullptr)
{
    RecordedSteps steps;
    steps.albumsPerRead = albumsPerRead;
    const SiteDescriptor &site = *FindSite(kind);
    RunListSteps(site, ReaderTable::Default().Cutter(kind), QString::fromUtf8(typed), steps);
    if (out)
        *out = steps;
    return steps.reads;
}

TEST(SiteList, ListStepsWithTheirFallbacks)
{
    RecordedSteps steps;
    // A bare QQ number: the personal space through its older services, then
    // through today's, then, when neither lists anything, the group.
    EXPECT_EQ(RunSteps(QQ, "12345", 0, &steps), QStringList({"0:12345", "2:12345", "1:12345"}));
    EXPECT_EQ(steps.subKind, SUB_QQ_GROUP);
    EXPECT_EQ(RunSteps(QQ, "12345", 2, &steps), QStringList({"0:12345"}));
    EXPECT_EQ(steps.subKind, SUB_QZONE);
    EXPECT_EQ(steps.ownerName, QStringLiteral("12345"));
    // Today's login key puts today's services first.
    QNetworkCookie key("p_skey", "pk@1");
    key.setDomain(QStringLiteral(".qzone.qq.com"));
    key.setPath(QStringLiteral("/"));
    CookieJar::Instance().InsertCookie(key);
    EXPECT_EQ(RunSteps(QQ, "12345", 0, &steps), QStringList({"2:12345", "0:12345", "1:12345"}));
    EXPECT_EQ(RunSteps(QQ, "12345", 2, &steps), QStringList({"2:12345"}));
    EXPECT_EQ(steps.subKind, SUB_QZONE_TODAY);
    CookieJar::Instance().Clear();
    // Weibo: the albums, then the image wall; a blog has no second reader.
    EXPECT_EQ(RunSteps(Sina, "http://weibo.com/u/5001", 0, &steps),
              QStringList({"2:http://weibo.com/u/5001", "3:http://weibo.com/u/5001"}));
    EXPECT_EQ(steps.subKind, SUB_WEIBO_TODAY);
    EXPECT_EQ(RunSteps(Sina, "http://weibo.com/u/5001", 1, &steps), QStringList({"2:http://weibo.com/u/5001"}));
    EXPECT_EQ(RunSteps(Sina, "http://blog.sina.com.cn/demoblog", 0).size(), 1);
    // A group address skips the personal space.
    EXPECT_EQ(RunSteps(QQ, "http://qun.qzone.qq.com/group#!/98765/photo", 5), QStringList({"1:98765"}));
    // Babytree: the home layout, then the user pages with the same owner.
    EXPECT_EQ(RunSteps(Babytree, "http://www.babytree.com/u123/photo", 0, &steps), QStringList({"0:123", "1:123"}));
    EXPECT_EQ(steps.subKind, SUB_BABYTREE_USER);
    EXPECT_EQ(RunSteps(Babytree, "http://www.babytree.com/u123/photo", 1), QStringList({"0:123"}));
    // Other sites read once, with the cut's owner name.
    EXPECT_EQ(RunSteps(Site56, "http://photo.56.com/album/zhang/", 0, &steps).size(), 1);
    EXPECT_EQ(steps.ownerName, QStringLiteral("zhang"));
}

TEST(SiteList, HintsForEmptyLists)
{
    EXPECT_TRUE(FindSite(QQ)->EmptyListHint(SUB_QQ_GROUP).startsWith(QStringLiteral("1、没有获取到相册")));
    EXPECT_TRUE(FindSite(Renren)->EmptyListHint(SUB_RENREN).isEmpty());
    EXPECT_TRUE(FindSite(Renren)->EmptyListHint(SUB_RENREN_ZHAN).contains(QStringLiteral("人人帐号")));
    EXPECT_TRUE(FindSite(Sina)->EmptyListHint(SUB_WEIBO).contains(QStringLiteral("新浪(微博)")));
    EXPECT_TRUE(FindSite(Baidu)->EmptyListHint(SUB_UNSET).isEmpty());
    EXPECT_TRUE(FindSite(QQ)->takesBareOwner);
    EXPECT_FALSE(FindSite(Yupoo)->takesBareOwner);
}

TEST(SiteList, LoginMenuInSiteOrderWeiboLast)
{
    QStringList items;
    for (const SiteLogin &login : LoginMenu())
        items << login.menuText;
    EXPECT_EQ(items, QStringList({"QQ", "百度", "网易", "人人", "又拍", "美空", "新浪微博"}));
    const std::vector<SiteLogin> menu = LoginMenu(); // a copy: the menu is made anew each call
    const SiteLogin &qq = menu.front();
    EXPECT_EQ(LoginAddressOf(qq, QStringLiteral(" 12345 ")), hosts::kQzoneUserSpace + QStringLiteral("12345"));
    EXPECT_EQ(LoginAddressOf(qq, QStringLiteral("http://user.qzone.qq.com/1")), hosts::kQzoneUserSpace);
    EXPECT_EQ(LoginAddressOf(menu[4], QStringLiteral("12345")), hosts::kLoginYupoo);
}

// Every pair has a reader key of its own; a site of several pairs names
// each of them.
TEST(SiteList, ReaderKeysNameEveryPairOnce)
{
    std::set<QString> keys;
    for (const SiteDescriptor *site : Sites()) {
        EXPECT_FALSE(site->pairs.empty()) << site->key.toStdString();
        for (const SitePair &pair : site->pairs) {
            EXPECT_EQ(pair.name.isEmpty(), site->pairs.size() == 1) << site->key.toStdString();
            EXPECT_TRUE(keys.insert(ReaderKey(*site, pair)).second) << ReaderKey(*site, pair).toStdString();
        }
    }
    EXPECT_TRUE(keys.count(QStringLiteral("qq/group")));
    EXPECT_TRUE(keys.count(QStringLiteral("baidu")));
}

// Every site is tried end to end by the console tests: one of its page
// folders has a served folder with a case (tests/app/cli_sites_test.cpp).
TEST(SiteList, EverySiteHasAnEndToEndCase)
{
    const QDir root(QString::fromUtf8(test::kPageFilesRoot));
    for (const SiteDescriptor *site : Sites()) {
        QStringList folders{site->pageFolder};
        for (const auto &[subKind, folder] : site->pairPageFolders)
            folders << folder;
        const bool found = std::any_of(folders.begin(), folders.end(), [&](const QString &folder) {
            return !QDir(root.filePath(folder + QStringLiteral("/served")))
                        .entryList({QStringLiteral("*.case")})
                        .isEmpty();
        });
        EXPECT_TRUE(found) << site->key.toStdString() << ": no *.case in the served folder of "
                           << folders.join(u' ').toStdString();
    }
}

// The README names the sites twice: those the site selector knows and
// those this version reads. Each names every site by its console key
// ("QQ" for "qq", as a whole word in any case).
TEST(SiteList, TheReadmeNamesEverySite)
{
    QFile file(QString::fromUtf8(test::kPageFilesRoot) + QStringLiteral("/../../../README.md"));
    ASSERT_TRUE(file.open(QIODevice::ReadOnly)) << file.fileName().toStdString();
    const QString readme = QString::fromUtf8(file.readAll());
    const auto paragraph = [&](const QString &start, const QString &end) {
        const qsizetype from = readme.indexOf(start);
        const qsizetype to = readme.indexOf(end, from);
        return from < 0 || to < 0 ? QString() : readme.mid(from, to - from).simplified();
    };
    const QString knows = paragraph(QStringLiteral("The site selector knows"), QStringLiteral("This version reads"));
    const QString reads = paragraph(QStringLiteral("This version reads"), QStringLiteral("\n\n"));
    ASSERT_FALSE(knows.isEmpty());
    ASSERT_FALSE(reads.isEmpty());
    for (const SiteDescriptor *site : Sites()) {
        const QRegularExpression word(QStringLiteral("\\b%1\\b").arg(QRegularExpression::escape(site->key)),
                                      QRegularExpression::CaseInsensitiveOption);
        EXPECT_TRUE(knows.contains(word)) << site->key.toStdString() << " missing from: " << knows.toStdString();
        EXPECT_TRUE(reads.contains(word)) << site->key.toStdString() << " missing from: " << reads.toStdString();
    }
}

} // namespace site_descriptor_test
