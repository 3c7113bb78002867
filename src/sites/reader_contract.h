// What every site reader may use, and how readers are called.
//
// A list reader turns an owner (a number, a user id or an address) into
// album records; a picture reader lists the pictures of one album. Readers
// never see the window: they talk to a ReaderHost, which the engine provides.
#pragma once

#include <QString>

namespace kestrel {

class ReadWatch;

// Why an entry a page lists cannot be fetched: the row counts as failed
// with this reason and is never asked for.
enum class Withheld : unsigned char {
    None,
    VideoNotReady,  // the site has not made the video ready to play
    NoVideoAddress, // the site gave no address for the video
};

// What a reader knows of one picture besides its address and title.
struct PictureFacts {
    bool video = false;   // the address is a video, not a picture
    qint64 takenSecs = 0; // when it was taken (or else uploaded), seconds since 1970 UTC; 0: not given
    QString caption;      // the site's description of it, when it gives one beside the title
    Withheld withheld = Withheld::None;
};

// One album, as a list reader found it.
struct ST_PERLISTRECORD {
    QString name;         // the title; cleaned and made unique by AddAlbum
    QString listUrl;      // what the picture reader needs: an address, an id or a query
    QString cover;        // address of the cover picture
    QString coverHeaders; // extra request header lines its host wants (may be "")
    QString extra1;       // site-specific texts
    QString extra2;
    int picCount = 0;  // -1 when the site does not tell
    int access = 0;    // ACCESS_* bits; negative: a number in the low 31 bits
    int extraNum1 = 0; // site-specific numbers, naming variables ?4 and ?5
    int extraNum2 = 0;
    int listIndex = 0;   // position in the album list, set by AddAlbum
    int thumbIndex = -1; // thumbnail of the album, -1 while it has none
};

enum AlbumAccess {
    ACCESS_PASSWORD = 1,
    ACCESS_PRIVATE = 2,
    ACCESS_FRIENDS = 4,
};

// Stop flag values.
enum ListStop { LIST_IDLE = 0, LIST_RUNNING = 1, LIST_STOP = 2 };
enum DownloadStop { DOWN_IDLE = 0, DOWN_RUNNING = 1, DOWN_END_ALBUM = 2, DOWN_STOP = 3 };

// Why the page loop of a paged list ended.
enum class PageLoopEnd {
    Done,          // the last page: empty, without items or without a next-page marker
    FetchFailed,   // a page could not be fetched
    Repeated,      // a page came back that the loop had read before
    Ceiling,       // the list reached the most pages one list may have
    Stopped,       // the user stopped the list read or the download
    ReaderStopped, // the reader ended the list itself (a question said no, a limit)
};

// How one run of the page loop went: why it ended, how many pages it read
// and the address of the page it ended on.
struct PageLoopResult {
    PageLoopEnd end = PageLoopEnd::Done;
    int pages = 0;
    QString lastUrl;
};

// Message box buttons and answers.
enum MessageButtons { BOX_OK = 0, BOX_YESNO = 4 };
enum MessageAnswer { ANSWER_OK = 1, ANSWER_YES = 6, ANSWER_NO = 7 };

// Why a read found nothing, as far as the pages told: the reader kit keeps
// it while a reader runs (see ReadWatch in reader_kit.h).
struct WhyEmpty {
    enum Kind {
        Unknown = 0,    // no page was asked for
        Unreachable,    // no answer: name not resolved, refused, timed out, TLS refused
        Failed,         // an answer that could not be taken (too large, cut short)
        Refused,        // an HTTP status of 400 or above
        LoginAsked,     // the site asks for a login or a password, or refused the visitor
        NotUnderstood,  // a page came without what shows the reader understood it (`detail`: the marker)
        ListsNothing,   // the page was understood and lists nothing
        EmptyOrChanged, // nothing on the page tells an empty page from a changed one (`detail`: the marker)
        SiteSaid,       // the site answered with its own refusal or error (`said`)
        AlbumEmpty,     // the album list gave this album no picture, and it has none
    };
    Kind kind = Unknown;
    QString address;       // the page it concerns
    QString detail;        // the error in words, the missing marker, or the site's question
    QString said;          // the site's own message on that page, when it gave one
    int status = 0;        // the answer's HTTP status; 0 when none came
    qint64 bytes = 0;      // the answer's size
    int tries = 0;         // attempts made
    bool declined = false; // LoginAsked: the user answered no
};

// One reader of a read that tries several in turn (a QQ number: the
// personal space, then the group), and why it found nothing.
struct ReadStep {
    int site = -1;    // the site kind
    int subKind = -1; // the reader's sub-kind
    WhyEmpty reason;
};

class ReaderHost {
public:
    ReaderHost() = default;
    // A host's watch is its own: a copy starts without one, and an
    // assignment keeps the watch open on the host assigned to.
    ReaderHost(const ReaderHost &) {}
    ReaderHost &operator=(const ReaderHost &) { return *this; }
    virtual ~ReaderHost() = default;

