#include "sites/babytree.h"

#include "sites/reader_kit.h"
#include "sites/site_hosts.h"

namespace kestrel {

OwnerCut CutBabytreeOwner(const QString &typed)
{
    // The user id; the driver tries the user-page layout when the home
    // layout lists nothing.
    QString owner = typed;
    SkipPast(owner, QStringLiteral("om/u"), true);
    CutBefore(owner, QStringLiteral("&"));
    CutBefore(owner, QStringLiteral("/"));
    OwnerCut cut;
    cut.owner = owner;
    cut.subKind = SUB_BABYTREE;
    return cut;
}

} // namespace kestrel
