// Babytree albums, in the home-host and user-page layouts.
#pragma once

#include "sites/reader_table.h"

namespace kestrel {

// The owner text of a typed address.
OwnerCut CutBabytreeOwner(const QString &typed);

} // namespace kestrel
