// The albums of the last list fetch, in the order the list readers found
// them. Any thread may use it: the list readers add, the grid rebuild, the
// download and the picture readers read.
#pragma once

#include "sites/reader_contract.h"

#include <mutex>
#include <vector>

namespace kestrel {

class AlbumList {
public:
    // Adds an album and returns it as kept: its name made a file name and
    // numbered apart from the names already taken ("name (1)", ...), its
    // list index its place in the list, no thumbnail yet.
    ST_PERLISTRECORD Add(const ST_PERLISTRECORD &found);
    int Count() const;
    // The album at `index`; an empty record when there is none.
    ST_PERLISTRECORD At(int index) const;
    // False when there is no album at `index`.
    bool Get(int index, ST_PERLISTRECORD &album) const;
    void Rename(int index, const QString &name);
    void Clear();

private:
    mutable std::mutex mutex_;
    std::vector<ST_PERLISTRECORD> albums_;
};

} // namespace kestrel
