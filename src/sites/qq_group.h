// QQ group albums. They share the QQ site kind with Qzone.
#pragma once

#include "sites/reader_contract.h"

#include <QString>

namespace kestrel {

// The group number of a group-space address (or of what the Qzone cutting
// left of the typed text).
QString CutQqGroupOwner(QString owner);

// The visitor's QQ number as the group services want it: the "guin" cookie
// value without its leading "o" and without one leading "0".
QString QqGroupVisitor(const QString &cookies);

// The g_tk token of Tencent's services: the hash of the "skey" value in
// `cookies` (a cookie line ending with ";"; a value is found after a blank).
QString TencentToken(const QString &cookies);

// The albums of the group `owner` (its number); writes the visitor's QQ
// number into the owner id field.
void GetQqGroupAlbumList(const QString &owner, ReaderHost &host);
// The pictures of one group album.
void GetQqGroupPicList(ReaderHost &host, int albumIndex);

} // namespace kestrel
