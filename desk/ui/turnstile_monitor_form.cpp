/*
 * Shows the passes of each watched turnstile in a window of its own, and holds the dialog that
 * picks which ones are watched. A window's timer reads the passes into passes_ and rebuilds the
 * grid in the same order, so showSelected can use the grid row as an index for the name and photo.
 * The place is read in the constructor and saved once, on close or destruction. The launcher opens
 * windows from the stored rows; the set-up dialog edits those rows and leaves open windows as they
 * are.
 */
#include "desk/ui/turnstile_monitor_form.h"

#include "core/settings/workstation_settings.h"
#include "core/texts/captions.h"
#include "core/ui/error_boundary.h"
#include "core/ui/message_boxes.h"
#include "core/ui/window_steps.h"
#include "desk/desk_log.h"
#include "members/member_photo.h"

#include <QApplication>
#include <QCheckBox>
#include <QCloseEvent>
#include <QDate>
#include <QFile>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QListWidget>
#include <QPixmap>
#include <QPushButton>
#include <QTableWidget>
#include <QTimer>
#include <QVBoxLayout>
#include <algorithm>

namespace vd {

namespace {
// Zero-based position of the due value in the header list and in the cells TimerTimer builds. Both
// lists hold seven entries in the same order, so moving a column means changing both, and this
// index if the due column shifts.
constexpr int kDueColumn = 4;
constexpr int kMessageNoMonitors = 6320;
}

// The constructor is private, so monitors are created here, on the heap, as WA_DeleteOnClose
// needs. The window deletes itself after closing; callers must not delete it or keep the pointer
// beyond that.
TfrmTurngate* TfrmTurngate::CreateForTurngate(TData& data, int turngate, OpenTurnstile open) {
    return new TfrmTurngate(data, turngate, std::move(open));
}

TfrmTurngate::TfrmTurngate(TData& data, int turngate, OpenTurnstile open)
    : QWidget(nullptr, Qt::Window), data_(data), FTurngate(turngate), open_(std::move(open)) {
    // A window of its own, with its own taskbar button: it stays up while the main window is
    // minimised.
    setObjectName(QStringLiteral("frmTurngate"));
    setAttribute(Qt::WA_DeleteOnClose);
    dxdbVis = new QTableWidget(0, 7, this);
    dxdbVis->setObjectName(QStringLiteral("dxdbVis"));
    dxdbVis->setHorizontalHeaderLabels(
        {GetCaption(215), GetCaption(86), GetCaption(83), GetCaption(378), GetCaption(44), GetCaption(284), GetCaption(762)});
    dxdbVis->setEditTriggers(QAbstractItemView::NoEditTriggers);
    dxdbVis->setSelectionBehavior(QAbstractItemView::SelectRows);
    dxdbVis->setSelectionMode(QAbstractItemView::SingleSelection);
    dxdbVis->verticalHeader()->hide();
    // The column is still filled when hidden. The setting is read once, so a change shows in
    // monitors opened afterwards.
    dxdbVis->setColumnHidden(kDueColumn, !ws().ShowDueOnC);
    DBText1 = new QLabel(this);
    DBText1->setObjectName(QStringLiteral("DBText1"));
    DBText2 = new QLabel(this);
    DBText2->setObjectName(QStringLiteral("DBText2"));
    fcImPhoto = new QLabel(this);
    fcImPhoto->setObjectName(QStringLiteral("fcImPhoto"));
    fcImPhoto->setFixedSize(120, 150);
    fcImPhoto->setScaledContents(true);
    fcImPhoto->hide();
    bbDoor = new QPushButton(GetCaption(403), this);
    bbDoor->setObjectName(QStringLiteral("bbDoor"));
    cbBlock = new QCheckBox(GetCaption(495), this);
    cbBlock->setObjectName(QStringLiteral("cbBlock"));
    Timer = new QTimer(this);
    Timer->setObjectName(QStringLiteral("Timer"));
    Timer->setInterval(3000);

    auto* who = new QVBoxLayout;
    who->addWidget(DBText1);
    who->addWidget(DBText2);
    who->addWidget(bbDoor);
    who->addWidget(cbBlock);
    who->addStretch();
    auto* top = new QHBoxLayout;
    top->addWidget(fcImPhoto);
    top->addLayout(who);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(top);
    layout->addWidget(dxdbVis, 1);

    std::optional<CheckinScreen> row;
    guarded([&] { row = FindCheckinScreen(data_, ws().ComputerNumber, FTurngate); }, kMsgReadFailed, lcDesk());
    // Without a stored row, or after a failed read, the window keeps the place Qt gives it.
    if (row) setGeometry(row->place);
    // The reservation console shares this window and its CheckinScreens row with the turnstiles,
    // but it gets a fixed title and no button to open a door.
    if (FTurngate == kReservationConsole) {
        setWindowTitle(GetCaption(954));
        bbDoor->hide();
    } else {
        QString name;
        guarded([&] { name = MonitorCaption(data_, FTurngate); }, kMsgReadFailed, lcDesk());
        setWindowTitle(name);
    }
    connect(bbDoor, &QPushButton::clicked, this, [this] {
        // open_ may be empty, and calling an empty std::function throws; the click then does
        // nothing.
        if (open_) open_(FTurngate);
    });
    connect(dxdbVis, &QTableWidget::currentCellChanged, this, [this] { showSelected(); });
    connect(Timer, &QTimer::timeout, this, &TfrmTurngate::TimerTimer);
    // The first fill runs at once, otherwise the window would stay empty until the first tick, 3
    // seconds later.
    TimerTimer();
    Timer->start();
}

// Covers a window destroyed without having been closed. After a normal close placeSaved_ is
// already set and this does nothing.
TfrmTurngate::~TfrmTurngate() { savePlace(); }

void TfrmTurngate::TimerTimer() {
    if (cbBlock->isChecked()) return;  // frozen: the selection and the photo stay
    // Read into a local first, so that passes_ and the grid change together or not at all;
    // showSelected relies on the two matching.
    std::vector<MonitorPass> passes;
    // A failed read leaves the list as it was; the next tick tries again.
    try {
        passes = MonitorPasses(data_, FTurngate);
    } catch (const std::exception& e) {
        // Only the log is written: a message box here could return every 3 seconds for as long as
        // the reads fail.
        qCWarning(lcDesk) << "turnstile monitor" << FTurngate << ":" << e.what();
        return;
    }
    passes_ = std::move(passes);
    // Rebuilding the grid moves its current cell, and each move would run showSelected and load a
    // photo. With the signals blocked it runs just once, by the direct call at the end.
    const QSignalBlocker quiet(dxdbVis);
    dxdbVis->setRowCount(int(passes_.size()));
    for (int r = 0; r < int(passes_.size()); ++r) {
        const MonitorPass& p = passes_[size_t(r)];
        const QStringList cells{p.visTime.toString(QStringLiteral("HH:mm:ss")), p.status, QString::number(p.cliIdMethod), p.cliName,
                                p.due ? p.due->toString() : QString(), p.birthdate, p.reason};
        for (int c = 0; c < int(cells.size()); ++c) {
            auto* item = new QTableWidgetItem(cells[c]);
            if (c == kDueColumn) item->setForeground(Qt::red);
            // setItem hands the item to the grid, which deletes the one it replaces.
            dxdbVis->setItem(r, c, item);
        }
    }
    // Each successful refresh goes back to the first row, so a pass picked by hand stays selected
    // only until then, unless cbBlock is checked.
    if (!passes_.empty()) dxdbVis->setCurrentCell(0, 0);
    showSelected();
}

// Runs when the user changes the current cell and at the end of each refresh. An empty list has
// current row -1, which clears the texts and hides the photo.
void TfrmTurngate::showSelected() {
    const int r = dxdbVis->currentRow();
    if (r < 0 || r >= int(passes_.size())) {
        DBText1->clear();
        DBText2->clear();
        fcImPhoto->hide();
        return;
    }
    const MonitorPass& p = passes_[size_t(r)];
    DBText1->setText(QString::number(p.cliIdMethod));
    DBText2->setText(p.cliName);
    // A pass with no positive clientId gets no photo lookup. An empty path and a file that will
    // not load end the same way, with the label cleared and hidden, so the previous person's photo
    // never stands beside another name.
    const QString file = p.clientId > 0 ? MemberPhotoFile(data_, p.clientId) : QString();
    QPixmap photo;
    if (!file.isEmpty() && photo.load(file)) {
        fcImPhoto->setPixmap(photo);
        fcImPhoto->show();
    } else {
        fcImPhoto->clear();
        fcImPhoto->hide();
    }
}

void TfrmTurngate::savePlace() {
    if (placeSaved_) return;
    // Set before the write, so a save that fails in closeEvent is not tried again by the
    // destructor. geometry() leaves out the window frame, just as setGeometry in the constructor
    // does, so the window does not creep from one opening to the next.
    placeSaved_ = true;
    // A monitor whose row was deleted meanwhile saves nothing.
    guarded([&] { SaveCheckinScreenPlace(data_, ws().ComputerNumber, FTurngate, geometry()); }, kMsgSaveFailed, lcDesk());
}

void TfrmTurngate::closeEvent(QCloseEvent* event) {
    savePlace();
    QWidget::closeEvent(event);
}

bool TfrmTurngate::event(QEvent* e) {
    if (e->type() == QEvent::WindowActivate) {
        // The desk and the planners step aside for the monitor.
        raise();
        minimiseShownWindows({QLatin1String(kManualDeskWindow), QLatin1String(kPlannerWindow), QLatin1String(kCourtGridWindow)});
    }
    // Every event still goes on to QWidget, which does the normal handling and also dispatches
    // closeEvent; swallowing events here would stop the place from being saved on close.
    return QWidget::event(e);
}

// The result is empty in three cases: monitors are already open, the read failed, or this
// workstation has no rows. The returned windows are not the caller's to delete.
std::vector<TfrmTurngate*> OpenTurnstileMonitors(TData& data, const OpenTurnstile& open) {
    std::vector<TfrmTurngate*> opened;
    for (QWidget* w : QApplication::topLevelWidgets())
        if (qobject_cast<TfrmTurngate*>(w)) return opened;  // the monitors are open already
    std::vector<CheckinScreen> screens;
    // A failed read leaves before the empty check, so staff are not told that no monitors are set
    // up when the rows merely could not be read.
    if (!guarded([&] { screens = CheckinScreensOf(data, ws().ComputerNumber); }, kMsgReadFailed, lcDesk())) return opened;
    // Staff are told why nothing opens, and where the monitors are set up.
    if (screens.empty()) ShowInfoMessage(kMessageNoMonitors);
    for (const CheckinScreen& s : screens) {
        TfrmTurngate* monitor = TfrmTurngate::CreateForTurngate(data, s.turngate, open);
        monitor->show();
        opened.push_back(monitor);
    }
    return opened;
}

// topLevelWidgets returns a list of its own, and WA_DeleteOnClose defers the deletion to the event
// loop, so closing windows inside the loop does not upset the iteration.
void CloseTurnstileMonitors() {
    for (QWidget* w : QApplication::topLevelWidgets())
        if (auto* monitor = qobject_cast<TfrmTurngate*>(w)) monitor->close();
}

// ------------------------------------------------------------------------------------------------

TFrmTgSetup::TFrmTgSetup(TData& data, QWidget* parent) : QDialog(parent), data_(data), compId_(ws().ComputerNumber) {
    setObjectName(QStringLiteral("FrmTgSetup"));
    setWindowTitle(GetCaption(1340));
    DBGrid2 = new QListWidget(this);
    DBGrid2->setObjectName(QStringLiteral("DBGrid2"));
    DBGrid1 = new QListWidget(this);
    DBGrid1->setObjectName(QStringLiteral("DBGrid1"));
    btShow = new QPushButton(QStringLiteral("<---"), this);
    btShow->setObjectName(QStringLiteral("btShow"));
    btDel = new QPushButton(QStringLiteral("--->"), this);
    btDel->setObjectName(QStringLiteral("btDel"));
    cbResConsole = new QCheckBox(GetCaption(954), this);
    cbResConsole->setObjectName(QStringLiteral("cbResConsole"));
    bbClose = new QPushButton(GetCaption(92), this);
    bbClose->setObjectName(QStringLiteral("bbClose"));

    auto* left = new QVBoxLayout;
    left->addWidget(new QLabel(GetCaption(1341), this));
    left->addWidget(DBGrid2);
    auto* middle = new QVBoxLayout;
    middle->addStretch();
    middle->addWidget(btShow);
    middle->addWidget(btDel);
    middle->addStretch();
    auto* right = new QVBoxLayout;
    right->addWidget(new QLabel(GetCaption(240), this));
    right->addWidget(DBGrid1);
    auto* lists = new QHBoxLayout;
    lists->addLayout(left);
    lists->addLayout(middle);
    lists->addLayout(right);
    auto* bottom = new QHBoxLayout;
    bottom->addWidget(cbResConsole);
    bottom->addStretch();
    bottom->addWidget(bbClose);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(lists);
    layout->addLayout(bottom);

    connect(btShow, &QPushButton::clicked, this, &TFrmTgSetup::btShowClick);
    connect(btDel, &QPushButton::clicked, this, &TFrmTgSetup::btDelClick);
    // clicked, not toggled: setChecked in refresh does not emit it, so showing the stored state
    // cannot add or remove a row.
    connect(cbResConsole, &QCheckBox::clicked, this, &TFrmTgSetup::cbResConsoleClick);
    connect(bbClose, &QPushButton::clicked, this, &QDialog::accept);
    refresh();
}

// Both lists are rebuilt from their vectors after the sort, so a list row is the index the click
// handlers use. If only the relay read fails, screens_ is new and relays_ old, but each list still
// matches its own vector.
void TFrmTgSetup::refresh() {
    guarded([&] {
        screens_ = CheckinScreensOf(data_, compId_);
        std::stable_sort(screens_.begin(), screens_.end(),
                         [](const CheckinScreen& a, const CheckinScreen& b) { return QString::localeAwareCompare(a.name, b.name) < 0; });
        relays_ = TurnstileRelays(data_);
    }, kMsgReadFailed, lcDesk());
    // Taken before clear(), which resets the current row. Removing the last of 4 monitors leaves
    // position 3, which clamp turns into 2, the new last one.
    const int left = DBGrid2->currentRow();
    const int right = DBGrid1->currentRow();
    DBGrid2->clear();
    for (const CheckinScreen& s : screens_) DBGrid2->addItem(s.name);
    DBGrid1->clear();
    for (const TurnstileRelay& r : relays_) DBGrid1->addItem(r.name);
    if (!screens_.empty()) DBGrid2->setCurrentRow(std::clamp(left, 0, int(screens_.size()) - 1));
    if (!relays_.empty()) DBGrid1->setCurrentRow(std::clamp(right, 0, int(relays_.size()) - 1));
    const QSignalBlocker quiet(cbResConsole);
    // The box follows the rows held in screens_, so after a failed save it goes back to what was
    // last read.
    cbResConsole->setChecked(std::any_of(screens_.begin(), screens_.end(),
                                         [](const CheckinScreen& s) { return s.turngate == kReservationConsole; }));
}

void TFrmTgSetup::btShowClick() {
    const int r = DBGrid1->currentRow();
    if (r < 0 || r >= int(relays_.size())) return;
    const TurnstileRelay relay = relays_[size_t(r)];
    // The relay's idAct becomes the row's turngate number, the same number bbDoor later passes to
    // open_.
    guarded([&] { AddCheckinScreen(data_, compId_, relay.idAct, relay.name); }, kMsgSaveFailed, lcDesk());
    refresh();
}

// The reservation console is listed here like any monitor, so it can be removed this way too;
// refresh then unchecks cbResConsole.
void TFrmTgSetup::btDelClick() {
    const int r = DBGrid2->currentRow();
    if (r < 0 || r >= int(screens_.size())) return;
    const int turngate = screens_[size_t(r)].turngate;
    guarded([&] { RemoveCheckinScreen(data_, compId_, turngate); }, kMsgSaveFailed, lcDesk());
    refresh();
}

void TFrmTgSetup::cbResConsoleClick() {
    // When clicked arrives the box already has its new state, so checked means add the row.
    const bool on = cbResConsole->isChecked();
    guarded([&] {
        if (on) AddCheckinScreen(data_, compId_, kReservationConsole, GetCaption(954));
        else RemoveCheckinScreen(data_, compId_, kReservationConsole);
    }, kMsgSaveFailed, lcDesk());
    refresh();
}

}  // namespace vd
