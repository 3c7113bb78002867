#include "sites/baidu.h"

#include "sites/reader_kit.h"
#include "sites/site_hosts.h"

namespace kestrel {

OwnerCut CutBaiduOwner(const QString &typed)
{
    // The list reader takes the typed address as it stands.
    OwnerCut cut;
    cut.owner = typed;
    return cut;
}

} // namespace kestrel
