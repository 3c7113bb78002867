#include "sites/moko.h"

#include "sites/reader_kit.h"
#include "sites/site_hosts.h"

namespace kestrel {

OwnerCut CutMokoOwner(const QString &typed)
{
    QString owner = typed;
    if (!owner.contains(QLatin1String("/post"))) {
        SkipPast(owner, hosts::kMokoDomain, true);
        CutBefore(owner, QStringLiteral("/"));
        owner = hosts::kMokoHome + QStringLiteral("/post/") + owner + QStringLiteral("/list.html");
    }
    OwnerCut cut;
    cut.owner = owner;
    return cut;
}

} // namespace kestrel
