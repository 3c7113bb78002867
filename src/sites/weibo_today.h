// Weibo as it answers today: the owner from the profile service and one
// album holding the owner's image wall, live photos with their videos.
#pragma once

#include "sites/reader_contract.h"

#include <QString>

namespace kestrel {

// How a Weibo address names its owner: "weibo.com/u/UID" and
// "weibo.com/UID" (digits, and the pages below it) by id, "weibo.com/n/NAME" by screen name,
// "weibo.com/NAME" by custom address (with "www." or "m.", http or https).
struct WeiboOwner {
    enum By { None, Id, ScreenName, Custom };
    By by = None;
    QString value;
};
WeiboOwner CutWeiboOwner(const QString &address);

// Owner text: the owner's Weibo address. Writes the numeric id into the
// owner id field and the screen name into the owner name field, and adds
// one album named after the screen name.
void GetWeiboTodayAlbumList(const QString &owner, ReaderHost &host);

// The owner's image wall, page by page.
void GetWeiboTodayPicList(ReaderHost &host, int albumIndex);

} // namespace kestrel
