#include "sites/reader_steps.h"

#include "sites/page_fetcher.h"
#include "sites/read_watch.h"
#include "web/cookie_jar.h"
#include "web/program_folder.h"
#include "web/replacing_file.h"
#include "web/text_misc.h"

#include <QByteArray>
#include <QDir>
#include <QUrl>

namespace kestrel {

// ---- Results and questions -----------------------------------------------

bool AddAlbumAndGoOn(ReaderHost &host, const ST_PERLISTRECORD &album)
{
    host.AddAlbum(album);
    return host.ListStopFlag() != LIST_STOP;
}

bool PictureListEnded(const ReaderHost &host)
{
    // Read once, so both comparisons judge the same value.
    const int stop = host.DownloadStopFlag();
    return stop == DOWN_STOP || stop == DOWN_END_ALBUM;
}

bool AddPictureAndGoOn(ReaderHost &host, const QString &url, const QString &title, const QString &referer,
                       int albumIndex)
{
    host.AddPicture(url, title, RefererLine(referer), albumIndex);
    return !PictureListEnded(host);
}

bool AddMediaAndGoOn(ReaderHost &host, const QString &url, const QString &title, const QString &referer, int albumIndex,
                     const PictureFacts &facts)
{
    host.AddMedia(url, title, RefererLine(referer), albumIndex, facts);
    return !PictureListEnded(host);
}

bool AskThenLogin(ReaderHost &host, const QString &question, const QString &loginUrl)
{
    const bool yes = host.ShowMessage(question, QString::fromUtf8(QT_TRANSLATE_NOOP("ReaderTexts", "提示")), BOX_YESNO)
                     == ANSWER_YES;
    NoteRefusal(host, loginUrl, question, !yes);
    if (!yes)
        return false;
    host.SendLogin(loginUrl);
    return true;
}

bool ListReadStopped(const ReaderHost &host) { return host.ListStopFlag() == LIST_STOP; }

void NoteJsonFailure(ReaderHost &host, const QString &address, QStringView answer)
{
    int code = 0;
    if (JsonCode(answer, code) && code != 0)
        NoteCodeFailure(host, address, code, JsonMessage(answer));
}

bool NoteCodeFailure(ReaderHost &host, const QString &address, qint64 code, const QString &message)
{
    if (code == 0)
        return true;
    NoteSiteWords(host, address, message.isEmpty() ? QStringLiteral("code %1").arg(code) : message);
    return false;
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
    // Works on the by-value copy, so the caller's string keeps its old form.
    MakeFileName(name, kTimeStampName, true);
    host.SetOwnerName(name);
}

// ---- Addresses -----------------------------------------------------------

QString QueryValue(const QString &value) { return QString::fromLatin1(QUrl::toPercentEncoding(value)); }

// ---- Cookies -------------------------------------------------------------

bool HostInDomains(const QString &url, const QStringList &domains)
{
    const QString host = QUrl(url.trimmed()).host().toLower();
    if (host.isEmpty())
        return false;
    for (const QString &domain : domains) {
        const QString d = domain.toLower();
        // Either the same host or one behind a dot; a bare ending such as "myweibo.com" for
        // "weibo.com" is not enough.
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
    // The byte-order mark FF FE announces the low-byte-first order in which the loop writes each
    // unit.
    QByteArray bytes("\xFF\xFE", 2);
    bytes.reserve(2 + text.size() * 2);
    for (QChar unit : text) {
        const char16_t u = unit.unicode();
        bytes.append(char(u & 0xFF));
        bytes.append(char(u >> 8));
    }
    // Written whole beside the old copy and put in its place, never through
    // a link that stands at its name.
    WriteReplacingFile(QDir(ProgramFolder()).filePath(name), bytes);
}

} // namespace kestrel
