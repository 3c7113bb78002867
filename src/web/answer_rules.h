// The client's rules on requests and answers, as plain functions of bytes and
// texts: no socket, no curl. The transfer applies them; tests call them
// directly.
#pragma once

#include "web/url_request.h"
#include "web/url_source.h"

#include <QByteArray>
#include <QList>
#include <QNetworkCookie>
#include <QString>
#include <QUrl>

namespace kestrel {

// True when `text` begins with `prefix`, whatever the case.
bool StartsWithNoCase(const QByteArray &text, const char *prefix);

// The number after "Content-Length:" in a header block, blanks skipped; -1
// when absent.
qint64 ContentLength(const QByteArray &block);

// True when a body of `size` bytes lies within the request's size limits
// (compared unsigned).
bool SizeAllowed(quint64 size, const URLRequest &request);
quint64 KiB(std::int32_t k);

// True when a "Content-Encoding" value says the body is compressed (gzip or
// deflate): the only thing that decides whether an answer is inflated.
bool IsCompressedEncoding(const QByteArray &contentEncoding);

// The pause a "Retry-After" value asks for, in ms, capped at
// kRetryAfterCapSec; -1 when it is neither a number of seconds nor an HTTP
// date (any of the three forms HTTP allows). A date is taken against `now`,
// in seconds since 1970 (UTC); -1 means the clock's time.
int RetryAfterMs(const QByteArray &value, qint64 now = -1);

// True when the first bytes of a body open one of the picture formats
// Kestrel knows (JPEG, PNG, GIF, BMP, WebP, TIFF, ICO, AVIF/HEIF).
bool IsKnownPicture(const QByteArray &head);

// True when a picture's answer is a web page or other text rather than a
// picture. First bytes of a known picture format are a picture, whatever
// the type says; otherwise an answer typed text/html or text/plain, or one
// whose first bytes are text (an SVG drawing typed so excepted), is not.
// `head` is the first bytes of the body (inflated when it was encoded); an
// unknown binary format is given the benefit of the doubt.
bool IsWebPageNotPicture(const QByteArray &head, const QByteArray &contentType);

// The same for a video: an answer typed as a video (or sound) is one
// unless its first bytes open markup; anything else is judged as above.
bool IsWebPageNotVideo(const QByteArray &head, const QByteArray &contentType);

// The text of the begin marker's last occurrence onwards is kept, the end
// marker and what follows it are dropped; `from` says where new bytes start,
// since the text before them was cut already. True when the end marker was
// found.
bool CutByMarkers(QByteArray &text, qsizetype from, const QByteArray &begin, const QByteArray &end);

// What a compressed page held in memory is, once all of it has come:
// None when it inflates whole; TooLarge when it would inflate past the
// ceiling of inflated bodies; Network when its stream is damaged or cut
// (what could be inflated of it would read as a page that simply ends
// early).
TransferFault CompressedPageFault(const QByteArray &body);

// What a picture's (or a video's) answer of `size` bytes is, given its
// first bytes (inflated when it was encoded) and its type: Empty with no
// bytes at all, NotPicture for a web page or other text in its place
// (IsWebPageNotPicture, IsWebPageNotVideo), else None.
TransferFault PictureAnswerFault(qint64 size, const QByteArray &head, const QByteArray &contentType,
                                 bool video = false);

// True when the tested body is not longer than `minLength` bytes or holds
// the request's retry text: an answer to try again, never written.
bool IsUnwantedBody(const QByteArray &tested, std::uint32_t minLength, const QByteArray &retryText);

// An absolute http or https address with a host.
bool IsWebAddress(const QUrl &url);

// Why a redirect to `next` (null when the answer named none) after `hops`
// of them is not followed; None when it is.
enum class TransferFault;
TransferFault RedirectFault(const char *next, int hops, int maxHops);

// The caller's header lines, with its cookie lines taken out into `cookies`.
QList<QByteArray> HeaderLines(const QString &headers, QByteArray &cookies);

// The caller's cookies first; the jar adds the ones the caller did not name.
QByteArray MergeCookies(const QByteArray &given, const QList<QNetworkCookie> &stored);

} // namespace kestrel
