// The words of the main window's status: the two status lines, the captions
// of the fetch and download buttons and of the album frame, and the
// reasons a list or an album came short. Every front end takes them from
// here; the texts go through Qt's translation (context "StatusTexts") with the
// program's Simplified Chinese as the source texts.
#pragma once

#include "app/engine_status.h"

#include <QList>
#include <QString>

namespace kestrel {

// A text for one control of the main window.
struct ControlWords {
    int id = 0;
    QString text;
    bool operator==(const ControlWords &) const = default;
};

// The control texts the main window shows for each piece of news from the
// engine, in the order they are set.
QList<ControlWords> StatusWords(const EngineStatus &status);
QList<ControlWords> ListFetchedWords(const ListOutcome &outcome);
// Only a progress that has `ended` sets texts.
QList<ControlWords> DownloadEndWords(const DownloadProgress &progress);

// A reader's message or question (a source text of the "ReaderTexts"
// context) in the user's language; a text that is none (a site's own
// words) as it is.
QString ReaderText(const QString &source);

// A site's name (from the site list or the login menu) in the user's
// language.
QString SiteNameText(const QString &name);
// A site's hint on an empty list (its descriptor's emptyListHint), likewise.
QString SiteHintText(const QString &hint);

// "获取相册" / "终止获取", "下载" / "终止下载".
QString GetListCaption(bool running);
QString DownloadCaption(bool running);
// "相册列表", or with the count of albums when `albums` is not negative.
QString AlbumGroupCaption(int albums = -1);

// The first status line while a fetch runs, and after it.
QString FetchingText();
QString FetchedText(int albums, bool stopped = false);
// The first status line at a list's end: FetchedText, or that no list was
// fetched when the owner text was turned down.
QString ListEndText(const ListOutcome &outcome);
// Why the list came short: "nothing found: ..." or "the list may be
// incomplete: ..."; "" for a whole list.
QString ListOutcomeText(const ListOutcome &outcome);
// The second status line at a list's end: ListOutcomeText, then the hosts
// that made the list's pages wait.
QString ListNotesText(const ListOutcome &outcome);

// Why a read found nothing, in one line with the address it concerns;
// "" for Unknown.
QString ReasonText(const WhyEmpty &reason);
// What the window's user can do about it, in a sentence or two; "" for
// Unknown.
QString AdviceText(const WhyEmpty &reason);
// The name of one reader of a read that tries several in turn ("QQ空间").
QString ReadStepName(int site, int subKind);

// The status lines of a download.
QString AlbumStartedText(int album, int albums);
QString PicturesListedText(int pictures);
QString PicturesStartedText();
QString PicturesDoneText(int ended, int total, int failed);
// The end: the first line says how it ended, the second counts (with the
// first album note's reason, when there is one).
QString DownloadOutcomeText(const DownloadProgress &progress);
QString DownloadSummaryText(const DownloadProgress &progress);
// How the pictures ended, as the second line begins: "已保存3张，跳过1张，失败0张"
// (videos apart when there are any, then those there from before).
QString PictureCountsText(const PictureCounts &counts);
// The pictures the workers lost: the most common reason with its host and
// count (and how many others were lost), "" when none was.
const PictureLoss *MostCommonLoss(const DownloadProgress &progress);
QString PictureLossText(const DownloadProgress &progress);
// What the user can do about the way a download ended: for the first album
// that came short, else for the most common picture loss; "" for none.
QString DownloadAdviceText(const DownloadProgress &progress);
// A host slowed for asking too fast, e.g. "pics.example.com 嫌请求过快（拒绝5次），已放慢到每秒4张".
QString SlowedHostText(const SlowedHost &host);
// A host whose picture-list pages were refused so, e.g. "photo.example.com
// 嫌翻页过快（拒绝3次），已放慢到每2.0秒1页".
QString SlowedPagesText(const SlowedHost &host);
// Pictures not written, why and where, e.g. "磁盘已满，2张图片未能写入：/home/me/相册".
QString WriteTroubleText(const WriteTrouble &trouble);
// "《name》 incomplete: reason" or "《name》 nothing found: reason".
QString AlbumNoteText(const AlbumNote &note);

// The words of a message box of the engine's own.
struct NoticeWords {
    QString text;
    QString title;   // "" for the window's title
    int buttons = 0; // BOX_OK or BOX_YESNO
};
NoticeWords WordsOfNotice(Notice notice, const QString &detail);

// The bytes received, the speed and the time left of a download, e.g.
// "已接收 12.5 MB，1.2 MB/秒，还需约 2分10秒"; "" before a byte came.
QString TransferRateText(const DownloadProgress &progress);
// A size in bytes, KB, MB or GB ("12.5 MB").
QString DataSizeText(qint64 bytes);
// A time in seconds, minutes or hours ("2分10秒").
QString DurationText(int seconds);

// The window's title while album `album` of `albums` is downloaded, and
// the format of a progress bar that counts albums ("%v/%m" style).
QString DownloadTitleText(int album, int albums);
QString AlbumsBarFormat();

} // namespace kestrel
