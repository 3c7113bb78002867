// Renren albums. Renren zhan shares the site kind.
#pragma once

#include "sites/reader_contract.h"
#include "sites/reader_table.h"

namespace kestrel {

struct SiteDescriptor;

// The reader variants of the site.
enum RenrenSubKind { SUB_RENREN = 0, SUB_RENREN_ZHAN = 10 };

// The site as one unit: its names, recognition, readers and login.
const SiteDescriptor &RenrenSite();

// The owner text of a typed address: an album address (sub-kind 0), a zhan
// address (sub-kind 10), or a user's numeric id (sub-kind 0), looked up on
// the user's page when the address names the user otherwise.
OwnerCut CutRenrenOwner(const QString &typed);

// One album (an album address) or every album of a user (a numeric id).
void GetRenrenAlbumList(const QString &owner, ReaderHost &host);
// The album's pictures from its page-by-page listing.
void GetRenrenPicList(ReaderHost &host, int albumIndex);
// The album's pictures by walking from photo to photo; for albums whose
// listing gave none.
void GetRenrenPicListByLink(ReaderHost &host, int albumIndex);

} // namespace kestrel
