// ZOL albums.
#pragma once

#include "sites/reader_table.h"

namespace kestrel {

struct SiteDescriptor;

// The site as one unit: its names, recognition, readers and login.
const SiteDescriptor &ZolSite();

// The owner text of a typed address.
OwnerCut CutZolOwner(const QString &typed);

// The user's albums, page by page; writes the owner name and owner id.
void GetZolAlbumList(const QString &owner, ReaderHost &host);
// One album's pictures, page by page, each at its large size.
void GetZolPicList(ReaderHost &host, int albumIndex);

// The large form of a thumbnail address: the "/t_s<size>" level goes, or
// else whatever lies between the first "_" and the extension.
QString ZolLargePicture(const QString &thumbnail);

} // namespace kestrel
