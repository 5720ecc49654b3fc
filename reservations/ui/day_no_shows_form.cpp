/*
 * Shows a dialog with two tabs: the bookings of one day and racket group, and the no-shows from a
 * chosen date that meet a minimum count. The day list is read once the dialog is built, while the
 * no-show list stays empty until a selection is run. Each grid mirrors a vector, dayRows_ or
 * noShows_, by row index, so searches and the cancel button turn a row number straight into a
 * record. A successful cancel action runs the selection again and rereads the day list, which
 * keeps both tabs in step with the data.
 */
#include "reservations/ui/day_no_shows_form.h"

#include "core/db/db_log.h"
#include "core/texts/captions.h"
#include "core/texts/messages.h"
#include "core/ui/error_boundary.h"
#include "core/ui/form_fonts.h"
#include "core/ui/message_boxes.h"
#include "core/users/current_user.h"

#include <QApplication>
#include <QDateEdit>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QLocale>
#include <QPushButton>
#include <QTabWidget>
#include <QTableWidget>
#include <QVBoxLayout>

namespace vd {

namespace {

// Makes one column per caption id, in the order given; the fill methods write cells by position,
// so a caption list and its cell list must change together. Rows are picked whole and one at a
// time, and cells can't be edited, so the grid can't drift from its vector.
QTableWidget* makeGrid(QWidget* parent, const char* name, std::initializer_list<int> captions) {
    auto* g = new QTableWidget(0, static_cast<int>(captions.size()), parent);
    g->setObjectName(QLatin1String(name));
    int c = 0;
    for (int caption : captions) g->setHorizontalHeaderItem(c++, new QTableWidgetItem(GetCaption(caption)));
    g->setSelectionBehavior(QAbstractItemView::SelectRows);
    g->setSelectionMode(QAbstractItemView::SingleSelection);
    g->setEditTriggers(QAbstractItemView::NoEditTriggers);
    g->verticalHeader()->hide();
    g->horizontalHeader()->setStretchLastSection(true);
    return g;
}

QLabel* makeLabel(QWidget* parent, const char* name, const QString& text) {
    auto* l = new QLabel(text, parent);
    l->setObjectName(QLatin1String(name));
    return l;
}

// An invalid time or date gives an empty cell. Times have a fixed form, so five past nine is
// "09:05", while dates follow the default locale.
QString timeText(const QTime& t) { return t.isValid() ? t.toString(QStringLiteral("HH:mm")) : QString(); }
QString dateText(const QDate& d) { return d.isValid() ? QLocale().toString(d, QLocale::ShortFormat) : QString(); }

}  // namespace

// The clock must be callable, because the body already asks it for the default start date. The
// body uses clock_, since the parameter of the same purpose has been moved from by then.
TfrmdayShed::TfrmdayShed(TData& data, const QDate& day, int racketGroup, QWidget* owner, std::function<QDateTime()> clock)
    : QDialog(owner), data_(data), day_(day), racketGroup_(racketGroup), clock_(std::move(clock)) {
    setObjectName(QStringLiteral("frmdayShed"));
    setWindowTitle(GetCaption(413));
    resize(720, 520);
    auto* root = new QVBoxLayout(this);
    pages = new QTabWidget(this);
    pages->setObjectName(QStringLiteral("pcDayShed"));
    root->addWidget(pages, 1);

    tsSeldate = new QWidget(pages);
    tsSeldate->setObjectName(QStringLiteral("tsSeldate"));
    {
        auto* v = new QVBoxLayout(tsSeldate);
        auto* top = new QHBoxLayout;
        lbSearch = makeLabel(tsSeldate, "lbSearch", GetCaption(28));
        edSearch = new QLineEdit(tsSeldate);
        edSearch->setObjectName(QStringLiteral("edSearch"));
        lbSearch->setBuddy(edSearch);
        lbDate = makeLabel(tsSeldate, "lbDate", dateText(day_));
        top->addWidget(lbSearch);
        top->addWidget(edSearch);
        top->addStretch();
        top->addWidget(lbDate);
        v->addLayout(top);
        // Five captions for the five cells that fillDayList writes: start time, client, resource,
        // quantity and booking date.
        dxDBGridShed = makeGrid(tsSeldate, "dxDBGridShed", {483, 378, 721, 139, 208});
        v->addWidget(dxDBGridShed, 1);
    }
    pages->addTab(tsSeldate, GetCaption(1821));

    tsNotShowedUp = new QWidget(pages);
    tsNotShowedUp->setObjectName(QStringLiteral("tsNotShowedUp"));
    {
        auto* v = new QVBoxLayout(tsNotShowedUp);
        auto* top = new QHBoxLayout;
        lbnotShowedUpFrom = makeLabel(tsNotShowedUp, "lbnotShowedUpFrom", GetCaption(1824));
        DTPFrom = new QDateEdit(tsNotShowedUp);
        DTPFrom->setObjectName(QStringLiteral("DTPFrom"));
        DTPFrom->setCalendarPopup(true);
        DTPFrom->setDate(DefaultNoShowsFrom(clock_().date()));
        lbnotShowedUpFrom->setBuddy(DTPFrom);
        neTimes = new QLineEdit(tsNotShowedUp);
        neTimes->setObjectName(QStringLiteral("neTimes"));
        // Five characters keep the number at 99999 or less, well inside an int when btSelectClick
        // converts it.
        neTimes->setMaxLength(5);
        neTimes->setFixedWidth(60);
        lbTimes = makeLabel(tsNotShowedUp, "lbTimes", GetCaption(1825));
        btSelect = new QPushButton(GetCaption(176), tsNotShowedUp);
        btSelect->setObjectName(QStringLiteral("btSelect"));
        top->addWidget(lbnotShowedUpFrom);
        top->addWidget(DTPFrom);
        top->addWidget(makeLabel(tsNotShowedUp, "lbAtLeast", QStringLiteral(">=")));
        top->addWidget(neTimes);
        top->addWidget(lbTimes);
        top->addWidget(btSelect);
        top->addStretch();
        v->addLayout(top);
        auto* search = new QHBoxLayout;
        lbSearch1 = makeLabel(tsNotShowedUp, "lbSearch1", GetCaption(28));
        edSearch1 = new QLineEdit(tsNotShowedUp);
        edSearch1->setObjectName(QStringLiteral("edSearch1"));
        lbSearch1->setBuddy(edSearch1);
        search->addWidget(lbSearch1);
        search->addWidget(edSearch1);
        search->addStretch();
        v->addLayout(search);
        // Four captions, matching date, start time, activity and client in fillNoShows.
        DBGrid1 = makeGrid(tsNotShowedUp, "DBGrid1", {172, 483, 721, 378});
        v->addWidget(DBGrid1, 1);
        auto* bottom = new QHBoxLayout;
        btCancel = new QPushButton(GetCaption(1823), tsNotShowedUp);
        btCancel->setObjectName(QStringLiteral("btCancel"));
        bottom->addWidget(btCancel);
        bottom->addStretch();
        v->addLayout(bottom);
    }
    pages->addTab(tsNotShowedUp, GetCaption(1822));

    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    bbClose = new QPushButton(GetCaption(92), this);
    bbClose->setObjectName(QStringLiteral("bbClose"));
    buttons->addWidget(bbClose);
    root->addLayout(buttons);

    setTabOrder(edSearch, dxDBGridShed);
    setTabOrder(DTPFrom, neTimes);
    setTabOrder(neTimes, btSelect);
    setTabOrder(btSelect, edSearch1);
    setTabOrder(edSearch1, DBGrid1);
    setTabOrder(DBGrid1, btCancel);

    connect(edSearch, &QLineEdit::textChanged, this, &TfrmdayShed::edSearchChange);
    connect(edSearch1, &QLineEdit::textChanged, this, &TfrmdayShed::edSearch1Change);
    connect(btSelect, &QPushButton::clicked, this, &TfrmdayShed::btSelectClick);
    connect(btCancel, &QPushButton::clicked, this, &TfrmdayShed::btCancelClick);
    connect(bbClose, &QPushButton::clicked, this, &QDialog::accept);
    ApplyLanguageCharset(this);
    // Comes last because it writes into dxDBGridShed and may report a failed read, so the widgets
    // must exist first.
    fillDayList();
}

void TfrmdayShed::fillDayList() {
    // If the read throws, the assignment doesn't take place and the grid is filled from the rows
    // held before, which is none on the first call.
    guarded([&] { dayRows_ = ReadDayBookings(data_, day_, racketGroup_); }, kMsgReadFailed, lcDb());
    dxDBGridShed->setRowCount(static_cast<int>(dayRows_.size()));
    for (int i = 0; i < static_cast<int>(dayRows_.size()); ++i) {
        const DayBookingRow& r = dayRows_[i];
        const QStringList cells = {timeText(r.startTime), r.cliName, r.resName, QString::number(r.qtyBooked), dateText(r.bookDate)};
        // The table takes ownership of each item and deletes the one it replaces, so a refill
        // leaks nothing.
        for (int c = 0; c < cells.size(); ++c) dxDBGridShed->setItem(i, c, new QTableWidgetItem(cells[c]));
    }
}

// Runs on each change of the text. A negative row means no match, and the selection then stays
// where it was.
void TfrmdayShed::edSearchChange() {
    const int row = FindDayBookingRow(dayRows_, edSearch->text());
    if (row >= 0) dxDBGridShed->selectRow(row);
}

// Rebuilds the grid from noShows_ alone, without reading data; row i must stay element i, as
// btCancelClick looks the member up by row.
void TfrmdayShed::fillNoShows() {
    DBGrid1->setRowCount(static_cast<int>(noShows_.size()));
    for (int i = 0; i < static_cast<int>(noShows_.size()); ++i) {
        const NoShowRow& r = noShows_[i];
        const QStringList cells = {dateText(r.resDate), timeText(r.startTime), r.activity, r.cliName};
        for (int c = 0; c < cells.size(); ++c) DBGrid1->setItem(i, c, new QTableWidgetItem(cells[c]));
    }
}

void TfrmdayShed::btSelectClick() {
    bool ok = false;
    // " 3 " gives 3 and goes on; an empty text, "abc", "0" or "-2" returns quietly, leaving the
    // list and its start date untouched.
    const int times = neTimes->text().trimmed().toInt(&ok);
    if (!ok || times <= 0) return;
    // Override cursors stack in Qt, so this call needs its one restore at the end; the early
    // return above comes before it for that reason.
    QApplication::setOverrideCursor(Qt::WaitCursor);
    // Holds back repainting while the rows are replaced, and must be switched on again afterwards
    // or the grid would stay frozen.
    DBGrid1->setUpdatesEnabled(false);
    selectedFrom_ = DTPFrom->date();
    // The period runs from the chosen date to the clock's current date, and `times` passes on the
    // minimum count.
    guarded([&] { noShows_ = ReadNoShows(data_, selectedFrom_, clock_().date(), times); }, kMsgReadFailed, lcDb());
    fillNoShows();
    DBGrid1->setUpdatesEnabled(true);
    QApplication::restoreOverrideCursor();
}

// Searches the rows already loaded, so it finds nothing before the first selection.
void TfrmdayShed::edSearch1Change() {
    const int row = FindNoShowRow(noShows_, edSearch1->text());
    if (row >= 0) DBGrid1->selectRow(row);
}

void TfrmdayShed::btCancelClick() {
    // The current row is -1 when no cell is current, which includes an empty list; the method then
    // does nothing.
    const int row = DBGrid1->currentRow();
    if (row < 0 || row >= static_cast<int>(noShows_.size())) return;
    // The row supplies only the member: the action below covers that member from the start date
    // on, not just the single no-show selected.
    const int member = noShows_[row].cliNum;
    PunishNoShowsHooks hooks;
    // Only the answer 6 counts as consent; any other result is passed on as a refusal.
    hooks.confirm = [] { return ConfirmMessage(kMsgConfirmPunishNoShows) == 6; };
    hooks.refuse = [](int message) { ShowErrorMessage(message); };
    hooks.tell = [](const QString& text) {
        // Takes the plan of the standard message for its presentation and replaces its text with
        // the one handed to the hook.
        MessageBoxPlan plan = planInfoMessage(kMsgNoShowsPunished);
        plan.text = text;
        ShowMessagePlan(plan);
    };
    // The no-shows marked are those of the list shown: the date of its last selection, not one
    // picked since without selecting again.
    const QDate from = selectedFrom_.isValid() ? selectedFrom_ : DTPFrom->date();
    // Declared outside the lambda so that the outcome can be read after guarded returns.
    PunishNoShowsResult result;
    const bool ran = guarded([&] { result = PunishNoShows(data_, member, from, clock_(), hooks, CurrentUser()); }, kMsgSaveFailed, lcDb());
    // Reloads only when the call ran without failure and reports itself done, so a declined
    // confirmation need not cost a new read. The selection is repeated with what DTPFrom and
    // neTimes hold now, which also makes that date the new selectedFrom_.
    if (ran && result.done) {
        btSelectClick();
        fillDayList();
    }
}

}  // namespace vd
