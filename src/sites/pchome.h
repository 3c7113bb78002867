// PCHome albums.
#pragma once

#include "sites/reader_table.h"

namespace kestrel {

// The owner text of a typed address.
OwnerCut CutPchomeOwner(const QString &typed);

// The user's albums, page by page (Big5 pages); writes the owner id.
void GetPchomeAlbumList(const QString &owner, ReaderHost &host);
// One album's pictures, page by page, each sent with its photo page as
// Referer.
void GetPchomePicList(ReaderHost &host, int albumIndex);

} // namespace kestrel
