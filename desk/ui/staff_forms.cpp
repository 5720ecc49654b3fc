#include "desk/ui/staff_forms.h"

#include "core/ui/dialog_buttons.h"
#include "core/texts/captions.h"
#include "core/ui/error_boundary.h"
#include "core/ui/message_boxes.h"
#include "desk/desk_log.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QStyledItemDelegate>
#include <QTableWidget>
#include <QVBoxLayout>

namespace vd {

namespace {
QLineEdit* readOnlyEdit(QWidget* parent, const char* name) {
    auto* e = new QLineEdit(parent);
    e->setObjectName(QString::fromLatin1(name));
    e->setReadOnly(true);
    return e;
}

// Every cell takes a time through the mask hh:mm.
class TimeCellDelegate : public QStyledItemDelegate {
public:
    using QStyledItemDelegate::QStyledItemDelegate;
    QWidget* createEditor(QWidget* parent, const QStyleOptionViewItem&, const QModelIndex&) const override {
        auto* e = new QLineEdit(parent);
        e->setInputMask(QStringLiteral("90:00;_"));
        return e;
    }
};
}  // namespace

// ------------------------------------------------------------------------------------------
// Week schedule

TfrmUserShed::TfrmUserShed(TData& data, const UserRecord& user, QWidget* owner, const QDate& today)
    : QDialog(owner), data_(data), userId_(user.Number) {
    setObjectName(QStringLiteral("frmUserShed"));
    setWindowTitle(GetCaption(574) + QStringLiteral(" : ") + user.Name);
    neYear = readOnlyEdit(this, "neYear");
    neWeekNo = readOnlyEdit(this, "neWeekNo");
    edFrom = readOnlyEdit(this, "edFrom");
    edTo = readOnlyEdit(this, "edTo");
    bbDown = namedButton(this, "bbDown", QStringLiteral("<"));
    bbUp = namedButton(this, "bbUp", QStringLiteral(">"));
    bbSetPrevShed = namedButton(this, "bbSetPrevShed", GetCaption(576));
    bbSave = namedButton(this, "bbSave", GetCaption(29));
    bbClose = namedButton(this, "bbClose", GetCaption(92));

    asg = new QTableWidget(7, 4, this);
    asg->setObjectName(QStringLiteral("asg"));
    const QString period = GetCaption(112);
    asg->setHorizontalHeaderLabels({period + QStringLiteral("1 ") + GetCaption(114), period + QStringLiteral("1 ") + GetCaption(115),
                                    period + QStringLiteral("2 ") + GetCaption(114), period + QStringLiteral("2 ") + GetCaption(115)});
    QStringList days;
    for (int d = 0; d < 7; ++d) days << GetCaption(248 + d);
    asg->setVerticalHeaderLabels(days);
    asg->setItemDelegate(new TimeCellDelegate(asg));
    asg->horizontalHeader()->setSectionResizeMode(QHeaderView::Stretch);

    auto* top = new QGridLayout;
    top->addWidget(new QLabel(GetCaption(575), this), 0, 0);
    top->addWidget(neYear, 0, 1);
    top->addWidget(new QLabel(GetCaption(531), this), 0, 2);
    top->addWidget(neWeekNo, 0, 3);
    top->addWidget(bbDown, 0, 4);
    top->addWidget(bbUp, 0, 5);
    top->addWidget(new QLabel(GetCaption(112), this), 1, 0);
    top->addWidget(new QLabel(GetCaption(114), this), 1, 1);
    top->addWidget(edFrom, 1, 2);
    top->addWidget(new QLabel(GetCaption(115), this), 1, 3);
    top->addWidget(edTo, 1, 4);
    auto* buttons = new QHBoxLayout;
    buttons->addWidget(bbSetPrevShed);
    buttons->addStretch();
    buttons->addWidget(bbSave);
    buttons->addWidget(bbClose);
    auto* all = new QVBoxLayout(this);
    all->addLayout(top);
    all->addWidget(asg, 1);
    all->addLayout(buttons);
    resize(620, 360);

    connect(bbDown, &QPushButton::clicked, this, &TfrmUserShed::bbDownClick);
    connect(bbUp, &QPushButton::clicked, this, &TfrmUserShed::bbUpClick);
    connect(bbSetPrevShed, &QPushButton::clicked, this, &TfrmUserShed::bbSetPrevShedClick);
    connect(bbSave, &QPushButton::clicked, this, &TfrmUserShed::bbSaveClick);
    connect(bbClose, &QPushButton::clicked, this, &QDialog::reject);

    current_ = isoWeekOf(today);
    showWeek(current_);
}

void TfrmUserShed::fillCells(const ScheduleWeek& week) {
    for (int d = 0; d < 7; ++d)
        for (int c = 0; c < 4; ++c) {
            const QTime& t = week[size_t(d)][size_t(c)];
            auto* item = new QTableWidgetItem(t.isValid() ? t.toString(QStringLiteral("HH:mm")) : QString());
            if (readOnly_) item->setFlags(item->flags() & ~Qt::ItemIsEditable);
            asg->setItem(d, c, item);
        }
}

void TfrmUserShed::showWeek(const IsoWeek& week) {
    week_ = week;
    readOnly_ = isPastWeek(week, current_);
    neYear->setText(QString::number(week.year));
    neWeekNo->setText(QString::number(week.week));
    edFrom->setText(QLocale().toString(isoWeekDate(week, 1), QLocale::ShortFormat));
    edTo->setText(QLocale().toString(isoWeekDate(week, 7), QLocale::ShortFormat));
    ScheduleWeek stored{};
    guarded([&] { stored = LoadUserWeek(data_, userId_, week); }, kMsgReadFailed, lcDesk());
    fillCells(stored);
    // A past week is shown on grey-blue and cannot be changed.
    asg->setEditTriggers(readOnly_ ? QAbstractItemView::NoEditTriggers : QAbstractItemView::AllEditTriggers);
    asg->setStyleSheet(readOnly_ ? QStringLiteral("QTableWidget { background-color: #B8DCDC; }") : QString());
    bbSave->setEnabled(!readOnly_);
    bbSetPrevShed->setEnabled(!readOnly_);
}

void TfrmUserShed::bbDownClick() { showWeek(previousIsoWeek(week_)); }
void TfrmUserShed::bbUpClick() { showWeek(nextIsoWeek(week_)); }

void TfrmUserShed::bbSetPrevShedClick() {
    if (readOnly_) return;
    ScheduleWeek stored{};
    if (guarded([&] { stored = LoadUserWeek(data_, userId_, previousIsoWeek(week_)); }, kMsgReadFailed, lcDesk())) fillCells(stored);
}

void TfrmUserShed::bbSaveClick() {
    if (readOnly_) return;
    ScheduleTexts texts;
    for (int d = 0; d < 7; ++d)
        for (int c = 0; c < 4; ++c) {
            const QTableWidgetItem* item = asg->item(d, c);
            texts[size_t(d)][size_t(c)] = item ? item->text() : QString();
        }
    int refused = 0;
    if (!guarded([&] { refused = SaveUserWeek(data_, userId_, week_, texts); }, kMsgSaveFailed, lcDesk())) return;
    if (refused) {
        ShowErrorMessage(refused);
        return;
    }
    accept();
}

// ------------------------------------------------------------------------------------------
// Departments

TfrmDepartments::TfrmDepartments(TData& data, QWidget* owner) : QDialog(owner), data_(data) {
    setObjectName(QStringLiteral("frmDepartments"));
    setWindowTitle(GetCaption(1733));
    DBGrid1 = new QTableWidget(0, 1, this);
    DBGrid1->setObjectName(QStringLiteral("DBGrid1"));
    DBGrid1->setHorizontalHeaderLabels({GetCaption(217)});
    DBGrid1->horizontalHeader()->setStretchLastSection(true);
    sbNew = namedButton(this, "sbNew", GetCaption(27));
    sbDelete = namedButton(this, "sbDelete", GetCaption(34));
    bbSave = namedButton(this, "bbSave", GetCaption(29));
    bbClose = namedButton(this, "bbClose", GetCaption(92));
    auto* buttons = new QHBoxLayout;
    buttons->addWidget(sbNew);
    buttons->addWidget(sbDelete);
    buttons->addStretch();
    buttons->addWidget(bbSave);
    buttons->addWidget(bbClose);
    auto* all = new QVBoxLayout(this);
    all->addWidget(DBGrid1, 1);
    all->addLayout(buttons);
    resize(360, 400);

    guarded([&] { loaded_ = ListDepartments(data_); }, kMsgReadFailed, lcDesk());
    for (const DepartmentRow& r : loaded_) {
        const int row = DBGrid1->rowCount();
        DBGrid1->insertRow(row);
        auto* item = new QTableWidgetItem(r.name);
        item->setData(Qt::UserRole, r.id);
        DBGrid1->setItem(row, 0, item);
    }
    connect(sbNew, &QPushButton::clicked, this, [this] {
        const int row = DBGrid1->rowCount();
        DBGrid1->insertRow(row);
        auto* item = new QTableWidgetItem;
        item->setData(Qt::UserRole, 0);
        DBGrid1->setItem(row, 0, item);
        DBGrid1->setCurrentCell(row, 0);
        DBGrid1->editItem(item);
    });
    connect(sbDelete, &QPushButton::clicked, this, [this] {
        if (DBGrid1->currentRow() >= 0) DBGrid1->removeRow(DBGrid1->currentRow());
    });
    connect(bbSave, &QPushButton::clicked, this, &TfrmDepartments::bbSaveClick);
    connect(bbClose, &QPushButton::clicked, this, &QDialog::reject);
}

void TfrmDepartments::bbSaveClick() {
    std::vector<DepartmentRow> rows;
    for (int r = 0; r < DBGrid1->rowCount(); ++r) {
        const QTableWidgetItem* item = DBGrid1->item(r, 0);
        if (!item) continue;
        rows.push_back({item->data(Qt::UserRole).toInt(), item->text().trimmed().left(40)});
    }
    if (guarded([&] { SaveDepartments(data_, loaded_, rows); }, kMsgSaveFailed, lcDesk())) accept();
}

// ------------------------------------------------------------------------------------------
// Department choice

TfrmSelDep::TfrmSelDep(const std::vector<DepartmentChoice>& departments, QWidget* owner) : QDialog(owner) {
    setObjectName(QStringLiteral("frmSelDep"));
    setWindowFlag(Qt::FramelessWindowHint);
    setStyleSheet(QStringLiteral("QDialog { background-color: aqua; } QPushButton { font-size: 20pt; padding: 8px; }"));
    auto* all = new QVBoxLayout(this);
    for (int i = 0; i < 12; ++i) {
        auto* lb = namedButton(this, qPrintable(QStringLiteral("lb%1").arg(i + 1)), QString());
        lb->setFlat(true);
        lb->hide();
        labels.push_back(lb);
        all->addWidget(lb);
        if (i < int(departments.size())) {
            const DepartmentChoice& d = departments[size_t(i)];
            lb->setText(d.name);
            lb->setProperty("tag", d.id);
            lb->show();
            connect(lb, &QPushButton::clicked, this, [this, id = d.id] {
                selected_ = id;
                accept();
            });
        }
    }
    // Without departments (or to clock in without one) the choice closes with none.
    auto* none = namedButton(this, "bbClose", GetCaption(92));
    connect(none, &QPushButton::clicked, this, &QDialog::reject);
    all->addWidget(none);
}

}  // namespace vd
