// 51 albums.
#pragma once

#include "sites/reader_table.h"

namespace kestrel {

struct SiteDescriptor;

// The site as one unit: its names, recognition, readers and login.
const SiteDescriptor &Site51Site();

// The owner text of a typed address.
OwnerCut CutSite51Owner(const QString &typed);

// The albums of a 51 user (`owner` is the user name), in one request.
void GetSite51AlbumList(const QString &owner, ReaderHost &host);
// The pictures of one album, page by page.
void GetSite51PicList(ReaderHost &host, int albumIndex);

} // namespace kestrel
