#include "sites/page_fetcher.h"

#include "sites/page_notes.h"

#include <QCoreApplication>

#include <QStringList>

#include <chrono>
#include <climits>
#include <mutex>

namespace kestrel {

namespace {

std::mutex g_feedMutex;
PageFeed g_feed;

PageFeed CurrentFeed()
{
    // The feed is copied under the lock and runs outside it, so a slow feed does not block others
    // and a replaced one stays alive until its call returns.
    std::lock_guard<std::mutex> lock(g_feedMutex);
    return g_feed;
}

} // namespace

void SetPageFeed(PageFeed feed)
{
    std::lock_guard<std::mutex> lock(g_feedMutex);
    g_feed = std::move(feed);
}

PageFetcher::PageFetcher(ReaderHost *host, const QString &headers, int textFlags)
        : host_(host), request_(QString(), QString(), 20000), headers_(headers), textFlags_(textFlags)
{}

PageFetcher::~PageFetcher() { FlushLine(); }

ReadWatch::Private *PageFetcher::Watch() const
{
    ReadWatch *watch = host_ ? host_->OpenWatch() : nullptr;
    return watch ? &watch->Notes() : nullptr;
}

void PageFetcher::FlushLine()
{
    DoneWithPage();
    if (!hasPending_)
        return;
    hasPending_ = false;
    RequestLog::Instance().Add(pending_);
}

namespace {

// A reason about the page of the request line `line`.
WhyEmpty PageReason(const RequestRecord &line, WhyEmpty::Kind kind, const QString &detail)
{
    WhyEmpty reason;
    reason.kind = kind;
    reason.address = line.url;
    reason.status = line.status;
    reason.bytes = line.bytes;
    reason.tries = line.tries;
    reason.detail = detail;
    return reason;
}

// A failure that may pass on a later try.
bool Passing(bool fetched, const CURLSource &source)
{
    if (fetched)
        return source.status >= 500 || source.status == 429;
    return source.fault == TransferFault::Network || source.fault == TransferFault::TimedOut;
}

} // namespace

void PageFetcher::DoneWithPage()
{
    if (!open_.open) {
        pageWatch_ = nullptr; // nothing more goes to it
        return;
    }
    const OpenPage open = std::move(open_);
    open_ = OpenPage{};
    ReadWatch::Private *w = pageWatch_ ? &pageWatch_->Notes() : nullptr;
    if (w && w->open == this)
        w->open = nullptr;
    const CutNotes notes = open.notes ? *open.notes : CutNotes{};
    if (open.understood || notes.found) {
        if (w && !notes.firstMiss.isEmpty())
            w->Missed(PageReason(pending_, WhyEmpty::NotUnderstood, notes.firstMiss));
    } else if (!open.sign.isEmpty()) {
        Missed(open.sign);
    } else if (notes.cut) {
        Missed(notes.firstMiss, WhyEmpty::EmptyOrChanged);
    }
    pageWatch_ = nullptr;
}

void PageFetcher::Missed(const QString &marker, WhyEmpty::Kind kind)
{
    pending_.note = marker.isEmpty() ? QCoreApplication::translate("RequestLog", "没有可用的文字")
                                     : QCoreApplication::translate("RequestLog", "缺少“%1”").arg(marker);
    ReadWatch *watch = pageWatch_ ? pageWatch_ : (host_ ? host_->OpenWatch() : nullptr);
    if (watch)
        watch->Notes().Problem(PageReason(pending_, kind, marker));
}

bool PageFetcher::TryOnce()
{
    if (const PageFeed feed = CurrentFeed()) {
        source_.headers.clear();
        source_.body.clear();
        source_.gzip = false;
        source_.status = 0;
        source_.retryAfterMs = -1;
        source_.fault = TransferFault::None;
        source_.error.clear();
        source_.beginMarker = request_.beginMarker;
        source_.endMarker = request_.endMarker;
        source_.finalUrl.clear();
        const bool fetched = feed(request_, source_);
        source_.bodySize = source_.body.size();
        return fetched;
    }
    return source_.Fetch(request_, 0);
}

bool PageFetcher::FetchWithTries(const FetchOptions &options, const PageSign &sign, int flags, int &tries)
{
    ReadWatch::Private *w = Watch();
    const bool paced = w && w->Retries();
    const RetryPolicy policy = paced ? w->policy : RetryPolicy{};
    RetryTries spent;
    HostPace *pace = paced ? &w->pacer->For(request_.url) : nullptr;
    const auto stopped = [&] { return (w && w->stop && w->stop()) || spent.LeftMs() == 0; };
    bool fetched = false;
    for (;;) {
        std::uint64_t epoch = 0;
        if (pace && !pace->Acquire(stopped, epoch)) {
            if (tries == 0) { // stopped before its first try
                source_ = CURLSource{};
                source_.fault = TransferFault::Stopped;
            }
            return tries > 0 && fetched; // the last try's answer stands
        }
        policy.Starting(spent);
        if (const qint64 left = spent.LeftMs(); left > 0)
            request_.tryLimitMs = std::uint32_t(std::min<qint64>(left, UINT32_MAX));
        ++tries;
        fetched = TryOnce();
        bool saidTooFast = false;
        if (fetched && source_.status < 400 && !options.tooFastWords.isEmpty()) {
            const QString page = source_.GetText(flags);
            if (!sign.HeldBy(page))
                for (const QString &words : options.tooFastWords)
                    saidTooFast = saidTooFast || page.contains(words);
        }
        const bool refused = saidTooFast || TooFastAnswer(source_.status, source_.retryAfterMs);
        if (pace)
            pace->Release(epoch,
                          refused                           ? PaceAnswer::TooFast
                          : fetched && source_.status < 400 ? PaceAnswer::Ok
                                                            : PaceAnswer::Other,
                          saidTooFast ? 0 : source_.status, request_.url);
        // A reader that asked for tries of its own has had them.
        if (!paced || request_.tries > 1 || !(saidTooFast || Passing(fetched, source_)))
            return fetched;
        // The site's words for "too fast" past the waited-out few go to the
        // reader, which tells them.
        if (saidTooFast && spent.paceRefusals >= policy.paceRetries)
            return fetched;
        if (!refused && w->paceOnly)
            return fetched;
        const std::optional<std::chrono::milliseconds> pause = policy.Next(spent, refused, source_.retryAfterMs);
        if (!pause || !PauseUnlessStopped(*pause, w->stop))
            return fetched;
    }
}

bool PageFetcher::Fetch(const QString &url, PageText &text, const FetchOptions &options)
{
    FlushLine();
    text.clear();
    lastUrl_ = url;
    request_.url = url;
    request_.headers = options.referer.isEmpty() ? headers_ : WithReferer(headers_, options.referer);
    if (!request_.headers.contains(QLatin1String("Accept-Encoding:"), Qt::CaseInsensitive))
        request_.headers =
            request_.headers.isEmpty() ? kAcceptEncoding : kAcceptEncoding + QStringLiteral("\r\n") + request_.headers;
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
    request_.tryLimitMs = 0;
    request_.postData = options.postData;
    request_.verb = options.postData.isEmpty() ? QStringLiteral("GET") : QStringLiteral("POST");
    hasFallback_ = options.hasFallback;

    const PageSign &sign = options.sign.IsSet() ? options.sign : expected_;
    const int flags = options.textFlags >= 0 ? options.textFlags : textFlags_;
    const auto started = std::chrono::steady_clock::now();
    int tries = 0;
    const bool fetched = FetchWithTries(options, sign, flags, tries);
    std::shared_ptr<CutNotes> notes = text.Begin(fetched ? source_.TakeText(flags) : QString());
    const qint64 ms =
        std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now() - started).count();
    Ended(fetched, tries, ms, text, std::move(notes), sign);
    return fetched;
}

