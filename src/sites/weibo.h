// Weibo albums. They share the Sina site kind with the Sina blog.
#pragma once

#include "sites/reader_contract.h"

#include <QString>

namespace kestrel {

// The albums of the Weibo user whose page address is `owner`; writes the
// user's numeric id into the owner id field and the display name into the
// owner name field.
void GetWeiboAlbumList(const QString &owner, ReaderHost &host);
// The pictures of one Weibo album.
void GetWeiboPicList(ReaderHost &host, int albumIndex);

} // namespace kestrel
