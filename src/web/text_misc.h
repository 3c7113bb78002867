// Small text helpers: file-name cleaning, time stamps, hashes, cache breakers.
#pragma once

#include <QString>

#include <cstdint>
#include <ctime>

namespace kestrel {

// The number that asks MakeFileName for a time stamp instead of "pic%d".
constexpr unsigned kTimeStampName = 0xFFFF;

// Cleans a picture, album or folder name in place: entities decoded, runs of
// blanks folded, "." turned into "。" (so a name never carries an extension
// of its own), characters that a file name cannot hold removed, tabs made
// "_". With `fallback`, a name that ends up empty or 1000 characters or
// longer becomes "pic<number>", or a time stamp when `number` is
// kTimeStampName.
void MakeFileName(QString &name, unsigned number, bool fallback);

// The longest file or folder name the file system takes, in bytes of the
// file-name encoding (UTF-8 here: a CJK character takes 3).
constexpr int kMaxNameBytes = 255;

// `stem` shortened by whole characters from its end until stem + tail takes
// at most `maxBytes` bytes as a file name; `tail` (an extension, a
// " (n)" suffix) is never cut.
QString FitFileName(const QString &stem, const QString &tail = QString(), int maxBytes = kMaxNameBytes);

// Every '/'-separated part of `path` fitted on its own.
QString FitPathParts(const QString &path);

// "%Y%m%d%H%M%S" of `t` in local time; "" when it cannot be converted.
QString TimeStampText(std::time_t t);

// h = h * 33 + unit over the UTF-16 units, from 5381, top bit cleared.
std::uint32_t HashText33(QStringView text);

// A number in [0, 1] as "%0.16f\n", drawn from a generator seeded with the
// current second, so calls within one second agree. Readers append it to
// addresses to get past caches.
QString RandomFraction();

// A cache breaker for addresses: RandomFraction without its line end.
QString CacheBreaker();

} // namespace kestrel
