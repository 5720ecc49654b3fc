#include "reservations/ui/series_booking_form.h"

#include "core/frame/member_context.h"
#include "core/settings/workstation_settings.h"
#include "core/texts/captions.h"
#include "core/ui/form_fonts.h"
#include "core/ui/message_boxes.h"
#include "desk/ui/day_visitor_form.h"
#include "members/client_groups.h"
#include "members/ui/client_group_picker.h"
#include "members/ui/member_search_form.h"
#include "reservations/member_booking.h"
#include "reservations/noshow_penalties.h"

#include <QApplication>
#include <QComboBox>
#include <QDateEdit>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QProgressDialog>
#include <QPushButton>
#include <QTableWidget>
#include <QVBoxLayout>
#include <memory>

namespace vd {

namespace {

QPushButton* button(QWidget* owner, const char* name, const QString& text) {
    auto* b = new QPushButton(text, owner);
    b->setObjectName(QString::fromLatin1(name));
    b->setAutoDefault(false);
    return b;
}

QLabel* label(QWidget* owner, const char* name, int caption) {
    auto* l = new QLabel(GetCaption(caption), owner);
    l->setObjectName(QString::fromLatin1(name));
    return l;
}

QString formatted(int message, const QStringList& args) {
    QString text = GetMessageText(message);
    for (const QString& a : args) text = text.arg(a);
    return text;
}

// A selected time's text ends with one blank.
bool isSelected(const QTableWidgetItem* item) { return item && item->text().endsWith(QLatin1Char(' ')); }

}  // namespace

TfrmNotBooked::TfrmNotBooked(QWidget* owner, bool showAnyway, const QStringList& list) : QDialog(owner) {
    setObjectName(QStringLiteral("frmNotBooked"));
    setWindowTitle(GetCaption(654));
    auto* root = new QVBoxLayout(this);
    lbBook = new QListWidget(this);
    lbBook->setObjectName(QStringLiteral("lbBook"));
    lbBook->addItems(list);
    root->addWidget(lbBook);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    bbAnyway = button(this, "bbAnyway", GetCaption(655));
    bbAnyway->setVisible(showAnyway);
    bbClose = button(this, "bbClose", GetCaption(92));
    buttons->addWidget(bbAnyway);
    buttons->addWidget(bbClose);
    root->addLayout(buttons);
    connect(bbAnyway, &QPushButton::clicked, this, &QDialog::accept);
    connect(bbClose, &QPushButton::clicked, this, &QDialog::reject);
    resize(360, 320);
}

TfrmMultires::TfrmMultires(TData& data, MemberContext* member, QWidget* owner)
    : QDialog(owner), data_(data), member_(member), clock_([] { return QDateTime::currentDateTime(); }) {
    setObjectName(QStringLiteral("frmMultires"));
    setWindowTitle(GetCaption(650));
    auto* root = new QVBoxLayout(this);
    auto* top = new QGridLayout;
    LbAct = label(this, "LbAct", 566);
    DBCbRes = new QComboBox(this);
    DBCbRes->setObjectName(QStringLiteral("DBCbRes"));
    DBCbRes->view()->setMinimumWidth(400);
    lbvalid = label(this, "lbvalid", 651);
    DBEdit1 = new QLineEdit(this);
    DBEdit1->setObjectName(QStringLiteral("DBEdit1"));
    DBEdit1->setReadOnly(true);
    DBEdit2 = new QLineEdit(this);
    DBEdit2->setObjectName(QStringLiteral("DBEdit2"));
    DBEdit2->setReadOnly(true);
    lbclient = label(this, "lbclient", 378);
    edCli = new QLineEdit(this);
    edCli->setObjectName(QStringLiteral("edCli"));
    edCli->setReadOnly(true);
    sbSearch = button(this, "sbSearch", GetCaption(28));
    btDayVis = button(this, "btDayVis", GetCaption(443));
    bbGroup = button(this, "bbGroup", GetCaption(419));
    lbQty = label(this, "lbQty", 139);
    neQty = new QLineEdit(QStringLiteral("1"), this);
    neQty->setObjectName(QStringLiteral("neQty"));
    neQty->setFixedWidth(60);
    lbBookPeriod = label(this, "lbBookPeriod", 650);
    const QDate today = clock_().date();
    dtpFrom = new QDateEdit(today, this);
    dtpFrom->setObjectName(QStringLiteral("dtpFrom"));
    dtpFrom->setCalendarPopup(true);
    dtpTo = new QDateEdit(today, this);
    dtpTo->setObjectName(QStringLiteral("dtpTo"));
    dtpTo->setCalendarPopup(true);
    top->addWidget(LbAct, 0, 0);
    top->addWidget(DBCbRes, 0, 1, 1, 3);
    top->addWidget(lbvalid, 0, 4);
    top->addWidget(DBEdit1, 0, 5);
    top->addWidget(DBEdit2, 0, 6);
    top->addWidget(lbclient, 1, 0);
    top->addWidget(edCli, 1, 1);
    top->addWidget(sbSearch, 1, 2);
    top->addWidget(btDayVis, 1, 3);
    top->addWidget(bbGroup, 1, 4);
    top->addWidget(lbQty, 1, 5);
    top->addWidget(neQty, 1, 6);
    top->addWidget(lbBookPeriod, 2, 0);
    top->addWidget(dtpFrom, 2, 1);
    top->addWidget(dtpTo, 2, 2);
    root->addLayout(top);

    asg = new QTableWidget(8, 1, this);
    asg->setObjectName(QStringLiteral("asg"));
    asg->horizontalHeader()->hide();
    asg->verticalHeader()->hide();
    asg->setEditTriggers(QAbstractItemView::NoEditTriggers);
    asg->setSelectionMode(QAbstractItemView::NoSelection);
    asg->setColumnWidth(0, 128);
    asg->setRowHeight(0, 0);
    for (int r = 1; r <= 7; ++r) {
        asg->setRowHeight(r, 32);
        asg->setItem(r, 0, new QTableWidgetItem(GetCaption(248 + r - 1)));
        paintCell(r, 0);
    }
    root->addWidget(asg, 1);

    auto* buttons = new QHBoxLayout;
    btCheck = button(this, "btCheck", GetCaption(653));
    btBook = button(this, "btBook", GetCaption(652));
    btUnbook = button(this, "btUnbook", GetCaption(741));
    bbClose = button(this, "bbClose", GetCaption(92));
    buttons->addStretch();
    for (QPushButton* b : {btCheck, btBook, btUnbook, bbClose}) buttons->addWidget(b);
    root->addLayout(buttons);

    setTabOrder(DBCbRes, sbSearch);
    setTabOrder(sbSearch, btDayVis);
    setTabOrder(btDayVis, bbGroup);
    setTabOrder(bbGroup, neQty);
    setTabOrder(neQty, dtpFrom);
    setTabOrder(dtpFrom, dtpTo);
    setTabOrder(dtpTo, asg);
    setTabOrder(asg, btCheck);
    setTabOrder(btCheck, btBook);
    setTabOrder(btBook, btUnbook);
    setTabOrder(btUnbook, bbClose);

    connect(DBCbRes, qOverload<int>(&QComboBox::activated), this, [this] { DBCbResClick(); });
    connect(asg, &QTableWidget::cellClicked, this, [this](int r, int c) { asgClickCell(r, c); });
    // The keyboard toggles a time as the mouse does.
    connect(asg, &QTableWidget::cellActivated, this, [this](int r, int c) { asgClickCell(r, c); });
    connect(sbSearch, &QPushButton::clicked, this, [this] { sbSearchClick(); });
    connect(btDayVis, &QPushButton::clicked, this, [this] { btDayVisClick(); });
    connect(bbGroup, &QPushButton::clicked, this, [this] { bbGroupClick(); });
    connect(btCheck, &QPushButton::clicked, this, [this] { btCheckClick(); });
    connect(btBook, &QPushButton::clicked, this, [this] { btBookClick(); });
    connect(btUnbook, &QPushButton::clicked, this, [this] { btUnbookClick(); });
    connect(bbClose, &QPushButton::clicked, this, &QDialog::reject);

    setMember(member_ ? member_->current() : 0);
    loadResources(0);
    resize(900, 420);
    ApplyLanguageCharset(this);
}

void TfrmMultires::setMember(int number) {
    client_ = SeriesClient{0, number, 0, {}};
    clientName_ = BookingMemberName(data_, number);
    edCli->setText(clientName_);
}

void TfrmMultires::loadResources(int bookGroup) {
    DBCbRes->clear();
    for (const SeriesResourceChoice& c : ListSeriesResources(data_, dtpFrom->date(), dtpTo->date(), clock_().date(), bookGroup))
        DBCbRes->addItem(c.text, c.id);
    DBCbRes->setCurrentIndex(-1);
}

void TfrmMultires::SelectBookingGroup(int groupId, int inscriptionId) {
    contractMode_ = true;
    inscriptionId_ = inscriptionId;
    loadResources(groupId);
}

bool TfrmMultires::selectResource(int resId) {
    const int i = DBCbRes->findData(resId);
    if (i < 0) return false;
    DBCbRes->setCurrentIndex(i);
    DBCbResClick();
    return true;
}

void TfrmMultires::DBCbResClick() {
    const std::optional<SeriesResource> res = ReadSeriesResource(data_, DBCbRes->currentData().toInt());
    asg->setColumnCount(1);
    if (!res) return;
    DBEdit1->setText(res->startDate.isValid() ? res->startDate.toString(QStringLiteral("dd.MM.yyyy")) : QString());
    DBEdit2->setText(res->endDate.isValid() ? res->endDate.toString(QStringLiteral("dd.MM.yyyy")) : QString());
    if (contractMode_) neQty->setText(QString::number(res->resComplete && res->maxQty ? *res->maxQty : 1));
    const WeekTimes week = SeriesGridTimes(data_, *res);
    int columns = 1;
    for (const std::vector<QTime>& day : week) columns = std::max(columns, static_cast<int>(day.size()) + 1);
    asg->setColumnCount(columns);
    for (int c = 1; c < columns; ++c) asg->setColumnWidth(c, 44);
    for (int r = 1; r <= 7; ++r) {
        for (int c = 1; c < columns; ++c) {
            const std::vector<QTime>& day = week[r - 1];
            asg->setItem(r, c, new QTableWidgetItem(c - 1 < static_cast<int>(day.size()) ? day[c - 1].toString(QStringLiteral("HH:mm")) : QString()));
            paintCell(r, c);
        }
    }
}

void TfrmMultires::paintCell(int row, int col) {
    QTableWidgetItem* item = asg->item(row, col);
    if (!item) return;
    if (col == 0) {
        item->setBackground(QColor(0x3A, 0x37, 0xA6));
        item->setForeground(Qt::yellow);
        QFont f = item->font();
        f.setBold(true);
        item->setFont(f);
        return;
    }
    if (item->text().isEmpty()) item->setBackground(QColor(0xB8, 0xDC, 0xDC));
    else item->setBackground(isSelected(item) ? QColor(0x87, 0xD6, 0x8E) : QColor(0xD9, 0xAE, 0xCA));
}

void TfrmMultires::asgClickCell(int row, int col) {
    if (col < 1 || row < 1) return;
    QTableWidgetItem* item = asg->item(row, col);
    if (!item || item->text().trimmed().isEmpty()) return;
    item->setText(isSelected(item) ? item->text().trimmed() : item->text() + QLatin1Char(' '));
    paintCell(row, col);
}

SeriesRequest TfrmMultires::request() const {
    SeriesRequest rq;
    rq.resId = DBCbRes->currentData().toInt();
    rq.client = client_;
    rq.quantityText = neQty->text();
    rq.from = dtpFrom->date();
    rq.to = dtpTo->date();
    for (int r = 1; r <= 7; ++r)
        for (int c = 1; c < asg->columnCount(); ++c)
            if (const QTableWidgetItem* item = asg->item(r, c); isSelected(item))
                rq.selected[r - 1].push_back(QTime::fromString(item->text().trimmed(), QStringLiteral("HH:mm")));
    rq.contractMode = contractMode_;
    rq.contractInscriptionId = inscriptionId_;
    return rq;
}

namespace {

// While a run works under the hourglass, its boxes are shown with the normal cursor.
SeriesUi withNormalCursor(SeriesUi u) {
    auto withCursor = [](auto f) {
        return [f](auto&&... a) {
            QApplication::setOverrideCursor(Qt::ArrowCursor);
            struct Back {
                ~Back() { QApplication::restoreOverrideCursor(); }
            } back;
            return f(a...);
        };
    };
    if (u.tell) u.tell = withCursor(u.tell);
    if (u.ask) u.ask = withCursor(u.ask);
    if (u.showNotBooked) u.showNotBooked = withCursor(u.showNotBooked);
    return u;
}

}  // namespace

SeriesUi TfrmMultires::ui() {
    SeriesUi u;
    // The boxes by number, their texts filled in.
    u.tell = [](int message, const QStringList& args) {
        MessageBoxPlan plan = planInfoMessage(message);
        plan.text = formatted(message, args);
        ShowMessagePlan(plan);
    };
    u.ask = [](int message, const QStringList& args) {
        MessageBoxPlan plan = planConfirmMessage(message);
        plan.text = formatted(message, args);
        return ShowMessagePlan(plan) == 6;
    };
    u.showNotBooked = [this](const QStringList& items, bool anyway) {
        if (showList_) return showList_(items, anyway);
        TfrmNotBooked list(this, anyway, items);
        return list.exec() == QDialog::Accepted;
    };
    return u;
}

void TfrmMultires::btCheckClick() {
    if (DBCbRes->currentIndex() < 0) return;
    if (CheckSeriesRun(data_, request(), ui(), clock_().date()).stopMessage == kMsgQuantityEmpty) neQty->setFocus();
}

void TfrmMultires::btBookClick() {
    if (DBCbRes->currentIndex() < 0) return;
    // The run asks its questions through the window's boxes before it writes; the booking of an
    // occurrence asks nothing.
    const MemberBookingHooks hooks = standardMemberBookingHooks();
    QApplication::setOverrideCursor(Qt::WaitCursor);
    SeriesRunResult r;
    {
        // The boxes of the run are shown with the normal cursor.
        struct Restore {
            ~Restore() { QApplication::restoreOverrideCursor(); }
        } restore;
        SeriesUi u = withNormalCursor(ui());
        // A long series shows how far it is and may be stopped between two occurrences.
        std::unique_ptr<QProgressDialog> progress;
        u.progress = [this, &progress](int done, int total) {
            if (total < 2) return true;
            if (!progress) {
                progress = std::make_unique<QProgressDialog>(GetCaption(650), GetCaption(92), 0, total, this);
                progress->setObjectName(QStringLiteral("pdSeries"));
                progress->setWindowModality(Qt::WindowModal);
                progress->setMinimumDuration(500);
            }
            progress->setValue(done);
            QCoreApplication::processEvents();
            return !progress->wasCanceled();
        };
        r = BookSeriesRun(data_, request(), u, hooks, clock_());
    }
    if (r.stopMessage == kMsgQuantityEmpty) neQty->setFocus();
    booked_ = booked_ || !r.lineIds.empty();
    // An inscription's series closes the window, unless more than one activity may be booked
    // on a contract.
    if (contractMode_ && r.went && !ws().More1ActContract) {
        accept();
        return;
    }
    if (r.went) DBCbResClick();  // the grid again, its selections gone
}

void TfrmMultires::btUnbookClick() {
    if (DBCbRes->currentIndex() < 0) return;
    QApplication::setOverrideCursor(Qt::WaitCursor);
    struct Restore {
        ~Restore() { QApplication::restoreOverrideCursor(); }
    } restore;
    if (UnbookSeriesRun(data_, request(), withNormalCursor(ui()), clock_()) > 0) booked_ = true;
}

void TfrmMultires::sbSearchClick() {
    const int number = search_ ? search_() : ChooseMember(data_, this, client_.memberNumber).value_or(0);
    if (number <= 0) return;
    if (member_) member_->setCurrent(number);
    setMember(number);
    neQty->setReadOnly(false);
    neQty->clear();
}

void TfrmMultires::btDayVisClick() {
    TfrmDayVisitor form(data_, this);
    if (form.exec() != QDialog::Accepted) return;
    client_ = SeriesClient{2, 0, 0, {form.DayVisitorID, form.FullName, form.PhoneText, 0}};
    clientName_ = form.FullName;
    edCli->setText(clientName_);
    neQty->setReadOnly(false);
    neQty->clear();
}

void TfrmMultires::bbGroupClick() {
    if (ReadClientGroups(data_).empty()) return;
    const std::optional<int> chosen = ChooseClientGroup(data_, this);
    if (!chosen) return;
    const std::vector<ClientGroupMember> members = ReadClientGroupMembers(data_, *chosen);
    if (members.empty()) {
        ShowInfoMessage(kMsgGroupWithoutMembers);
        return;
    }
    const std::optional<ClientGroupName> group = ReadClientGroup(data_, *chosen);
    client_ = SeriesClient{1, 0, *chosen, {}};
    clientName_ = group ? group->name : QString();
    edCli->setText(clientName_);
    neQty->setText(QString::number(members.size()));
    neQty->setReadOnly(true);
}

}  // namespace vd
