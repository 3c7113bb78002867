// Sina blog: photo categories and blog articles. Weibo shares the site kind.
#pragma once

#include "sites/reader_contract.h"
#include "sites/reader_table.h"

namespace kestrel {

struct SiteDescriptor;

// The reader variants of the site.
// SUB_WEIBO_TODAY reads Weibo as it answers today, after SUB_WEIBO.
enum SinaSubKind { SUB_SINA = 0, SUB_SINA_ARTICLE = 1, SUB_WEIBO = 2, SUB_WEIBO_TODAY = 3 };

// The site as one unit: its names, recognition, readers and login.
const SiteDescriptor &SinaSite();

// The owner text of a typed address.
OwnerCut CutSinaOwner(const QString &typed);

// The photo categories of a blog, one album each; a category's pictures
// page by page.
void GetSinaAlbumList(const QString &owner, ReaderHost &host);
void GetSinaPicList(ReaderHost &host, int albumIndex);

// The articles of a blog's article list (the list address without its last
// "_" part), one album each; an article's first picture.
void GetSinaArticleList(const QString &owner, ReaderHost &host);
void GetSinaArticlePicList(ReaderHost &host, int albumIndex);

} // namespace kestrel
