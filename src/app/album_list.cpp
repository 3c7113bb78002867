/*
 * Keeps the albums in a vector where an album's position is its list index, so the index Add
 * returns is the key for Get, At and Rename until Clear empties the list and numbering restarts at
 * 0. One mutex guards every access, and readers receive copies.
 */
#include "app/album_list.h"

#include "web/text_misc.h"

#include <algorithm>

namespace kestrel {

ST_PERLISTRECORD AlbumList::Add(const ST_PERLISTRECORD &found)
{
    ST_PERLISTRECORD album = found;
    album.thumbIndex = -1;
    MakeFileName(album.name, kTimeStampName, true);
    std::lock_guard lock(mutex_);
    album.listIndex = int(albums_.size());
    const QString cleaned = album.name;
    const auto taken = [this](const QString &name) {
        return std::any_of(albums_.begin(), albums_.end(),
                           [&name](const ST_PERLISTRECORD &a) { return a.name == name; });
    };
    // The lock is still held, so no other thread can take the name before it is stored. With
    // "Cats" and "Cats (1)" present, another "Cats" becomes "Cats (2)".
    for (unsigned counter = 1; taken(album.name); ++counter)
        album.name = QStringLiteral("%1 (%2)").arg(cleaned).arg(counter);
    albums_.push_back(album);
    return album;
}

int AlbumList::Count() const
{
    std::lock_guard lock(mutex_);
    return int(albums_.size());
}

ST_PERLISTRECORD AlbumList::At(int index) const
{
    ST_PERLISTRECORD album;
    // Get leaves the record untouched on a bad index, so the default one is returned.
    Get(index, album);
    return album;
}

bool AlbumList::Get(int index, ST_PERLISTRECORD &album) const
{
    std::lock_guard lock(mutex_);
    if (index < 0 || index >= int(albums_.size()))
        return false;
    album = albums_[index];
    return true;
}

void AlbumList::Rename(int index, const QString &name)
{
    std::lock_guard lock(mutex_);
    if (index >= 0 && index < int(albums_.size()))
        albums_[index].name = name;
}

void AlbumList::Clear()
{
    std::lock_guard lock(mutex_);
    albums_.clear();
}

} // namespace kestrel
