// NetEase albums and NetEase pp.
#pragma once

#include "sites/reader_table.h"

namespace kestrel {

// The owner text of a typed address.
OwnerCut CutNeteaseOwner(const QString &typed);

} // namespace kestrel
