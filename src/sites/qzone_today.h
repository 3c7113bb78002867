// Qzone as its services answer today: the album and photo lists behind the
// user-space proxy, in JSON, with the videos an album holds.
#pragma once

#include "sites/reader_contract.h"

#include <QString>

namespace kestrel {

// Owner text: the QQ number. One album per album of the owner's list,
// whatever view of it the answer holds; the list is read page by page
// until it has as many albums as the owner has.
void GetQzoneTodayAlbumList(const QString &owner, ReaderHost &host);

// Every picture and video of the album at `albumIndex`, page by page until
// the album's count is read.
void GetQzoneTodayPicList(ReaderHost &host, int albumIndex);

// The visitor's number as the services take it: the "uin" cookie without
// its leading "o".
QString QzoneVisitor(const QString &cookies);

} // namespace kestrel
