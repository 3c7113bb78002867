#include "sites/sina.h"

#include "sites/reader_kit.h"
#include "sites/site_hosts.h"

namespace kestrel {

OwnerCut CutSinaOwner(const QString &typed)
{
    OwnerCut cut;
    if (HasAfterStart(typed, QStringLiteral("/s/"))) {
        // An article address: the owner is what precedes its last "_".
        cut.subKind = SUB_SINA_ARTICLE;
        const qsizetype underscore = typed.lastIndexOf(u'_');
        cut.owner = underscore >= 0 ? typed.left(underscore) : QString();
    } else if (HasAfterStart(typed, hosts::kWeiboDomain)) {
        cut.subKind = SUB_WEIBO;
        cut.owner = typed;
    } else {
        cut.subKind = SUB_SINA;
        cut.owner = typed;
    }
    return cut;
}

} // namespace kestrel
