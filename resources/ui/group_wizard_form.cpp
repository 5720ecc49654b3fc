/*
 * Asks for the settings of a new booking group one page at a time and stores them in one go at the
 * end. row_ holds the starting row; it gives the check boxes their first state and is not changed
 * here, while the answers live in the controls. bbNextClick and bbBackClick ask GroupWizardNext
 * and GroupWizardBack for the page to go to, and showPage sets page_ and the view together. After
 * the last page finish merges the controls into a copy of row_ through answers and saves it;
 * groupId_ is set only when that succeeds.
 */
#include "resources/ui/group_wizard_form.h"

#include "core/texts/captions.h"
#include "core/ui/error_boundary.h"
#include "core/ui/form_fonts.h"
#include "core/ui/message_boxes.h"
#include "core/ui/ui_log.h"
#include "core/users/current_user.h"
#include "platform/url_opener.h"
#include "resources/booking_groups.h"
#include "resources/group_editor.h"

#include <QCheckBox>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QSpinBox>
#include <QStackedWidget>
#include <QTimeEdit>
#include <QVBoxLayout>

namespace vd {

namespace {

constexpr int kCaptionWizardTitle = 6300;
constexpr int kCaptionBack = 3457;
constexpr int kCaptionCancel = 31;
constexpr int kCaptionHelpLink = 1849;
constexpr int kSupportLevel = 7;

QCheckBox* box(QWidget* parent, const char* name, int caption, bool on) {
    auto* b = new QCheckBox(GetCaption(caption), parent);
    b->setObjectName(QString::fromLatin1(name));
    b->setChecked(on);
    return b;
}

// Auto default is off so that bbNext, made the default button by the constructor, is the one Enter
// presses.
QPushButton* button(QWidget* parent, const char* name, int caption) {
    auto* b = new QPushButton(GetCaption(caption), parent);
    b->setObjectName(QString::fromLatin1(name));
    b->setAutoDefault(false);
    return b;
}

}  // namespace

TfrmWzActGroups::TfrmWzActGroups(TData& data, QWidget* owner)
    : QDialog(owner), data_(data), row_(NewBookingGroup(NewGroupOrigin::Wizard)) {
    setObjectName(QStringLiteral("frmWzActGroups"));
    setWindowTitle(GetCaption(kCaptionWizardTitle));
    const auto flag = [this](const char* column) { return row_.value(QString::fromLatin1(column)).toBool(); };

    pcWizard = new QStackedWidget(this);
    pcWizard->setObjectName(QStringLiteral("pcWizard"));
    // One page widget per page number; index 0 stands for no page.
    const auto page = [this](std::initializer_list<QWidget*> fields) {
        auto* w = new QWidget(pcWizard);
        auto* l = new QVBoxLayout(w);
        for (QWidget* f : fields) {
            f->setParent(w);
            l->addWidget(f);
        }
        l->addStretch();
        // The stack numbers its pages in the order added, so the calls below must stay in page
        // order: a page put in between shifts the later ones.
        pcWizard->addWidget(w);
        return w;
    };
    // Takes up index 0, so that page 1 sits at index 1 and showPage can use the page number
    // unchanged.
    page({});

    edName = new QLineEdit(this);
    edName->setObjectName(QStringLiteral("edName"));
    edName->setMaxLength(32);
    auto* lbName = new QLabel(GetCaption(217), this);
    lbName->setBuddy(edName);
    page({lbName, edName});                                                        // 1
    cbSubscrRes = box(this, "cbSubscrRes", 4291, flag("SubscrRes"));
    cbWithoutInscr = box(this, "cbWithoutInscr", 4292, flag("WithoutInscr"));
    page({cbSubscrRes, cbWithoutInscr});                                           // 2
    teTick = new QTimeEdit(this);
    teTick->setObjectName(QStringLiteral("teTick"));
    teTick->setDisplayFormat(QStringLiteral("HH:mm"));
    // 00:00 stands for no time given; answers stores it as null.
    teTick->setTime(QTime(0, 0));
    lbTick = new QLabel(GetCaption(4284), this);
    lbTick->setBuddy(teTick);
    seCancelBefore = new QSpinBox(this);
    seCancelBefore->setObjectName(QStringLiteral("seCancelBefore"));
    // The upper bound of 23 keeps the hour valid for the QTime built in answers.
    seCancelBefore->setRange(0, 23);
    auto* lbCancel = new QLabel(GetCaption(4285), this);
    lbCancel->setBuddy(seCancelBefore);
    page({lbTick, teTick, lbCancel, seCancelBefore});                              // 3
    page({cbTanning = box(this, "cbTanning", 799, flag("Tanning"))});              // 4
    cbClient = box(this, "cbClient", 4286, flag("Client"));
    cbInternet = box(this, "cbInternet", 4287, flag("Internet"));
    page({cbClient, cbInternet});                                                  // 5
    page({cbNow = box(this, "cbNow", 4288, flag("Now"))});                         // 6
    page({cbVertical = box(this, "cbVertical", 4289, flag("Vertical"))});          // 7
    page({cbUseEnd = box(this, "cbUseEnd", 4290, flag("UseEnd"))});                // 8
    page({cbRacket = box(this, "cbRacket", 4293, flag("Racket"))});                // 9
    page({cbExcludeFreeBooking = box(this, "cbExcludeFreeBooking", 4294, flag("ExcludeFreeBooking"))});  // 10
    page({cbUseWithIns = box(this, "cbUseWithIns", 4295, flag("UseWithIns"))});    // 11
    page({cbBlueColor = box(this, "cbBlueColor", 4296, flag("BlueColor"))});       // 12

    mmHelp = new QPlainTextEdit(this);
    mmHelp->setObjectName(QStringLiteral("mmHelp"));
    mmHelp->setReadOnly(true);
    mmHelp->setFocusPolicy(Qt::NoFocus);
    lbHelp = button(this, "lbHelp", kCaptionHelpLink);
    lbPage = new QLabel(this);
    lbPage->setObjectName(QStringLiteral("lbPage"));
    bbBack = button(this, "bbBack", kCaptionBack);
    bbNext = button(this, "bbNext", kCaptionWizardNext);
    bbNext->setDefault(true);
    bbCancel = button(this, "bbCancel", kCaptionCancel);

    auto* middle = new QHBoxLayout;
    middle->addWidget(pcWizard, 1);
    auto* help = new QVBoxLayout;
    help->addWidget(mmHelp, 1);
    help->addWidget(lbHelp);
    middle->addLayout(help, 1);
    auto* buttons = new QHBoxLayout;
    buttons->addWidget(lbPage);
    buttons->addStretch();
    buttons->addWidget(bbBack);
    buttons->addWidget(bbNext);
    buttons->addWidget(bbCancel);
    auto* top = new QVBoxLayout(this);
    top->addLayout(middle, 1);
    top->addLayout(buttons);
    // Tab walks the shown page's fields, then the help link and the buttons.
    QWidget* chain[] = {edName,   cbSubscrRes, cbWithoutInscr, teTick,     seCancelBefore,       cbTanning,
                        cbClient, cbInternet,  cbNow,          cbVertical, cbUseEnd,             cbRacket,
                        cbExcludeFreeBooking,  cbUseWithIns,   cbBlueColor, lbHelp, bbBack, bbNext, bbCancel};
    for (size_t i = 1; i < std::size(chain); ++i) setTabOrder(chain[i - 1], chain[i]);

    // Without events there is no entry without an inscription.
    connect(cbSubscrRes, &QCheckBox::toggled, this, [this](bool on) {
        cbWithoutInscr->setVisible(on);
        if (!on) cbWithoutInscr->setChecked(false);
    });
    connect(lbHelp, &QPushButton::clicked, this, &TfrmWzActGroups::lbHelpClick);
    connect(bbNext, &QPushButton::clicked, this, &TfrmWzActGroups::bbNextClick);
    connect(bbBack, &QPushButton::clicked, this, &TfrmWzActGroups::bbBackClick);
    connect(bbCancel, &QPushButton::clicked, this, &QDialog::reject);

    ApplyLanguageCharset(this);
    // The toggled signal fires only on a change, so the first state has to be set by hand.
    cbWithoutInscr->setVisible(cbSubscrRes->isChecked());
    // Comes after the controls exist, since showPage writes to the help, the page label and the
    // buttons.
    showPage(kGroupWizardFirstPage);
    resize(640, 360);
}

// Brings the view in line with the page and the event answer. On page 3 an event shows only the
// cancel field, as the tick and its label are hidden.
void TfrmWzActGroups::showPage(int page) {
    page_ = page;
    const bool event = cbSubscrRes->isChecked();
    pcWizard->setCurrentIndex(page);
    lbTick->setVisible(!event);
    teTick->setVisible(!event);
    bbBack->setEnabled(page > kGroupWizardFirstPage);
    bbNext->setText(GetCaption(GroupWizardNextCaption(page)));
    QStringList texts;
    // Emptied first, so that a page without a link does not keep that of the page before.
    helpUrl_.clear();
    for (int number : GroupWizardHelpTexts(page, event)) {
        texts << GetHelpText(number);
        const QString url = GetHelpUrl(number).trimmed();
        // The first openable address wins; the texts of later help entries are still joined in.
        if (helpUrl_.isEmpty() && IsOpenableHelpUrl(url)) helpUrl_ = url;
    }
    mmHelp->setPlainText(texts.join(QStringLiteral("\n\n")));
    // Only a web address is ever offered: the desktop opens it, no shell is asked.
    lbHelp->setVisible(!helpUrl_.isEmpty());
    lbPage->setText(QString::number(page));
    lbPage->setVisible(CurrentUser().AccessLevel == kSupportLevel);
    QWidget* current = pcWizard->currentWidget();
    if (QWidget* first = current->nextInFocusChain(); first && current->isAncestorOf(first)) first->setFocus();
}

void TfrmWzActGroups::lbHelpClick() {
    if (IsOpenableHelpUrl(helpUrl_)) OpenWebAddress(QUrl(helpUrl_));
}

// GroupWizardNext gives one of three results: a message number, which keeps the page and puts the
// focus on the field concerned; kGroupWizardFinished, which saves; or the page to show. The
// message is tested first, so the page of a refused move is not used.
void TfrmWzActGroups::bbNextClick() {
    const GroupWizardMove move = GroupWizardNext(page_, edName->text(), teTick->time(), cbSubscrRes->isChecked());
    if (move.message) {
        ShowInfoMessage(move.message);
        (move.focus == GroupField::Tick ? static_cast<QWidget*>(teTick) : edName)->setFocus();
        return;
    }
    if (move.page == kGroupWizardFinished) {
        finish();
        return;
    }
    showPage(move.page);
}

void TfrmWzActGroups::bbBackClick() {
    if (page_ > kGroupWizardFirstPage) showPage(GroupWizardBack(page_, cbSubscrRes->isChecked()));
}

// Starts from a copy of row_, so columns no page asks about keep their starting values. The keys
// must match those of the row, or a second entry would appear beside the old one.
QVariantMap TfrmWzActGroups::answers() const {
    QVariantMap v = row_;
    const bool event = cbSubscrRes->isChecked();
    v.insert(QStringLiteral("Name"), edName->text().trimmed());
    // An event gets no tick, even if one was typed before the answer was changed. Otherwise 00:30
    // is stored as a time and 00:00 as null.
    v.insert(QStringLiteral("Tick"), event || teTick->time() == QTime(0, 0) ? QVariant() : QVariant(teTick->time()));
    // The hours are stored as a time of day: 5 becomes 05:00, and 0 becomes 00:00, not null.
    v.insert(QStringLiteral("Cancelbefore"), QTime(seCancelBefore->value(), 0));
    const std::pair<const char*, QCheckBox*> flags[] = {
        {"SubscrRes", cbSubscrRes}, {"WithoutInscr", cbWithoutInscr}, {"Tanning", cbTanning},
        {"Client", cbClient},       {"Internet", cbInternet},         {"Now", cbNow},
        {"Vertical", cbVertical},   {"UseEnd", cbUseEnd},             {"Racket", cbRacket},
        {"ExcludeFreeBooking", cbExcludeFreeBooking}, {"UseWithIns", cbUseWithIns}, {"BlueColor", cbBlueColor}};
    for (const auto& [column, b] : flags) v.insert(QString::fromLatin1(column), b->isChecked());
    // The toggled handler clears the box only when cbSubscrRes changes; this also covers a
    // starting row with WithoutInscr set but not SubscrRes.
    if (!event) v.insert(QStringLiteral("WithoutInscr"), false);
    return v;
}

// Leaves the wizard open with its answers if guarded reports a failure or the check refuses the
// row, so that next can be pressed again. groupId_ is set before accept, so it is there once the
// dialog has closed.
void TfrmWzActGroups::finish() {
    GroupSaveResult r;
    if (!guarded([&] { r = SaveWizardGroup(data_, answers()); }, kMsgSaveFailed, lcUi())) return;
    if (!r.check.passed()) {
        ShowErrorMessage(r.check.message);
        return;
    }
    groupId_ = r.id;
    accept();
}

}  // namespace vd
