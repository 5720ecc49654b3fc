/*
 * Lets the user build a debtor balance for a period and shows the stored result in a grid with a
 * footer of sums. The constructor creates the widgets and loads the balance last built. A click on
 * the build button runs BuildDebtorBalance with a progress callback and, unless it fails or is
 * refused, reads the balance back through showBalance. The member balance_ is what the grid, the
 * footer and the workbook export are all filled from, so they show the same reading.
 */
#include "billing/ui/balance_tab.h"

#include "billing/billing_log.h"
#include "billing/ui/overview_grids.h"
#include "core/ui/xlsx_export.h"
#include "core/texts/captions.h"
#include "core/texts/messages.h"
#include "core/ui/error_boundary.h"
#include "core/ui/message_boxes.h"

#include <QApplication>
#include <QDateEdit>
#include <QHBoxLayout>
#include <QLabel>
#include <QLocale>
#include <QProgressBar>
#include <QProgressDialog>
#include <QPushButton>
#include <QStandardItemModel>
#include <QTableView>
#include <QVBoxLayout>
#include <cmath>

namespace vd {

namespace {

constexpr int kFromCaption = 114;
constexpr int kUntilCaption = 115;
constexpr int kMakeBalanceCaption = 1725;
constexpr int kBalanceCaption = 1726;
constexpr int kCancelCaption = 31;
// The columns whose sums the footer shows: Exclvat, Vat, Debit, Credit, Difference.
constexpr int kFirstMoneyColumn = 5;

// An invalid date gives an empty cell; a valid one follows the short format of the application's
// default locale.
QString dateText(const QDate& d) { return d.isValid() ? QLocale().toString(d, QLocale::ShortFormat) : QString(); }

}  // namespace

// data_ is kept as a reference, so the TData passed in must outlive the tab. The widgets and the
// model belong to the tab through their Qt parent.
BalanceTab::BalanceTab(TData& data, const QDate& today, QWidget* parent) : QWidget(parent), data_(data), today_(today) {
    setObjectName(QStringLiteral("tsBalance"));
    auto* outer = new QVBoxLayout(this);
    auto* top = new QHBoxLayout;
    lbFromBal = new QLabel(GetCaption(kFromCaption), this);
    lbFromBal->setObjectName(QStringLiteral("lbFromBal"));
    DTPfromBal = popupDateEdit(QStringLiteral("DTPfromBal"), this);
    lbFromBal->setBuddy(DTPfromBal);
    lbToBal = new QLabel(GetCaption(kUntilCaption), this);
    lbToBal->setObjectName(QStringLiteral("lbToBal"));
    DTPToBal = popupDateEdit(QStringLiteral("DTPToBal"), this);
    lbToBal->setBuddy(DTPToBal);
    btmakebalance = new QPushButton(GetCaption(kMakeBalanceCaption), this);
    btmakebalance->setObjectName(QStringLiteral("btmakebalance"));
    btmakebalance->setAutoDefault(false);
    bbExport = new QPushButton(QStringLiteral("Export"), this);
    bbExport->setObjectName(QStringLiteral("bbExport"));
    bbExport->setAutoDefault(false);
    Gauge2 = new QProgressBar(this);
    Gauge2->setObjectName(QStringLiteral("Gauge2"));
    Gauge2->setRange(0, 100);
    Gauge2->setValue(0);
    Gauge2->hide();
    for (QWidget* w : std::initializer_list<QWidget*>{lbFromBal, DTPfromBal, lbToBal, DTPToBal, btmakebalance, bbExport})
        top->addWidget(w);
    top->addWidget(Gauge2, 1);
    top->addStretch(1);
    outer->addLayout(top);

    model_ = new QStandardItemModel(this);
    dxDBGrid1 = overviewGrid(QStringLiteral("dxDBGrid1"), model_,
                             {QStringLiteral("BkNr"), QStringLiteral("Client"), QStringLiteral("Description"), QStringLiteral("StartDate"),
                              QStringLiteral("EndDate"), QStringLiteral("Exclvat"), QStringLiteral("Vat"), QStringLiteral("Debit"),
                              QStringLiteral("Credit"), QStringLiteral("Difference")},
                             this);
    outer->addWidget(dxDBGrid1, 1);
    dxDBGrid1Footer = new GridFooter(QStringLiteral("dxDBGrid1Footer"), dxDBGrid1, this);
    outer->addWidget(dxDBGrid1Footer);
    // footerLines is passed as a callback, so it gives the sums as they stand when it is called,
    // not those present while the tab is being made.
    addOverviewGridMenu(dxDBGrid1, "bbExportMenu", [this] { bbExportClick(); }, GetCaption(kBalanceCaption), [this] { return footerLines(); });

    connect(btmakebalance, &QPushButton::clicked, this, [this] { btmakebalanceClick(); });
    connect(bbExport, &QPushButton::clicked, this, [this] { bbExportClick(); });
    // Looked up at each export, so a function assigned later replaces the dialog.
    askExportFile = [this] { return AskXlsxPath(this); };
    setTabOrder(DTPfromBal, DTPToBal);
    setTabOrder(DTPToBal, btmakebalance);
    setTabOrder(btmakebalance, bbExport);
    setTabOrder(bbExport, dxDBGrid1);

    // The period starts out as the twelve months up to today: 15 March 2024 gives 15 March 2023,
    // and 29 February 2024 gives 28 February 2023 because addMonths falls back to the last day of
    // the month.
    DTPfromBal->setDate(today_.addMonths(-12));
    DTPToBal->setDate(today_);
    // Has to come last, as it fills the model, the grid and the footer created above.
    showBalance();
}

void BalanceTab::showBalance() {
    // When the read throws, the assignment does not happen and balance_ keeps its previous
    // content, which is then shown again.
    guarded([&] { balance_ = ReadDebtorBalance(data_); }, kMsgReadFailed, lcBilling());
    // Only the rows go; the column headers stay, and footerLines takes its labels from them.
    model_->removeRows(0, model_->rowCount());
    for (const DebtorBalanceLine& l : balance_.lines)
        model_->appendRow({gridCell(QString::number(l.bkNr), true), gridCell(l.client), gridCell(l.description), gridCell(dateText(l.startDate)),
                           gridCell(dateText(l.endDate)), gridCell(FormatMoney(l.exclVat), true), gridCell(FormatMoney(l.vat), true),
                           gridCell(FormatMoney(l.debit), true), gridCell(FormatMoney(l.credit), true), gridCell(FormatMoney(l.difference), true)});
    dxDBGrid1->resizeColumnsToContents();
    // The order must match the grid's money columns: index 0 goes to column 5 (Exclvat) and index
    // 4 to column 9 (Difference).
    const Money sums[] = {balance_.exclVat, balance_.vat, balance_.debit, balance_.credit, balance_.difference};
    for (int i = 0; i < 5; ++i) dxDBGrid1Footer->setSum(kFirstMoneyColumn + i, FormatMoney(RoundToCents(sums[i])));
}

// One text per money column, the header and the sum joined as in "Vat: " plus the footer's text
// for that column.
QStringList BalanceTab::footerLines() const {
    QStringList lines;
    for (int c = kFirstMoneyColumn; c < model_->columnCount(); ++c)
        lines << model_->headerData(c, Qt::Horizontal).toString() + QStringLiteral(": ") + dxDBGrid1Footer->sum(c);
    return lines;
}

void BalanceTab::btmakebalanceClick() {
    QProgressDialog progress(GetCaption(kMakeBalanceCaption), GetCaption(kCancelCaption), 0, 100, this);
    progress.setObjectName(QStringLiteral("BalanceProgress"));
    progress.setWindowModality(Qt::WindowModal);
    progress.setMinimumDuration(500);
    progress.setValue(0);
    Gauge2->show();
    Gauge2->setValue(0);
    // Called by the build with its position. 2 of 3 gives 67 percent, and a total of 0 counts as
    // finished instead of dividing by zero. processEvents lets a click on Cancel arrive while the
    // build holds the thread; the false returned afterwards tells the build to stop.
    const auto step = [&](int done, int total) {
        const int percent = total > 0 ? int(std::lround(done * 100.0 / total)) : 100;
        progress.setValue(percent);
        Gauge2->setValue(percent);
        QApplication::processEvents();
        return !progress.wasCanceled();
    };
    DebtorBalanceResult result;
    // The step callback processes events, so without this a second click could start another build
    // inside the running one.
    btmakebalance->setEnabled(false);
    const bool built = guarded([&] { result = BuildDebtorBalance(data_, DTPfromBal->date(), DTPToBal->date(), today_, step); },
                               kMsgReadFailed, lcBilling());
    btmakebalance->setEnabled(true);
    progress.reset();
    if (!built) return;
    // A refusal carries a message number and the argument for its text; 0 means none. Returning
    // here leaves the grid on the balance it already showed.
    if (result.refusedMessage) {
        MessageBoxPlan plan = planErrorMessage(result.refusedMessage);
        plan.text = plan.text.arg(result.refusedArg);
        ShowMessagePlan(plan);
        return;
    }
    // Comes before the message about skipped members, so the new balance is already in the grid
    // while that message is open.
    showBalance();
    if (!result.skipped.empty()) {
        QStringList names;
        // The first arg fills %1 with the number; the second fills %2 and %3 in a single pass, so
        // a percent sign and digit within a name are not taken for a placeholder.
        for (const DebtorBalanceSkip& s : result.skipped)
            names << QStringLiteral("%1 %2 (%3)").arg(s.memberNumber).arg(s.name, s.account);
        MessageBoxPlan plan = planInfoMessage(kMsgBalanceMembersSkipped);
        plan.text = plan.text.arg(names.join(QStringLiteral("; ")));
        ShowMessagePlan(plan);
    }
}

// Exports from balance_ rather than from the grid's cells, so the sheet holds what showBalance
// last read.
void BalanceTab::bbExportClick() { ExportSheetAsked(askExportFile, DebtorBalanceSheet(balance_)); }

}  // namespace vd
