// Taobao and Tmall shops: items are the albums.
#pragma once

#include "sites/reader_table.h"

namespace kestrel {

// The owner text of a typed address.
OwnerCut CutTaobaoOwner(const QString &typed);

} // namespace kestrel
