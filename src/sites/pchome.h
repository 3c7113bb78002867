// PCHome albums.
#pragma once

#include "sites/reader_table.h"

namespace kestrel {

struct SiteDescriptor;

// The site as one unit: its names, recognition, readers and login.
const SiteDescriptor &PCHomeSite();

// The owner text of a typed address.
OwnerCut CutPCHomeOwner(const QString &typed);

// The user's albums, page by page (Big5 pages); writes the owner id.
void GetPCHomeAlbumList(const QString &owner, ReaderHost &host);
// One album's pictures, page by page, each sent with its photo page as
// Referer.
void GetPCHomePicList(ReaderHost &host, int albumIndex);

} // namespace kestrel
