/*
 * Records what a reader hands over and plays the user's part from a script filled in beforehand.
 * Added albums and pictures go to public vectors that the tests read afterwards, and each addition
 * may raise a stop flag that the reader sees through the flag getters. The thresholds therefore
 * have to be set before the reader runs.
 */
#include "scripted_host.h"

namespace kestrel::test {

QStringList ScriptedHost::MessageTexts() const
{
    QStringList texts;
    for (const AskedMessage &m : messages)
        texts.append(m.text);
    return texts;
}

QStringList ScriptedHost::PictureUrls() const
{
    QStringList urls;
    for (const AddedPicture &p : pictures)
        urls.append(p.url);
    return urls;
}

void ScriptedHost::AddAlbum(const ST_PERLISTRECORD &album)
{
    albums.push_back(album);
    // The index is the album's position here, whatever the caller had set: the first album gets 0.
    albums.back().listIndex = int(albums.size()) - 1;
    if (stopListAfter >= 0 && int(albums.size()) >= stopListAfter)
        listStop_ = LIST_STOP;
}

ST_PERLISTRECORD ScriptedHost::Album(int index) const
{
    return index >= 0 && index < int(albums.size()) ? albums[index] : ST_PERLISTRECORD();
}

void ScriptedHost::AddPicture(const QString &url, const QString &description, const QString &headers, int albumIndex)
{
    pictures.push_back({url, description, headers, albumIndex, {}});
    if (stopPicturesAfter >= 0 && int(pictures.size()) >= stopPicturesAfter)
        downStop_ = pictureStopValue;
}

void ScriptedHost::AddMedia(const QString &url, const QString &description, const QString &headers, int albumIndex,
                            const PictureFacts &facts)
{
    // Going through AddPicture keeps media under the same stop threshold as plain pictures.
    AddPicture(url, description, headers, albumIndex);
    pictures.back().facts = facts;
}

int ScriptedHost::ShowMessage(const QString &text, const QString &title, int buttons)
{
    messages.append({text, title, buttons});
    // Only Yes/No boxes use up a scripted answer.
    if (buttons != BOX_YESNO)
        return ANSWER_OK;
    return answers.isEmpty() ? ANSWER_NO : answers.takeFirst();
}

int ScriptedHost::SendLogin(const QString &url)
{
    logins.append(url);
    if (onLogin)
        onLogin(url);
    return 0;
}

void ScriptedHost::RenameAlbum(int index, const QString &name)
{
    if (index >= 0 && index < int(albums.size()))
        albums[size_t(index)].name = name;
}

} // namespace kestrel::test
