#include "sites/page_fetcher.h"

#include "sites/page_notes.h"

#include <QStringList>

#include <chrono>
#include <mutex>

namespace kestrel {

namespace {

std::mutex g_feedMutex;
PageFeed g_feed;

PageFeed CurrentFeed()
{
    std::lock_guard<std::mutex> lock(g_feedMutex);
    return g_feed;
}

} // namespace

void SetPageFeed(PageFeed feed)
{
    std::lock_guard<std::mutex> lock(g_feedMutex);
    g_feed = std::move(feed);
}

PageFetcher::PageFetcher(const QString &headers, int textFlags)
    : request_(QString(), QString(), 20000), headers_(headers), textFlags_(textFlags)
{
}

PageFetcher::~PageFetcher()
{
    FlushLine();
}

void PageFetcher::FlushLine()
{
    PageNotes::Closed(*this);
    if (!hasPending_)
        return;
    hasPending_ = false;
    RequestLog::Instance().Add(pending_);
}

bool PageFetcher::Fetch(const QString &url, QString &text, const FetchOptions &options)
{
    FlushLine();
    text.clear();
    lastUrl_ = url;
    request_.url = url;
    request_.headers = options.referer.isEmpty() ? headers_ : WithReferer(headers_, options.referer);
    if (!request_.headers.contains(QLatin1String("Accept-Encoding:"), Qt::CaseInsensitive))
        request_.headers = request_.headers.isEmpty() ? kAcceptEncoding
                                                      : kAcceptEncoding + QStringLiteral("\r\n") + request_.headers;
    if (!options.extraHeaders.isEmpty()) {
        if (!request_.headers.isEmpty() && !request_.headers.endsWith(QLatin1String("\r\n")))
            request_.headers += QLatin1String("\r\n");
        request_.headers += options.extraHeaders;
    }
    request_.beginMarker = options.beginMarker;
    request_.endMarker = options.endMarker;
    request_.minLength = options.minLength;
    request_.tries = options.tries > 0 ? options.tries : 1;
    request_.retryPauseSec = options.retryPauseSec > 0 ? options.retryPauseSec : 1;
    request_.waitTimeoutMs = options.waitTimeoutMs > 0 ? options.waitTimeoutMs : 20000;
    request_.postData = options.postData;
    request_.verb = options.postData.isEmpty() ? QStringLiteral("GET") : QStringLiteral("POST");
    hasFallback_ = options.hasFallback;

    const PageSign &sign = options.sign.IsSet() ? options.sign : expected_;
    const int flags = options.textFlags >= 0 ? options.textFlags : textFlags_;
    const auto started = std::chrono::steady_clock::now();
    bool fetched;
    bool saidTooFast;
    int tries = 0;
    int paceTries = 0;
    do {
        ++tries;
        PageNotes::KeepPace();
        if (const PageFeed feed = CurrentFeed()) {
            source_.headers.clear();
            source_.body.clear();
            source_.gzip = false;
            source_.status = 0;
            source_.fault = TransferFault::None;
            source_.error.clear();
            source_.beginMarker = request_.beginMarker;
            source_.endMarker = request_.endMarker;
            source_.finalUrl.clear();
            fetched = feed(request_, source_);
            source_.bodySize = source_.body.size();
        } else {
            fetched = source_.Fetch(request_, 0);
        }
        saidTooFast = false;
        if (fetched && source_.status < 400 && !options.tooFastWords.isEmpty()) {
            const QString page = source_.GetText(flags);
            if (!sign.HeldBy(page))
                for (const QString &words : options.tooFastWords)
                    saidTooFast = saidTooFast || page.contains(words);
        }
    } while (PageNotes::Again(fetched, source_, request_, tries, paceTries, saidTooFast));
    if (fetched && source_.status < 400)
        PageNotes::Came();
    if (fetched)
        text = source_.TakeText(flags);
    const qint64 ms =
        std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now() - started).count();
    PageNotes::Ended(*this, fetched, tries, ms, text, sign);
    return fetched;
}

namespace {

// The value after `key` and its colon, blanks skipped; empty when missing.
QStringView JsonValue(QStringView page, QLatin1StringView key)
{
    const qsizetype at = page.indexOf(key);
    if (at < 0)
        return {};
    QStringView rest = page.mid(at + key.size()).trimmed();
    if (!rest.startsWith(u':'))
        return {};
    return rest.mid(1).trimmed();
}

bool JsonSucceeded(QStringView page)
{
    int code = 0;
    return JsonCode(page, code) && code == 0 && JsonValue(page, QLatin1StringView("\"data\"")).startsWith(u'{');
}

} // namespace

bool JsonCode(QStringView page, int &code)
{
    const QStringView value = JsonValue(page, QLatin1StringView("\"code\""));
    qsizetype end = value.startsWith(u'-') ? 1 : 0;
    const qsizetype digits = end;
    while (end < value.size() && value[end] >= u'0' && value[end] <= u'9')
        ++end;
    if (end == digits)
        return false;
    bool ok = false;
    code = value.left(end).toInt(&ok);
    return ok;
}

QString JsonMessage(QStringView page)
{
    for (const char *key : {"\"msg\"", "\"message\""}) {
        const QStringView value = JsonValue(page, QLatin1StringView(key));
        if (value.startsWith(u'"')) {
            const qsizetype end = value.indexOf(u'"', 1);
            if (end > 1)
                return value.mid(1, end - 1).toString();
        }
    }
    return QString();
}

namespace {

bool SetsArray(QStringView page)
{
    const qsizetype at = page.indexOf(u'=');
    return at >= 0 && page.mid(at + 1).trimmed().startsWith(u'[');
}

} // namespace

PageSign ScriptArray()
{
    return PageSign(QStringLiteral("=["), SetsArray);
}

PageSign JsonSuccess()
{
    return PageSign(QStringLiteral("\"code\":0"), JsonSucceeded);
}

QString WithReferer(const QString &headers, const QString &referer)
{
    QStringList lines;
    for (const QString &line : headers.split(QStringLiteral("\r\n"), Qt::SkipEmptyParts)) {
        if (!line.startsWith(QLatin1String("Referer:"), Qt::CaseInsensitive))
            lines.append(line);
    }
    if (!referer.isEmpty())
        lines.append(QStringLiteral("Referer: ") + referer);
    return lines.join(QStringLiteral("\r\n"));
}

QString RefererLine(const QString &address)
{
    return address.isEmpty() ? QString() : QStringLiteral("Referer: ") + address;
}

} // namespace kestrel
