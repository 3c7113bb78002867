// POCO albums, in their album-page and other-page forms.
#pragma once

#include "sites/reader_table.h"

namespace kestrel {

// The owner text of a typed address.
OwnerCut CutPocoOwner(const QString &typed);

} // namespace kestrel
