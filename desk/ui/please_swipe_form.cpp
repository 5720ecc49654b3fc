/*
 * Runs a modal prompt that waits for a code from elsewhere in the program: while it exists,
 * g_prompt makes it reachable through current(), and takeCode() ends the wait.
 */
#include "desk/ui/please_swipe_form.h"

#include "core/texts/captions.h"
#include "core/ui/form_fonts.h"

#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

namespace vd {

namespace {
TfrmPleaseSwipe* g_prompt = nullptr;
}  // namespace

TfrmPleaseSwipe::TfrmPleaseSwipe(QWidget* owner) : QDialog(owner, Qt::Dialog | Qt::FramelessWindowHint), OwnerForm(owner) {
    g_prompt = this;
    setObjectName(QStringLiteral("frmPleaseSwipe"));
    setModal(true);
    auto* layout = new QVBoxLayout(this);
    lbSwipe = new QLabel(GetCaption(940), this);
    lbSwipe->setObjectName(QStringLiteral("lbSwipe"));
    lbSwipe->setAlignment(Qt::AlignCenter);
    QFont f = lbSwipe->font();
    f.setPointSize(f.pointSize() + 6);
    lbSwipe->setFont(f);
    bbClose = new QPushButton(GetCaption(92), this);
    bbClose->setObjectName(QStringLiteral("bbClose"));
    layout->addWidget(lbSwipe);
    layout->addWidget(bbClose, 0, Qt::AlignCenter);
    connect(bbClose, &QPushButton::clicked, this, &QDialog::reject);
    ApplyLanguageCharset(this);
}

TfrmPleaseSwipe::~TfrmPleaseSwipe() {
    // The check keeps a prompt from clearing the pointer after a newer one has taken it over.
    if (g_prompt == this) g_prompt = nullptr;
}

TfrmPleaseSwipe* TfrmPleaseSwipe::current() { return g_prompt; }

void TfrmPleaseSwipe::takeCode(qint64 code) {
    Code = code;
    accept();
}

qint64 AskPleaseSwipe(QWidget* owner) {
    TfrmPleaseSwipe prompt(owner);
    prompt.exec();
    // The code is copied out before the local prompt is destroyed. Closing with the button never
    // touches Code, which stays at its initial 0.
    return prompt.Code;
}

}  // namespace vd
