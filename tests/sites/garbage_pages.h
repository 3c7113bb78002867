// Readers fed pages stitched at random from a site's own markers, from
// memory: a reader must end quietly on any of them, without crashing, ask
// no host but its site's, and add no more items than the pages held
// markers for.
#pragma once

#include "scripted_host.h"
#include "sites/reader_kit.h"

#include <QByteArray>
#include <QStringList>
#include <QUrl>

#include <gtest/gtest.h>

#include <functional>
#include <initializer_list>
#include <random>
#include <vector>

namespace kestrel::test {

// What one round handed out.
struct GarbageRun {
    QByteArray pages;  // every page handed out, one after the other
    QStringList hosts; // the host of every address asked
};

// Random pages stitched from a site's own markers (and a few bytes any page
// may hold), handed to readers through the page feed while it lives. Each
// round's page answers `pagesPerRound` fetches, the later ones numbered so
// that a page loop sees no repeat, and every fetch after those fails.
class GarbagePages {
public:
    GarbagePages(std::vector<QByteArray> markers, int pagesPerRound, unsigned seed = 11)
        : pieces_(std::move(markers)), pagesPerRound_(pagesPerRound), random_(seed),
          feed_([this](const URLRequest &request, CURLSource &answer) {
              run_.hosts.append(QUrl(request.url).host());
              if (++fetches_ > pagesPerRound_)
                  return false;
              answer.body = fetches_ == 1 ? page_ : page_ + QByteArray::number(fetches_);
              run_.pages += answer.body;
              return true;
          })
    {
        for (const char *common : {"\"", "'", ",", "<", ">", "\\/", "\xff\xfe", "\x1f\x8b", "http://", "/", ".."})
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
        run_ = {};
        return count;
    }

    // The round's page answers again from its first fetch (for the next
    // reader of the round).
    void Rewind() { fetches_ = 0; }

    // What the round has handed out so far.
    const GarbageRun &Run() const { return run_; }

private:
    std::vector<QByteArray> pieces_;
    int pagesPerRound_;
    std::mt19937 random_;
    QByteArray page_;
    int fetches_ = 0;
    GarbageRun run_;
    ScopedPageFeed feed_;
};

// Occurrences of `marker` in what a round handed out.
inline int MarkersIn(const GarbageRun &run, const QByteArray &marker)
{
    return int(run.pages.count(marker));
}

enum class Counted { Albums, Pictures };

// Calls `read` for `rounds` rounds of garbage pages and lets `check` look at
// each; over all rounds the pages must have reached the cuts: something of
// what `counted` names was added at least once.
inline void FeedGarbage(Counted counted, std::vector<QByteArray> markers, int pagesPerRound,
                        const std::function<void(ScriptedHost &)> &read,
                        const std::function<void(const ScriptedHost &, const GarbageRun &)> &check, int rounds = 200)
{
    GarbagePages garbage(std::move(markers), pagesPerRound);
    size_t added = 0;
    for (int round = 0; round < rounds; ++round) {
        garbage.Next();
        ScriptedHost host;
        host.answers = {ANSWER_YES, ANSWER_YES};
        read(host);
        check(host, garbage.Run());
        added += counted == Counted::Albums ? host.albums.size() : host.pictures.size();
    }
    EXPECT_GT(added, 0u);
}

// A site's list reader and picture reader in turn on each round's page: the
// list reader for `owner`, then the picture reader for one album at
// `listUrl`. Neither adds more than six items a piece of the page.
inline void FeedGarbageToPair(std::vector<QByteArray> markers, ListReader list, PictureReader pictures,
                              const QString &owner, const QString &listUrl, int rounds = 200)
{
    GarbagePages garbage(std::move(markers), 6);
    size_t albums = 0, pictureCount = 0;
    for (int round = 0; round < rounds; ++round) {
        const int count = garbage.Next();
        ScriptedHost host;
        host.ownerName = QStringLiteral("owner/");
        host.answers = {ANSWER_YES, ANSWER_YES};
        list(owner, host);
        EXPECT_LE(host.albums.size(), size_t(count) * 6);
        albums += host.albums.size();
        ST_PERLISTRECORD album;
        album.listUrl = listUrl;
        album.extra1 = QStringLiteral("1");
        host.albums = {album};
        garbage.Rewind();
        pictures(host, 0);
        EXPECT_LE(host.pictures.size(), size_t(count) * 6);
        pictureCount += host.pictures.size();
    }
    // The pages reached both readers' cuts at least once.
    EXPECT_GT(albums, 0u);
    EXPECT_GT(pictureCount, 0u);
}

} // namespace kestrel::test
