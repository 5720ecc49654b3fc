/*
 * Links one membership type, from one start date, to a list of members. The search fills members_,
 * and lbFound merely shows their numbers; Link works on members_. During the run the callback
 * moves the gauge and lets waiting events through, so a click on bbCancelRun can set cancel_,
 * which the callback hands back as its answer. The type is checked before the user is asked to
 * confirm.
 */
#include "memberships/ui/membership_linking.h"

#include "core/settings/workstation_settings.h"
#include "core/texts/captions.h"
#include "core/ui/form_fonts.h"
#include "core/ui/message_boxes.h"
#include "members/ui/member_search_form.h"
#include "memberships/membership_linking.h"
#include "memberships/membership_store.h"
#include "memberships/ui/type_forms_common.h"

#include <QApplication>
#include <QComboBox>
#include <QDateEdit>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QListWidget>
#include <QProgressBar>
#include <QPushButton>
#include <QVBoxLayout>

namespace vd {

TfrmgroupLinkingMS::TfrmgroupLinkingMS(TData& data, QWidget* owner) : QDialog(owner), data_(data) {
    setObjectName(QStringLiteral("frmgroupLinkingMS"));
    setWindowTitle(GetCaption(1587));
    dblcbType = new QComboBox(this);
    dblcbType->setObjectName(QStringLiteral("dblcbType"));
    // The empty first entry carries 0, so no type is chosen until the user picks one, and
    // bbLinkClick stops on that 0.
    dblcbType->addItem(QString(), 0);
    for (const MembershipTypeRecord& t : readMembershipTypes(data_)) dblcbType->addItem(t.Name, t.ID);
    dtStart = new QDateEdit(QDate::currentDate(), this);
    dtStart->setObjectName(QStringLiteral("dtStart"));
    dtStart->setCalendarPopup(true);
    dtStart->setDisplayFormat(QStringLiteral("dd-MM-yyyy"));
    lbFound = new QListWidget(this);
    lbFound->setObjectName(QStringLiteral("lbFound"));
    Gauge = new QProgressBar(this);
    Gauge->setObjectName(QStringLiteral("Gauge"));
    Gauge->hide();
    auto button = [this](const char* name, const QString& text) {
        auto* b = new QPushButton(text, this);
        b->setObjectName(QString::fromLatin1(name));
        return b;
    };
    bbSearch = button("bbSearch", GetCaption(3451));
    bbLink = button("bbLink", GetCaption(3577));
    bbCancelRun = button("bbCancelRun", GetCaption(31));
    // Hidden until a run starts; bbLinkClick shows it for the length of the run.
    bbCancelRun->hide();
    bbClose = button("bbClose", GetCaption(92));
    auto* form = new QFormLayout;
    form->addRow(GetCaption(397), dblcbType);
    form->addRow(GetCaption(42), dtStart);
    auto* buttons = new QHBoxLayout;
    buttons->addWidget(bbSearch);
    buttons->addStretch();
    buttons->addWidget(bbLink);
    buttons->addWidget(bbCancelRun);
    buttons->addWidget(bbClose);
    auto* lay = new QVBoxLayout(this);
    lay->addLayout(form);
    lay->addWidget(lbFound);
    lay->addWidget(Gauge);
    lay->addLayout(buttons);
    connect(bbSearch, &QPushButton::clicked, this, &TfrmgroupLinkingMS::bbSearchClick);
    connect(bbLink, &QPushButton::clicked, this, &TfrmgroupLinkingMS::bbLinkClick);
    // This sets a flag and stops nothing by itself: the run learns of it from the return value of
    // the progress callback.
    connect(bbCancelRun, &QPushButton::clicked, this, [this] { cancel_ = true; });
    connect(bbClose, &QPushButton::clicked, this, &QDialog::accept);
    ApplyLanguageCharset(this);
}

// Replaces the earlier list, so the members of a previous search are dropped. An empty vector
// empties both the list and members_.
void TfrmgroupLinkingMS::setMembers(const std::vector<int>& members) {
    members_ = members;
    lbFound->clear();
    for (int n : members_) lbFound->addItem(QString::number(n));
}

// Every member the search lists is linked, as the inscription's group linking does.
void TfrmgroupLinkingMS::bbSearchClick() {
    TfrmSearch search(data_, this);
    runTypeDialog(search);
    std::vector<int> numbers;
    // A reference into the search form, which therefore has to stay alive until the numbers are
    // copied.
    const MemberSearchResult& result = search.result();
    numbers.reserve(size_t(result.size()));
    for (int r = 0; r < result.size(); ++r) numbers.push_back(result.number(r));
    setMembers(numbers);
}

void TfrmgroupLinkingMS::bbLinkClick() {
    const int type = dblcbType->currentData().toInt();
    if (type == 0) return;
    // Checked before the confirmation, so the user is not asked about a type that cannot be
    // linked.
    switch (CheckLinkableType(data_, type)) {
    case MembershipLinkCheck::NoSuchType: return;
    case MembershipLinkCheck::NoPaymentChoice: ShowInfoMessage(222); return;
    case MembershipLinkCheck::Ok: break;
    }
    if (ConfirmMessage(354) != mrYes) return;
    // Cleared for each run; otherwise a cancelled run would make the next one report a cancel at
    // its first step.
    cancel_ = false;
    Gauge->setValue(0);
    Gauge->show();
    bbCancelRun->show();
    // The callback processes events, so a second click on Link would otherwise start another run
    // inside this one.
    bbLink->setEnabled(false);
    const MembershipLinkResult r =
        LinkMembershipType(data_, type, dtStart->date(), members_, ws().pointsPurchaseIns, [this](int done, int total) {
            // Adding half the total rounds to the nearest percent: 2 of 3 gives (200 + 1) / 3 =
            // 67. A total of 0 shows 100 and avoids the division.
            Gauge->setValue(total > 0 ? (done * 100 + total / 2) / total : 100);
            QApplication::processEvents();
            return !cancel_;
        });
    Gauge->hide();
    bbCancelRun->hide();
    bbLink->setEnabled(true);
    MessageBoxPlan plan;
    plan.show = true;
    plan.kind = MessageBoxKind::Information;
    plan.text = GetMessageText(3455).arg(r.linked).arg(members_.size());
    ShowMessagePlan(plan);
}

}  // namespace vd
