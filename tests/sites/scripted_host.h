// A reader host for calling one reader alone: it records what the reader
// adds and asks, answers questions from a script, and can raise the stop
// flags after a number of additions. No engine, no window, no threads.
#pragma once

#include "sites/reader_contract.h"

#include <QList>
#include <QString>
#include <QStringList>

#include <functional>
#include <vector>

namespace kestrel::test {

struct AddedPicture {
    QString url;
    QString title;
    QString referer;
    int albumIndex = -1;
    PictureFacts facts; // what the reader told besides (AddMedia)
};

struct AskedMessage {
    QString text;
    QString title;
    int buttons = BOX_OK;
};

class ScriptedHost : public ReaderHost {
public:
    // Albums and pictures the reader added.
    std::vector<ST_PERLISTRECORD> albums;
    std::vector<AddedPicture> pictures;
    // Every message box, and every page the login browser was opened at.
    QList<AskedMessage> messages;
    QStringList logins;

    // Answers to Yes/No questions, in order; No once they run out.
    QList<int> answers;
    // Called when the login browser would open (to set cookies, say).
    std::function<void(const QString &url)> onLogin;
    // Raise the list stop flag once this many albums were added (-1: never),
    // and the download stop flag (to `pictureStopValue`) after this many
    // pictures.
    int stopListAfter = -1;
    int stopPicturesAfter = -1;
    int pictureStopValue = DOWN_STOP;

    QString inputText;
    QString ownerName, subFolderName, ownerId, currentAlbum;
    // How each page loop a reader ran ended, in order.
    std::vector<PageLoopResult> pageLoops;

    // Raises the list stop flag as the user's stop button would.
    void StopList() { listStop_ = LIST_STOP; }

    QStringList MessageTexts() const;
    QStringList PictureUrls() const;

    void AddAlbum(const ST_PERLISTRECORD &album) override;
    int AlbumCount() const override { return int(albums.size()); }
    ST_PERLISTRECORD Album(int index) const override;
    void AddPicture(const QString &url, const QString &description, const QString &headers, int albumIndex) override;
    void AddMedia(const QString &url, const QString &description, const QString &headers, int albumIndex,
                  const PictureFacts &facts) override;
    int ListStopFlag() const override { return listStop_; }
    int DownloadStopFlag() const override { return downStop_; }
    QString OwnerName() const override { return ownerName; }
    void SetOwnerName(const QString &text) override { ownerName = text; }
    QString SubFolderName() const override { return subFolderName; }
    void SetSubFolderName(const QString &text) override { subFolderName = text; }
    QString OwnerId() const override { return ownerId; }
    void SetOwnerId(const QString &text) override { ownerId = text; }
    QString CurrentAlbum() const override { return currentAlbum; }
    void SetCurrentAlbum(const QString &text) override { currentAlbum = text; }
    QString InputText() const override { return inputText; }
    int ShowMessage(const QString &text, const QString &title, int buttons) override;
    int SendLogin(const QString &url) override;
    void RenameAlbum(int index, const QString &name) override;
    void PageLoopEnded(const PageLoopResult &result) override { pageLoops.push_back(result); }

private:
    int listStop_ = LIST_RUNNING;
    int downStop_ = DOWN_RUNNING;
};

} // namespace kestrel::test
