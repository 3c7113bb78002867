// The about box: the icon, the version line and a line about the program.
#pragma once

#include "app/front_end_setup.h"

#include <QDialog>

namespace kestrel {

// "版本号：13.10.17.01" in the user's language.
QString VersionText();

class CAboutDlg : public QDialog {
    Q_OBJECT
public:
    enum Id { IDC_VERSION = 1014, IDC_ABOUT_LINE = 1015, IDC_OK = 1 };
    explicit CAboutDlg(QWidget *parent = nullptr);
};

} // namespace kestrel
