// The test build's one program for every fuzz target: runs the named target
// once on every file named, or on every file inside each folder named.
//
//   kestrel_fuzz_replays TARGET [--shard I/N] PATH...
//
// Folders that do not exist are skipped, so a target without regressions
// needs no empty folder; but a replay that finds no input at all fails,
// since it checked nothing. With --shard, the inputs are put in name order
// and every N-th from the I-th (from 0) is run, so a long replay can be
// spread over several tests.
#include "fuzz_targets.h"

#include <QByteArray>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QStringList>

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstring>

// Called first when a target has one, as libFuzzer does (the reader target
// lists its readers with it).
extern "C" int LLVMFuzzerInitialize(int *argc, char ***argv) __attribute__((weak));

namespace {

int RunFile(FuzzEntry entry, const QString &path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) {
        std::fprintf(stderr, "cannot read %s\n", qPrintable(path));
        return 1;
    }
    const QByteArray bytes = file.readAll();
    std::fprintf(stderr, "%s\n", qPrintable(path));
    entry(reinterpret_cast<const std::uint8_t *>(bytes.constData()), std::size_t(bytes.size()));
    return 0;
}

int Usage()
{
    std::fprintf(stderr, "usage: kestrel_fuzz_replays TARGET [--shard I/N] PATH...\ntargets:");
    for (const FuzzTarget &target : kFuzzTargets)
        std::fprintf(stderr, " %s", target.name);
    std::fprintf(stderr, "\n");
    return 2;
}

} // namespace

int main(int argc, char **argv)
{
    if (LLVMFuzzerInitialize)
        LLVMFuzzerInitialize(&argc, &argv);
    if (argc < 2)
        return Usage();
    const auto target = std::find_if(std::begin(kFuzzTargets), std::end(kFuzzTargets),
                                     [&](const FuzzTarget &t) { return std::strcmp(t.name, argv[1]) == 0; });
    if (target == std::end(kFuzzTargets))
        return Usage();

    int first = 2;
    int shard = 0;
    int shards = 1;
    if (argc > 3 && std::strcmp(argv[2], "--shard") == 0) {
        if (std::sscanf(argv[3], "%d/%d", &shard, &shards) != 2 || shards < 1 || shard < 0 || shard >= shards)
            return Usage();
        first = 4;
    }

    QStringList inputs;
    for (int i = first; i < argc; ++i) {
        const QString arg = QString::fromLocal8Bit(argv[i]);
        const QFileInfo info(arg);
        if (info.isDir()) {
            QDirIterator it(arg, QDir::Files, QDirIterator::Subdirectories);
            while (it.hasNext())
                inputs.append(it.next());
        } else if (info.exists()) {
            inputs.append(arg);
        }
    }
    std::sort(inputs.begin(), inputs.end());

    int failed = 0;
    int run = 0;
    for (qsizetype i = shard; i < inputs.size(); i += shards) {
        failed += RunFile(target->entry, inputs[i]);
        ++run;
    }
    std::fprintf(stderr, "%d inputs\n", run);
    if (run == 0) {
        std::fprintf(stderr, "no input found: nothing was replayed\n");
        return 1;
    }
    return failed == 0 ? 0 : 1;
}
