#include "desk/ui/swipe_forms.h"

#include "core/texts/captions.h"
#include "core/texts/messages.h"
#include "core/ui/form_fonts.h"
#include "core/ui/message_boxes.h"
#include "core/ui/error_boundary.h"
#include "desk/desk_log.h"

#include <QLabel>
#include <QPushButton>
#include <QHBoxLayout>
#include <QVBoxLayout>

namespace vd {

namespace {
TfrmSwipe* g_swipe = nullptr;
TfrmSwipeUser* g_swipeUser = nullptr;
}  // namespace

TfrmSwipeBase::TfrmSwipeBase(TData& data, CodeLinkSession::Person person, int number, bool secondCode, CodeLinkDesk desk,
                             QWidget* owner, const QString& name)
    : QDialog(owner, Qt::Dialog | Qt::FramelessWindowHint), session_(data, person, number, secondCode), desk_(std::move(desk)) {
    setObjectName(name);
    setModal(true);
    setMinimumWidth(380);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(24, 20, 24, 16);
    LbSwipe = new QLabel(GetMessageText(68), this);
    LbSwipe->setObjectName(QStringLiteral("LbSwipe"));
    LbSwipe->setAlignment(Qt::AlignCenter);
    LbSwipe->setWordWrap(true);
    QFont f = LbSwipe->font();
    f.setPointSize(f.pointSize() + 4);
    LbSwipe->setFont(f);
    bbRead = new QPushButton(GetCaption(855), this);
    bbRead->setObjectName(QStringLiteral("bbRead"));
    bbClose = new QPushButton(GetCaption(92), this);
    bbClose->setObjectName(QStringLiteral("bbClose"));
    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(bbRead);
    buttons->addWidget(bbClose);
    buttons->addStretch();
    layout->addWidget(LbSwipe);
    layout->addLayout(buttons);
    connect(bbRead, &QPushButton::clicked, this, &TfrmSwipeBase::bbReadClick);
    connect(bbClose, &QPushButton::clicked, this, &QDialog::reject);
    ApplyLanguageCharset(this);
}

void TfrmSwipeBase::apply(const CodeLinkOutcome& outcome) {
    if (outcome.message) ShowErrorMessage(outcome.message);
    if (outcome.caption) {
        MessageBoxPlan plan = planInfoMessage(0);
        plan.show = true;
        plan.number = 0;
        plan.text = GetCaption(outcome.caption);
        ShowMessagePlan(plan);
    }
    if (outcome.close) accept();
}

void TfrmSwipeBase::LinkCode(std::int64_t code) {
    CodeLinkOutcome out{true, 0, 0};
    if (!guarded([&] { out = session_.linkCode(code); }, kMsgSaveFailed, lcDesk())) out = {true, 0, 0};
    apply(out);
}

void TfrmSwipeBase::LinkCode(const QString& code) {
    CodeLinkOutcome out{true, 0, 0};
    if (!guarded([&] { out = session_.linkCode(code); }, kMsgSaveFailed, lcDesk())) out = {true, 0, 0};
    apply(out);
}

void TfrmSwipeBase::WriteKey() {
    CodeLinkOutcome out;
    if (!guarded([&] { out = session_.keyPresented(desk_.keys); }, kMsgSaveFailed, lcDesk())) out = {true, 0, 0};
    apply(out);
}

void TfrmSwipeBase::ShowWriteStatus(int status) { apply(session_.writeStatus(status)); }

void TfrmSwipeBase::bbReadClick() {
    const std::int64_t read = desk_.readKey ? desk_.readKey() : 0;
    CodeLinkOutcome out;
    if (!guarded([&] { out = session_.readButtonCode(read); }, kMsgSaveFailed, lcDesk())) out = {true, 0, 0};
    apply(out);
}

TfrmSwipe::TfrmSwipe(TData& data, int memberNumber, bool secondCode, CodeLinkDesk desk, QWidget* owner)
    : TfrmSwipeBase(data, CodeLinkSession::Person::Member, memberNumber, secondCode, std::move(desk), owner,
                    QStringLiteral("frmSwipe")) {
    g_swipe = this;
}

TfrmSwipe::~TfrmSwipe() {
    if (g_swipe == this) g_swipe = nullptr;
}

TfrmSwipe* TfrmSwipe::current() { return g_swipe; }

TfrmSwipeUser::TfrmSwipeUser(TData& data, int userNumber, CodeLinkDesk desk, QWidget* owner)
    : TfrmSwipeBase(data, CodeLinkSession::Person::Staff, userNumber, false, std::move(desk), owner,
                    QStringLiteral("frmSwipeUser")) {
    g_swipeUser = this;
}

TfrmSwipeUser::~TfrmSwipeUser() {
    if (g_swipeUser == this) g_swipeUser = nullptr;
}

TfrmSwipeUser* TfrmSwipeUser::current() { return g_swipeUser; }

}  // namespace vd