    // Albums: list readers add, picture readers read.
    virtual void AddAlbum(const ST_PERLISTRECORD &album) = 0;
    virtual int AlbumCount() const = 0;
    virtual ST_PERLISTRECORD Album(int index) const = 0;

    // One picture of the album at `albumIndex`; `headers` are extra request
    // header lines for downloading it.
    virtual void AddPicture(const QString &url, const QString &description, const QString &headers, int albumIndex) = 0;
    // The same, with what the page said of the picture; hosts that keep no
    // such facts take it as a plain picture.
    virtual void AddMedia(const QString &url, const QString &description, const QString &headers, int albumIndex,
                          const PictureFacts &facts)
    {
        (void)facts;
        AddPicture(url, description, headers, albumIndex);
    }

    virtual int ListStopFlag() const = 0;
    virtual int DownloadStopFlag() const = 0;

    // Fields readers leave for later steps.
    virtual QString OwnerName() const = 0;
    virtual void SetOwnerName(const QString &text) = 0;
    virtual QString SubFolderName() const = 0;
    virtual void SetSubFolderName(const QString &text) = 0;
    virtual QString OwnerId() const = 0;
    virtual void SetOwnerId(const QString &text) = 0;
    virtual QString CurrentAlbum() const = 0;
    virtual void SetCurrentAlbum(const QString &text) = 0;

    // The text of the input box as it stands now.
    virtual QString InputText() const = 0;

    // A message box; returns ANSWER_OK, ANSWER_YES or ANSWER_NO.
    virtual int ShowMessage(const QString &text, const QString &title = QString(), int buttons = BOX_OK) = 0;

    // Opens the login browser at `url` and returns when the user closed it.
    virtual int SendLogin(const QString &url) = 0;

    // Gives the album at `index` the title its own page shows, so that its
    // pictures are saved under that name. Hosts that keep no album list
    // may ignore it.
    virtual void RenameAlbum(int index, const QString &name)
    {
        (void)index;
        (void)name;
    }
    // True when the current site's file names come from the pictures'
    // descriptions (not from serial numbers or addresses).
    virtual bool NamesFromDescriptions() const { return true; }

    // Told when a paged list's page loop has ended, and why; a list that
    // failed or hit the page ceiling part-way is incomplete.
    virtual void PageLoopEnded(const PageLoopResult &result) { (void)result; }

    // The watch open on this host's reads (the innermost), null when none:
    // the reader kit tells it what the pages met. A host runs one read at a
    // time.
    ReadWatch *OpenWatch() const { return watch_; }

private:
    friend class ReadWatch;
    ReadWatch *watch_ = nullptr;
};

using ListReader = void (*)(const QString &owner, ReaderHost &host);
using PictureReader = void (*)(ReaderHost &host, int albumIndex);

} // namespace kestrel
