/*
 * Runs the kiosk's path from a menu button to the day screens: a calendar, then a page of activity
 * groups, then the day grid or the tanning screen, each opened modally from the one before. The
 * Run functions work out the first step and runStep opens the calendar or goes straight to the
 * groups. The choices travel in the KioskSession, which the screens share by reference. Two
 * file-wide pointers name the calendar and the group choice now alive, so that the Close functions
 * can reject them from outside.
 */
#include "reservations/ui/kiosk_calendar_form.h"

#include "core/db/data_module.h"
#include "core/frame/windows_colors.h"
#include "core/settings/workstation_settings.h"
#include "core/texts/captions.h"
#include "core/ui/error_boundary.h"
#include "core/ui/message_boxes.h"
#include "reservations/kiosk_session.h"
#include "reservations/ui/client_booking_lists_form.h"
#include "reservations/ui/kiosk_day_grid_form.h"
#include "reservations/reservation_kiosk.h"
#include "reservations/ui/reservation_kiosk_form.h"
#include "reservations/ui/kiosk_tanning_form.h"

#include <QFrame>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QElapsedTimer>
#include <QKeyEvent>
#include <QLabel>
#include <QLocale>
#include <QPushButton>
#include <QElapsedTimer>
#include <QTimer>
#include <QVBoxLayout>
#include <memory>

