/*
 * Collects the input for a stop period and hands it to SaveStopPeriod as one StopPeriodRequest.
 * The chosen method decides which further fields show: rgPayClick switches the months field and
 * the check-in box, then calls CBCheckinClick, which shows or hides the end date. bbSaveClick
 * applies the same visibility test when it builds the request, so a tick the user can no longer
 * see has no effect. Checks on the input come back as a message number in the result, and the form
 * closes only after a successful save.
 */
#include "memberships/ui/stop_period_form.h"

#include "core/texts/captions.h"
#include "core/texts/messages.h"
#include "core/texts/return_reasons.h"
#include "core/ui/error_boundary.h"
#include "core/ui/form_fonts.h"
#include "core/ui/message_boxes.h"
#include "memberships/memberships_log.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDateEdit>
#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QIntValidator>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

namespace vd {

namespace {
constexpr int kReasonGroup = kCommentGroupStop;
// The position in this list is the number method() returns and the request carries, so the order
// must match the kStop constants; a caption moved here would change which method is saved.
constexpr int kMethodCaptions[5] = {764, 775, 765, 1596, 1701};

QDateEdit* datePicker(QWidget* parent, const char* name, const QDate& day) {
    auto* e = new QDateEdit(day, parent);
    e->setObjectName(QString::fromLatin1(name));
    e->setCalendarPopup(true);
    e->setDisplayFormat(QStringLiteral("dd-MM-yyyy"));
    return e;
}
}  // namespace

TfrmStopPeriod::TfrmStopPeriod(TData& data, int memberNumber, int currentInscription, QWidget* parent, const QDate& today)
    : QDialog(parent), today(today), data_(data), member_(memberNumber), inscription_(currentInscription) {
    setObjectName(QStringLiteral("frmStopPeriod"));
    setWindowTitle(GetCaption(202));
    auto* layout = new QVBoxLayout(this);
    auto* form = new QFormLayout;
    dtpFrom = datePicker(this, "dtpFrom", today);
    dtpUntil = datePicker(this, "dtpUntil", today);
    lbFrom = new QLabel(GetCaption(114), this);
    lbUntil = new QLabel(GetCaption(115), this);
    lbReason = new QLabel(GetCaption(762), this);
    dbComment = new QComboBox(this);
    dbComment->setObjectName(QStringLiteral("dbComment"));
    // Each item carries its reason ID as data, which bbSaveClick reads back. A failed read leaves
    // the list empty and the form still opens.
    guarded([&] {
        for (const ReturnReason& r : readReturnReasons(data_, kReasonGroup)) dbComment->addItem(r.Reason, r.ID);
    }, kMsgReadFailed, lcMemberships());
    // Adding the first item to an empty combo box selects it, so the choice is cleared after
    // filling to make the user pick a reason.
    dbComment->setCurrentIndex(-1);
    for (auto [label, field] : {std::pair<QLabel*, QWidget*>{lbFrom, dtpFrom}, {lbUntil, dtpUntil}, {lbReason, dbComment}}) {
        label->setBuddy(field);
        form->addRow(label, field);
    }
    CBCheckin = new QCheckBox(GetCaption(763), this);
    CBCheckin->setObjectName(QStringLiteral("CBCheckin"));
    form->addRow(CBCheckin);
    layout->addLayout(form);

    rgPay = new QGroupBox(GetCaption(766), this);
    rgPay->setObjectName(QStringLiteral("rgPay"));
    auto* methods = new QVBoxLayout(rgPay);
    for (int i = 0; i < 5; ++i) {
        rbMethod[i] = new QRadioButton(GetCaption(kMethodCaptions[i]), rgPay);
        rbMethod[i]->setObjectName(QStringLiteral("rgPay%1").arg(i));
        methods->addWidget(rbMethod[i]);
        // A change of method toggles two buttons, the old one off and the new one on; reacting to
        // the one going on runs rgPayClick once.
        connect(rbMethod[i], &QRadioButton::toggled, this, [this](bool on) { if (on) rgPayClick(); });
    }
    layout->addWidget(rgPay);
    auto* monthsRow = new QHBoxLayout;
    lbMonths = new QLabel(GetCaption(165), this);
    edMonths = new QLineEdit(this);
    edMonths->setObjectName(QStringLiteral("edMonths"));
    edMonths->setValidator(new QIntValidator(0, 999, edMonths));
    lbMonths->setBuddy(edMonths);
    monthsRow->addWidget(lbMonths);
    monthsRow->addWidget(edMonths);
    layout->addLayout(monthsRow);
    lbMonths->hide();
    edMonths->hide();

    auto* keys = new QHBoxLayout;
    bbSave = new QPushButton(GetCaption(29), this);
    bbSave->setObjectName(QStringLiteral("bbSave"));
    bbSave->setDefault(true);
    AdvToolButton1 = new QPushButton(GetCaption(31), this);
    AdvToolButton1->setObjectName(QStringLiteral("AdvToolButton1"));
    keys->addStretch(1);
    keys->addWidget(bbSave);
    keys->addWidget(AdvToolButton1);
    layout->addLayout(keys);
    connect(bbSave, &QPushButton::clicked, this, &TfrmStopPeriod::bbSaveClick);
    connect(AdvToolButton1, &QPushButton::clicked, this, &QDialog::reject);
    connect(CBCheckin, &QCheckBox::toggled, this, &TfrmStopPeriod::CBCheckinClick);
    ApplyLanguageCharset(this);
}

int TfrmStopPeriod::method() const {
    for (int i = 0; i < 5; ++i)
        if (rbMethod[i]->isChecked()) return i;
    return -1;
}

// The end date disappears while the box is ticked and offered. A tick left on a box that the
// method has hidden does not count, so the end date comes back.
void TfrmStopPeriod::CBCheckinClick() {
    const bool open = CBCheckin->isChecked() && !CBCheckin->isHidden();
    dtpUntil->setVisible(!open);
    lbUntil->setVisible(!open);
}

void TfrmStopPeriod::rgPayClick() {
    const int m = method();
    const bool months = m == kStopXMonths || m == kStopShiftPay;
    lbMonths->setVisible(months);
    edMonths->setVisible(months);
    lbMonths->setText(GetCaption(m == kStopXMonths ? 165 : 199));
    if (months) edMonths->setFocus();
    // The range test relies on the numeric order of the method constants from kStopShift to
    // kStopRecalc.
    CBCheckin->setVisible(m >= kStopShift && m <= kStopRecalc);
    // Must follow the change of visibility above, because it reads whether the box is hidden.
    CBCheckinClick();
}

void TfrmStopPeriod::bbSaveClick() {
    StopPeriodRequest r;
    r.member = member_;
    // With no reason selected the request carries 0, which the focus choice below treats as
    // missing.
    r.reason = dbComment->currentIndex() >= 0 ? dbComment->currentData().toInt() : 0;
    r.method = method();
    r.from = dtpFrom->date();
    r.until = dtpUntil->date();
    r.onCheckin = CBCheckin->isChecked() && !CBCheckin->isHidden();
    // An empty field leaves months as the request was created, so it is not turned into a typed 0.
    if (!edMonths->text().trimmed().isEmpty()) r.months = edMonths->text().trimmed().toInt();
    r.currentInscription = inscription_;
    r.today = today;
    StopPeriodSaveResult result;
    // Settings put on the form go before those read from the data. The read happens inside the
    // guard, so its failure too keeps the form open.
    if (!guarded([&] { result = SaveStopPeriod(data_, r, settings ? *settings : StopPeriodSettingsOf(data_)); }, kMsgSaveFailed,
                 lcMemberships()))
        return;
    if (result.message != 0) {
        // Refused: nothing was written; the form stays open where the input is missing.
        ShowInfoMessage(result.message);
        // One message serves two gaps. Without a reason the focus goes to the reason list; with
        // one chosen, the months are what is missing.
        if (result.message == kMsgStopNoReason) (r.reason <= 0 ? static_cast<QWidget*>(dbComment) : edMonths)->setFocus();
        return;
    }
    // Set only after a save that was not refused, so saved() keeps its initial value in the other
    // cases.
    saved_ = result;
    if (result.notice != 0) {
        MessageBoxPlan plan = planInfoMessage(result.notice);
        // Only this notice gets the number of days filled into its text.
        if (result.notice == kMsgStopShortened) plan.text = plan.text.arg(result.days);
        ShowMessagePlan(plan);
    }
    accept();
}

}  // namespace vd
