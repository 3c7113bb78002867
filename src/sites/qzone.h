// Qzone, the personal space of a QQ user.
#pragma once

#include "sites/reader_contract.h"

#include <QString>

namespace kestrel {

struct SiteDescriptor;

// The reader variants of the site.
// SUB_QZONE_TODAY reads the space's services as they answer today.
enum QqSubKind { SUB_QZONE = 0, SUB_QQ_GROUP = 1, SUB_QZONE_TODAY = 2 };

// The site as one unit: its names, recognition, readers and login.
const SiteDescriptor &QqSite();

// The value of the cookie `name` in a cookie line ("a=b; c=d"); "" when
// it is absent.
QString CookieValue(const QString &cookies, const QString &name);

// The g_tk of the space's services: the hash of the "p_skey" cookie that
// today's login sets, when `cookies` hold one; else of "skey" (5381 when
// neither).
QString QzoneToken(const QString &cookies);

// The QQ number of a typed number or personal-space address.
QString CutQzoneOwner(QString typed);

// Owner text: the QQ number. Adds one album per Qzone album and leaves the
// photo-list host in the owner id field and the album-view host in the
// current-album field for the picture reader.
void GetQzoneAlbumList(const QString &owner, ReaderHost &host);

// Adds every picture of the album at `albumIndex`.
void GetQzonePicList(ReaderHost &host, int albumIndex);

// Asked before a password album's own page opens for its password.
extern const QString kQzonePasswordQuestion;

// Access flags from an album's "priv" value.
int QzoneAccessFromPriv(const QString &priv);

} // namespace kestrel
