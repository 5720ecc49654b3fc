#include "members/ui/member_tools_forms.h"

#include "core/db/data_module.h"
#include "core/texts/captions.h"
#include "core/ui/error_boundary.h"
#include "core/texts/messages.h"
#include "members/edit_access_log.h"
#include "members/member_page_tools.h"
#include "members/members_log.h"

#include <QDateEdit>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScrollBar>
#include <QTableWidget>
#include <QVBoxLayout>

namespace vd {

namespace {

constexpr int kCaptionComments = 22;
constexpr int kCaptionSave = 29;
constexpr int kCaptionClose = 92;
constexpr int kCaptionPoints = 1439;
constexpr int kCaptionOk = 100;
constexpr int kCaptionCancel = 31;
constexpr int kCaptionChangeLog = 294;

QPushButton* button(QWidget* parent, const char* name, int caption) {
    auto* b = new QPushButton(GetCaption(caption), parent);
    b->setObjectName(QString::fromLatin1(name));
    return b;
}

}  // namespace

TfrmPersComments::TfrmPersComments(const QString& memo, QWidget* parent) : QDialog(parent), given_(memo) {
    setObjectName(QStringLiteral("frmPersComments"));
    setWindowTitle(GetCaption(kCaptionComments));
    auto* layout = new QVBoxLayout(this);
    DBMemo1 = new QPlainTextEdit(this);
    DBMemo1->setObjectName(QStringLiteral("DBMemo1"));
    // The editor works in LF; what it was given is handed back unchanged when left alone.
    shown_ = QString(memo).replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    DBMemo1->setPlainText(shown_);
    DBMemo1->moveCursor(QTextCursor::End);
    DBMemo1->verticalScrollBar()->setValue(DBMemo1->verticalScrollBar()->maximum());
    layout->addWidget(DBMemo1);
    auto* row = new QHBoxLayout;
    row->addStretch();
    bbSave = button(this, "bbSave", kCaptionSave);
    bbClose = button(this, "bbClose", kCaptionClose);
    bbClose->hide();
    row->addWidget(bbSave);
    row->addWidget(bbClose);
    layout->addLayout(row);
    connect(bbSave, &QPushButton::clicked, this, [this] { done(1); });
    connect(bbClose, &QPushButton::clicked, this, [this] { done(2); });
    resize(420, 300);
    DBMemo1->setFocus();
}

QString TfrmPersComments::memo() const {
    const QString text = DBMemo1->toPlainText();
    if (text == shown_) return given_;
    return QString(text).replace(QStringLiteral("\n"), QStringLiteral("\r\n"));
}

TfrmAddPoints::TfrmAddPoints(TData& data, int member, QWidget* parent) : QDialog(parent), data_(data), member_(member) {
    setObjectName(QStringLiteral("frmAddPoints"));
    setWindowTitle(GetCaption(kCaptionPoints));
    auto* layout = new QVBoxLayout(this);
    nePoints = new QLineEdit(this);
    nePoints->setObjectName(QStringLiteral("nePoints"));
    layout->addWidget(nePoints);
    auto* row = new QHBoxLayout;
    row->addStretch();
    bbOK = button(this, "bbOK", kCaptionOk);
    bbCancel = button(this, "bbCancel", kCaptionCancel);
    bbOK->setDefault(true);
    row->addWidget(bbOK);
    row->addWidget(bbCancel);
    layout->addLayout(row);
    connect(bbOK, &QPushButton::clicked, this, &TfrmAddPoints::bbOKClick);
    connect(bbCancel, &QPushButton::clicked, this, [this] { done(2); });
    setTabOrder(nePoints, bbOK);
    setTabOrder(bbOK, bbCancel);
    nePoints->setFocus();
}

void TfrmAddPoints::bbOKClick() {
    guarded([&] { AddPointsByHand(data_, member_, nePoints->text()); }, kMsgSaveFailed, lcMembers());
    done(1);
}

TfrmOverUpdates::TfrmOverUpdates(TData& data, QWidget* parent) : QDialog(parent), data_(data) {
    setObjectName(QStringLiteral("frmOverUpdates"));
    setWindowTitle(GetCaption(kCaptionChangeLog));
    auto* layout = new QVBoxLayout(this);
    dtp = new QDateEdit(QDate::currentDate(), this);
    dtp->setObjectName(QStringLiteral("dtp"));
    dtp->setCalendarPopup(true);
    dtp->setDisplayFormat(QStringLiteral("dd%1MM%1yyyy").arg(data.DateSeparator));
    layout->addWidget(dtp);
    DBGrid1 = new QTableWidget(0, 4, this);
    DBGrid1->setObjectName(QStringLiteral("DBGrid1"));
    DBGrid1->setHorizontalHeaderLabels({GetCaption(295), GetCaption(378), GetCaption(122), GetCaption(1116)});
    DBGrid1->setEditTriggers(QAbstractItemView::NoEditTriggers);
    DBGrid1->setSelectionBehavior(QAbstractItemView::SelectRows);
    DBGrid1->horizontalHeader()->setStretchLastSection(true);
    DBGrid1->verticalHeader()->hide();
    layout->addWidget(DBGrid1);
    auto* row = new QHBoxLayout;
    row->addStretch();
    bbClose = button(this, "bbClose", kCaptionClose);
    row->addWidget(bbClose);
    layout->addLayout(row);
    connect(bbClose, &QPushButton::clicked, this, &QDialog::accept);
    connect(dtp, &QDateEdit::dateChanged, this, &TfrmOverUpdates::refresh);
    setTabOrder(dtp, DBGrid1);
    setTabOrder(DBGrid1, bbClose);
    resize(720, 420);
    refresh();
}

void TfrmOverUpdates::refresh() {
    std::vector<DayEditEntry> entries;
    if (!guarded([&] { entries = EditsOfDay(data_, dtp->date()); }, kMsgReadFailed, lcMembers())) return;
    DBGrid1->setRowCount(int(entries.size()));
    const QString format = QStringLiteral("dd%1MM%1yyyy hh:mm:ss").arg(data_.DateSeparator);
    for (int r = 0; r < int(entries.size()); ++r) {
        const DayEditEntry& e = entries[r];
        const QString cells[] = {e.editDate.toString(format), e.clientName, e.userName, e.operation};
        for (int c = 0; c < 4; ++c) DBGrid1->setItem(r, c, new QTableWidgetItem(cells[c]));
    }
    DBGrid1->resizeColumnsToContents();
}

}  // namespace vd
