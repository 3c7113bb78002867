// The two settings dialogs of a site kind: download parameters and file
// names. Each edits the record it is given when the user confirms.
#pragma once

#include "download/settings.h"

#include <QDialog>

class QLineEdit;
class QRadioButton;

namespace kestrel {

class DialogHost;

// The longest naming text the file-name dialog takes.
constexpr int kNamingTextLimit = kMaxNamingText;

class CDlgDownSet : public QDialog {
    Q_OBJECT
public:
    enum Id { IDC_THREADS = 1002, IDC_TIMEOUT = 1003, IDC_MIN_SIZE = 1000, IDC_MAX_SIZE = 1001, IDC_OK = 1023 };

    // `siteName` names the site in the title.
    CDlgDownSet(DownloadSettings &settings, const QString &siteName = QString(), QWidget *parent = nullptr);
    void accept() override;

private:
    DownloadSettings &settings_;
    QLineEdit *threads_, *timeout_, *minSize_, *maxSize_;
};

class CDlgSaveSet : public QDialog {
    Q_OBJECT
public:
    enum Id {
        IDC_NAME_PREFIX = 1000,
        IDC_NAME_SUFFIX = 1001,
        IDC_FROM_DESCRIPTION = 1016,
        IDC_FROM_NUMBER = 1017,
        IDC_FROM_ADDRESS = 1018,
        IDC_REPLACE_FROM = 1021,
        IDC_REPLACE_TO = 1022,
        IDC_FOLDER_PREFIX = 1002,
        IDC_FOLDER_SUFFIX = 1003,
        IDC_FOLDER_ALBUM = 1019,
        IDC_FOLDER_NONE = 1020,
        IDC_HELP_LINK = 1010,
        IDC_OK = 1023
    };

    CDlgSaveSet(NamingRules &rules, const QString &siteName = QString(), QWidget *parent = nullptr);
    void accept() override;

signals:
    // The link "前后缀说明" was followed: the naming rules' help is wanted.
    void HelpAsked();

private:
    NamingRules &rules_;
    QLineEdit *namePrefix_, *nameSuffix_, *replaceFrom_, *replaceTo_, *folderPrefix_, *folderSuffix_;
    QRadioButton *nameSource_[3];
    QRadioButton *folderSource_[2];
};

} // namespace kestrel
