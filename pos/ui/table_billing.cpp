/*
 * Puts five callbacks on the table screen's shared billing hooks: the clock key, the running time,
 * the two selection keys and the pay keys. Each works on the form it is handed and goes through
 * that form's TableScreen for the current table, the lines and the split selection. The clock and
 * pay callbacks first look in the database whether the clock runs, because the member or
 * day-visitor question is asked only then. Afterwards the screen is read again, with the selection
 * kept unless the payment screen had its turn.
 */
#include "pos/ui/table_billing.h"

#include "core/db/data_module.h"
#include "core/texts/captions.h"
#include "core/ui/error_boundary.h"
#include "pos/pos_log.h"
#include "pos/restaurant_tables.h"
#include "pos/table_clock.h"
#include "pos/table_payment.h"
#include "pos/ui/table_screen_form.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>

namespace vd {

namespace {

constexpr int kCapMember = 1408;
constexpr int kCapDayVisitor = 443;

// The result of exec() is not looked at: choice() alone decides, and it stays 0 until a key is
// pressed.
ClockPayer askPayer(QWidget* parent) {
    Tfrmmembdayvis ask(parent);
    ask.exec();
    return ask.choice() == 1 ? ClockPayer::Member : ClockPayer::DayVisitor;
}

// The table made current again from the database, its selection kept (the clock changed it).
void reloadCurrent(TfrmStoly& form) {
    TableScreen& screen = form.screen();
    // A copy, so that the units survive whatever the two reads below do to the screen's own
    // selection.
    const std::map<int, int> kept = screen.Selection;
    const int line = form.currentLineId();
    screen.reloadTables();
    screen.selectTable(screen.currentTableId());
    // Units come back only for lines that still exist, cut to what the line now holds: 3 units
    // kept of a line that has gone down to 2 become 2.
    for (const auto& [id, units] : kept)
        for (const TableLine& l : screen.lines())
            if (l.id == id) screen.Selection[id] = std::min(units, int(l.amount));
    form.refresh();
    // 0 means that no line was current, which includes a group heading.
    if (line > 0) form.setCurrentLine(line);
}

// Whether the table's clock runs as it stands now (another desk may have pressed its key since
// the screen last read it): who pays the stretch is asked only when one is charged.
bool clockRunsNow(TData& data, const RestaurantTable& shown) {
    // Starts from what the screen shows, so a failed read or a table no longer found leaves that
    // answer standing.
    bool running = shown.clockRunning;
    guarded([&] {
        if (const std::optional<RestaurantTable> now = ReadTable(data, shown.id)) running = now->clockRunning;
    }, kMsgReadFailed, lcPos());
    return running;
}

// Null when a heading or nothing is current. The pointer leads into the screen's lines, so callers
// copy the id out before they refresh the form.
const TableLine* currentLine(TfrmStoly& form) {
    const int id = form.currentLineId();
    for (const TableLine& l : form.screen().lines())
        if (l.id == id) return &l;
    return nullptr;
}

}  // namespace

Tfrmmembdayvis::Tfrmmembdayvis(QWidget* parent) : QDialog(parent) {
    setObjectName(QStringLiteral("frmmembdayvis"));
    setWindowTitle(QString());
    auto* row = new QHBoxLayout(this);
    const auto key = [this, row](const char* name, int caption, int answer) {
        auto* b = new QPushButton(GetCaption(caption), this);
        b->setObjectName(QString::fromLatin1(name));
        b->setMinimumSize(220, 80);
        connect(b, &QPushButton::clicked, this, [this, answer] {
            // Set before accept() ends the dialog, so the answer is there when exec() returns.
            choice_ = answer;
            accept();
        });
        row->addWidget(b);
        return b;
    };
    btMember = key("btMember", kCapMember, 1);
    btDayVisitor = key("btDayVisitor", kCapDayVisitor, 2);
    btMember->setDefault(true);
}

void InstallTableScreenBilling(TData& data, TableBillPayer pay) {
    TableScreenBillingHooks& hooks = tableScreenBillingHooks();
    // The hooks outlive this call and hold this pointer, so `data` must live as long as they can
    // be called. A second call replaces the five callbacks.
    TData* d = &data;

    hooks.clockClicked = [d](TfrmStoly& form) {
        TableScreen& screen = form.screen();
        const std::optional<RestaurantTable>& t = screen.current();
        if (!t || t->minuteProduct <= 0) return;
        // Stopping charges the stretch: at the member's or the day visitor's price.
        const ClockPayer payer = clockRunsNow(*d, *t) ? askPayer(&form) : ClockPayer::Member;
        // Noted before the reload, because `t` refers to the screen's current table and may read
        // differently afterwards.
        const bool noClient = t->cliNum == 0;
        guarded([&] { ToggleTableClock(*d, t->id, payer, screen.args().waiterNo, QDateTime::currentDateTime()); }, kMsgSaveFailed,
                lcPos());
        // Runs after a failed save as well, so the key and the lines show what the database holds.
        reloadCurrent(form);
        // A table without a client takes the register's sale along.
        if (noClient && form.btPlus && form.btPlus->isVisible()) form.btPlusClick();
    };

    hooks.timerTick = [](TfrmStoly& form) {
        const std::optional<RestaurantTable>& t = form.screen().current();
        if (!form.lbTime || !t || !t->clockRunning || !t->startTime.isValid()) return;
        // A start without a valid date counts as today's: 14:05 alone means 14:05 today.
        const QDateTime start(t->startDate.isValid() ? t->startDate : QDate::currentDate(), t->startTime);
        form.lbTime->setText(TableClockText(start, QDateTime::currentDateTime()));
    };

    hooks.selectionPlus = [](TfrmStoly& form) {
        const TableLine* l = currentLine(form);
        if (!l) return;
        TableSelection s(form.screen().Selection);
        s.plus(l->id, l->amount);
        form.screen().Selection = s.units();
        // Copied before refresh(), which needs the id to outlast the line pointer.
        const int line = l->id;
        form.refresh();
        form.setCurrentLine(line);
    };

    hooks.selectionMinus = [](TfrmStoly& form) {
        const TableLine* l = currentLine(form);
        if (!l) return;
        TableSelection s(form.screen().Selection);
        s.minus(l->id);
        form.screen().Selection = s.units();
        const int line = l->id;
        form.refresh();
        form.setCurrentLine(line);
    };

    hooks.pay = [d, pay](TfrmStoly& form, bool selection) {
        TableScreen& screen = form.screen();
        // A copy, since its id is needed again after the tables have been reloaded.
        const std::optional<RestaurantTable> t = screen.current();
        if (!t) return;
        const TableSelection chosen(screen.Selection);
        if (selection && chosen.empty()) return;
        const ClockPayer payer = clockRunsNow(*d, *t) ? askPayer(&form) : ClockPayer::Member;
        std::optional<TableBill> bill;
        // A null selection bills the whole table. A failure, no bill or a bill without lines ends
        // here without payment, and the reload keeps the selection for another try.
        if (!guarded([&] { bill = PrepareTableBill(*d, t->id, selection ? &chosen : nullptr, payer, screen.args().waiterNo,
                                                   QDateTime::currentDateTime()); },
                     kMsgSaveFailed, lcPos()) ||
            !bill || bill->lines.empty()) {
            reloadCurrent(form);
            return;
        }
        // Without a payer nothing is booked, and the screen stays open.
        const bool booked = pay && pay(*bill, screen.args().payDate.date(), &form);
        screen.reloadTables();
        screen.selectTable(t->id);  // the selection goes with the payment
        form.refresh();
        // With tablesPro set a booked bill also closes the table screen; an abandoned payment
        // leaves it open.
        if (booked && screen.args().tablesPro) form.accept();
    };
}

}  // namespace vd
