// Babytree albums, in the home-host and user-page layouts.
#pragma once

#include "sites/reader_table.h"

namespace kestrel {

struct SiteDescriptor;

// The reader variants of the site.
enum BabytreeSubKind { SUB_BABYTREE = 0, SUB_BABYTREE_USER = 1 };

// The site as one unit: its names, recognition, readers and login.
const SiteDescriptor &BabytreeSite();

// The owner text of a typed address.
OwnerCut CutBabytreeOwner(const QString &typed);

// The home-host layout: albums from the JSON in the list pages, and each
// photo's large picture from its photo page.
void GetBabytreeAlbumList(const QString &owner, ReaderHost &host);
void GetBabytreePicList(ReaderHost &host, int albumIndex);

// The older user-page layout, read when the home layout lists nothing.
void GetBabytreeUserAlbumList(const QString &owner, ReaderHost &host);
void GetBabytreeUserPicList(ReaderHost &host, int albumIndex);

} // namespace kestrel
