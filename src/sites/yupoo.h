// Yupoo albums.
#pragma once

#include "sites/reader_table.h"

namespace kestrel {

// The owner text of a typed address.
OwnerCut CutYupooOwner(const QString &typed);

} // namespace kestrel
