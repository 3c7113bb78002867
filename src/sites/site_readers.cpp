/*
 * Fills in the two Qzone readers; all other roles keep their null default.
 */
#include "site_readers.h"

#include "qzone.h"

namespace kestrel {

SiteReaders DefaultSiteReaders()
{
    SiteReaders readers;
    readers.qzoneList = GetQzoneAlbumList;
    readers.qzonePictures = GetQzonePicList;
    return readers;
}

} // namespace kestrel
