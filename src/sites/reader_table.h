// The table of site readers: for each site kind, how the typed text is cut
// into the owner text, and the reader pairs by sub-kind. The list driver
// and the download driver both read it; the default table is made from the
// sites' descriptors (site_descriptor.h), and tests may replace entries.
#pragma once

#include "sites/reader_contract.h"
#include "sites/site_kind.h"

#include <QString>

#include <optional>
#include <vector>

namespace kestrel {

// Sub-kinds: the reader variant within a site kind. Each site names its
// own in its header; these two mean the same for every site.
enum SubKind {
    SUB_UNSET = -1, // no variant chosen (sites with one pair keep it)
    SUB_ANY = -2,   // in the table: a pair that serves every sub-kind
                    // without a pair of its own
};

// One list reader with the picture reader for the albums it lists.
struct ReaderPair {
    int kind = -1;
    int subKind = SUB_ANY;
    ListReader list = nullptr;
    PictureReader pictures = nullptr;
    // Tried when `pictures` added no picture of an album.
    PictureReader picturesWhenNone = nullptr;
};

// What a site's owner cutting made of the typed text (trimmed, with
// "https://" read as "http://").
struct OwnerCut {
    QString owner;                    // what the list reader gets
    int subKind = SUB_UNSET;          // which pair reads it
    std::optional<QString> ownerName; // written to the owner name field first
    bool read = true;                 // false: nothing to read (a lookup failed)
};

using OwnerCutter = OwnerCut (*)(const QString &typed);

class ReaderTable {
public:
    // The readers of this build.
    static ReaderTable Default();

    // The pair for `kind` and `subKind`: its own entry, else the kind's
    // SUB_ANY entry; null when the site has none.
    const ReaderPair *Find(int kind, int subKind) const;
    // True when the site kind has at least one pair.
    bool HasSite(int kind) const;
    // Sets (or adds) the pair of `kind` and `subKind`; tests use it to put
    // readers of their own in place.
    void Set(const ReaderPair &pair);
    // Every pair, in the order they were set (fuzzing walks them all).
    const std::vector<ReaderPair> &Pairs() const { return pairs_; }

    // The owner cutting of a site kind; null when the site has none.
    OwnerCutter Cutter(int kind) const;
    void SetCutter(int kind, OwnerCutter cutter);

private:
    std::vector<ReaderPair> pairs_;
    OwnerCutter cutters_[kSiteKindCount] = {};
};

} // namespace kestrel
