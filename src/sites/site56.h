// 56 albums.
#pragma once

#include "sites/reader_table.h"

namespace kestrel {

struct SiteDescriptor;

// The site as one unit: its names, recognition, readers and login.
const SiteDescriptor &Site56Site();

// The owner text of a typed address.
OwnerCut CutSite56Owner(const QString &typed);

// The albums of the album index at `owner`, page by page.
void GetSite56AlbumList(const QString &owner, ReaderHost &host);
// The pictures of one album, each with its list page as Referer.
void GetSite56PicList(ReaderHost &host, int albumIndex);

} // namespace kestrel
