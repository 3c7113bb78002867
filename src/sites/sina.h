// Sina blog: photo categories and blog articles. Weibo shares the site kind.
#pragma once

#include "sites/reader_table.h"

namespace kestrel {

// The owner text of a typed address.
OwnerCut CutSinaOwner(const QString &typed);

} // namespace kestrel
