#include "sites/poco.h"

#include "sites/reader_kit.h"
#include "sites/site_hosts.h"

namespace kestrel {

OwnerCut CutPocoOwner(const QString &typed)
{
    OwnerCut cut;
    QString owner = typed;
    if (HasAfterStart(owner, QStringLiteral("/album")) || HasAfterStart(owner, QStringLiteral("/theme"))) {
        cut.subKind = SUB_POCO;
        SkipPast(owner, QStringLiteral("user_id-"), true);
        SkipPast(owner, QStringLiteral("user_id="), true);
        CutBefore(owner, QStringLiteral("&"));
        CutBefore(owner, QStringLiteral("."));
    } else {
        cut.subKind = SUB_POCO_PAGE;
        owner.replace(QStringLiteral("p="), QStringLiteral("zel="));
    }
    cut.owner = owner;
    return cut;
}

} // namespace kestrel
