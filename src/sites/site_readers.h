// Every list reader and picture reader, by role. A reader that is not part
// of this build yet is null; the drivers then tell the user so instead of
// showing an empty list.
#pragma once

#include "reader_contract.h"

namespace kestrel {

struct SiteReaders {
    ListReader qzoneList = nullptr;
    PictureReader qzonePictures = nullptr;
    ListReader qqGroupList = nullptr;
    PictureReader qqGroupPictures = nullptr;
    ListReader baiduList = nullptr;
    PictureReader baiduPictures = nullptr;
    ListReader neteaseList = nullptr;
    PictureReader neteasePictures = nullptr;
    ListReader neteasePpList = nullptr;
    PictureReader neteasePpPictures = nullptr;
    ListReader renrenList = nullptr;
    PictureReader renrenPictures = nullptr;
    PictureReader renrenPicturesByLink = nullptr;
    ListReader renrenZhanList = nullptr;
    PictureReader renrenZhanPictures = nullptr;
    ListReader sinaList = nullptr;
    PictureReader sinaPictures = nullptr;
    ListReader sinaArticleList = nullptr;
    PictureReader sinaArticlePictures = nullptr;
    ListReader weiboList = nullptr;
    PictureReader weiboPictures = nullptr;
    ListReader list56 = nullptr;
    PictureReader pictures56 = nullptr;
    ListReader pocoList = nullptr;
    PictureReader pocoPictures = nullptr;
    ListReader pocoPageList = nullptr;
    PictureReader pocoPagePictures = nullptr;
    ListReader yupooList = nullptr;
    PictureReader yupooPictures = nullptr;
    ListReader list51 = nullptr;
    PictureReader pictures51 = nullptr;
    ListReader zolList = nullptr;
    PictureReader zolPictures = nullptr;
    ListReader pchomeList = nullptr;
    PictureReader pchomePictures = nullptr;
    ListReader taobaoList = nullptr;
    PictureReader taobaoPictures = nullptr;
    ListReader mokoList = nullptr;
    PictureReader mokoPictures = nullptr;
    ListReader babytreeList = nullptr;
    PictureReader babytreePictures = nullptr;
    ListReader babytreeUserList = nullptr;
    PictureReader babytreeUserPictures = nullptr;
};

// The readers this build has.
SiteReaders DefaultSiteReaders();

} // namespace kestrel
