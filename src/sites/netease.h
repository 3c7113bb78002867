// NetEase albums and NetEase pp.
#pragma once

#include "sites/reader_contract.h"
#include "sites/reader_table.h"

namespace kestrel {

struct SiteDescriptor;

// The reader variants of the site.
enum NetEaseSubKind { SUB_NETEASE_PP = 1 };

// The site as one unit: its names, recognition, readers and login.
const SiteDescriptor &NetEaseSite();

// The owner text of a typed address.
OwnerCut CutNetEaseOwner(const QString &typed);

// NetEase albums: the owner's album data, with the service's remote call for
// albums that have no data address of their own.
void GetNetEaseAlbumList(const QString &owner, ReaderHost &host);
void GetNetEasePicList(ReaderHost &host, int albumIndex);

// NetEase pp: the owner's album page and each album's page.
void GetNetEasePpAlbumList(const QString &owner, ReaderHost &host);
void GetNetEasePpPicList(ReaderHost &host, int albumIndex);

// A picture path of the site as an address on its picture stores: the text
// before the path's first "/" (when that is not its first character) names
// the host, and paths holding "/photo/" live on the photo store. An empty
// path gives "".
QString NetEasePictureAddress(const QString &path);

} // namespace kestrel
