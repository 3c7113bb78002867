#include "sites/reader_kit.h"

#include "web/cookie_jar.h"
#include "web/program_folder.h"
#include "web/text_decode.h"
#include "web/text_misc.h"

#include <QCryptographicHash>
#include <QDir>
#include <QSet>
#include <QFile>
#include <QUrl>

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

// ---- Pages ---------------------------------------------------------------

PageFetcher::PageFetcher(const QString &headers, int textFlags)
    : request_(QString(), QString(), 20000), headers_(headers), textFlags_(textFlags)
{
}

bool PageFetcher::Fetch(const QString &url, QString &text, const FetchOptions &options)
{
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

    bool fetched;
    if (const PageFeed feed = CurrentFeed()) {
        source_.headers.clear();
        source_.body.clear();
        source_.gzip = false;
        source_.beginMarker = request_.beginMarker;
        source_.endMarker = request_.endMarker;
        fetched = feed(request_, source_);
        source_.bodySize = source_.body.size();
    } else {
        fetched = source_.Fetch(request_, 0);
    }
    if (!fetched)
        return false;
    text = source_.GetText(options.textFlags >= 0 ? options.textFlags : textFlags_);
    return true;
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

// ---- The page loop --------------------------------------------------------

namespace {

QByteArray PageDigest(const QString &text)
{
    return QCryptographicHash::hash(QByteArrayView(reinterpret_cast<const char *>(text.constData()),
                                                   text.size() * qsizetype(sizeof(QChar))),
                                    QCryptographicHash::Sha256);
}

bool StopRequested(const ReaderHost &host, PageList list)
{
    return list == PageList::Albums ? ListReadStopped(host) : PictureListEnded(host);
}

} // namespace

PageLoopResult ReadPages(PageFetcher &fetcher, ReaderHost &host, const PageLoop &loop, const PageReader &read)
{
    PageLoopResult result;
    const auto finish = [&](PageLoopEnd end) {
        result.end = end;
        host.PageLoopEnded(result);
        return result;
    };

    QSet<QByteArray> seen;
    PageAt at;
    for (;; ++at.number) {
        if (result.pages >= loop.maxPages)
            return finish(PageLoopEnd::Ceiling);
        ListPage page;
        page.number = at.number;
        page.offset = at.offset;
        page.url = loop.address(at);
        result.lastUrl = page.url;
        FetchOptions options = loop.options;
        if (loop.refererIsPage)
            options.referer = page.url;
        if (!fetcher.Fetch(page.url, page.text, options))
            return finish(PageLoopEnd::FetchFailed);
        if (page.text.isEmpty())
            return finish(PageLoopEnd::Done);
        QByteArray digest = PageDigest(page.text);
        if (seen.contains(digest))
            return finish(PageLoopEnd::Repeated);
        seen.insert(digest);
        ++result.pages;

        if (!loop.nextMarkers.isEmpty()) {
            page.more = false;
            for (const QString &marker : loop.nextMarkers)
                page.more = page.more || page.text.contains(marker);
        }
        const int items = read(page);
        if (items == kEndList)
            return finish(StopRequested(host, loop.list) ? PageLoopEnd::Stopped : PageLoopEnd::ReaderStopped);
        // A page fetched again by the reader counts as read too.
        digest = PageDigest(page.text);
        seen.insert(digest);
        if (StopRequested(host, loop.list))
            return finish(PageLoopEnd::Stopped);
        if ((items <= 0 && loop.endWithoutItems) || !page.more)
            return finish(PageLoopEnd::Done);
        at.offset += qMax(items, 0);
    }
}

// ---- Taking pages apart --------------------------------------------------

QString TextCursor::Take(const QString &begin, const QString &end, int flags)
{
    return CutBetween(rest_, begin, end, flags | CUT_ADVANCE);
}

QString TextCursor::Peek(const QString &begin, const QString &end, int flags) const
{
    QStringView copy = rest_;
    return CutBetween(copy, begin, end, flags & ~CUT_ADVANCE);
}

int TextCursor::TakeNumber(const QString &begin, const QString &end)
{
    return LeadingNumber(Take(begin, end));
}

bool TextCursor::SkipPast(const QString &marker, bool includeMarker)
{
    return kestrel::SkipPast(rest_, marker, includeMarker) >= 0;
}

bool TextCursor::CutBefore(const QString &marker)
{
    return kestrel::CutBefore(rest_, marker) >= 0;
}

bool TextCursor::HasAfterStart(const QString &marker) const
{
    return kestrel::HasAfterStart(rest_, marker);
}

bool HasAfterStart(QStringView text, const QString &marker)
{
    return text.indexOf(marker) >= 1;
}

QList<QStringView> Items(QStringView text, const QString &separator)
{
    QList<QStringView> items;
    if (separator.isEmpty())
        return items;
    qsizetype at = text.indexOf(separator);
    while (at >= 0) {
        const qsizetype start = at + separator.size();
        const qsizetype next = text.indexOf(separator, start);
        items.append(text.mid(start, next < 0 ? -1 : next - start));
        at = next;
    }
    return items;
}

int LeadingNumber(QStringView text)
{
    const QStringView t = text.trimmed();
    qsizetype end = 0;
    if (end < t.size() && (t[end] == u'-' || t[end] == u'+'))
        ++end;
    const qsizetype digits = end;
    while (end < t.size() && t[end] >= u'0' && t[end] <= u'9')
        ++end;
    return end > digits ? t.left(end).toInt() : 0;
}

bool IsAllDigits(QStringView text)
{
    if (text.isEmpty())
        return false;
    for (QChar c : text) {
        if (c < u'0' || c > u'9')
            return false;
    }
    return true;
}

// ---- Small text fixes ----------------------------------------------------

QString Unslash(QString text)
{
    text.replace(QStringLiteral("\\/"), QStringLiteral("/"));
    return text;
}

QString JsonText(const QString &text)
{
    return UnescapeUnicode(Unslash(text));
}

QString PlainText(const QString &html)
{
    QString text = StripTags(html);
    DecodeEntities(text);
    return text.trimmed();
}

QString CacheBreaker()
{
    return RandomFraction().trimmed();
}

// ---- Results and questions -----------------------------------------------

bool AddAlbumAndGoOn(ReaderHost &host, const ST_PERLISTRECORD &album)
{
    host.AddAlbum(album);
    return host.ListStopFlag() != LIST_STOP;
}

bool PictureListEnded(const ReaderHost &host)
{
    const int stop = host.DownloadStopFlag();
    return stop == DOWN_STOP || stop == DOWN_END_ALBUM;
}

bool AddPictureAndGoOn(ReaderHost &host, const QString &url, const QString &title, const QString &referer,
                       int albumIndex)
{
    host.AddPicture(url, title, RefererLine(referer), albumIndex);
    return !PictureListEnded(host);
}

bool AskThenLogin(ReaderHost &host, const QString &question, const QString &loginUrl)
{
    if (host.ShowMessage(question, QStringLiteral("提示"), BOX_YESNO) != ANSWER_YES)
        return false;
    host.SendLogin(loginUrl);
    return true;
}

bool ListReadStopped(const ReaderHost &host)
{
    return host.ListStopFlag() == LIST_STOP;
}

// ---- Owner names and tokens -----------------------------------------------

QString OwnerNameOf(const ReaderHost &host)
{
    QString name = host.OwnerName();
    while (name.endsWith(u'/') || name.endsWith(u'\\'))
        name.chop(1);
    return name;
}

void SetCleanOwnerName(ReaderHost &host, QString name)
{
    MakeFileName(name, kTimeStampName, true);
    host.SetOwnerName(name);
}

QString TencentToken(const QString &cookies)
{
    return QString::number(HashText33(CutBetween(cookies, QStringLiteral(" skey="), QStringLiteral(";"))));
}

// ---- Cookies -------------------------------------------------------------

bool HostInDomains(const QString &url, const QStringList &domains)
{
    const QString host = QUrl(url.trimmed()).host().toLower();
    if (host.isEmpty())
        return false;
    for (const QString &domain : domains) {
        const QString d = domain.toLower();
        if (host == d || host.endsWith(u'.' + d))
            return true;
    }
    return false;
}

QString SiteCookies(const QString &url, const QStringList &domains)
{
    return HostInDomains(url, domains) ? GetURLCookies(url) : QString();
}

// ---- Page dumps ----------------------------------------------------------

void WriteTextDump(const QString &fileName, const QString &text)
{
    const QString name = fileName.isEmpty() ? QStringLiteral("1.txt") : fileName;
    QFile file(QDir(ProgramFolder()).filePath(name));
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate))
        return;
    QByteArray bytes("\xFF\xFE", 2);
    bytes.reserve(2 + text.size() * 2);
    for (QChar unit : text) {
        const char16_t u = unit.unicode();
        bytes.append(char(u & 0xFF));
        bytes.append(char(u >> 8));
    }
    file.write(bytes);
}

} // namespace kestrel
