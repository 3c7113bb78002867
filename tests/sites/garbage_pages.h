// Feeds readers pages stitched at random from a site's own markers, from
// memory: a reader must end quietly on any of them, without crashing and
// without adding more than the pages could hold.
#pragma once

#include "scripted_host.h"
#include "sites/reader_kit.h"

#include <gtest/gtest.h>

#include <initializer_list>
#include <random>
#include <vector>

namespace kestrel::test {

// Random pages stitched from a site's own markers (and a few bytes any page
// may hold), handed to readers through the page feed while it lives. Each
// round's page answers `pagesPerRound` fetches, the later ones numbered so
// that a page loop sees no repeat, and every fetch after those fails.
class GarbagePages {
public:
    GarbagePages(std::initializer_list<QByteArray> markers, int pagesPerRound, unsigned seed = 11)
        : pieces_(markers), pagesPerRound_(pagesPerRound), random_(seed),
          feed_([this](const URLRequest &, CURLSource &answer) {
              if (++fetches_ > pagesPerRound_)
                  return false;
              answer.body = fetches_ == 1 ? page_ : page_ + QByteArray::number(fetches_);
              return true;
          })
    {
        for (const char *common : {"\"", "'", ",", "<", ">", "\\/", "\xff\xfe", "\x1f\x8b", "http://", "/"})
            pieces_.emplace_back(common);
    }

    // Makes the next round's page; returns how many pieces it holds.
    int Next()
    {
        const int count = int(random_() % 40);
        page_.clear();
        for (int i = 0; i < count; ++i)
            page_ += pieces_[random_() % pieces_.size()];
        fetches_ = 0;
        return count;
    }

    // The round's page answers again from its first fetch (for the next
    // reader of the round).
    void Rewind() { fetches_ = 0; }

private:
    std::vector<QByteArray> pieces_;
    int pagesPerRound_;
    std::mt19937 random_;
    QByteArray page_;
    int fetches_ = 0;
    ScopedPageFeed feed_;
};

inline void FeedGarbage(std::initializer_list<QByteArray> markers, ListReader list, PictureReader pictures,
                        const QString &owner, const QString &listUrl, int rounds = 200)
{
    GarbagePages garbage(markers, 6);
    for (int round = 0; round < rounds; ++round) {
        const int count = garbage.Next();
        ScriptedHost host;
        host.ownerName = QStringLiteral("owner/");
        host.answers = {ANSWER_YES, ANSWER_YES};
        list(owner, host);
        EXPECT_LE(host.albums.size(), size_t(count) * 6);
        ST_PERLISTRECORD album;
        album.listUrl = listUrl;
        album.extra1 = QStringLiteral("1");
        host.albums = {album};
        garbage.Rewind();
        pictures(host, 0);
        EXPECT_LE(host.pictures.size(), size_t(count) * 6);
    }
}

} // namespace kestrel::test
