// Baidu albums.
#pragma once

#include "sites/reader_table.h"

namespace kestrel {

struct SiteDescriptor;

// The site as one unit: its names, recognition, readers and login.
const SiteDescriptor &BaiduSite();

// The owner text of a typed address.
OwnerCut CutBaiduOwner(const QString &typed);

// The owner's albums, from the album home page at `owner`.
void GetBaiduAlbumList(const QString &owner, ReaderHost &host);
// The pictures of one album, from its paged JSON picture list.
void GetBaiduPicList(ReaderHost &host, int albumIndex);

// The full-size address of a picture from its display address.
QString BaiduFullSizeAddress(const QString &display);

} // namespace kestrel
