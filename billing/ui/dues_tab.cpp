#include "billing/ui/dues_tab.h"

#include "billing/billing_log.h"
#include "billing/pay_control.h"
#include "billing/ui/overview_grids.h"
#include "core/ui/xlsx_export.h"
#include "core/base/shared_codes.h"
#include "core/texts/captions.h"
#include "core/ui/error_boundary.h"

#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QDateEdit>
#include <QHBoxLayout>
#include <QItemSelectionModel>
#include <QLabel>
#include <QLocale>
#include <QPushButton>
#include <QStandardItemModel>
#include <QTableView>
#include <QVBoxLayout>

namespace vd {

namespace {

constexpr int kFromCaption = 114;
constexpr int kUntilCaption = 115;
constexpr int kPayMethodCaption = 1032;
constexpr int kAllCaption = 240;
constexpr int kChooseCaption = 176;
constexpr int kDuesCaption = 1518;
// The amount columns whose sums the footer shows: Amount, AmountPaid, AmountDue.
constexpr int kAmountColumn = 4;

}  // namespace

DuesTab::DuesTab(TData& data, const QDate& today, QWidget* parent) : QWidget(parent), data_(data), today_(today) {
    setObjectName(QStringLiteral("tsDuesOverview"));
    auto* outer = new QVBoxLayout(this);
    auto* top = new QHBoxLayout;
    lbFrom5 = new QLabel(GetCaption(kFromCaption), this);
    lbFrom5->setObjectName(QStringLiteral("lbFrom5"));
    DTPFrom5 = popupDateEdit(QStringLiteral("DTPFrom5"), this);
    lbFrom5->setBuddy(DTPFrom5);
    lbUntil5 = new QLabel(GetCaption(kUntilCaption), this);
    lbUntil5->setObjectName(QStringLiteral("lbUntil5"));
    DTPUntil5 = popupDateEdit(QStringLiteral("DTPUntil5"), this);
    lbUntil5->setBuddy(DTPUntil5);
    lbPaymethod = new QLabel(GetCaption(kPayMethodCaption), this);
    lbPaymethod->setObjectName(QStringLiteral("lbPaymethod"));
    cbPaymethod = new QComboBox(this);
    cbPaymethod->setObjectName(QStringLiteral("cbPaymethod"));
    cbPaymethod->addItem(GetCaption(kAllCaption));
    cbPaymethod->addItem(GetCaption(kDuesBankCaption));
    cbPaymethod->addItem(GetCaption(kDuesCashCaption));
    lbPaymethod->setBuddy(cbPaymethod);
    bbselect1 = new QPushButton(GetCaption(kChooseCaption), this);
    bbselect1->setObjectName(QStringLiteral("bbselect1"));
    bbselect1->setAutoDefault(false);
    for (QWidget* w : std::initializer_list<QWidget*>{lbFrom5, DTPFrom5, lbUntil5, DTPUntil5, lbPaymethod, cbPaymethod, bbselect1})
        top->addWidget(w);
    top->addStretch(1);
    outer->addLayout(top);

    model_ = new QStandardItemModel(this);
    dxDBOver = overviewGrid(QStringLiteral("dxDBOver"), model_, captionTitles({83, 378, 143, 172, 144, 406, 44, kPayMethodCaption}), this);
    outer->addWidget(dxDBOver, 3);
    dxDBOverFooter = new GridFooter(QStringLiteral("dxDBOverFooter"), dxDBOver, this);
    outer->addWidget(dxDBOverFooter);
    orderModel_ = new QStandardItemModel(this);
    DBGrid5 = overviewGrid(QStringLiteral("DBGrid5"), orderModel_, captionTitles({143, 139, 154, 155, 118, 173}), this);
    DBGrid5->hide();
    outer->addWidget(DBGrid5, 1);
    addOverviewGridMenu(dxDBOver, "MenuItem4", [this] { MenuItem4Click(); }, GetCaption(kDuesCaption), [this] { return footerLines(); });
    MenuItem4 = dxDBOver->findChild<QAction*>(QStringLiteral("MenuItem4"));

    connect(bbselect1, &QPushButton::clicked, this, [this] { bbselect1Click(); });
    connect(cbPaymethod, &QComboBox::currentIndexChanged, this, [this] { ApplyDuesFilter(); });
    connect(dxDBOver->selectionModel(), &QItemSelectionModel::currentRowChanged, this, [this] { showOrderLines(); });
    askExportFile = [this] { return AskXlsxPath(this); };
    setTabOrder(DTPFrom5, DTPUntil5);
    setTabOrder(DTPUntil5, cbPaymethod);
    setTabOrder(cbPaymethod, bbselect1);
    setTabOrder(bbselect1, dxDBOver);

    DTPFrom5->setDate(today_.addMonths(-1));
    DTPUntil5->setDate(today_);
    cbPaymethod->setCurrentIndex(0);
}

void DuesTab::bbselect1Click() {
    QApplication::setOverrideCursor(Qt::WaitCursor);
    guarded([&] { BuildDuesOverview(data_, DTPFrom5->date(), DTPUntil5->date()); }, kMsgReadFailed, lcBilling());
    QApplication::restoreOverrideCursor();
    ApplyDuesFilter();
}

void DuesTab::ApplyDuesFilter() {
    std::optional<int> pm;
    if (cbPaymethod->currentIndex() == 1) pm = 1;
    else if (cbPaymethod->currentIndex() == 2) pm = 0;
    rows_.clear();
    guarded([&] { rows_ = ReadDuesOverview(data_, pm); }, kMsgReadFailed, lcBilling());
    model_->removeRows(0, model_->rowCount());
    for (const DuesRow& r : rows_)
        model_->appendRow({gridCell(r.idMethod ? QString::number(*r.idMethod) : QString(), true), gridCell(r.cliName), gridCell(r.prodName),
                           gridCell(r.date.isValid() ? QLocale().toString(r.date, QLocale::ShortFormat) : QString()),
                           gridCell(FormatMoney(r.amount), true), gridCell(FormatMoney(r.amountPaid), true), gridCell(FormatMoney(r.amountDue()), true),
                           gridCell(r.paymentMethod)});
    dxDBOver->resizeColumnsToContents();
    const DuesTotals t = DuesOverviewTotals(rows_);
    dxDBOverFooter->setSum(kAmountColumn, FormatMoney(RoundToCents(t.amount)));
    dxDBOverFooter->setSum(kAmountColumn + 1, FormatMoney(RoundToCents(t.amountPaid)));
    dxDBOverFooter->setSum(kAmountColumn + 2, FormatMoney(RoundToCents(t.amountDue)));
    if (!rows_.empty()) dxDBOver->setCurrentIndex(model_->index(0, 0));
    showOrderLines();
}

void DuesTab::showOrderLines() {
    const int row = dxDBOver->currentIndex().row();
    orderModel_->removeRows(0, orderModel_->rowCount());
    std::optional<std::vector<BookingOrderLine>> lines;
    if (row >= 0 && row < int(rows_.size()) && rows_[size_t(row)].prodType == ptPRODUCT)
        guarded([&] { lines = OrderLinesOfBooking(data_, ptPRODUCT, rows_[size_t(row)].orderNo); }, kMsgReadFailed, lcBilling());
    DBGrid5->setVisible(lines.has_value());
    if (!lines) return;
    for (const BookingOrderLine& l : *lines)
        orderModel_->appendRow({gridCell(l.productName), gridCell(QLocale().toString(l.quantity), true), gridCell(FormatMoney(l.priceInclVat), true),
                                gridCell(FormatMoney(l.priceExclVat), true), gridCell(QLocale().toString(l.vatPercent), true),
                                gridCell(FormatMoney(l.vat), true)});
}

QStringList DuesTab::footerLines() const {
    QStringList lines;
    for (int c = kAmountColumn; c < kAmountColumn + 3; ++c)
        lines << model_->headerData(c, Qt::Horizontal).toString() + QStringLiteral(": ") + dxDBOverFooter->sum(c);
    return lines;
}

void DuesTab::MenuItem4Click() { ExportSheetAsked(askExportFile, DuesOverviewSheet(rows_)); }

}  // namespace vd
