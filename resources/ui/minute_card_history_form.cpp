/*
 * Shows a member's minutes-card changes in a read-only grid and writes the same rows to a workbook
 * on request. The constructor reads the rows once into rows_, and the grid and the export both
 * work from that copy, so a workbook holds what was read when the window opened. An export runs
 * from the pop-up menu through Excel1Click, which asks for a path, to exportTo, which hands the
 * rows to the sheet writer.
 */
#include "resources/ui/minute_card_history_form.h"

#include "core/base/money.h"
#include "core/texts/captions.h"
#include "core/ui/dialog_buttons.h"
#include "core/ui/error_boundary.h"
#include "core/ui/form_fonts.h"
#include "core/ui/grids.h"
#include "core/ui/xlsx_export.h"
#include "resources/minute_card_history.h"
#include "resources/resources_log.h"

#include <QAction>
#include <QHBoxLayout>
#include <QLocale>
#include <QMenu>
#include <QPushButton>
#include <QTableWidget>
#include <QVBoxLayout>

namespace vd {

namespace {

constexpr int kCapHistory = 719, kCapClose = 92;

QTableWidgetItem* cell(const QString& text, bool number = false) {
    auto* item = new QTableWidgetItem(text);
    if (number) item->setTextAlignment(Qt::AlignRight | Qt::AlignVCenter);
    return item;
}

QString shortDate(const QDate& d) { return d.isValid() ? QLocale().toString(d, QLocale::ShortFormat) : QString(); }

}  // namespace

TfrmOverMinute::TfrmOverMinute(TData& data, int memberNumber, QWidget* owner) : QDialog(owner) {
    setObjectName(QStringLiteral("frmOverMinute"));
    setWindowTitle(GetCaption(kCapHistory));
    // rows_ is assigned only when the read succeeds. After a failed read it stays empty, and the
    // lines below cope with zero rows.
    guarded([&] { rows_ = ReadMinuteCardHistory(data, memberNumber); }, kMsgReadFailed, lcResources());
    dxDBGrid1 = makeReadOnlyGrid(this, "dxDBGrid1", MinuteCardHistoryTitles());
    // Without this policy the grid does not emit customContextMenuRequested, and the pop-up would
    // never open.
    dxDBGrid1->setContextMenuPolicy(Qt::CustomContextMenu);
    // The rows must exist before setItem is called, because a QTableWidget takes no item outside
    // its row count.
    dxDBGrid1->setRowCount(int(rows_.size()));
    int row = 0;
    for (const MinuteCardHistoryRow& r : rows_) {
        dxDBGrid1->setItem(row, 0, cell(shortDate(r.Date)));
        dxDBGrid1->setItem(row, 1, cell(r.Time.isValid() ? r.Time.toString(QStringLiteral("HH:mm:ss")) : QString()));
        dxDBGrid1->setItem(row, 2, cell(FormatMoney(r.Before), true));
        dxDBGrid1->setItem(row, 3, cell(FormatMoney(r.Change), true));
        dxDBGrid1->setItem(row, 4, cell(FormatMoney(r.After), true));
        dxDBGrid1->setItem(row, 5, cell(shortDate(r.ResDate)));
        dxDBGrid1->setItem(row, 6, cell(r.Reason));
        ++row;
    }
    if (!rows_.empty()) dxDBGrid1->setCurrentCell(0, 0);
    PopupMenu1 = new QMenu(this);
    PopupMenu1->setObjectName(QStringLiteral("PopupMenu1"));
    Excel1 = PopupMenu1->addAction(QStringLiteral("->Excel"));
    Excel1->setObjectName(QStringLiteral("Excel1"));
    bbClose = namedButton(this, "bbClose", GetCaption(kCapClose));
    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(bbClose);
    auto* lay = new QVBoxLayout(this);
    lay->addWidget(dxDBGrid1, 1);
    lay->addLayout(buttons);
    askExportFile = [this] { return AskXlsxPath(this); };
    connect(Excel1, &QAction::triggered, this, &TfrmOverMinute::Excel1Click);
    // The pop-up opens by the right mouse button and by the keyboard's menu key alike.
    connect(dxDBGrid1, &QWidget::customContextMenuRequested, this,
            [this](const QPoint& at) { PopupMenu1->popup(dxDBGrid1->viewport()->mapToGlobal(at)); });
    connect(bbClose, &QPushButton::clicked, this, &QDialog::accept);
    ApplyLanguageCharset(this);
    resize(720, 400);
}

bool TfrmOverMinute::exportTo(const QString& path) {
    // The path is already known here, so the lambda hands it over where a dialog would otherwise
    // be asked.
    return ExportSheetAsked([&] { return path; }, MinuteCardHistorySheet(rows_));
}

void TfrmOverMinute::Excel1Click() {
    // An unset askExportFile counts as cancelled, since calling an empty std::function throws.
    const QString path = askExportFile ? askExportFile() : QString();
    if (path.isEmpty()) return;  // cancelled: nothing written
    exportTo(path);
}

void ShowMinuteCardHistory(TData& data, int memberNumber, QWidget* owner) {
    TfrmOverMinute screen(data, memberNumber, owner);
    screen.exec();
}

}  // namespace vd
