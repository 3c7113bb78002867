#include "sites/reader_table.h"

#include "sites/babytree.h"
#include "sites/baidu.h"
#include "sites/moko.h"
#include "sites/netease.h"
#include "sites/pchome.h"
#include "sites/poco.h"
#include "sites/qzone.h"
#include "sites/renren.h"
#include "sites/renren_zhan.h"
#include "sites/sina.h"
#include "sites/site51.h"
#include "sites/site56.h"
#include "sites/taobao.h"
#include "sites/yupoo.h"
#include "sites/zol.h"
#include "sites/qq_group.h"
#include "sites/weibo.h"

namespace kestrel {

ReaderTable ReaderTable::Default()
{
    ReaderTable table;

    // How each site's typed text becomes its owner text. QQ has two cuttings,
    // Qzone's and the group's, which the list driver applies in turn.
    table.SetCutter(Baidu, CutBaiduOwner);
    table.SetCutter(NetEase, CutNeteaseOwner);
    table.SetCutter(Renren, CutRenrenOwner);
    table.SetCutter(Sina, CutSinaOwner);
    table.SetCutter(Site56, Cut56Owner);
    table.SetCutter(Poco, CutPocoOwner);
    table.SetCutter(Yupoo, CutYupooOwner);
    table.SetCutter(Site51, Cut51Owner);
    table.SetCutter(Zol, CutZolOwner);
    table.SetCutter(PCHome, CutPchomeOwner);
    table.SetCutter(Taobao, CutTaobaoOwner);
    table.SetCutter(Moko, CutMokoOwner);
    table.SetCutter(Babytree, CutBabytreeOwner); // the list driver adds the user-page fallback

    // The reader pairs: kind, sub-kind, list reader, picture reader and the
    // picture reader tried when that one found nothing.
    const ReaderPair pairs[] = {
        {QQ, SUB_QZONE, GetQzoneAlbumList, GetQzonePicList, nullptr},
        {Zol, SUB_ANY, GetZolAlbumList, GetZolPicList, nullptr},
        {PCHome, SUB_ANY, GetPchomeAlbumList, GetPchomePicList, nullptr},
        {Moko, SUB_ANY, GetMokoAlbumList, GetMokoPicList, nullptr},
        {Babytree, SUB_BABYTREE, GetBabytreeAlbumList, GetBabytreePicList, nullptr},
        // The user-page pair serves every other Babytree sub-kind.
        {Babytree, SUB_ANY, GetBabytreeUserAlbumList, GetBabytreeUserPicList, nullptr},
        {QQ, SUB_QQ_GROUP, GetQqGroupAlbumList, GetQqGroupPicList, nullptr},
        {Sina, SUB_WEIBO, GetWeiboAlbumList, GetWeiboPicList, nullptr},
        {Taobao, SUB_ANY, GetTaobaoItemList, GetTaobaoPicList, nullptr},
        {NetEase, SUB_ANY, GetNeteaseAlbumList, GetNeteasePicList, nullptr},
        {NetEase, SUB_NETEASE_PP, GetNeteasePpAlbumList, GetNeteasePpPicList, nullptr},
        {Renren, SUB_RENREN, GetRenrenAlbumList, GetRenrenPicList, GetRenrenPicListByLink},
        {Renren, SUB_RENREN_ZHAN, GetRenrenZhanAlbumList, GetRenrenZhanPicList, nullptr},
        {Sina, SUB_SINA, GetSinaAlbumList, GetSinaPicList, nullptr},
        {Sina, SUB_SINA_ARTICLE, GetSinaArticleList, GetSinaArticlePicList, nullptr},
        {Baidu, SUB_ANY, GetBaiduAlbumList, GetBaiduPicList, nullptr},
        {Site56, SUB_ANY, Get56AlbumList, Get56PicList, nullptr},
        {Poco, SUB_POCO, GetPocoAlbumList, GetPocoPicList, nullptr},
        {Poco, SUB_POCO_PAGE, GetPocoPageAlbumList, GetPocoPagePicList, nullptr},
        {Yupoo, SUB_ANY, GetYupooAlbumList, GetYupooPicList, nullptr},
        {Site51, SUB_ANY, Get51AlbumList, Get51PicList, nullptr},
    };
    for (const ReaderPair &pair : pairs)
        table.Set(pair);
    return table;
}

const ReaderPair *ReaderTable::Find(int kind, int subKind) const
{
    const ReaderPair *any = nullptr;
    for (const ReaderPair &pair : pairs_) {
        if (pair.kind != kind)
            continue;
        if (pair.subKind == subKind)
            return &pair;
        if (pair.subKind == SUB_ANY)
            any = &pair;
    }
    return any;
}

bool ReaderTable::HasSite(int kind) const
{
    for (const ReaderPair &pair : pairs_) {
        if (pair.kind == kind)
            return true;
    }
    return false;
}

void ReaderTable::Set(const ReaderPair &pair)
{
    for (ReaderPair &existing : pairs_) {
        if (existing.kind == pair.kind && existing.subKind == pair.subKind) {
            existing = pair;
            return;
        }
    }
    pairs_.push_back(pair);
}

OwnerCutter ReaderTable::Cutter(int kind) const
{
    return kind >= 0 && kind < kSiteKindCount ? cutters_[kind] : nullptr;
}

void ReaderTable::SetCutter(int kind, OwnerCutter cutter)
{
    if (kind >= 0 && kind < kSiteKindCount)
        cutters_[kind] = cutter;
}

} // namespace kestrel
