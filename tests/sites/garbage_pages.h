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
// that a page loop sees no repeat, and every fetch after those fails. A run
// whose readers never added anything never reached their cuts and proves
// nothing: the test tells what was added (Added) and fails when it was
// nothing at all.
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

    // Counts what a reader added from the pages.
    void Added(size_t items) { added_ += items; }

    ~GarbagePages() { EXPECT_GT(added_, 0u) << "no garbage page reached the readers' cuts"; }
    GarbagePages(const GarbagePages &) = delete;
    GarbagePages &operator=(const GarbagePages &) = delete;

    // What the round has handed out so far.
    const GarbageRun &Run() const { return run_; }

private:
    std::vector<QByteArray> pieces_;
    int pagesPerRound_;
    std::mt19937 random_;
    QByteArray page_;
    int fetches_ = 0;
    size_t added_ = 0;
    GarbageRun run_;
    ScopedPageFeed feed_;
};

// Occurrences of `marker` in what a round handed out.
inline int MarkersIn(const GarbageRun &run, const QByteArray &marker) { return int(run.pages.count(marker)); }

enum class Counted { Albums, Pictures };

// Calls `read` for `rounds` rounds of garbage pages and lets `check` look at
// each; over all rounds something of what `counted` names must have been
// added.
inline void FeedGarbage(Counted counted, std::vector<QByteArray> markers, int pagesPerRound,
                        const std::function<void(ScriptedHost &)> &read,
                        const std::function<void(const ScriptedHost &, const GarbageRun &)> &check, int rounds = 200)
{
    GarbagePages garbage(std::move(markers), pagesPerRound);
    for (int round = 0; round < rounds; ++round) {
        garbage.Next();
        ScriptedHost host;
        host.answers = {ANSWER_YES, ANSWER_YES};
        read(host);
        check(host, garbage.Run());
        garbage.Added(counted == Counted::Albums ? host.albums.size() : host.pictures.size());
    }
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
        garbage.Added(host.albums.size());
        ST_PERLISTRECORD album;
        album.listUrl = listUrl;
        album.extra1 = QStringLiteral("1");
        host.albums = {album};
        garbage.Rewind();
        pictures(host, 0);
        EXPECT_LE(host.pictures.size(), size_t(count) * 6);
        pictureCount += host.pictures.size();
        garbage.Added(host.pictures.size());
    }
    // The pages reached both readers' cuts at least once.
    EXPECT_GT(albums, 0u);
    EXPECT_GT(pictureCount, 0u);
}

} // namespace kestrel::test
