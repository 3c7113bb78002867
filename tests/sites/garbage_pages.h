// Feeds readers pages stitched at random from a site's own markers, from
// memory: a reader must end quietly on any of them, without crashing and
// without adding more than the page could hold.
#pragma once

#include "scripted_host.h"
#include "sites/reader_kit.h"

#include <gtest/gtest.h>

#include <initializer_list>
#include <random>
#include <vector>

namespace kestrel::test {

inline void FeedGarbage(std::initializer_list<QByteArray> markers, ListReader list, PictureReader pictures,
                        const QString &owner, const QString &listUrl, int rounds = 200)
{
    std::vector<QByteArray> pieces(markers);
    for (const char *common : {"\"", "'", ",", "<", ">", "\\/", "\xff\xfe", "\x1f\x8b", "http://", "/"})
        pieces.emplace_back(common);
    std::mt19937 random(11);
    for (int round = 0; round < rounds; ++round) {
        QByteArray page;
        const int count = int(random() % 40);
        for (int i = 0; i < count; ++i)
            page += pieces[random() % pieces.size()];
        int fetches = 0;
        ScopedPageFeed feed([&page, &fetches](const URLRequest &, CURLSource &answer) {
            // Paging readers get an empty page after a few, as a site would.
            if (++fetches > 6)
                return true;
            answer.body = page;
            return true;
        });
        ScriptedHost host;
        host.ownerName = QStringLiteral("owner/");
        host.answers = {ANSWER_YES, ANSWER_YES};
        list(owner, host);
        EXPECT_LE(host.albums.size(), size_t(count) * 6);
        ST_PERLISTRECORD album;
        album.listUrl = listUrl;
        album.extra1 = QStringLiteral("1");
        host.albums = {album};
        fetches = 0;
        pictures(host, 0);
        EXPECT_LE(host.pictures.size(), size_t(count) * 6);
    }
}

} // namespace kestrel::test