namespace vd {

namespace {

// Neither pointer owns its screen: the constructor sets it and the destructor clears it. Besides
// closing, they serve as a test whether a given screen is still the current one after a nested
// modal loop has run.
TfrmCalend* s_calendar = nullptr;
TfrmCliSelAct* s_choice = nullptr;

constexpr int kMsgNotInThisVersion = 501;
constexpr int kCaptionName = 1;
constexpr int kCaptionNumber = 83;
constexpr int kCaptionReservationDate = 720;
constexpr int kCaptionActivity = 721;
constexpr int kCaptionLocation = 722;
constexpr int kCaptionPreviousGroups = 6400;
constexpr int kCaptionMoreGroups = 6401;


QString frameColor(KioskDayFrame f) {
    switch (f) {
    case KioskDayFrame::Blue: return QStringLiteral("#0000FF");
    case KioskDayFrame::Red: return QStringLiteral("#FF0000");
    // White leaves the switch for the shared return below, which also answers for a value outside
    // the three.
    case KioskDayFrame::White: break;
    }
    return QStringLiteral("#FFFFFF");
}

QLabel* panelLabel(QWidget* parent, const QString& name, const QString& text = QString()) {
    auto* l = new QLabel(text, parent);
    l->setObjectName(name);
    l->setAlignment(Qt::AlignCenter);
    l->setAutoFillBackground(true);
    return l;
}

QPushButton* navButton(QWidget* parent, const char* name, const QString& text) {
    auto* b = new QPushButton(text, parent);
    b->setObjectName(QString::fromLatin1(name));
    b->setMinimumSize(120, 60);
    return b;
}

// A hidden button keeps its place, so that the grid keeps its weeks and rows.
void keepPlaceWhenHidden(QWidget* w) {
    // sizePolicy() gives a copy, so the change takes effect only once it is set back on the
    // widget.
    QSizePolicy p = w->sizePolicy();
    p.setRetainSizeWhenHidden(true);
    w->setSizePolicy(p);
}

QString shortDate(const QDate& d) { return QLocale().toString(d, QLocale::ShortFormat); }

}  // namespace

// ---- the calendar -----------------------------------------------------------------------

TfrmCalend::TfrmCalend(TData& data, KioskSession& session, const QDate& lastDay, const QDate& markedDay,
                       bool fromTomorrow, QWidget* parent, const QDateTime& now)
    : QDialog(parent), data_(data), session_(session), now_(now) {
    s_calendar = this;
    setObjectName(QStringLiteral("frmCalend"));
    setWindowFlags(windowFlags() | Qt::FramelessWindowHint);
    setMinimumSize(800, 600);
    // now_ is a fixed moment: the days drawn here and the check in dayClicked use the same today,
    // even when the screen stays open past midnight.
    model_ = LoadKioskCalendar(data_, now_.date(), lastDay, markedDay, fromTomorrow);
    const int lang = session_.memberLanguage;
    const WorkstationSettings& s = ws();
    setStyleSheet(QStringLiteral("QDialog#frmCalend { background: %1; }").arg(cssColor(s.PanelColor)));

    auto* root = new QVBoxLayout(this);
    auto* header = new QHBoxLayout;
    auto* pnMn = panelLabel(this, QStringLiteral("pnMn"), KioskMonthCaption(model_.startDay, lang));
    // Its own text colour: the kiosk's labels are written in the header colour, which would vanish
    // on this panel.
    pnMn->setStyleSheet(QStringLiteral("background: %1; color: white;").arg(cssColor(s.GridHeaderColor)));
    auto* pnMn1 = panelLabel(this, QStringLiteral("pnMn1"), KioskMonthCaption(model_.lastDay, lang));
    pnMn1->setStyleSheet(QStringLiteral("background: %1;").arg(cssColor(s.PanelColor)));
    pnMn1->setVisible(model_.showSecondMonth);
    header->addWidget(pnMn);
    header->addWidget(pnMn1);
    root->addLayout(header);

    auto* grid = new QGridLayout;
    static const char* const kWeekdayPanels[] = {"pnMon", "pnTue", "pnWed", "pnThu", "pnFri", "pnSat", "pnSun"};
    // Weekdays count from 1 for Monday, as in Qt, so weekday 1 stands in column 0. The day buttons
    // below fill seven columns under these captions.
    for (int wd = 1; wd <= 7; ++wd) {
        auto* p = panelLabel(this, QString::fromLatin1(kWeekdayPanels[wd - 1]), KioskWeekdayCaption(wd, lang));
        p->setStyleSheet(QStringLiteral("background: %1; color: %2;").arg(cssColor(s.PanelColor), cssColor(s.CheckinClockColor)));
        grid->addWidget(p, 0, wd - 1);
    }
    const QString dayFont = cssColor(s.CliResCalendarFontColor);
    // Buttons count from 1, in their object names as in the slots, while the vectors count from 0.
    // Row 0 holds the weekday captions, so button 9 lands in row 1 + 8 / 7 = 2, column 8 % 7 = 1.
    for (int i = 1; i <= model_.buttonCount(); ++i) {
        const KioskDayButton& day = model_.buttons[size_t(i - 1)];
        auto* panel = new QFrame(this);
        panel->setObjectName(QStringLiteral("pn%1").arg(i));
        auto* inner = new QVBoxLayout(panel);
        inner->setContentsMargins(4, 4, 4, 4);
        auto* b = new QPushButton(panel);
        b->setObjectName(QStringLiteral("sh%1").arg(i));
        b->setMinimumSize(80, 60);
        inner->addWidget(b);
        grid->addWidget(panel, 1 + (i - 1) / 7, (i - 1) % 7);
        keepPlaceWhenHidden(panel);
        // Stored before the branches below, hidden days included, so that panels_, buttons_ and
        // model_.buttons keep the same index for the same day.
        panels_.push_back(panel);
        buttons_.push_back(b);
        // Hiding the panel keeps its cell in the grid; disabling the button as well takes it out
        // of the tab order built at the end.
        if (day.kind == KioskDayButton::Kind::Hidden) {
            panel->hide();
            b->setEnabled(false);
            continue;
        }
        // A holiday shows its caption instead of the day number and gets no click handler, so
        // dayClicked is not reached from it.
        if (day.kind == KioskDayButton::Kind::Holiday) {
            b->setText(GetCaptionNative(kCaptionHoliday, lang));
            b->setEnabled(false);
            b->setStyleSheet(QStringLiteral("background: #FF0000; color: %1; font-size: 12pt;").arg(dayFont));
        } else {
            b->setText(QString::number(day.date.day()));
            b->setStyleSheet(QStringLiteral("background: %1; color: %2;")
                                 .arg(cssColor(day.nextMonth ? s.GridHeaderColor : s.PanelColor), dayFont));
            connect(b, &QPushButton::clicked, this, [this, i] { dayClicked(i); });
        }
    }
    root->addLayout(grid);

    auto* nav = new QHBoxLayout;
    bbBack = navButton(this, "bbBack", QStringLiteral("<<"));
    bbNext = navButton(this, "bbNext", QStringLiteral(">>"));
    nav->addWidget(bbBack);
    nav->addStretch();
    nav->addWidget(bbNext);
    root->addLayout(nav);
    connect(bbBack, &QPushButton::clicked, this, &QDialog::reject);
    connect(bbNext, &QPushButton::clicked, this, &TfrmCalend::nextClicked);
    bbNext->setEnabled(KioskCalendarNextEnabled(session_));
    // An invalid date stands for no day clicked yet; the frames then depend on the model alone.
    paintFrames(QDate());

    // Tab order: the days in order, then back and next.
    QWidget* previous = nullptr;
    // Disabled days are left out of the chain. If no day is enabled, previous stays null and the
    // chain is just back and next.
    for (QPushButton* b : buttons_) {
        if (!b->isEnabled()) continue;
        if (previous) setTabOrder(previous, b);
        previous = b;
    }
    if (previous) setTabOrder(previous, bbBack);
    setTabOrder(bbBack, bbNext);
}

TfrmCalend::~TfrmCalend() {
    // If another calendar has taken the pointer over meanwhile, clearing it here would put that
    // one out of reach of the Close functions.
    if (s_calendar == this) s_calendar = nullptr;
}

TfrmCalend* TfrmCalend::instance() { return s_calendar; }

QPushButton* TfrmCalend::dayButton(int index) const {
    return index >= 1 && index <= int(buttons_.size()) ? buttons_[size_t(index - 1)] : nullptr;
}

// Repaints the whole month, not just the clicked day, so that the frame of an earlier click goes
// back to its own colour. The selector names the panel, which keeps the rule off the button inside
// it.
void TfrmCalend::paintFrames(const QDate& clicked) {
    for (int i = 1; i <= int(panels_.size()); ++i)
        panels_[size_t(i - 1)]->setStyleSheet(
            QStringLiteral("QFrame#pn%1 { background: %2; }").arg(i).arg(frameColor(model_.frameOf(i, clicked))));
}

void TfrmCalend::dayClicked(int index) {
    // The range is tested before pressable() looks into the vector, since the index counts from 1
    // and may come from outside the buttons' own handlers.
    if (index < 1 || index > model_.buttonCount() || !model_.buttons[size_t(index - 1)].pressable()) return;
    const QDate day = model_.buttons[size_t(index - 1)].date;
    guarded([&] {
        // Has to run before openChoice, which takes its date from session_.ChosenDate and not from
        // the day clicked here. A refused day ends in the message box: its frame is not painted
        // and the calendar stays as it was.
        const KioskDayOutcome out =
            KioskDayChosen(data_, session_, day, now_.date(), ws().TodayNow, ws().ComListNotNowCliRes);
        if (out.refused) {
            // The member's own words, with OK alone; the number stays on the box for the record.
            MessageBoxPlan plan = planAskYesNo(out.message, true, QString(), QString());
            plan.number = kMsgDayInStopPeriod;
            ShowMessagePlan(plan);
            return;
        }
        // Painted first because openChoice returns only after the screens it opens are closed.
        paintFrames(day);
        openChoice();
    }, kMsgActionFailed, lcKioskMenu());
}

// Goes on with the date the session already holds, without putting it through KioskDayChosen
// again. The condition is tested once more because the session is shared and may have changed
// since the button was last enabled.
void TfrmCalend::nextClicked() {
    if (!KioskCalendarNextEnabled(session_)) return;
    guarded([&] { openChoice(); }, kMsgActionFailed, lcKioskMenu());
}

void TfrmCalend::openChoice() {
    // With a common list the constructor itself opens the day grid and returns only when that is
    // closed. Under ComListNotNowCliRes that is the whole step and the choice window is not shown;
    // otherwise it is shown, provided no other choice took s_choice over during construction.
    auto choice = std::make_unique<TfrmCliSelAct>(data_, session_, session_.ChosenDate, this, now_);
    if (!ws().ComListNotNowCliRes && s_choice == choice.get()) choice->exec();
    // Destroyed before the calendar goes on, so that s_choice no longer points at a finished
    // screen.
    choice.reset();
    // The destructor clears s_calendar, so the comparison fails for a calendar that is gone or
    // replaced, and its button is then left alone.
    if (s_calendar == this) bbNext->setEnabled(KioskCalendarNextEnabled(session_));
}

void TfrmCalend::showEvent(QShowEvent* e) {
    bbNext->setEnabled(KioskCalendarNextEnabled(session_));
    QDialog::showEvent(e);
}

void TfrmCalend::changeEvent(QEvent* e) {
    // The screens above work on the same session, so the next button is judged again whenever this
    // window gains or loses activation. bbNext is tested because an event may come before the
    // constructor has made the button.
    if (e->type() == QEvent::ActivationChange && bbNext) bbNext->setEnabled(KioskCalendarNextEnabled(session_));
    QDialog::changeEvent(e);
}

void TfrmCalend::keyPressEvent(QKeyEvent* e) {
    if (e->key() == Qt::Key_Escape) {
        // Escape takes the same road as the back button, so whatever is connected to that button
        // also holds for the key.
        bbBack->click();
        return;
    }
    QDialog::keyPressEvent(e);
}

// ---- the activity choice ----------------------------------------------------------------

TfrmCliSelAct::TfrmCliSelAct(TData& data, KioskSession& session, const QDate& date, QWidget* parent,
                             const QDateTime& now)
    : QDialog(parent), data_(data), session_(session), now_(now) {
    s_choice = this;
    setObjectName(QStringLiteral("frmCliSelAct"));
    setWindowFlags(windowFlags() | Qt::FramelessWindowHint);
    setMinimumSize(1000, 700);
    const WorkstationSettings& s = ws();
    const int lang = session_.memberLanguage;
    model_ = LoadKioskChoice(data_, session_, date, s.ShowMinCardFromStat);
    setStyleSheet(QStringLiteral("QDialog#frmCliSelAct { background: %1; }").arg(cssColor(s.GridHeaderColor)));

    auto* root = new QVBoxLayout(this);
    // The member and the clock.
    auto* head = new QFrame(this);
    head->setObjectName(QStringLiteral("pnHead"));
    head->setStyleSheet(QStringLiteral("QFrame#pnHead { background: %1; }").arg(cssColor(s.GridHeaderColor)));
    auto* hl = new QGridLayout(head);
    hl->addWidget(panelLabel(head, QStringLiteral("lbName"), GetCaptionNative(kCaptionName, lang)), 0, 0);
    hl->addWidget(panelLabel(head, QStringLiteral("DBFullName"), session_.memberName), 1, 0);
    hl->addWidget(panelLabel(head, QStringLiteral("lbNo"), GetCaptionNative(kCaptionNumber, lang)), 0, 1);
    hl->addWidget(panelLabel(head, QStringLiteral("DBIDMethod"), QString::number(session_.idMethod)), 1, 1);
    hl->addWidget(panelLabel(head, QStringLiteral("lbDate"), shortDate(now_.date())), 0, 2);
    auto* lbTime = panelLabel(head, QStringLiteral("lbTime"), QLocale().toString(QTime::currentTime(), QLocale::ShortFormat));
    hl->addWidget(lbTime, 1, 2);
    auto* clock = new QTimer(this);
    // The label is the connection's context and the timer a child of the dialog, so no tick can
    // reach a label already destroyed. The time shown comes from the system clock, while the date
    // beside it comes from now_ and does not move.
    connect(clock, &QTimer::timeout, lbTime,
            [lbTime] { lbTime->setText(QLocale().toString(QTime::currentTime(), QLocale::ShortFormat)); });
    clock->start(1000);
    root->addWidget(head);

    // The day and the chosen group.
    auto* info = new QFrame(this);
    info->setObjectName(QStringLiteral("pnInfo"));
    info->setStyleSheet(QStringLiteral("QFrame#pnInfo { background: %1; } QFrame#pnInfo QLabel { color: %2; }")
                            .arg(cssColor(s.PanelColor), cssColor(s.CheckinClockColor)));
    auto* il = new QGridLayout(info);
    il->addWidget(panelLabel(info, QStringLiteral("lbResDate"), GetCaptionNative(kCaptionReservationDate, lang)), 0, 0);
    il->addWidget(panelLabel(info, QStringLiteral("lbWDay"), KioskWeekdayCaption(date.dayOfWeek(), lang)), 0, 1);
    il->addWidget(panelLabel(info, QStringLiteral("lbRDate"), shortDate(date)), 0, 2);
    il->addWidget(panelLabel(info, QStringLiteral("lbActiv"), GetCaptionNative(kCaptionActivity, lang)), 1, 0);
    // Kept as a member because groupClicked writes the newly chosen group's caption into it.
    lbCliActiv = panelLabel(info, QStringLiteral("lbCliActiv"), model_.chosenCaption);
    il->addWidget(lbCliActiv, 1, 1, 1, 2);
    il->addWidget(panelLabel(info, QStringLiteral("lbLoc"), GetCaptionNative(kCaptionLocation, lang)), 2, 0);
    root->addWidget(info);

    auto* grid = new QGridLayout;
    // One set of buttons serves every page: showPage gives them new captions, and a click passes
    // the place on the page, not the group. There are eight in a row, so button 9 starts the
    // second row at column 0.
    for (int i = 1; i <= kKioskChoicePageButtons; ++i) {
        auto* b = new QPushButton(this);
        b->setObjectName(QStringLiteral("sh%1").arg(i));
        b->setMinimumSize(110, 70);
        keepPlaceWhenHidden(b);
        b->setStyleSheet(QStringLiteral("background: %1; color: %2;").arg(cssColor(s.PanelColor), cssColor(s.CheckinClockColor)));
        connect(b, &QPushButton::clicked, this, [this, i] { groupClicked(i); });
        grid->addWidget(b, (i - 1) / 8, (i - 1) % 8);
        buttons_.push_back(b);
    }
    root->addLayout(grid);

    auto* nav = new QHBoxLayout;
    bbBack = navButton(this, "bbBack", QStringLiteral("<<"));
    bbPrevPage = navButton(this, "bbPrevPage", GetCaptionNative(kCaptionPreviousGroups, lang));
    bbNextPage = navButton(this, "bbNextPage", GetCaptionNative(kCaptionMoreGroups, lang));
    bbNext = navButton(this, "bbNext", QStringLiteral(">>"));
    nav->addWidget(bbBack);
    nav->addStretch();
    nav->addWidget(bbPrevPage);
    nav->addWidget(bbNextPage);
    nav->addStretch();
    nav->addWidget(bbNext);
    root->addLayout(nav);
    connect(bbBack, &QPushButton::clicked, this, &QDialog::reject);
    connect(bbPrevPage, &QPushButton::clicked, this, [this] { showPage(page_ - 1); });
    connect(bbNextPage, &QPushButton::clicked, this, [this] { showPage(page_ + 1); });
    // No screen of the booking path takes the step beyond the activity choice.
    bbNext->setEnabled(session_.KioskStep > kKioskStepActivity);
    connect(bbNext, &QPushButton::clicked, this, [this] { openDayGrid(false); });

    // Hidden group buttons belong to the chain too, as a later page may show them; Qt passes over
    // hidden widgets when tabbing.
    QWidget* previous = nullptr;
    for (QPushButton* b : buttons_) {
        if (previous) setTabOrder(previous, b);
        previous = b;
    }
    setTabOrder(previous, bbPrevPage);
    setTabOrder(bbPrevPage, bbNextPage);
    setTabOrder(bbNextPage, bbBack);
    setTabOrder(bbBack, bbNext);

    // pageOf counts pages from 1 and gives 0 or less when no page has the group: page 3 becomes
    // showPage(2), no page becomes the first. The page must stand before the day grid is opened
    // below, since that call blocks inside this constructor.
    const int chosenPage = model_.pageOf(session_.ChosenGroup);
    showPage(chosenPage > 0 ? chosenPage - 1 : 0);

    // With a common list the choice goes straight on to the list of all groups shown.
    if (s.CommonListOnClies || s.ComListNotNowCliRes) openDayGrid(false);
}

TfrmCliSelAct::~TfrmCliSelAct() {
    if (s_choice == this) s_choice = nullptr;
}

TfrmCliSelAct* TfrmCliSelAct::instance() { return s_choice; }

QPushButton* TfrmCliSelAct::groupButton(int index) const {
    return index >= 1 && index <= int(buttons_.size()) ? buttons_[size_t(index - 1)] : nullptr;
}

// The clamp lets the page buttons ask for page_ - 1 or page_ + 1 without a test of their own; it
// relies on pageCount() being at least 1. On page_ 1 the first button shows
// model_.buttons[kKioskChoicePageButtons].
void TfrmCliSelAct::showPage(int page) {
    page_ = std::clamp(page, 0, model_.pageCount() - 1);
    const size_t first = size_t(page_) * kKioskChoicePageButtons;
    for (int i = 0; i < kKioskChoicePageButtons; ++i) {
        QPushButton* b = buttons_[size_t(i)];
        const size_t at = first + size_t(i);
        const bool used = at < model_.buttons.size();
        b->setText(used ? model_.buttons[at].caption : QString());
        // A group without a caption is hidden like an unused place, but it keeps its position, so
        // the places after it still match the model.
        b->setVisible(used && !b->text().isEmpty());
    }
    const bool paged = model_.pageCount() > 1;
    bbPrevPage->setVisible(paged);
    bbNextPage->setVisible(paged);
    bbPrevPage->setEnabled(page_ > 0);
    bbNextPage->setEnabled(page_ + 1 < model_.pageCount());
}

void TfrmCliSelAct::groupClicked(int index) {
    // Turns the place on the page into the place in the model: on page_ 1, button 3 means
    // kKioskChoicePageButtons + 2. For an index below 1 the unsigned sum is meaningless, which is
    // why the next line tests the index before the sum is used.
    const size_t at = size_t(page_) * kKioskChoicePageButtons + size_t(index - 1);
    if (index < 1 || index > kKioskChoicePageButtons || at >= model_.buttons.size()) return;
    const KioskChoiceButton button = model_.buttons[at];
    guarded([&] {
        const KioskGroupOutcome out = KioskGroupChosen(data_, session_, button, now_);
        // Written before a screen opens, because both calls below block until their screen closes.
        lbCliActiv->setText(button.caption);
        if (out.screen == KioskGroupOutcome::Screen::Tanning)
            openTanning();
        else
            openDayGrid(out.tanning);
    }, kMsgActionFailed, lcKioskMenu());
}

void TfrmCliSelAct::notInThisVersion() {
    MessageBoxPlan plan = planInfoMessage(kMsgNotInThisVersion);
    if (plan.show) {
        const QString own = GetMessageTextNative(kMsgNotInThisVersion, session_.memberLanguage);
        if (!own.isEmpty()) plan.text = own;
    }
    ShowMessagePlan(plan);
}

void TfrmCliSelAct::openDayGrid(bool tanning) {
    std::vector<int> groups;
    // Takes the groups of all pages, not just the page on view, so the grid gets the same list
    // whichever page is open.
    for (const KioskChoiceButton& b : model_.buttons) groups.push_back(b.groupId);
    // The day screen's clock runs on from the moment this screen was given.
    auto since = std::make_shared<QElapsedTimer>();
    // The lambda adds the time run to the given moment: 10:00:00 and 90000 ms make 10:01:30. It
    // holds both by value, and its copies share the one timer through the pointer.
    since->start();
    const QDateTime given = now_;
    auto grid = TfrmCliActRes::CreateWithMode(data_, session_, std::move(groups), this, tanning ? 1 : 0,
                                              [given, since] { return given.addMSecs(since->elapsed()); });
    // The kiosk behind: its list follows a booking, a booking for now is confirmed on it at once,
    // and a log-off after a booking is its own.
    if (TfrmClires* kiosk = TfrmClires::instance()) {
        // Set after the grid is made but before exec(), as the member can book as soon as it runs.
        // Without a kiosk form behind, the hooks stay as CreateWithMode left them.
        grid->kioskHooks.reloadClientList = [kiosk] { kiosk->ReloadClientList(); };
        grid->kioskHooks.confirmAtOnce = [kiosk](int lineId) { kiosk->ConfirmAtOnce(lineId); };
        grid->onLogOff = [kiosk] { kiosk->LogOffMember(); };
        grid->atDesk = kiosk->logic().display().searchVisible;
    }
    grid->exec();
}

void TfrmCliSelAct::openTanning() {
    // The tanning screen's clock runs on from the moment this choice was opened at.
    QElapsedTimer running;
    // Started before the lambda copies it: the copy carries the start point along and goes on
    // measuring from there.
    running.start();
    TfrmCliTanning tanning(data_, session_, this, [from = now_, running] { return from.addMSecs(running.elapsed()); });
    tanning.exec();
}

void TfrmCliSelAct::keyPressEvent(QKeyEvent* e) {
    if (e->key() == Qt::Key_Escape) {
        bbBack->click();
        return;
    }
    QDialog::keyPressEvent(e);
}

// ---- the menu's buttons -----------------------------------------------------------------

namespace {
// A calendar step lives on the stack until it closes. For a choice step, building the object may
// already run the day grid, so exec() follows only if the step wants the window shown and s_choice
// still names this object.
void runStep(TData& data, KioskSession& session, QWidget* kiosk, const KioskMenuStep& step, const QDateTime& now) {
    if (step.screen == KioskMenuStep::Screen::Calendar) {
        TfrmCalend calendar(data, session, step.lastDay, step.markedDay, step.fromTomorrow, kiosk, now);
        calendar.exec();
        return;
    }
    auto choice = std::make_unique<TfrmCliSelAct>(data, session, step.choiceDate, kiosk, now);
    if (step.showChoice && s_choice == choice.get()) choice->exec();
}
}  // namespace

void RunKioskBookButton(TData& data, KioskSession& session, QWidget* kiosk, const QDateTime& now) {
    // The step is worked out inside guarded, so a failure there is handled like one in the
    // screens. The join and now buttons below differ from this one only in the function that gives
    // the step and the settings it takes.
    guarded([&] { runStep(data, session, kiosk, BookButtonState(session, now.date(), ws().MaxResDays), now); },
            kMsgActionFailed, lcKioskMenu());
}

void RunKioskJoinButton(TData& data, KioskSession& session, QWidget* kiosk, const QDateTime& now) {
    guarded([&] { runStep(data, session, kiosk, JoinButtonState(session, now.date()), now); },
            kMsgActionFailed, lcKioskMenu());
}

void RunKioskNowButton(TData& data, KioskSession& session, QWidget* kiosk, const QDateTime& now) {
    guarded([&] {
        runStep(data, session, kiosk,
                NowButtonState(session, now.date(), ws().CommonListOnClies, ws().ComListNotNowCliRes), now);
    }, kMsgActionFailed, lcKioskMenu());
}

// Goes from the innermost screen outwards. reject() merely ends a modal loop; the screens are
// destroyed by the functions that opened them, once their exec() returns. The calendar is left
// open in join mode and in now mode.
void CloseKioskScreens(const KioskSession& session) {
    if (TfrmCliActRes* grid = TfrmCliActRes::instance()) grid->reject();
    if (TfrmCliTanning* tanning = TfrmCliTanning::instance(); tanning && tanning->isVisible()) tanning->reject();
    if (s_choice) s_choice->reject();
    if (!session.JoinMode && !session.NowMode && s_calendar) s_calendar->reject();
}

// Closes the booking list screens first and rejects the calendar whatever the mode, which is why
// it needs no session.
void CloseAllKioskScreens() {
    CloseKioskBookingListScreens();
    if (TfrmCliActRes* grid = TfrmCliActRes::instance()) grid->reject();
    if (TfrmCliTanning* tanning = TfrmCliTanning::instance(); tanning && tanning->isVisible()) tanning->reject();
    if (s_choice) s_choice->reject();
    if (s_calendar) s_calendar->reject();
}

}  // namespace vd
