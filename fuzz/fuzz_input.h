// Shared by the fuzz targets: the input as pieces, and a scratch folder.
//
// Inputs are pieces separated by the byte 0x1E (the record separator), so a
// seed can be written by hand: "owner\x1Epage one\x1Epage two".
#pragma once

#include "web/program_folder.h"

#include <QByteArray>
#include <QDir>
#include <QFileInfo>
#include <QList>
#include <QString>
#include <QTemporaryDir>

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>

namespace kestrel::fuzz {

constexpr char kSeparator = '\x1e';

inline QList<QByteArray> Pieces(const std::uint8_t *data, std::size_t size)
{
    return QByteArray::fromRawData(reinterpret_cast<const char *>(data), qsizetype(size)).split(kSeparator);
}

inline QString Text(const QList<QByteArray> &pieces, qsizetype i)
{
    return i < pieces.size() ? QString::fromUtf8(pieces[i]) : QString();
}

// A folder of the process's own for files the code under test writes; it
// goes with the process. In memory where the system offers that: the
// settings and cookie stores sync their files on every save. The program
// folder (where readers leave their page copies) is made a part of it, so
// no run writes into the user's real one.
inline const QString &ScratchFolder()
{
    static QTemporaryDir *dir = new QTemporaryDir(QDir(QStringLiteral("/dev/shm")).exists()
                                                      ? QStringLiteral("/dev/shm/kestrel-fuzz-XXXXXX")
                                                      : QDir::tempPath() + QStringLiteral("/kestrel-fuzz-XXXXXX"));
    static const QString path = dir->path() + u'/';
    static const int removed = std::atexit([] { delete dir; });
    (void)removed;
    static const bool programFolder = (kestrel::SetProgramFolder(path + QStringLiteral("program")), true);
    (void)programFolder;
    return path;
}

// Every target points the program folder into its scratch folder before
// its first input, whatever it does first.
inline const bool kProgramFolderInScratch = !ScratchFolder().isEmpty();

// Empties the scratch folder between runs, so no run sees another's files.
inline void ClearScratch()
{
    QDir folder(ScratchFolder());
    for (const QString &entry : folder.entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden)) {
        QFileInfo info(folder.filePath(entry));
        if (info.isDir() && !info.isSymLink())
            QDir(info.filePath()).removeRecursively();
        else
            folder.remove(entry);
    }
}

// A fault the sanitizers cannot see (a broken invariant): stop here, so the
// fuzzer keeps the input.
#define FUZZ_CHECK(condition)                                                                                          \
    do {                                                                                                               \
        if (!(condition)) {                                                                                            \
            std::fprintf(stderr, "check failed: %s (%s:%d)\n", #condition, __FILE__, __LINE__);                        \
            std::abort();                                                                                              \
        }                                                                                                              \
    } while (0)

} // namespace kestrel::fuzz
