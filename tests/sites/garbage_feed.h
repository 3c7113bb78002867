// Readers fed random pages made of their own markers: they must end without
// crashing, ask no host but their site's, and add no more items than the
// pages held markers for.
#pragma once

#include "scripted_host.h"
#include "sites/reader_kit.h"

#include <QByteArray>
#include <QStringList>
#include <QUrl>

#include <gtest/gtest.h>

#include <functional>
#include <random>
#include <vector>

namespace kestrel::test {

struct GarbageRun {
    QByteArray pages;     // every page handed out, one after the other
    QStringList hosts;    // host of every address asked
};

enum class Counted { Albums, Pictures };

// Calls `read` `rounds` times; within a round, the first `pagesPerRound`
// fetches get random pages (gzip bytes and stray high bytes included), later
// ones fail, so paged readers end. `check` looks at each round.
inline void FeedGarbage(Counted counted, const std::vector<QByteArray> &pieces, int pagesPerRound,
                        const std::function<void(ScriptedHost &)> &read,
                        const std::function<void(const ScriptedHost &, const GarbageRun &)> &check, int rounds = 200)
{
    std::mt19937 random(11);
    size_t added = 0;
    std::vector<QByteArray> all = pieces;
    for (const char *extra : {"\xff\xfe", "\x1f\x8b", "\"", "'", "<", ">", "/", "..", " "})
        all.emplace_back(extra);
    for (int round = 0; round < rounds; ++round) {
        GarbageRun run;
        int fetches = 0;
        ScopedPageFeed feed([&](const URLRequest &request, CURLSource &answer) {
            run.hosts.append(QUrl(request.url).host());
            if (fetches++ >= pagesPerRound)
                return false;
            QByteArray page;
            const int count = int(random() % 40);
            for (int i = 0; i < count; ++i)
                page += all[random() % all.size()];
            run.pages += page;
            answer.body = page;
            return true;
        });
        ScriptedHost host;
        host.answers = {ANSWER_YES, ANSWER_YES};
        read(host);
        check(host, run);
        added += counted == Counted::Albums ? host.albums.size() : host.pictures.size();
    }
    // The pages reached the cuts: some rounds found what `counted` names.
    EXPECT_GT(added, 0u);
}

// Occurrences of `marker` in what was handed out.
inline int MarkersIn(const GarbageRun &run, const QByteArray &marker)
{
    return int(run.pages.count(marker));
}

} // namespace kestrel::test
