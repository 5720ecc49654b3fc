#include "desk/ui/visit_overview_form.h"

#include "core/base/text_routines.h"
#include "core/texts/captions.h"
#include "core/ui/dialog_buttons.h"
#include "core/ui/error_boundary.h"
#include "core/ui/grids.h"
#include "core/ui/form_fonts.h"
#include "desk/desk_log.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDateEdit>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLocale>
#include <QPointer>
#include <QPushButton>
#include <QSpinBox>
#include <QTabWidget>
#include <QTableWidget>
#include <QTreeWidget>
#include <QVBoxLayout>

namespace vd {

namespace {

QString timeText(const QTime& t) { return t.isValid() ? QLocale::system().toString(t, QLocale::ShortFormat) : QString(); }
QString dateText(const QDate& d) { return d.isValid() ? QLocale::system().toString(d, QLocale::ShortFormat) : QString(); }

QTableWidget* grid(QWidget* parent, const char* name, std::initializer_list<int> captions) {
    QStringList labels;
    for (int c : captions) labels << GetCaption(c);
    return makeReadOnlyGrid(parent, name, labels);
}


QPointer<TfrmOverVisits>& openOverview() {
    static QPointer<TfrmOverVisits> open;
    return open;
}

}  // namespace

TableReport VisitOverviewReport(const QString& memberName, const std::vector<VisitOverviewRow>& rows) {
    TableReport r;
    r.title = GetCaption(kCapVisitOverview) + QStringLiteral(": ") + memberName;
    for (int c : {96, 94, 95, 86, 41, 721, 135, 1423}) r.headers << GetCaption(c);
    for (const VisitOverviewRow& v : rows)
        r.rows.push_back({dateText(v.visitDate), timeText(v.checkin), timeText(v.checkout), v.statusStr, v.inscription, v.activity,
                          v.visitTypeStr, v.clubName});
    return r;
}

TableReport VisitDetailsReport(const QStringList& lines, const QDate& from, const QDate& until) {
    TableReport r;
    r.title = GetCaption(kCapVisitsWord);
    r.subtitle << GetCaption(114) + QStringLiteral(" : ") + dateText(from) << GetCaption(115) + QStringLiteral(" : ") + dateText(until);
    r.headers << GetCaption(378) << GetCaption(96) << GetCaption(41) << QStringLiteral("Checkin") << QStringLiteral("Checkout");
    const QString tab = QStringLiteral("\t");
    for (int i = 1; i < lines.size(); ++i) {
        const QString& l = lines[i];
        r.rows.push_back({GetDelimitedField(l, 2, tab), GetDelimitedField(l, 3, tab), GetDelimitedField(l, 4, tab),
                          GetDelimitedField(l, 6, tab), GetDelimitedField(l, 7, tab)});
    }
    return r;
}


TfrmOverVisits* TfrmOverVisits::current() { return openOverview(); }

TfrmOverVisits::TfrmOverVisits(TData& data, int memberNumber, QWidget* owner, const QDate& today)
    : QDialog(owner), data_(data), member_(memberNumber), today_(today) {
    setObjectName(QStringLiteral("frmOverVisits"));
    openOverview() = this;
    guarded([&] {
        memberName_ = ReadDeskMemberFacts(data_, member_, today_).fullName;
        inscriptions_ = DeskInscriptions(data_, member_, true, today_);
    }, kMsgReadFailed, lcDesk());
    setWindowTitle(GetCaption(kCapVisitOverview) + QStringLiteral(": ") + memberName_);

    DBGridAbo = grid(this, "DBGridAbo", {41, 42, 43, 196, 174});
    for (const DeskListRow& r : inscriptions_) {
        const int row = DBGridAbo->rowCount();
        DBGridAbo->insertRow(row);
        auto* first = new QTableWidgetItem(r.typeName);
        first->setData(Qt::UserRole, r.id);
        DBGridAbo->setItem(row, 0, first);
        DBGridAbo->setItem(row, 1, new QTableWidgetItem(dateText(r.startDate)));
        DBGridAbo->setItem(row, 2, new QTableWidgetItem(dateText(r.endDate)));
        DBGridAbo->setItem(row, 3, new QTableWidgetItem(r.maxVisits ? QString::number(*r.maxVisits) : QString()));
        DBGridAbo->setItem(row, 4, new QTableWidgetItem(QString::number(r.visitsDone)));
    }
    DBGridAbo->setMaximumHeight(140);

    PC = new QTabWidget(this);
    PC->setObjectName(QStringLiteral("PC"));
    tsVisits = new QWidget;
    tsVisits->setObjectName(QStringLiteral("tsVisits"));
    tsMonthly = new QWidget;
    tsMonthly->setObjectName(QStringLiteral("tsMonthly"));
    PC->addTab(tsVisits, GetCaption(433));
    PC->addTab(tsMonthly, GetCaption(941));

    auto* lbfrom = new QLabel(GetCaption(114), tsVisits);
    auto* lbUntil = new QLabel(GetCaption(115), tsVisits);
    DTPFrom = new QDateEdit(tsVisits);
    DTPFrom->setObjectName(QStringLiteral("DTPFrom"));
    DTPFrom->setCalendarPopup(true);
    DTPUntil = new QDateEdit(tsVisits);
    DTPUntil->setObjectName(QStringLiteral("DTPUntil"));
    DTPUntil->setCalendarPopup(true);
    cbAllVis = new QCheckBox(GetCaption(1318), tsVisits);
    cbAllVis->setObjectName(QStringLiteral("cbAllVis"));
    cbAllVis->setChecked(true);
    lbVis = new QLabel(tsVisits);
    lbVis->setObjectName(QStringLiteral("lbVis"));
    DBGrid1 = grid(tsVisits, "DBGrid1", {96, 94, 95, 86, 41, 721, 135, 1423});
    DBGrid1->setColumnHidden(7, true);  // the club, in multi-club operation only
    btDetails = namedButton(tsVisits, "btDetails", GetCaption(819));
    btPrintOverview = namedButton(tsVisits, "btPrintOverview", GetCaption(1495));
    btPrintOverview->setToolTip(GetCaption(1495));
    auto* bar = new QHBoxLayout;
    for (QWidget* w : std::initializer_list<QWidget*>{lbfrom, DTPFrom, lbUntil, DTPUntil, cbAllVis}) bar->addWidget(w);
    bar->addStretch();
    bar->addWidget(lbVis);
    auto* actions = new QHBoxLayout;
    actions->addWidget(btDetails);
    actions->addWidget(btPrintOverview);
    actions->addStretch();
    auto* vl = new QVBoxLayout(tsVisits);
    vl->addLayout(bar);
    vl->addWidget(DBGrid1, 1);
    vl->addLayout(actions);

    dxEd = new QSpinBox(tsMonthly);
    dxEd->setObjectName(QStringLiteral("dxEd"));
    dxEd->setRange(1990, 2200);
    dxEd->setValue(today_.year());
    cbMonth = new QComboBox(tsMonthly);
    cbMonth->setObjectName(QStringLiteral("cbMonth"));
    for (int c = 706; c <= 717; ++c) cbMonth->addItem(GetCaption(c));
    cbMonth->setCurrentIndex(today_.month() - 1);
    lvActMonth = new QTreeWidget(tsMonthly);
    lvActMonth->setObjectName(QStringLiteral("lvActMonth"));
    lvActMonth->setRootIsDecorated(false);
    lvActMonth->setHeaderLabels({GetCaption(566), GetCaption(196), GetCaption(1319), GetCaption(278)});
    auto* mbar = new QHBoxLayout;
    mbar->addWidget(dxEd);
    mbar->addWidget(cbMonth);
    mbar->addStretch();
    auto* ml = new QVBoxLayout(tsMonthly);
    ml->addLayout(mbar);
    ml->addWidget(lvActMonth, 1);

    bbClose = namedButton(this, "bbClose", GetCaption(92));
    auto* bottom = new QHBoxLayout;
    bottom->addStretch();
    bottom->addWidget(bbClose);
    auto* root = new QVBoxLayout(this);
    root->addWidget(DBGridAbo);
    root->addWidget(PC, 1);
    root->addLayout(bottom);
    setTabOrder(DBGridAbo, PC);
    setTabOrder(DTPFrom, DTPUntil);
    setTabOrder(DTPUntil, cbAllVis);
    setTabOrder(cbAllVis, DBGrid1);
    setTabOrder(DBGrid1, btDetails);
    setTabOrder(btDetails, btPrintOverview);
    setTabOrder(dxEd, cbMonth);
    setTabOrder(cbMonth, lvActMonth);

    filling_ = true;
    if (DBGridAbo->rowCount() > 0) DBGridAbo->setCurrentCell(0, 0);
    const VisitPeriod p = VisitOverviewPeriod(true, QDate(), QDate(), today_);
    DTPFrom->setDate(p.from);
    DTPUntil->setDate(p.until);
    filling_ = false;
    connect(DTPFrom, &QDateEdit::dateChanged, this, &TfrmOverVisits::RefreshVisits);
    connect(DTPUntil, &QDateEdit::dateChanged, this, &TfrmOverVisits::RefreshVisits);
    connect(cbAllVis, &QCheckBox::toggled, this, [this] {
        SetPeriodFromInscription();
        RefreshVisits();
    });
    connect(DBGridAbo, &QTableWidget::currentCellChanged, this, [this](int row, int, int previous) {
        if (row != previous) SetPeriodFromInscription();
    });
    connect(PC, &QTabWidget::currentChanged, this, [this] {
        if (PC->currentWidget() == tsMonthly && (!monthlyBuilt_ || FMonthlyStale)) RefreshMonthly();
        FMonthlyStale = false;
    });
    connect(dxEd, &QSpinBox::valueChanged, this, &TfrmOverVisits::RefreshMonthly);
    connect(cbMonth, &QComboBox::currentIndexChanged, this, &TfrmOverVisits::RefreshMonthly);
    connect(DBGrid1, &QTableWidget::doubleClicked, this, &TfrmOverVisits::btDetailsClick);
    connect(btDetails, &QPushButton::clicked, this, &TfrmOverVisits::btDetailsClick);
    connect(btPrintOverview, &QPushButton::clicked, this, &TfrmOverVisits::btPrintOverviewClick);
    connect(bbClose, &QPushButton::clicked, this, &QDialog::accept);
    ApplyLanguageCharset(this);
    RefreshVisits();
    resize(860, 600);
}

TfrmOverVisits::~TfrmOverVisits() {
    if (openOverview() == this) openOverview() = nullptr;
}

int TfrmOverVisits::currentInscription() const {
    const int row = DBGridAbo->currentRow();
    return row >= 0 && row < int(inscriptions_.size()) ? inscriptions_[size_t(row)].id : 0;
}

void TfrmOverVisits::SetPeriodFromInscription() {
    FMonthlyStale = true;
    const int row = DBGridAbo->currentRow();
    const bool all = cbAllVis->isChecked();
    QDate start, end;
    if (row >= 0 && row < int(inscriptions_.size())) {
        start = inscriptions_[size_t(row)].startDate;
        end = inscriptions_[size_t(row)].endDate;
    }
    const VisitPeriod p = all || !start.isValid() ? VisitOverviewPeriod(true, start, end, today_) : VisitOverviewPeriod(false, start, end, today_);
    filling_ = true;
    DTPFrom->setDate(p.from);
    DTPUntil->setDate(p.until.isValid() ? p.until : today_);
    filling_ = false;
    if (PC->currentWidget() == tsMonthly) RefreshMonthly();
    else RefreshVisits();
}

void TfrmOverVisits::RefreshVisits() {
    if (filling_) return;
    VisitOverviewFilter f;
    f.memberNumber = member_;
    f.from = DTPFrom->date();
    f.until = DTPUntil->date();
    if (!cbAllVis->isChecked()) f.inscriptionId = currentInscription();
    std::vector<VisitOverviewRow> rows;
    if (!guarded([&] { rows = ReadVisitOverview(data_, f); }, kMsgReadFailed, lcDesk())) return;
    visits_ = std::move(rows);
    DBGrid1->setRowCount(int(visits_.size()));
    for (int i = 0; i < int(visits_.size()); ++i) {
        const VisitOverviewRow& v = visits_[size_t(i)];
        const QStringList cells{dateText(v.visitDate), timeText(v.checkin), timeText(v.checkout), v.statusStr,
                                v.inscription, v.activity, v.visitTypeStr, v.clubName};
        for (int c = 0; c < cells.size(); ++c) DBGrid1->setItem(i, c, new QTableWidgetItem(cells[c]));
    }
    if (!visits_.empty()) DBGrid1->setCurrentCell(0, 0);
    DBGrid1->resizeColumnsToContents();
    lbVis->setText(VisitCountLine(visits_.size()));
}

void TfrmOverVisits::RefreshMonthly() {
    if (filling_) return;
    lvActMonth->clear();
    monthlyBuilt_ = true;
    const int inscription = currentInscription();
    if (inscription <= 0) return;
    std::vector<MonthlyActivityLine> lines;
    if (!guarded([&] { lines = ReadMonthlyActivities(data_, member_, inscription, dxEd->value(), cbMonth->currentIndex() + 1); },
                 kMsgReadFailed, lcDesk()))
        return;
    for (const MonthlyActivityLine& l : lines) lvActMonth->addTopLevelItem(new QTreeWidgetItem(QStringList{l.name, l.perMonth, l.done, l.left}));
}

void TfrmOverVisits::btDetailsClick() {
    const int row = DBGrid1->currentRow();
    if (row < 0 || row >= int(visits_.size())) return;
    TfrmVisDetails details(data_, visits_[size_t(row)].id, this);
    details.exec();
}

void TfrmOverVisits::btPrintOverviewClick() {
    const TableReport report = VisitOverviewReport(memberName_, visits_);
    if (preview_) return preview_(report);
    PreviewTableReport(report, QStringLiteral("TQROverVis"), this);
}

TfrmVisDetails::TfrmVisDetails(TData& data, int visitId, QWidget* owner) : QDialog(owner) {
    setObjectName(QStringLiteral("frmVisDetails"));
    setWindowTitle(GetCaption(1867));
    DBGrid1 = grid(this, "DBGrid1", {215, 721});
    bbClose = namedButton(this, "bbClose", GetCaption(92));
    std::vector<VisitPassRow> rows;
    guarded([&] { rows = ReadVisitPasses(data, visitId); }, kMsgReadFailed, lcDesk());
    DBGrid1->setRowCount(int(rows.size()));
    for (int i = 0; i < int(rows.size()); ++i) {
        DBGrid1->setItem(i, 0, new QTableWidgetItem(timeText(rows[size_t(i)].time)));
        DBGrid1->setItem(i, 1, new QTableWidgetItem(rows[size_t(i)].name));
    }
    DBGrid1->horizontalHeader()->setStretchLastSection(true);
    auto* root = new QVBoxLayout(this);
    root->addWidget(DBGrid1, 1);
    auto* bottom = new QHBoxLayout;
    bottom->addStretch();
    bottom->addWidget(bbClose);
    root->addLayout(bottom);
    connect(bbClose, &QPushButton::clicked, this, &QDialog::accept);
    ApplyLanguageCharset(this);
    resize(360, 300);
}

}  // namespace vd
