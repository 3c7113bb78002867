#include "sites/yupoo.h"

#include "sites/reader_kit.h"
#include "sites/site_hosts.h"

namespace kestrel {

OwnerCut CutYupooOwner(const QString &typed)
{
    QString owner = typed;
    owner.replace(QStringLiteral("/collections/"), QStringLiteral("/albums/"));
    if (HasAfterStart(owner, hosts::kYupooUserSubdomain)) {
        // http://NAME.v.yupoo.com/...
        SkipPast(owner, QStringLiteral("http://"), true);
        CutBefore(owner, QStringLiteral(".v"));
        owner = hosts::kYupooSecondHost + QStringLiteral("/photos/") + owner + QStringLiteral("/albums/");
    } else if (owner.contains(hosts::kYupooSecondHost) || owner.contains(hosts::kYupooMainHost + u'/')) {
        CutBefore(owner, QStringLiteral("page"));
    } else {
        // http://NAME.yupoo.com/...
        SkipPast(owner, QStringLiteral("http://"), true);
        CutBefore(owner, QStringLiteral(".yupoo"));
        owner = hosts::kYupooMainHost + QStringLiteral("/photos/") + owner + QStringLiteral("/albums/");
    }
    OwnerCut cut;
    cut.owner = owner;
    return cut;
}

} // namespace kestrel
