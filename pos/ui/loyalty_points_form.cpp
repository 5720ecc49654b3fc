/*
 * Shows one member's points changes in a read-only grid and exports them to an Excel sheet. The
 * constructor reads the history once into rows_, and the grid and exportHistory() both use that
 * copy, so the sheet holds the rows on screen even if points change meanwhile.
 */
#include "pos/ui/loyalty_points_form.h"

#include "core/texts/captions.h"
#include "core/ui/error_boundary.h"
#include "core/ui/form_fonts.h"
#include "core/ui/xlsx_export.h"
#include "pos/pos_log.h"

#include <QAction>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLocale>
#include <QPushButton>
#include <QTableWidget>
#include <QVBoxLayout>

namespace vd {

TfrmOverpoints::TfrmOverpoints(TData& data, int clientId, QWidget* parent) : QDialog(parent) {
    setObjectName(QStringLiteral("frmOverpoints"));
    setWindowTitle(GetCaption(1442));
    auto* root = new QVBoxLayout(this);
    DBGrid1 = new QTableWidget(0, 6, this);
    DBGrid1->setObjectName(QStringLiteral("DBGrid1"));
    DBGrid1->setHorizontalHeaderLabels(
        {GetCaption(172), GetCaption(215), GetCaption(965), GetCaption(967), GetCaption(966), GetCaption(217)});
    DBGrid1->verticalHeader()->hide();
    DBGrid1->setSelectionBehavior(QAbstractItemView::SelectRows);
    DBGrid1->setEditTriggers(QAbstractItemView::NoEditTriggers);
    DBGrid1->setTabKeyNavigation(false);
    DBGrid1->horizontalHeader()->setStretchLastSection(true);
    DBGrid1->setMinimumSize(560, 300);
    // With this policy Qt builds the right-click menu from the grid's own actions, so adding the
    // export action is enough to show it.
    DBGrid1->setContextMenuPolicy(Qt::ActionsContextMenu);
    auto* excel = new QAction(QStringLiteral("->Excel"), DBGrid1);
    excel->setObjectName(QStringLiteral("actExcel"));
    DBGrid1->addAction(excel);
    root->addWidget(DBGrid1, 1);
    auto* keys = new QHBoxLayout;
    keys->addStretch(1);
    bbClose = new QPushButton(GetCaption(92), this);
    bbClose->setObjectName(QStringLiteral("bbClose"));
    keys->addWidget(bbClose);
    root->addLayout(keys);
    connect(bbClose, &QPushButton::clicked, this, &QDialog::accept);
    connect(excel, &QAction::triggered, this, &TfrmOverpoints::exportHistory);
    // If the read throws, rows_ stays empty and the dialog opens with headings only.
    guarded([&] { rows_ = ListPointsHistory(data, clientId); }, kMsgReadFailed, lcPos());
    DBGrid1->setRowCount(int(rows_.size()));
    for (int r = 0; r < int(rows_.size()); ++r) {
        const PointsHistoryRow& h = rows_[size_t(r)];
        // The order must follow the header captions above. An invalid date or time leaves its cell
        // blank; the date follows the locale, the time is always in 24-hour form.
        const QStringList texts{h.date.isValid() ? QLocale().toString(h.date, QLocale::ShortFormat) : QString(),
                                h.time.isValid() ? h.time.toString(QStringLiteral("HH:mm:ss")) : QString(),
                                h.before.toString(), h.change.toString(), h.after.toString(), h.reason};
        for (int c = 0; c < texts.size(); ++c) {
            auto* item = new QTableWidgetItem(texts[c]);
            // Columns 2 to 4 are the before, change and after figures.
            if (c >= 2 && c <= 4) item->setTextAlignment(Qt::AlignRight | Qt::AlignVCenter);
            DBGrid1->setItem(r, c, item);
        }
    }
    ApplyLanguageCharset(this);
    DBGrid1->setFocus();
}

void TfrmOverpoints::exportHistory() {
    // Chosen at each export, so a function set after construction still takes effect.
    const std::function<QString()> ask = askExportPath ? askExportPath : std::function<QString()>([this] { return AskXlsxPath(this); });
    ExportSheetAsked(ask, PointsHistorySheet(rows_));
}

void ShowPointsHistory(TData& data, int clientId, QWidget* parent) {
    TfrmOverpoints form(data, clientId, parent);
    form.exec();
}

}  // namespace vd
