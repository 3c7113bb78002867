// The reader kit: what every site reader uses, so that a reader holds only
// its addresses, markers and decisions. One include for all of it.
//
//     PageFetcher page(host, TEXT_INFLATE | TEXT_UTF8);  // asks for gzip or deflate
//     PageText text;
//     if (!page.Fetch(listAddress, text))      // the fetch failed
//         return;
//     for (PagePart item : Items(text, QStringLiteral("\"id\":\""))) {
//         TextCursor cut(item);                 // cuts of the page's parts are noted
//         ST_PERLISTRECORD album;               // a fresh record per album
//         album.name = cut.Take(QStringLiteral("\"name\":\""), QStringLiteral("\""));
//         ...
//         if (!AddAlbumAndGoOn(host, album))
//             return;                           // the user asked to stop
//     }
#pragma once

#include "sites/page_fetcher.h" // PageFetcher, FetchOptions, the page feed
#include "sites/page_items.h"   // AddAlbumItems, AddPictureItems: a page's items one by one
#include "sites/page_loop.h"    // ReadPages and its end rules
#include "sites/read_watch.h"   // ReadWatch, NoteRefusal
#include "sites/reader_contract.h"
#include "sites/reader_steps.h" // albums, pictures, logins, owner names, cookies
#include "web/site_time.h"      // SiteTimeSecs: a page's picture time
#include "web/text_cursor.h"    // PageText, PagePart, TextCursor, Items, LeadingNumber
#include "web/text_cut.h"
#include "web/text_decode.h" // Unslash, JsonText, PlainText
#include "web/text_misc.h"   // CacheBreaker
