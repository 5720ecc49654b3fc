/*
 * Builds a borderless widget around one label, fills it with the first logo file that loads, and
 * centres it on the primary screen. All the work is in the constructor, which does not show the
 * widget.
 */
#include "core/ui/splash.h"

#include <QFile>
#include <QFont>
#include <QGuiApplication>
#include <QLabel>
#include <QPixmap>
#include <QScreen>
#include <QVBoxLayout>

namespace vd {

TfrmSplash::TfrmSplash(const QString& programFolder, QWidget* parent)
    : QWidget(parent, Qt::SplashScreen | Qt::FramelessWindowHint) {
    setObjectName(QStringLiteral("frmSplash"));
    setFixedSize(356, 118);
    setFont(QFont(QStringLiteral("Arial"), 8));
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    ImageLogo = new QLabel(this);
    ImageLogo->setObjectName(QStringLiteral("ImageLogo"));
    ImageLogo->setScaledContents(true);
    layout->addWidget(ImageLogo);
    // The bitmap wins over the PNG, and a file that exists but fails to load falls through to the
    // next name. No separator is added, so programFolder must end in one.
    for (const char* name : {"Images/Logo.bmp", "Images/Logo.png"}) {
        const QString file = programFolder + QLatin1String(name);
        QPixmap logo;
        if (QFile::exists(file) && logo.load(file)) {
            ImageLogo->setPixmap(logo.scaled(size(), Qt::IgnoreAspectRatio, Qt::SmoothTransformation));
            hasLogo_ = true;
            break;
        }
    }
    if (QScreen* screen = QGuiApplication::primaryScreen())
        move(screen->availableGeometry().center() - rect().center());
}

}  // namespace vd
