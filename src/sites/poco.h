// POCO albums, in their album-page and other-page forms.
#pragma once

#include "sites/reader_table.h"

namespace kestrel {

struct SiteDescriptor;

// The reader variants of the site.
enum PocoSubKind { SUB_POCO = 0, SUB_POCO_PAGE = 1 };

// The site as one unit: its names, recognition, readers and login.
const SiteDescriptor &PocoSite();

// The owner text of a typed address.
OwnerCut CutPocoOwner(const QString &typed);

// A user's albums (`owner` is the user id) and their pictures.
void GetPocoAlbumList(const QString &owner, ReaderHost &host);
void GetPocoPicList(ReaderHost &host, int albumIndex);

// The albums linked from any other POCO page (`owner` is its address), and
// the pictures of one such album's page.
void GetPocoPageAlbumList(const QString &owner, ReaderHost &host);
void GetPocoPagePicList(ReaderHost &host, int albumIndex);

} // namespace kestrel
