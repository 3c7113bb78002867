// Listing an album of 20,000 pictures into the download job, the way a
// picture reader does it: once with a name of its own for every picture
// (the serial number) and once with every picture bearing the same title,
// so that each one needs a " (n)" counter. Prints the time of each.
//
//     listing_bench [PICTURES [SAME-TITLE PICTURES]]   (default 20000 each)
#include "download/add_picture.h"

#include <QTemporaryDir>

#include <chrono>
#include <cstdio>
#include <cstdlib>

using namespace kestrel;

namespace {

double List(NameSource source, const QString &root, int pictures)
{
    NamingRules rules{};
    rules.nameSource = source;
    rules.folderSource = FOLDER_NONE;
    AlbumContext album;
    album.name = QStringLiteral("album");
    DownloadJob job;
    job.reset(root);
    QString lastFirstUrl;
    const auto start = std::chrono::steady_clock::now();
    for (int i = 0; i < pictures; ++i) {
        AddPictureToJob(job, rules, album, lastFirstUrl, QStringLiteral("http://pic.bench.test/p/%1.jpg").arg(i),
                        QStringLiteral("same title"), QString());
    }
    const std::chrono::duration<double> took = std::chrono::steady_clock::now() - start;
    if (job.size() != pictures)
        std::fprintf(stderr, "only %lld rows listed\n", static_cast<long long>(job.size()));
    return took.count();
}

} // namespace

int main(int argc, char **argv)
{
    const int own = argc > 1 ? std::atoi(argv[1]) : 20000;
    const int same = argc > 2 ? std::atoi(argv[2]) : own;
    QTemporaryDir dir;
    const QString root = dir.path() + QStringLiteral("/");
    std::printf("listing %5d pictures, names of their own: %8.3f s\n", own, List(NAME_FROM_NUMBER, root, own));
    std::fflush(stdout);
    std::printf("listing %5d pictures, all the same title: %8.3f s\n", same, List(NAME_FROM_DESCRIPTION, root, same));
    return 0;
}
