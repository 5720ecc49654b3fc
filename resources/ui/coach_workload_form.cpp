/*
 * Lists the slots of one coach on one day and turns the listed rows into a printable report. A
 * change of coach or day runs refresh, which reads the rows into rows_ and copies them to the
 * table; the print button builds its report from the same rows_ without a new read. Database reads
 * run inside guarded with the read message, so a failure leaves an empty list. The preview goes
 * through preview_, which can be replaced from outside.
 */
#include "resources/ui/coach_workload_form.h"

#include "core/db/db_log.h"
#include "core/texts/captions.h"
#include "core/ui/error_boundary.h"
#include "core/ui/form_fonts.h"

#include <QComboBox>
#include <QDateEdit>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLocale>
#include <QPushButton>
#include <QTableWidget>
#include <QVBoxLayout>

namespace vd {

namespace {
// An invalid time becomes an empty text; five past nine becomes 09:05.
QString timeText(const QTime& t) { return t.isValid() ? t.toString(QStringLiteral("HH:mm")) : QString(); }
}  // namespace

TableReport CoachWorkloadReport(const QString& coachName, const QDate& day, const std::vector<CoachWorkloadRow>& rows) {
    TableReport r;
    r.title = GetCaption(579);
    r.subtitle << GetCaption(494) + QStringLiteral(" : ") + coachName
               << GetCaption(172) + QStringLiteral(" : ") + QLocale().toString(day, QLocale::ShortFormat);
    r.headers << GetCaption(483) << GetCaption(484) << GetCaption(566);
    for (const CoachWorkloadRow& row : rows) r.rows.push_back({timeText(row.startTime), timeText(row.endTime), row.resName});
    // QMarginsF takes left, top, right, bottom, so the 20 is the right margin.
    r.marginsMm = QMarginsF(10, 10, 20, 10);
    r.titleCentred = true;
    return r;
}

TfrmCoachWorkload::TfrmCoachWorkload(const TData& data, const QDate& today, QWidget* owner) : QDialog(owner), data_(data) {
    setObjectName(QStringLiteral("frmCoachWorkload"));
    setWindowTitle(GetCaption(579));
    resize(480, 420);
    auto* root = new QVBoxLayout(this);
    auto* top = new QHBoxLayout;
    lbCoach = new QLabel(GetCaption(494), this);
    lbCoach->setObjectName(QStringLiteral("lbCoach"));
    DBCB = new QComboBox(this);
    DBCB->setObjectName(QStringLiteral("DBCB"));
    lbCoach->setBuddy(DBCB);
    // If this read fails, coaches_ stays empty and the window still opens, with no coach to
    // choose.
    guarded([&] { coaches_ = ReadCoaches(data_); }, kMsgReadFailed, lcDb());
    for (const CoachChoice& c : coaches_) DBCB->addItem(c.name, c.number);
    // A combo box makes its first added item current, so the index is set back. This happens
    // before the signals are connected and so reads nothing.
    DBCB->setCurrentIndex(-1);  // no coach chosen yet
    lbDate = new QLabel(GetCaption(172), this);
    lbDate->setObjectName(QStringLiteral("lbDate"));
    dtp = new QDateEdit(today, this);
    dtp->setObjectName(QStringLiteral("dtp"));
    dtp->setCalendarPopup(true);
    lbDate->setBuddy(dtp);
    bbprint = new QPushButton(GetCaption(30), this);
    bbprint->setObjectName(QStringLiteral("bbprint"));
    bbprint->setToolTip(GetCaption(30));
    top->addWidget(lbCoach);
    top->addWidget(DBCB, 1);
    top->addWidget(lbDate);
    top->addWidget(dtp);
    top->addWidget(bbprint);
    root->addLayout(top);
    DBG = new QTableWidget(0, 3, this);
    DBG->setObjectName(QStringLiteral("DBG"));
    int c = 0;
    // Captions 114 and 115 head the two time columns here, 483 and 484 in the printed report.
    for (int caption : {114, 115, 566}) DBG->setHorizontalHeaderItem(c++, new QTableWidgetItem(GetCaption(caption)));
    DBG->setColumnWidth(2, 149);
    DBG->setSelectionBehavior(QAbstractItemView::SelectRows);
    DBG->setEditTriggers(QAbstractItemView::NoEditTriggers);
    DBG->verticalHeader()->hide();
    DBG->horizontalHeader()->setStretchLastSection(true);
    root->addWidget(DBG, 1);
    auto* bottom = new QHBoxLayout;
    bottom->addStretch();
    bbClose = new QPushButton(GetCaption(92), this);
    bbClose->setObjectName(QStringLiteral("bbClose"));
    bottom->addWidget(bbClose);
    root->addLayout(bottom);
    setTabOrder(DBCB, dtp);
    setTabOrder(dtp, bbprint);
    setTabOrder(bbprint, DBG);
    setTabOrder(DBG, bbClose);

    preview_ = [this](const TableReport& report) { PreviewTableReport(report, QStringLiteral("QRCoachWld"), this); };
    connect(DBCB, qOverload<int>(&QComboBox::currentIndexChanged), this, &TfrmCoachWorkload::refresh);
    connect(dtp, &QDateEdit::dateChanged, this, &TfrmCoachWorkload::refresh);
    connect(bbprint, &QPushButton::clicked, this, &TfrmCoachWorkload::bbprintClick);
    connect(bbClose, &QPushButton::clicked, this, &QDialog::accept);
    ApplyLanguageCharset(this);
}

// 0 stands for no coach; refresh tests for it.
int TfrmCoachWorkload::chosenCoach() const { return DBCB->currentIndex() >= 0 ? DBCB->currentData().toInt() : 0; }

void TfrmCoachWorkload::refresh() {
    const int coach = chosenCoach();
    if (coach == 0) return;
    // Cleared before the read, so that a failed read leaves an empty table and not the slots of
    // the previous coach or day.
    rows_.clear();
    guarded([&] { rows_ = ReadCoachWorkload(data_, coach, dtp->date()); }, kMsgReadFailed, lcDb());
    DBG->setRowCount(static_cast<int>(rows_.size()));
    for (int i = 0; i < static_cast<int>(rows_.size()); ++i) {
        DBG->setItem(i, 0, new QTableWidgetItem(timeText(rows_[i].startTime)));
        DBG->setItem(i, 1, new QTableWidgetItem(timeText(rows_[i].endTime)));
        DBG->setItem(i, 2, new QTableWidgetItem(rows_[i].resName));
    }
}

// The heading comes from the controls and the lines from rows_; they agree because a change of
// either control runs refresh first.
void TfrmCoachWorkload::bbprintClick() {
    if (rows_.empty()) return;
    if (preview_) preview_(CoachWorkloadReport(DBCB->currentText(), dtp->date(), rows_));
}

}  // namespace vd
