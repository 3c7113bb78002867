// Renren albums. Renren zhan shares the site kind.
#pragma once

#include "sites/reader_table.h"

namespace kestrel {

// The owner text of a typed address: an album address (sub-kind 0), a zhan
// address (sub-kind 10), or a user's numeric id (sub-kind 0), looked up on
// the user's page when the address names the user otherwise.
OwnerCut CutRenrenOwner(const QString &typed);

} // namespace kestrel
