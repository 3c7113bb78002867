#include "web/answer_rules.h"

#include "web/codepage.h"
#include "web/inflate.h"
#include "web/url_source.h"

#include <QCoreApplication>
#include <QDateTime>

#include <curl/curl.h>

#include <algorithm>
#include <cstring>
#include <ctime>

namespace kestrel {

namespace {

// Every fault's name: in the user's language for messages and summaries, and
// in English words for the request log and the reasons a list is empty.
struct FaultName {
    TransferFault fault;
    const char *text;  // UTF-8; "%1" is the status
    const char *words; // the request log's, UTF-8, translated in its context
};

constexpr FaultName kFaultNames[] = {
    {TransferFault::None, "", ""},
    {TransferFault::Address, "地址不是网址", QT_TRANSLATE_NOOP("RequestLog", "不是网址")},
    {TransferFault::Network, "网络连接出错或回答不完整", QT_TRANSLATE_NOOP("RequestLog", "连接失败")},
    {TransferFault::TimedOut, "等待超时", QT_TRANSLATE_NOOP("RequestLog", "超时")},
    {TransferFault::Status, "服务器回答%1", QT_TRANSLATE_NOOP("RequestLog", "服务器回答错误状态")},
    {TransferFault::Size, "大小超出设置的范围", QT_TRANSLATE_NOOP("RequestLog", "大小超出范围")},
    {TransferFault::TooLarge, "回答过大，超过上限", QT_TRANSLATE_NOOP("RequestLog", "回答过大")},
    {TransferFault::Redirects, "跳转过多", QT_TRANSLATE_NOOP("RequestLog", "跳转过多")},
    {TransferFault::Stopped, "已停止", QT_TRANSLATE_NOOP("RequestLog", "已停止")},
    {TransferFault::File, "文件无法写入", QT_TRANSLATE_NOOP("RequestLog", "文件未写入")},
    {TransferFault::Certificate, "服务器证书无效", QT_TRANSLATE_NOOP("RequestLog", "证书被拒绝")},
    {TransferFault::Empty, "回答是空的", QT_TRANSLATE_NOOP("RequestLog", "空回答")},
    {TransferFault::NotPicture, "回答是网页，不是图片", QT_TRANSLATE_NOOP("RequestLog", "是网页，不是图片")},
    {TransferFault::Unwanted, "回答过短或要求重试", QT_TRANSLATE_NOOP("RequestLog", "回答过短或要求重试")},
    {TransferFault::RedirectOffWeb, "跳转到非网址", QT_TRANSLATE_NOOP("RequestLog", "跳转到非网址")},
};

constexpr bool FaultNamesInOrder()
{
    for (std::size_t i = 0; i < std::size(kFaultNames); ++i)
        if (static_cast<std::size_t>(kFaultNames[i].fault) != i)
            return false;
    return std::size(kFaultNames) == static_cast<std::size_t>(TransferFault::RedirectOffWeb) + 1;
}
static_assert(FaultNamesInOrder(), "one name per fault, in the order of TransferFault");

const FaultName &FaultNames(TransferFault fault)
{
    const auto index = static_cast<std::size_t>(fault);
    return kFaultNames[index < std::size(kFaultNames) ? index : 0];
}

} // namespace

TransferFault RedirectFault(const char *next, int hops, int maxHops)
{
    if (hops > maxHops)
        return TransferFault::Redirects;
    if (!next || !IsWebAddress(QUrl::fromEncoded(next)))
        return TransferFault::RedirectOffWeb;
    return TransferFault::None;
}

QString FaultWords(TransferFault fault)
{
    const char *words = FaultNames(fault).words;
    return *words ? QCoreApplication::translate("RequestLog", words) : QString();
}

QString FaultText(TransferFault fault, int status)
{
    const QString text = QString::fromUtf8(FaultNames(fault).text);
    return fault == TransferFault::Status ? text.arg(status) : text;
}

bool FaultMayPass(TransferFault fault, int status)
{
    switch (fault) {
    case TransferFault::Network:
    case TransferFault::TimedOut:
    case TransferFault::Unwanted: return true;
    case TransferFault::Status: return status >= 500 || status == 429;
    default: return false;
    }
}

bool StartsWithNoCase(const QByteArray &text, const char *prefix)
{
    const QByteArray p(prefix);
    return text.size() >= p.size() && qstrnicmp(text.constData(), p.constData(), p.size()) == 0;
}

// The number after "Content-Length:", blanks skipped; -1 when absent.
qint64 ContentLength(const QByteArray &block)
{
    const qsizetype at = block.indexOf("Content-Length:");
    if (at < 0)
        return -1;
    qsizetype i = at + 15;
    while (i < block.size() && (block[i] == ' ' || block[i] == '\t'))
        ++i;
    quint64 value = 0;
    for (; i < block.size() && block[i] >= '0' && block[i] <= '9'; ++i)
        value = std::min<quint64>(value * 10 + quint64(block[i] - '0'), quint64(1) << 62);
    return qint64(value);
}

quint64 KiB(std::int32_t k)
{
    return quint64(std::uint32_t(k)) * 1024; // sizes compare unsigned
}

bool SizeAllowed(quint64 size, const URLRequest &request)
{
    return size >= KiB(request.minSizeK) && (request.maxSizeK == 0 || size <= KiB(request.maxSizeK));
}

bool IsCompressedEncoding(const QByteArray &contentEncoding)
{
    const QByteArray encoding = contentEncoding.toLower();
    return encoding.contains("gzip") || encoding.contains("deflate");
}

int RetryAfterMs(const QByteArray &value, qint64 now)
{
    const QByteArray text = value.trimmed();
    if (text.isEmpty())
        return -1;
    qint64 seconds = -1;
    bool number = true;
    for (char c : text)
        number = number && c >= '0' && c <= '9';
    if (number) {
        seconds = text.size() > 6 ? kRetryAfterCapSec : text.toLongLong();
    } else {
        // curl reads the three date forms of HTTP (IMF-fixdate, RFC 850,
        // asctime); a date must name its day and month, not just a number.
        if (!std::any_of(text.begin(), text.end(),
                         [](char c) { return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z'); }))
            return -1;
        const time_t when = curl_getdate(text.constData(), nullptr);
        if (when == time_t(-1))
            return -1;
        if (now < 0)
            now = QDateTime::currentSecsSinceEpoch();
        seconds = std::max<qint64>(0, qint64(when) - now);
    }
    return int(std::min<qint64>(seconds, kRetryAfterCapSec) * 1000);
}

bool IsKnownPicture(const QByteArray &head)
{
    const auto at = [&head](qsizetype offset, const char *magic, qsizetype length) {
        return head.size() >= offset + length && memcmp(head.constData() + offset, magic, size_t(length)) == 0;
    };
    return at(0, "\xFF\xD8", 2)                                                     // JPEG
           || at(0, "\x89PNG\r\n\x1A\n", 8)                                         // PNG
           || at(0, "GIF87a", 6) || at(0, "GIF89a", 6)                              // GIF
           || (at(0, "BM", 2) && head.size() >= 14 && head[6] == 0 && head[7] == 0) // BMP (reserved words 0)
           || (at(0, "RIFF", 4) && at(8, "WEBP", 4))                                // WebP
           || at(0, "II*\0", 4) || at(0, "MM\0*", 4)                                // TIFF
           || at(0, "\0\0\1\0", 4)                                                  // ICO
           || at(4, "ftyp", 4);                                                     // AVIF, HEIF
}

bool IsWebPageNotPicture(const QByteArray &head, const QByteArray &contentType)
{
    // The bytes of a known picture format decide, whatever the type says:
    // servers that type pictures wrongly are common, and no page opens so.
    if (IsKnownPicture(head))
        return false;
    const QByteArray type = contentType.trimmed().toLower();
    if (type.startsWith("text/html") || type.startsWith("text/plain"))
        return true;
    if (type.startsWith("image/svg"))
        return false; // a drawing in text
    // Text: no control byte but the blanks of a text file. Bytes above 127
    // are allowed, for a login text in UTF-8 or GBK.
    for (char c : head) {
        const auto byte = static_cast<unsigned char>(c);
        if ((byte < 0x20 && c != '\t' && c != '\n' && c != '\r' && c != '\f') || byte == 0x7F)
            return false;
    }
    return true;
}

bool IsWebPageNotVideo(const QByteArray &head, const QByteArray &contentType)
{
    const QByteArray type = contentType.trimmed().toLower();
    if (type.startsWith("video/") || type.startsWith("audio/"))
        return head.trimmed().startsWith('<');
    return IsWebPageNotPicture(head, contentType);
}

// The text of the begin marker's last occurrence onwards is kept, the end
// marker and what follows it are dropped; `from` says where new bytes start,
// since the text before them was cut already. True when the end marker was
// found.
bool CutByMarkers(QByteArray &text, qsizetype from, const QByteArray &begin, const QByteArray &end)
{
    bool cut = false;
    if (!begin.isEmpty()) {
        qsizetype at = text.indexOf(begin, std::max<qsizetype>(0, from - begin.size() + 1));
        while (at >= 0) {
            text.remove(0, at + begin.size());
            cut = true;
            at = text.indexOf(begin);
        }
    }
    if (!end.isEmpty()) {
        const qsizetype at = text.indexOf(end, cut ? 0 : std::max<qsizetype>(0, from - end.size() + 1));
        if (at >= 0) {
            text.truncate(at);
            return true;
        }
    }
    return false;
}

bool IsWebAddress(const QUrl &url)
{
    return url.isValid() && (url.scheme() == QLatin1String("http") || url.scheme() == QLatin1String("https"))
           && !url.host().isEmpty();
}

// The caller's header lines, with its cookie lines taken out into `cookies`.
QList<QByteArray> HeaderLines(const QString &headers, QByteArray &cookies)
{
    QList<QByteArray> lines;
    for (const QString &piece : headers.split(u'\n')) {
        const QByteArray line = WideToGbk(piece.trimmed());
        if (line.isEmpty())
            continue;
        if (StartsWithNoCase(line, "Cookie:")) {
            const QByteArray value = line.mid(7).trimmed();
            if (!value.isEmpty())
                cookies += (cookies.isEmpty() ? "" : "; ") + value;
            continue;
        }
        lines.append(line);
    }
    return lines;
}

// The caller's cookies first; the jar adds the ones the caller did not name.
QByteArray MergeCookies(const QByteArray &given, const QList<QNetworkCookie> &stored)
{
    QByteArray merged = given;
    QList<QByteArray> names;
    for (const QByteArray &pair : given.split(';'))
        names.append(pair.trimmed().split('=').value(0));
    for (const QNetworkCookie &c : stored) {
        if (names.contains(c.name()))
            continue;
        if (!merged.isEmpty())
            merged += "; ";
        merged += c.toRawForm(QNetworkCookie::NameAndValueOnly);
    }
    return merged;
}

TransferFault CompressedPageFault(const QByteArray &body)
{
    switch (CheckInflate(body)) {
    case InflateEnd::Whole: return TransferFault::None;
    case InflateEnd::TooLarge: return TransferFault::TooLarge;
    case InflateEnd::Damaged: break;
    }
    return TransferFault::Network;
}

TransferFault PictureAnswerFault(qint64 size, const QByteArray &head, const QByteArray &contentType, bool video)
{
    if (size == 0)
        return TransferFault::Empty;
    const bool page = video ? IsWebPageNotVideo(head, contentType) : IsWebPageNotPicture(head, contentType);
    return page ? TransferFault::NotPicture : TransferFault::None;
}

bool IsUnwantedBody(const QByteArray &tested, std::uint32_t minLength, const QByteArray &retryText)
{
    return quint64(tested.size()) <= minLength || (!retryText.isEmpty() && tested.contains(retryText));
}

} // namespace kestrel
