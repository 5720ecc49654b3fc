/*
 * Builds the about dialog whole in its constructor: a picture label, a centred version line and a
 * close button, stacked from top to bottom. The version line comes from AboutVersionText, and the
 * picture is filled in last from the folder the caller passes.
 */
#include "online/ui/about_form.h"

#include "core/base/program_version.h"
#include "core/texts/captions.h"
#include "core/ui/form_fonts.h"
#include "core/ui/login_form.h"

#include <QFile>
#include <QHBoxLayout>
#include <QLabel>
#include <QPixmap>
#include <QPushButton>
#include <QVBoxLayout>

namespace vd {

namespace {
constexpr int kCapClose = 92;
}  // namespace

QString AboutVersionText() {
    return QLatin1String(kProgramName) + QLatin1Char(' ') + ProgramVersionText() + QStringLiteral(" build ") +
           QLatin1String(kBuildNumber);
}

TfrmAbout::TfrmAbout(const QString& programFolder, QWidget* parent) : QDialog(parent) {
    setObjectName(QStringLiteral("frmAbout"));
    setWindowTitle(QLatin1String(kProgramName));
    auto* root = new QVBoxLayout(this);
    imLogo = new QLabel(this);
    imLogo->setObjectName(QStringLiteral("imLogo"));
    imLogo->setAlignment(Qt::AlignCenter);
    root->addWidget(imLogo);
    lbVersion = new QLabel(AboutVersionText(), this);
    lbVersion->setObjectName(QStringLiteral("lbVersion"));
    lbVersion->setAlignment(Qt::AlignCenter);
    root->addWidget(lbVersion);
    bbClose = new QPushButton(GetCaption(kCapClose), this);
    bbClose->setObjectName(QStringLiteral("bbClose"));
    // As the default button it answers Enter, so the dialog closes from the keyboard as well.
    bbClose->setDefault(true);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch(1);
    buttons->addWidget(bbClose);
    root->addLayout(buttons);
    connect(bbClose, &QPushButton::clicked, this, &QDialog::accept);

    // The club's logo, its background left out; without the file the picture stays empty.
    const QString logo = programFolder + QStringLiteral("Images/Logo.bmp");
    QPixmap picture;
    // A missing file is skipped before any load, and a file that cannot be decoded makes load()
    // return false; either way the label simply has no pixmap.
    if (QFile::exists(logo) && picture.load(logo)) {
        // The heuristic mask takes the colour of a corner as background and eats inward from the
        // edges, so patches of that colour enclosed by the drawing stay visible.
        picture.setMask(picture.createHeuristicMask());
        imLogo->setPixmap(picture);
    }
    ApplyLanguageCharset(this);
}

}  // namespace vd
