// Renren zhan: the posts of a topic site, one album per post.
#pragma once

#include "sites/reader_contract.h"

namespace kestrel {

// The posts of a site month by month, or of one tag when the address names
// one (the tag's name then becomes the sub-folder).
void GetRenrenZhanAlbumList(const QString &owner, ReaderHost &host);
// The first picture of one post.
void GetRenrenZhanPicList(ReaderHost &host, int albumIndex);

} // namespace kestrel