RequestRecord PageFetcher::LineOf(bool fetched, int tries, qint64 ms) const
{
    RequestRecord line;
    line.method = request_.verb;
    line.url = lastUrl_;
    line.status = source_.status;
    line.bytes = source_.bodySize;
    line.ms = ms;
    line.tries = tries;
    if (!fetched)
        line.error = !source_.error.isEmpty()               ? source_.error
                     : source_.fault != TransferFault::None ? FaultWords(source_.fault)
                                                            : QStringLiteral("no answer");
    return line;
}

bool PageFetcher::NoteLost(bool fetched, ReadWatch::Private *w)
{
    RequestRecord &line = pending_;
    WhyEmpty reason = PageReason(line, WhyEmpty::Unknown, QString());
    if (!fetched && (source_.fault == TransferFault::Unwanted || source_.fault == TransferFault::None)
        && source_.status > 0 && source_.status < 400) {
        // The answer came but was shorter than the reader takes (or held
        // its retry text): a page read, not a failed one.
        line.error.clear();
        Missed(QString());
        return true;
    }
    if (!fetched && source_.fault == TransferFault::Stopped)
        return true; // the user's stop is no fault of the site
    if (hasFallback_ && (!fetched || source_.status >= 400)) {
        // The reader goes on with what it had: nothing is lost.
        line.note = QCoreApplication::translate("RequestLog", "失败，改用读取器的备用地址");
        if (w)
            ++w->fallbacks;
        return true;
    }
    if (fetched && source_.status < 400)
        return false;
    if (!fetched) {
        const bool reached = source_.fault == TransferFault::TooLarge || source_.fault == TransferFault::Size;
        reason.kind = reached ? WhyEmpty::Failed : WhyEmpty::Unreachable;
        reason.detail = line.error;
    } else {
        reason.kind = WhyEmpty::Refused;
    }
    if (w)
        w->Failure(reason);
    return true;
}

