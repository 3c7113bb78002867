// Moko albums.
#pragma once

#include "sites/reader_table.h"

namespace kestrel {

struct SiteDescriptor;

// The site as one unit: its names, recognition, readers and login.
const SiteDescriptor &MokoSite();

// The owner text of a typed address.
OwnerCut CutMokoOwner(const QString &typed);

// Every post of every category of the user (the owner text is the post
// overview or one category's address); writes the owner name.
void GetMokoAlbumList(const QString &owner, ReaderHost &host);
// The pictures of one post, all titled with the post's name.
void GetMokoPicList(ReaderHost &host, int albumIndex);

} // namespace kestrel
