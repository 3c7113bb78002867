// The one list of sites. A new site is its file (with its descriptor) and
// one line here, at the end: the settings file keeps one slot per site by
// position, so the order of the lines never changes.
#include "sites/site_descriptor.h"

#include "sites/babytree.h"
#include "sites/baidu.h"
#include "sites/moko.h"
#include "sites/netease.h"
#include "sites/pchome.h"
#include "sites/poco.h"
#include "sites/qzone.h"
#include "sites/renren.h"
#include "sites/sina.h"
#include "sites/site51.h"
#include "sites/site56.h"
#include "sites/taobao.h"
#include "sites/yupoo.h"
#include "sites/zol.h"

#include <iterator>

namespace kestrel {

namespace site_list {

namespace {

struct SiteEntry {
    SiteKind kind;
    const char *kindName; // the kind's name in the code, for the layering check
    const SiteDescriptor &(*site)();
};

#define KESTREL_SITE(kind, site)                                                                                       \
    SiteEntry { kind, #kind, site }

constexpr SiteEntry kSiteList[] = {
    KESTREL_SITE(QQ, QqSite),         KESTREL_SITE(Baidu, BaiduSite),       KESTREL_SITE(NetEase, NetEaseSite),
    KESTREL_SITE(Renren, RenrenSite), KESTREL_SITE(Sina, SinaSite),         KESTREL_SITE(Site56, Site56Site),
    KESTREL_SITE(Poco, PocoSite),     KESTREL_SITE(Yupoo, YupooSite),       KESTREL_SITE(Site51, Site51Site),
    KESTREL_SITE(Zol, ZolSite),       KESTREL_SITE(PCHome, PCHomeSite),     KESTREL_SITE(Taobao, TaobaoSite),
    KESTREL_SITE(Moko, MokoSite),     KESTREL_SITE(Babytree, BabytreeSite),
};

#undef KESTREL_SITE

constexpr bool InKindOrder()
{
    for (std::size_t i = 0; i < std::size(kSiteList); ++i) {
        if (kSiteList[i].kind != int(i))
            return false;
    }
    return true;
}

// The settings file's slots and the site selector follow this order.
static_assert(std::size(kSiteList) == kSiteKindCount, "one line per site kind");
static_assert(InKindOrder(), "the sites stand in SiteKind order");

} // namespace

} // namespace site_list

const std::vector<const SiteDescriptor *> &Sites()
{
    static const std::vector<const SiteDescriptor *> sites = [] {
        std::vector<const SiteDescriptor *> list;
        for (const site_list::SiteEntry &entry : site_list::kSiteList)
            list.push_back(&entry.site());
        return list;
    }();
    return sites;
}

const char *SiteKindName(int kind)
{
    return kind >= 0 && kind < kSiteKindCount ? site_list::kSiteList[kind].kindName : nullptr;
}

} // namespace kestrel
