// Taobao and Tmall shops: items are the albums.
#pragma once

#include "sites/reader_table.h"

namespace kestrel {

struct SiteDescriptor;

// The site as one unit: its names, recognition, readers and login.
const SiteDescriptor &TaobaoSite();

// The owner text of a typed address.
OwnerCut CutTaobaoOwner(const QString &typed);

// The items of a shop, a shop search or one item page (`owner`, as the
// owner cutting prepared it), one album each; writes the seller's nick name
// into the owner name field and, on search pages, the page's category into
// the sub-folder name.
void GetTaobaoItemList(const QString &owner, ReaderHost &host);
// The main pictures of one item, titled with its name and price.
void GetTaobaoPicList(ReaderHost &host, int albumIndex);

} // namespace kestrel
