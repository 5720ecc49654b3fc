/*
 * Gives a whole set of members an inscription of one type from one start date. A search fills
 * found_ and makes the link button visible; linking then checks the chosen type, asks for
 * confirmation and runs through found_ with the save function handed in by the caller. While it
 * runs, a progress window receives each step and the buttons are disabled. Afterwards the counts
 * in the result are turned into messages for refusals, a failure or a cancel, and a closing tally.
 */
#include "memberships/ui/group_linking_form.h"

#include "core/db/data_module.h"
#include "core/texts/captions.h"
#include "core/ui/error_boundary.h"
#include "core/ui/form_fonts.h"
#include "core/ui/message_boxes.h"
#include "members/ui/member_search_form.h"
#include "memberships/inscription_types.h"
#include "memberships/ui/mass_change_progress.h"
#include "memberships/ui/type_forms_common.h"

#include <QComboBox>
#include <QDateEdit>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLoggingCategory>
#include <QPushButton>
#include <QStringList>

namespace vd {

namespace {

Q_LOGGING_CATEGORY(lcGroupLinkingForm, "veldesk.memberships.grouplinking.ui")

constexpr int kCapForm = 1587, kCapType = 41, kCapStart = 42, kCapSearch = 1020, kCapLink = 3577, kCapClose = 92,
              kCapFound = 3573, kCapRunning = 3576;
constexpr int kMsgNotInThisVersion = 501;

// Each arg() call fills the lowest numbered marker left, so the arguments must come in marker
// order: "%1 of %2" with 3 and 10 gives "3 of 10". The plan is taken by value, so the caller's
// text is not changed.
void tell(MessageBoxPlan plan, const QStringList& args) {
    for (const QString& a : args) plan.text = plan.text.arg(a);
    ShowMessagePlan(plan);
}

}  // namespace

TfrmgroupLinking::TfrmgroupLinking(TData& data, GroupInscriptionSave save, QWidget* owner)
    : QDialog(owner), data_(data), save_(std::move(save)) {
    setObjectName(QStringLiteral("frmgroupLinking"));
    setWindowTitle(GetCaption(kCapForm));
    lbType = new QLabel(GetCaption(kCapType), this);
    lbType->setObjectName(QStringLiteral("lbType"));
    DBLCBInsTypes = new QComboBox(this);
    DBLCBInsTypes->setObjectName(QStringLiteral("DBLCBInsTypes"));
    DBLCBInsTypes->setMinimumWidth(260);
    lbType->setBuddy(DBLCBInsTypes);
    lbStart = new QLabel(GetCaption(kCapStart), this);
    lbStart->setObjectName(QStringLiteral("lbStart"));
    DTP = new QDateEdit(QDate::currentDate(), this);
    DTP->setObjectName(QStringLiteral("DTP"));
    DTP->setCalendarPopup(true);
    lbStart->setBuddy(DTP);
    sbSearch = new QPushButton(GetCaption(kCapSearch), this);
    sbSearch->setObjectName(QStringLiteral("sbSearch"));
    lbFound = new QLabel(this);
    lbFound->setObjectName(QStringLiteral("lbFound"));
    btLink = new QPushButton(GetCaption(kCapLink), this);
    btLink->setObjectName(QStringLiteral("btLink"));
    // Hidden until setFoundMembers() runs, so linking cannot be started before a search.
    btLink->setVisible(false);
    bbClose = new QPushButton(GetCaption(kCapClose), this);
    bbClose->setObjectName(QStringLiteral("bbClose"));

    auto* grid = new QGridLayout(this);
    grid->addWidget(lbType, 0, 0);
    grid->addWidget(DBLCBInsTypes, 0, 1, 1, 2);
    grid->addWidget(lbStart, 1, 0);
    grid->addWidget(DTP, 1, 1);
    grid->addWidget(sbSearch, 2, 0);
    grid->addWidget(lbFound, 2, 1, 1, 2);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch(1);
    buttons->addWidget(btLink);
    buttons->addWidget(bbClose);
    grid->addLayout(buttons, 3, 0, 1, 3);
    grid->setColumnStretch(2, 1);
    setTabOrder(DBLCBInsTypes, DTP);
    setTabOrder(DTP, sbSearch);
    setTabOrder(sbSearch, btLink);
    setTabOrder(btLink, bbClose);

    connect(sbSearch, &QPushButton::clicked, this, &TfrmgroupLinking::sbSearchClick);
    connect(btLink, &QPushButton::clicked, this, &TfrmgroupLinking::btLinkClick);
    connect(bbClose, &QPushButton::clicked, this, &QDialog::reject);

    // The blank first entry carries 0, so chosenType() gives 0 until the user picks a type. It is
    // also the only entry left when the list cannot be read.
    DBLCBInsTypes->addItem(QString(), 0);
    guarded(
        [&] {
            for (const InscrTypeListRow& t : listInscriptionTypes(data_, InscrTypeListFilter{}))
                DBLCBInsTypes->addItem(t.Name, t.ID);
        },
        kMsgReadFailed, lcGroupLinkingForm());
    ApplyLanguageCharset(this);
}

int TfrmgroupLinking::chosenType() const { return DBLCBInsTypes->currentData().toInt(); }

// Replaces the earlier list completely. The button appears even when the new list is empty; the
// label then shows 0 found.
void TfrmgroupLinking::setFoundMembers(std::vector<int> numbers) {
    found_ = std::move(numbers);
    lbFound->setText(GetCaption(kCapFound).arg(found_.size()));
    btLink->setVisible(true);
}

// Copies the member numbers out of the result, because the search dialog that holds it is
// destroyed at the end of this method.
void TfrmgroupLinking::sbSearchClick() {
    TfrmSearch search(data_, this);
    runTypeDialog(search);
    std::vector<int> numbers;
    const MemberSearchResult& result = search.result();
    numbers.reserve(size_t(result.size()));
    for (int r = 0; r < result.size(); ++r) numbers.push_back(result.number(r));
    setFoundMembers(std::move(numbers));
}

void TfrmgroupLinking::btLinkClick() {
    const int type = chosenType();
    // Read once and used for both the type check and the run, so the two cannot disagree.
    const bool multiClub = data_.ClubsTablesPresent;
    GroupLinkTypeCheck check = GroupLinkTypeCheck::NoType;
    if (!guarded([&] { check = checkGroupLinkType(data_, type, multiClub); }, kMsgReadFailed, lcGroupLinkingForm()))
        return;
    if (check == GroupLinkTypeCheck::PaidInCash) {
        ShowInfoMessage(kMsgGroupLinkCash);
        return;
    }
    // The remaining outcomes, such as no type chosen, end here without a message.
    if (check != GroupLinkTypeCheck::Linkable) return;
    if (!save_) {
        ShowInfoMessage(kMsgNotInThisVersion);
        return;
    }
    if (ConfirmMessage(kMsgGroupLinkConfirm) != 6) return;

    // found_ is in use during the run. With the buttons off, a click cannot start a second run or
    // let a new search replace the list.
    for (QPushButton* b : {sbSearch, btLink, bbClose}) b->setEnabled(false);
    GroupLinkResult result;
    const bool ran = guarded(
        [&] {
            RunProgress progress(this, GetCaption(kCapRunning), int(found_.size()));
            // The callback's return value comes from the progress window, which can stop the run
            // between two members.
            result = runGroupLinking(data_, found_, type, DTP->date(), save_, multiClub,
                                     [&](int done, int total) { return progress.step(done, total); });
        },
        kMsgSaveFailed, lcGroupLinkingForm());
    // Done before ran is tested, so the buttons come back after a failed run as well.
    for (QPushButton* b : {sbSearch, btLink, bbClose}) b->setEnabled(true);
    if (!ran) return;

    if (!result.refused.empty()) {
        QStringList who;
        // A refusal with a reason reads "1204 (reason)", one without it just "1204".
        for (const auto& [number, error] : result.refused)
            who << (error.isEmpty() ? QString::number(number) : QStringLiteral("%1 (%2)").arg(number).arg(error));
        tell(planInfoMessage(kMsgGroupLinkRefused), {who.join(QStringLiteral(", "))});
    }
    if (result.failed) {
        if (result.connectionLost) ShowErrorMessage(kMsgConnectionLost);
        // Each member dealt with is in exactly one of the four counts, so their sum is the index
        // of the member the run stopped at. With 3 linked, 1 gone, 0 linked already and 1 refused
        // it is 5, the sixth member. The range test leaves the number blank when the sum lies past
        // the end of the list.
        const int at = result.linked + result.gone + result.alreadyLinked + int(result.refused.size());
        const QString member = at < int(found_.size()) ? QString::number(found_[size_t(at)]) : QString();
        tell(planErrorMessage(kMsgGroupLinkFailed), {member, result.error});
    } else if (result.cancelled) {
        tell(planInfoMessage(kMsgGroupLinkCancelled),
             {QString::number(result.linked + result.gone + result.alreadyLinked + int(result.refused.size())),
              QString::number(result.found)});
    }
    // The tally also follows a cancelled or failed run, so the user sees what was done up to that
    // point.
    tell(planInfoMessage(kMsgGroupLinkDone),
         {QString::number(result.linked), QString::number(result.gone), QString::number(result.alreadyLinked)});
}

}  // namespace vd
