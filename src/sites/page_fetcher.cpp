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

    const auto started = std::chrono::steady_clock::now();
    bool fetched;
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
            fetched = feed(request_, source_);
            source_.bodySize = source_.body.size();
        } else {
            fetched = source_.Fetch(request_, 0);
        }
    } while (PageNotes::Again(fetched, source_, request_, tries, paceTries));
    if (fetched && source_.status < 400)
        PageNotes::Came();
    if (fetched)
        text = source_.GetText(options.textFlags >= 0 ? options.textFlags : textFlags_);
    const qint64 ms =
        std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now() - started).count();
    PageNotes::Ended(*this, fetched, tries, ms, text);
    return fetched;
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
