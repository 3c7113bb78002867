#include "sites/netease.h"

#include "sites/reader_kit.h"
#include "sites/site_hosts.h"

namespace kestrel {

OwnerCut CutNeteaseOwner(const QString &typed)
{
    OwnerCut cut;
    cut.owner = typed;
    if (HasAfterStart(typed, hosts::kNetEasePpSuffix))
        cut.subKind = SUB_NETEASE_PP;
    return cut;
}

} // namespace kestrel
