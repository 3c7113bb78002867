// Yupoo albums.
#pragma once

#include "sites/reader_table.h"

namespace kestrel {

struct SiteDescriptor;

// The site as one unit: its names, recognition, readers and login.
const SiteDescriptor &YupooSite();

// The owner text of a typed address.
OwnerCut CutYupooOwner(const QString &typed);

// The albums of an album-list address (".../albums/"), or the one album of
// an album address (".../albums/ID/").
void GetYupooAlbumList(const QString &owner, ReaderHost &host);
// The pictures of one album, each from its full-size zoom page.
void GetYupooPicList(ReaderHost &host, int albumIndex);

} // namespace kestrel
