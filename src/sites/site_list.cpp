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

namespace {

struct SiteEntry {
    SiteKind kind;
    const SiteDescriptor &(*site)();
};

constexpr SiteEntry kSiteList[] = {
    {QQ, QqSite},         {Baidu, BaiduSite},   {NetEase, NetEaseSite}, {Renren, RenrenSite}, {Sina, SinaSite},
    {Site56, Site56Site}, {Poco, PocoSite},     {Yupoo, YupooSite},     {Site51, Site51Site}, {Zol, ZolSite},
    {PCHome, PCHomeSite}, {Taobao, TaobaoSite}, {Moko, MokoSite},       {Babytree, BabytreeSite},
};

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

const std::vector<const SiteDescriptor *> &Sites()
{
    static const std::vector<const SiteDescriptor *> sites = [] {
        std::vector<const SiteDescriptor *> list;
        for (const SiteEntry &entry : kSiteList)
            list.push_back(&entry.site());
        return list;
    }();
    return sites;
}

} // namespace kestrel
