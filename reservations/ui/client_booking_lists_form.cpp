#include "reservations/ui/client_booking_lists_form.h"

#include "core/base/shared_codes.h"
#include "core/frame/windows_colors.h"
#include "core/settings/workstation_settings.h"
#include "core/texts/captions.h"
#include "core/texts/messages.h"
#include "core/ui/error_boundary.h"
#include "core/ui/form_fonts.h"
#include "core/ui/message_boxes.h"
#include "reservations/kiosk_menu.h"
#include "reservations/kiosk_session.h"
#include "reservations/ui/kiosk_calendar_form.h"
#include "reservations/ui/reservation_kiosk_form.h"

#include <QFrame>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QPushButton>
#include <QTableWidget>
#include <QVBoxLayout>
#include <algorithm>

namespace vd {

namespace {

TfrmCliShedule* s_shedule = nullptr;
TfrmCliStat* s_stat = nullptr;


QString caption(int number, int language) { return language < 0 ? GetCaption(number) : GetCaptionNative(number, language); }

QString message(int number, const QStringList& args, int language) {
    QString text = language < 0 ? QString() : GetMessageTextNative(number, language);
    if (text.isEmpty()) text = GetMessageText(number);
    for (const QString& a : args) text = text.arg(a);
    return text;
}

QString dateText(const QDate& d) { return d.toString(QStringLiteral("dd.MM.yyyy")); }
QString timeText(const QTime& t) { return t.isValid() ? t.toString(QStringLiteral("HH:mm")) : QString(); }

// The member's name on the top panel, in the panel's colour.
QFrame* namePanel(QWidget* owner, const QString& name, QLabel*& label, int background) {
    auto* panel = new QFrame(owner);
    panel->setObjectName(QStringLiteral("Panel1"));
    panel->setStyleSheet(QStringLiteral("QFrame#Panel1 { background: %1; }").arg(cssColor(background)));
    auto* row = new QHBoxLayout(panel);
    label = new QLabel(name, panel);
    label->setObjectName(QStringLiteral("DBText1"));
    QFont f = label->font();
    f.setPointSize(16);
    label->setFont(f);
    row->addWidget(label);
    return panel;
}

QTableWidget* makeGrid(QWidget* owner, const char* name, const QStringList& titles, int background, int header) {
    auto* grid = new QTableWidget(owner);
    grid->setObjectName(QString::fromLatin1(name));
    grid->setColumnCount(int(titles.size()));
    grid->setHorizontalHeaderLabels(titles);
    grid->setSelectionBehavior(QAbstractItemView::SelectRows);
    grid->setSelectionMode(QAbstractItemView::SingleSelection);
    grid->setEditTriggers(QAbstractItemView::NoEditTriggers);
    grid->verticalHeader()->hide();
    grid->verticalHeader()->setDefaultSectionSize(40);
    grid->horizontalHeader()->setStretchLastSection(true);
    grid->setStyleSheet(QStringLiteral("QTableWidget { background: %1; } QHeaderView::section { background: %2; }")
                            .arg(cssColor(background), cssColor(header)));
    return grid;
}

void setCell(QTableWidget* grid, int row, int column, const QString& text) { grid->setItem(row, column, new QTableWidgetItem(text)); }

}  // namespace

// ---- the bookings from today on ---------------------------------------------------------

TfrmCliShedule* TfrmCliShedule::instance() { return s_shedule; }

TfrmCliShedule::TfrmCliShedule(TData& data, KioskSession& session, QWidget* kiosk, std::function<QDateTime()> clock)
    : QDialog(kiosk), data_(data), session_(session), clock_(std::move(clock)) {
    setObjectName(QStringLiteral("frmCliShedule"));
    // Modal to the kiosk alone: the desk's other windows go on.
    setWindowModality(Qt::WindowModal);
    const int lang = session_.memberLanguage;
    const WorkstationSettings& s = ws();
    setStyleSheet(QStringLiteral("QDialog#frmCliShedule { background: %1; }").arg(cssColor(s.PanelColor)));
    setWindowTitle(caption(726, lang));
    auto* root = new QVBoxLayout(this);
    Panel1 = namePanel(this, session_.memberName, DBText1, s.GridHeaderColor);
    root->addWidget(Panel1);
    dxShedule = makeGrid(this, "dxShedule", {caption(172, lang), caption(215, lang), caption(721, lang), caption(86, lang)},
                         s.PanelColor, s.GridHeaderColor);
    root->addWidget(dxShedule, 1);
    auto* buttons = new QHBoxLayout;
    const auto button = [&](QPushButton*& b, const char* name, int number) {
        b = new QPushButton(caption(number, lang), this);
        b->setObjectName(QString::fromLatin1(name));
        b->setMinimumHeight(48);
        b->setAutoDefault(false);
        buttons->addWidget(b);
    };
    button(shbCancel, "shbCancel", 731);
    button(fcSBShift, "fcSBShift", 747);
    buttons->addStretch();
    button(bbClose, "bbClose", 92);
    fcSBShift->setStyleSheet(QStringLiteral("background: %1;").arg(cssColor(s.GridHeaderColor)));
    root->addLayout(buttons);
    setTabOrder(dxShedule, shbCancel);
    setTabOrder(shbCancel, fcSBShift);
    setTabOrder(fcSBShift, bbClose);

    connect(shbCancel, &QPushButton::clicked, this, [this] { shbCancelClick(); });
    connect(fcSBShift, &QPushButton::clicked, this, [this] { fcSBShiftClick(); });
    connect(bbClose, &QPushButton::clicked, this, &QDialog::accept);
    connect(dxShedule, &QTableWidget::currentCellChanged, this, [this] { updateButtons(); });
    ApplyLanguageCharset(this);
    s_shedule = this;
    reload();
    resize(800, 600);
}

TfrmCliShedule::~TfrmCliShedule() {
    if (s_shedule == this) s_shedule = nullptr;
}

const ClientScheduleRow* TfrmCliShedule::currentRow() const {
    const int r = dxShedule->currentRow();
    if (r < 0 || r >= int(rows_.size())) return nullptr;
    return &rows_[size_t(r)];
}

void TfrmCliShedule::reload() {
    const int keep = dxShedule->currentRow();
    guarded([&] { rows_ = LoadClientSchedule(data_, session_.memberNumber, now().date(), session_.memberLanguage); },
            kMsgReadFailed, lcKioskMenu());
    dxShedule->setRowCount(int(rows_.size()));
    for (int i = 0; i < int(rows_.size()); ++i) {
        const ClientScheduleRow& r = rows_[size_t(i)];
        setCell(dxShedule, i, 0, dateText(r.resDate));
        setCell(dxShedule, i, 1, timeText(r.startTime));
        setCell(dxShedule, i, 2, r.resName);
        setCell(dxShedule, i, 3, r.statusStr);
    }
    if (!rows_.empty()) dxShedule->setCurrentCell(std::clamp(keep, 0, int(rows_.size()) - 1), 0);
    updateButtons();
}

void TfrmCliShedule::updateButtons() {
    const ClientScheduleRow* row = currentRow();
    const ClientScheduleButtons b = row ? ClientScheduleButtonStates(*row, now()) : ClientScheduleButtons{};
    shbCancel->setEnabled(b.cancel);
    fcSBShift->setEnabled(b.shift);
}

void TfrmCliShedule::shbCancelClick() {
    const ClientScheduleRow* row = currentRow();
    if (!row) return;
    const int lang = session_.memberLanguage;
    ClientScheduleHooks hooks;
    hooks.askYesNo = [lang](int number, const QStringList& args) { return AskYesNo(message(number, args, lang), false) == 6; };
    hooks.tell = [lang](int number) { AskYesNo(message(number, {}, lang), true); };
    hooks.reloadKioskList = [] {
        if (TfrmClires* kiosk = TfrmClires::instance()) kiosk->ReloadClientList();
    };
    const int lineId = row->id;
    ScheduleCancelOutcome outcome = ScheduleCancelOutcome::Nothing;
    guarded([&] { outcome = CancelClientScheduleLine(data_, session_.memberNumber, lineId, hooks, clock_); }, kMsgActionFailed,
            lcKioskMenu());
    // The list stays as read (the kiosk's own list was reloaded); the cancelled line is no
    // longer offered for a cancel.
    if (outcome == ScheduleCancelOutcome::Cancelled)
        for (ClientScheduleRow& r : rows_)
            if (r.id == lineId) r.status = srCANCELED;
    updateButtons();
}

void TfrmCliShedule::fcSBShiftClick() {
    const ClientScheduleRow* row = currentRow();
    if (!row || !ClientScheduleButtonStates(*row, now()).shift) return;
    const QDateTime at = now();
    const ScheduleMoveStart start = BeginScheduleMove(session_, *row, at.date(), ws().MaxResDays);
    {
        TfrmCalend calendar(data_, session_, start.lastDay, start.markedDay, false, this, at);
        calendar.exec();
    }
    EndScheduleMove(session_);
    if (ws().LogoffAfterReserve) {
        accept();
        return;
    }
    reload();
}

void TfrmCliShedule::keyPressEvent(QKeyEvent* e) {
    if (e->key() == Qt::Key_Escape) {
        bbClose->click();
        return;
    }
    QDialog::keyPressEvent(e);
}

// ---- the history ------------------------------------------------------------------------

TfrmCliStat* TfrmCliStat::instance() { return s_stat; }

TfrmCliStat::TfrmCliStat(TData& data, const KioskSession& session, QWidget* kiosk) : QDialog(kiosk) {
    setObjectName(QStringLiteral("frmCliStat"));
    setWindowModality(Qt::WindowModal);
    const int lang = session.memberLanguage;
    const WorkstationSettings& s = ws();
    setStyleSheet(QStringLiteral("QDialog#frmCliStat { background: %1; }").arg(cssColor(s.CheckinClockColor)));
    setWindowTitle(caption(414, lang));
    auto* root = new QVBoxLayout(this);
    Panel1 = namePanel(this, session.memberName, DBText1, s.PanelColor);
    root->addWidget(Panel1);
    dxStat = makeGrid(this, "dxStat",
                      {caption(172, lang), caption(215, lang), caption(721, lang), caption(725, lang), caption(696, lang),
                       caption(745, lang), caption(86, lang), caption(589, lang)},
                      s.PanelColor, s.GridHeaderColor);
    root->addWidget(dxStat, 1);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    bbClose = new QPushButton(caption(92, lang), this);
    bbClose->setObjectName(QStringLiteral("bbClose"));
    bbClose->setMinimumHeight(48);
    buttons->addWidget(bbClose);
    root->addLayout(buttons);
    setTabOrder(dxStat, bbClose);
    connect(bbClose, &QPushButton::clicked, this, &QDialog::accept);

    guarded([&] { rows_ = LoadClientHistory(data, session.memberNumber, lang); }, kMsgReadFailed, lcKioskMenu());
    dxStat->setRowCount(int(rows_.size()));
    for (int i = 0; i < int(rows_.size()); ++i) {
        const ClientHistoryRow& r = rows_[size_t(i)];
        const QStringList cells{dateText(r.resDate), timeText(r.startTime), r.resName, r.player2name,
                                timeText(r.started), timeText(r.finished), r.statusStr, r.visit};
        for (int c = 0; c < int(cells.size()); ++c) setCell(dxStat, i, c, cells[c]);
    }
    if (!rows_.empty()) dxStat->setCurrentCell(0, 0);
    ApplyLanguageCharset(this);
    s_stat = this;
    resize(900, 600);
}

TfrmCliStat::~TfrmCliStat() {
    if (s_stat == this) s_stat = nullptr;
}

void CloseKioskBookingListScreens() {
    if (TfrmCliShedule* f = TfrmCliShedule::instance()) f->reject();
    if (TfrmCliStat* f = TfrmCliStat::instance()) f->reject();
}

}  // namespace vd