void PageFetcher::Ended(bool fetched, int tries, qint64 ms, const QString &text, std::shared_ptr<CutNotes> notes,
                        const PageSign &sign)
{
    ReadWatch *watch = host_ ? host_->OpenWatch() : nullptr;
    ReadWatch::Private *w = watch ? &watch->Notes() : nullptr;
    // Another fetcher's page is done with once this one comes.
    if (w)
        w->Opened(*this);
    pending_ = LineOf(fetched, tries, ms);
    hasPending_ = true;
    pageWatch_ = watch;
    if (NoteLost(fetched, w))
        return;
    if (w) {
        // What lists nothing is the last page read: the list after its route.
        w->lastPage = PageReason(pending_, WhyEmpty::ListsNothing, QString());
    }
    if (text.isEmpty()) {
        Missed(QString());
        return;
    }
    // Whether the page was understood shows once the reader is done with
    // it: by the sign, or by any cut that found its marker.
    open_ = OpenPage{};
    open_.open = true;
    open_.notes = std::move(notes);
    if (sign.IsSet()) {
        if (sign.HeldBy(text))
            open_.understood = true;
        else
            open_.sign = sign.marker;
    }
    if (w)
        w->open = this;
}

namespace {

// The value after `key` and its colon, blanks skipped; empty when missing.
QStringView JsonValue(QStringView page, QLatin1StringView key)
{
    // The first occurrence of the key decides, at whatever depth it stands. The result runs on to
    // the end of the page: for "code" : 0,"msg" it starts at 0,"msg", and callers cut what they
    // need.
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
    // For -101, the scan starts at 1 behind the sign and stops at 4. A lone minus leaves end equal
    // to digits and gives false.
    qsizetype end = value.startsWith(u'-') ? 1 : 0;
    const qsizetype digits = end;
    while (end < value.size() && value[end] >= u'0' && value[end] <= u'9')
        ++end;
    if (end == digits)
        return false;
    bool ok = false;
    code = value.left(end).toInt(&ok);
    // Digits beyond the range of int make toInt fail, so such a code counts as missing.
    return ok;
}

QString JsonMessage(QStringView page)
{
    for (const char *key : {"\"msg\"", "\"message\""}) {
        const QStringView value = JsonValue(page, QLatin1StringView(key));
        if (value.startsWith(u'"')) {
            const qsizetype end = value.indexOf(u'"', 1);
            // An empty text has its closing quote at index 1, so the search goes on to the next
            // key.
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
    // The first "=" on the page decides: "var a = [1]" passes, "var a = {}" does not.
    return at >= 0 && page.mid(at + 1).trimmed().startsWith(u'[');
}

} // namespace

PageSign ScriptArray() { return PageSign(QStringLiteral("=["), SetsArray); }

PageSign JsonSuccess() { return PageSign(QStringLiteral("\"code\":0"), JsonSucceeded); }

QString WithReferer(const QString &headers, const QString &referer)
{
    QStringList lines;
    // Skipping empty parts also removes blank lines, which would end an HTTP header block early.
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
