// The steps every reader takes besides fetching and cutting: handing over
// albums and pictures, asking for a login, owner names, the site's cookies
// and page dumps.
#pragma once

#include "sites/reader_contract.h"

#include <QString>
#include <QStringList>
#include <QStringView>

namespace kestrel {

// ---- Results and questions -----------------------------------------------

// Adds an album; false when the user has asked the list read to stop, so
// the reader ends at once.
bool AddAlbumAndGoOn(ReaderHost &host, const ST_PERLISTRECORD &album);

// Adds a picture; false when the download was stopped or the album's
// picture list has ended (too many pictures), so the reader ends at once.
// `referer` is the address of the page the picture host wants named as the
// Referer of the picture's request ("" for none).
bool AddPictureAndGoOn(ReaderHost &host, const QString &url, const QString &title, const QString &referer,
                       int albumIndex);

// The same for an entry the page says more of (a video, when it was
// taken), handed over with `facts`.
bool AddMediaAndGoOn(ReaderHost &host, const QString &url, const QString &title, const QString &referer, int albumIndex,
                     const PictureFacts &facts);

// True when the download was stopped or the album's list has ended.
bool PictureListEnded(const ReaderHost &host);

// Asks a Yes/No `question` (a source text of the "ReaderTexts" context,
// which the host puts into the user's language) under the title "提示";
// on Yes opens the login browser at `loginUrl` and returns once the user
// closed it. True on Yes.
bool AskThenLogin(ReaderHost &host, const QString &question, const QString &loginUrl);

// True when the user has asked the list read to stop. Paged list readers
// test it after every page, so pages that list no album cannot keep them
// going.
bool ListReadStopped(const ReaderHost &host);

// A JSON answer that failed in the site's own terms (a "code" other than
// 0) gives the site's words for why the read found nothing: its message,
// or else "code N".
void NoteJsonFailure(ReaderHost &host, const QString &address, QStringView answer);
// The same for a code and message already read: true when `code` is 0,
// otherwise the site's words are noted and false returned.
bool NoteCodeFailure(ReaderHost &host, const QString &address, qint64 code, const QString &message);

// ---- Owner names ------------------------------------------------------------

// The owner name as the list driver left it, without the separator that
// made it a folder level.
QString OwnerNameOf(const ReaderHost &host);

// An owner name cleaned into a folder name (time stamp kept, see
// MakeFileName) and written to the owner name field.
void SetCleanOwnerName(ReaderHost &host, QString name);

// ---- Addresses -----------------------------------------------------------

// `value` as one value of an address's query: UTF-8, every byte that is not
// a letter, digit or one of "-._~" percent-encoded (so "/", "&" and "="
// stay inside the value).
QString QueryValue(const QString &value);

// ---- Cookies -------------------------------------------------------------

// True when the host of `url` is one of `domains` or lies below one
// ("photo.weibo.com" lies below "weibo.com").
bool HostInDomains(const QString &url, const QStringList &domains);

// The cookies the jar holds for `url`, but only when its host belongs to
// one of the site's `domains`; "" for any other host, so a site's login
// never travels to an address that merely mentions the site.
QString SiteCookies(const QString &url, const QStringList &domains);

// ---- Page dumps ----------------------------------------------------------

// Leaves `text` on disk for the user to look at or send in: the file
// `fileName` ("1.txt" when empty) in the program folder, replaced when it
// exists, UTF-16LE with a byte-order mark. A file that cannot be written is
// skipped quietly.
void WriteTextDump(const QString &fileName, const QString &text);

} // namespace kestrel
