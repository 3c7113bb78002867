// The about box: the icon, the version line and a line about the program.
#pragma once

#include "app/front_end_setup.h"

#include <QDialog>

namespace kestrel {

inline const QString kVersionText = QStringLiteral("版本号：") + kAppVersion;

class CAboutDlg : public QDialog {
    Q_OBJECT
public:
    enum Id { IDC_VERSION = 1014, IDC_ABOUT_LINE = 1015, IDC_OK = 1 };
    explicit CAboutDlg(QWidget *parent = nullptr);
};

} // namespace kestrel
