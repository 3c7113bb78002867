// An engine on a recording host, with the Qzone stand-in behind it and a
// profile and save folder of its own.
#pragma once

#include "app/kestrel_dlg.h"
#include "qzone_fixtures.h"
#include "recording_host.h"
#include "standin.h"

#include <QDir>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <memory>

namespace kestrel::test {

class EngineTest : public ::testing::Test {
protected:
    void SetUp() override;
    void TearDown() override;

    // Types the owner, fetches the list and waits for the fetch to end.
    void FetchList(const QString &owner);
    // Chooses these albums (list view) and downloads them.
    void Download(const QList<int> &albums);
    QString SaveRoot() const { return saveDir.path() + u'/'; }
    // Files below the save root, relative, sorted.
    QStringList SavedFiles() const;
    int RequestsFor(const std::string &host) const;

    QTemporaryDir profileDir, saveDir;
    QzoneFixtureOptions fixtureOptions;
    std::unique_ptr<StandIn> server;
    RecordingHost host;
    std::unique_ptr<CKestrelDlg> dlg;
};

} // namespace kestrel::test
