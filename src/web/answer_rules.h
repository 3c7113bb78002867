// The client's rules on requests and answers, as plain functions of bytes and
// texts: no socket, no curl. The transfer applies them; tests call them
// directly.
#pragma once

#include "web/url_request.h"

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

// The pause a "Retry-After" value asks for, in ms, capped at
// kRetryAfterCapSec; -1 when it is neither a number of seconds nor an HTTP
// date.
int RetryAfterMs(const QByteArray &value);

// True when the first bytes of a picture's answer are an HTML page: markup
// at the start, or an HTML content type on bytes that open with a tag.
bool LooksLikeHtml(const QByteArray &head, const QByteArray &contentType);

// The text of the begin marker's last occurrence onwards is kept, the end
// marker and what follows it are dropped; `from` says where new bytes start,
// since the text before them was cut already. True when the end marker was
// found.
bool CutByMarkers(QByteArray &text, qsizetype from, const QByteArray &begin, const QByteArray &end);

// An absolute http or https address with a host.
bool IsWebAddress(const QUrl &url);

// The caller's header lines, with its cookie lines taken out into `cookies`.
QList<QByteArray> HeaderLines(const QString &headers, QByteArray &cookies);

// The caller's cookies first; the jar adds the ones the caller did not name.
QByteArray MergeCookies(const QByteArray &given, const QList<QNetworkCookie> &stored);

} // namespace kestrel
