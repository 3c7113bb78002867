/*
 * Builds the about box in its constructor: the widgets first, then the nested layouts that place
 * icon, texts and button in one row, then the size and the version text.
 */
#include "gui/about_box.h"

#include <QCoreApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

namespace kestrel {

QString VersionText() { return QCoreApplication::translate("AboutBox", "版本号：%1").arg(kAppVersion); }

CAboutDlg::CAboutDlg(QWidget *parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("100"));
    setWindowTitle(QCoreApplication::translate("AboutBox", "关于"));
    auto *icon = new QLabel(this);
    icon->setPixmap(
        QPixmap(QStringLiteral(":/kestrel/icon128.png")).scaled(48, 48, Qt::KeepAspectRatio, Qt::SmoothTransformation));
    auto *version = new QLabel(this);
    // The numeric id in decimal is the object name, here "1014", so the widget can be looked up by
    // its id.
    version->setObjectName(QString::number(IDC_VERSION));
    auto *line = new QLabel(QCoreApplication::translate("AboutBox", "Kestrel 相册整本下载工具"), this);
    line->setObjectName(QString::number(IDC_ABOUT_LINE));
    auto *ok = new QPushButton(QCoreApplication::translate("AboutBox", "确定"), this);
    ok->setObjectName(QString::number(IDC_OK));
    ok->setDefault(true);
    connect(ok, &QPushButton::clicked, this, &QDialog::accept);

    auto *texts = new QVBoxLayout;
    texts->addWidget(version);
    texts->addWidget(line);
    auto *top = new QHBoxLayout;
    top->addWidget(icon, 0, Qt::AlignTop);
    top->addSpacing(12);
    top->addLayout(texts, 1);
    top->addWidget(ok, 0, Qt::AlignTop);
    auto *layout = new QVBoxLayout(this);
    layout->addLayout(top);
    // Takes the larger value in each direction: a hint of 300 x 120 gives a fixed 340 x 120.
    setFixedSize(sizeHint().expandedTo(QSize(340, 100)));

    version->setText(VersionText()); // set when the box opens
}

} // namespace kestrel
