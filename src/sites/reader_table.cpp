/*
 * Builds the reader table from the site descriptors and answers lookups by scanning its entries in
 * order. Set keeps at most one entry for a given kind and sub-kind, so Find can stop at its first
 * exact match.
 */
#include "sites/reader_table.h"

#include "sites/site_descriptor.h"

namespace kestrel {

ReaderTable ReaderTable::Default()
{
    ReaderTable table;
    for (const SiteDescriptor *site : Sites()) {
        table.SetCutter(site->kind, site->cutter);
        for (const SitePair &pair : site->pairs)
            table.Set({site->kind, pair.subKind, pair.list, pair.pictures, pair.picturesWhenNone});
    }
    return table;
}

const ReaderPair *ReaderTable::Find(int kind, int subKind) const
{
    // The SUB_ANY entry is only remembered, as an exact entry may still follow it.
    const ReaderPair *any = nullptr;
    for (const ReaderPair &pair : pairs_) {
        if (pair.kind != kind)
            continue;
        if (pair.subKind == subKind)
            return &pair;
        if (pair.subKind == SUB_ANY)
            any = &pair;
    }
    return any;
}

bool ReaderTable::HasSite(int kind) const
{
    for (const ReaderPair &pair : pairs_) {
        if (pair.kind == kind)
            return true;
    }
    return false;
}

void ReaderTable::Set(const ReaderPair &pair)
{
    for (ReaderPair &existing : pairs_) {
        if (existing.kind == pair.kind && existing.subKind == pair.subKind) {
            existing = pair;
            return;
        }
    }
    // Growth can move the entries, so a pointer from an earlier Find must not be used after this.
    pairs_.push_back(pair);
}

OwnerCutter ReaderTable::Cutter(int kind) const
{
    return kind >= 0 && kind < kSiteKindCount ? cutters_[kind] : nullptr;
}

void ReaderTable::SetCutter(int kind, OwnerCutter cutter)
{
    if (kind >= 0 && kind < kSiteKindCount)
        cutters_[kind] = cutter;
}

} // namespace kestrel
