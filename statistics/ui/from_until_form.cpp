#include "statistics/ui/from_until_form.h"

#include "billing/document_print.h"
#include "billing/ui/document_print_ui.h"
#include "core/texts/captions.h"
#include "core/ui/dialog_buttons.h"
#include "core/ui/error_boundary.h"
#include "core/ui/form_fonts.h"
#include "core/ui/message_boxes.h"
#include "core/ui/xlsx_export.h"
#include "statistics/confirmation_letters.h"
#include "statistics/statistics_log.h"
#include "statistics/supplier_statistics.h"

#include <QDateEdit>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLocale>
#include <QPushButton>
#include <QVBoxLayout>

#include <optional>

namespace vd {

namespace {

QString shortDate(const QDate& d) { return QLocale::system().toString(d, QLocale::ShortFormat); }
QString qtyText(qint64 qty) { return QString::number(qty); }

QDateEdit* datePicker(QWidget* owner, const char* name, const QDate& date) {
    auto* picker = new QDateEdit(date, owner);
    picker->setObjectName(QString::fromLatin1(name));
    picker->setCalendarPopup(true);
    return picker;
}

}  // namespace

TableReport SupplierStatisticsReport(const SupplierStatistics& stat) {
    TableReport r;
    r.title = GetCaption(1171);
    r.titleCentred = true;
    r.subtitle << stat.supplierName << GetCaption(114) + QStringLiteral(":") + shortDate(stat.from)
               << GetCaption(115) + QStringLiteral(":") + shortDate(stat.until);
    r.centredSubtitleLines = 1;
    for (int c : {143, 860, 877, 139, 155, 173, 154}) r.headers << GetCaption(c);
    for (const SupplierStatProduct& p : stat.products) {
        r.rows.push_back({p.prodName, QString(), QString(), QString(), QString(), QString(), QString()});
        for (const SupplierStatRow& row : p.rows)
            r.rows.push_back({QString(), row.invCompany, row.invNoStr, qtyText(row.qtyShow), FormatMoneyTotal(row.excl),
                              FormatMoneyTotal(row.vat), FormatMoneyTotal(row.amount)});
        r.rows.push_back({QString(), QString(), QString(), qtyText(p.qtyShow), FormatMoneyTotal(p.excl), FormatMoneyTotal(p.vat),
                          FormatMoneyTotal(p.amount)});
    }
    r.rows.push_back({QString(), QString(), QString(), QString(), FormatMoneyTotal(stat.excl), FormatMoneyTotal(stat.vat),
                      FormatMoneyTotal(stat.amount)});
    return r;
}

TfrmFromUntil::TfrmFromUntil(TData& data, int memberNumber, QWidget* owner, const QDate& today)
    : QDialog(owner), data_(data), member_(memberNumber), today_(today) {
    setObjectName(QStringLiteral("frmFromUntil"));
    setWindowTitle(GetCaption(1171));
    lbFrom = new QLabel(GetCaption(114), this);
    lbFrom->setObjectName(QStringLiteral("lbFrom"));
    dtpFrom = datePicker(this, "dtpFrom", today.addMonths(-1));
    lbFrom->setBuddy(dtpFrom);
    lbUntil = new QLabel(GetCaption(115), this);
    lbUntil->setObjectName(QStringLiteral("lbUntil"));
    dtpUntil = datePicker(this, "dtpUntil", today);
    lbUntil->setBuddy(dtpUntil);
    PrintBtn = namedButton(this, "PrintBtn", GetCaption(30));
    PrintBtn->setToolTip(GetCaption(30));
    btExp = namedButton(this, "btExp", GetCaption(285));
    bbClose = namedButton(this, "bbClose", GetCaption(92));
    auto* grid = new QGridLayout;
    grid->addWidget(lbFrom, 0, 0);
    grid->addWidget(dtpFrom, 0, 1);
    grid->addWidget(lbUntil, 1, 0);
    grid->addWidget(dtpUntil, 1, 1);
    auto* buttons = new QHBoxLayout;
    buttons->addWidget(PrintBtn);
    buttons->addWidget(btExp);
    buttons->addStretch();
    buttons->addWidget(bbClose);
    auto* lay = new QVBoxLayout(this);
    lay->addLayout(grid);
    lay->addLayout(buttons);
    connect(PrintBtn, &QPushButton::clicked, this, &TfrmFromUntil::PrintBtnClick);
    connect(btExp, &QPushButton::clicked, this, &TfrmFromUntil::btExpClick);
    connect(bbClose, &QPushButton::clicked, this, &QDialog::reject);
    ApplyLanguageCharset(this);
}

void TfrmFromUntil::SetLetterMode() {
    setWindowTitle(QString());
    letterMode_ = true;
    btExp->hide();
}

void TfrmFromUntil::PrintBtnClick() {
    if (!letterMode_) {
        std::optional<TableReport> report;
        if (!guarded([&] { report = SupplierStatisticsReport(ReadSupplierStatistics(data_, supplier_, dtpFrom->date(), dtpUntil->date())); },
                     kMsgReadFailed, lcStatistics()))
            return;
        PreviewTableReport(*report, QStringLiteral("QRSupplStat"), this);
        return;
    }
    // The letter lists the member's inscriptions of exactly the period picked here.
    const QDate from = dtpFrom->date(), until = dtpUntil->date();
    bool printed = false;
    if (!guarded([&] {
            if (output) {
                printed = PrintConfirmationLetter(data_, *output, member_, from, until, today_);
            } else {
                WorkstationDocumentOutput printer = workstationDocumentOutput(data_, this);
                printed = PrintConfirmationLetter(data_, printer, member_, from, until, today_);
            }
        }, kMsgReadFailed, lcStatistics()))
        return;
    if (!printed) ShowErrorMessage(kMsgDocumentNotPrinted);
}

void TfrmFromUntil::btExpClick() {
    if (letterMode_) return;
    const QString path = askExportPath ? askExportPath() : AskXlsxPath(this, QString(), GetCaption(1171));
    if (path.isEmpty()) return;  // cancelled: nothing read, nothing written
    std::optional<Sheet> sheet;
    if (!guarded([&] { sheet = SupplierStatisticsSheet(ReadSupplierStatistics(data_, supplier_, dtpFrom->date(), dtpUntil->date())); },
                 kMsgReadFailed, lcStatistics()))
        return;
    ExportSheetAsked([&path] { return path; }, *sheet);
}

}  // namespace vd
