#include "members/ui/caller_id_form.h"

#include "core/db/data_module.h"
#include "core/texts/captions.h"
#include "core/texts/messages.h"
#include "core/ui/error_boundary.h"
#include "core/ui/message_boxes.h"
#include "members/member_lookups.h"
#include "members/member_photo.h"
#include "members/members_log.h"
#include "platform/phone_calls.h"

#include <QDateTime>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QImageReader>
#include <QLabel>
#include <QLineEdit>
#include <QPixmap>
#include <QPushButton>
#include <QTableWidget>
#include <QVBoxLayout>
#include <algorithm>

namespace vd {

namespace {

constexpr int kMsgDeleteAllMissed = 287;
TfrmcallerID* gInstance = nullptr;

template <class W>
W* named(W* w, const char* name) {
    w->setObjectName(QLatin1String(name));
    return w;
}

QTableWidget* grid(QWidget* parent, const char* name, const QStringList& headers) {
    auto* g = named(new QTableWidget(0, int(headers.size()), parent), name);
    g->setHorizontalHeaderLabels(headers);
    g->setSelectionBehavior(QAbstractItemView::SelectRows);
    g->setSelectionMode(QAbstractItemView::SingleSelection);
    g->setEditTriggers(QAbstractItemView::NoEditTriggers);
    g->verticalHeader()->hide();
    g->horizontalHeader()->setStretchLastSection(true);
    return g;
}

void setRow(QTableWidget* g, int row, const QStringList& cells) {
    for (int c = 0; c < cells.size(); ++c) g->setItem(row, c, new QTableWidgetItem(cells[c]));
}

QString dateText(const QDate& d) { return d.isValid() ? d.toString(QStringLiteral("dd.MM.yyyy")) : QString(); }

}  // namespace

TfrmcallerID* TfrmcallerID::instance() { return gInstance; }

TfrmcallerID::TfrmcallerID(TData& data, PhoneCallSource* line, CallerIdHooks hooks, ShowMember showMember, int notSetUp,
                           QWidget* parent)
    : QWidget(parent, Qt::Window), data_(data), line_(line), hooks_(std::move(hooks)), showMember_(std::move(showMember)) {
    gInstance = this;
    setObjectName(QStringLiteral("frmcallerID"));
    setWindowTitle(GetCaption(915));

    auto* root = new QVBoxLayout(this);
    lbLine = named(new QLabel(this), "lbLine");
    lbLine->setWordWrap(true);
    // What the line says is shown as it is, never as markup.
    lbLine->setTextFormat(Qt::PlainText);
    lbLine->hide();
    if (notSetUp > 0) showLineState(GetMessageText(notSetUp));
    root->addWidget(lbLine);
    lbPhoneFrom = named(new QLabel(this), "lbPhoneFrom");
    lbPhoneFrom->setTextFormat(Qt::PlainText);
    QFont big = lbPhoneFrom->font();
    big.setPointSize(big.pointSize() + 4);
    big.setBold(true);
    lbPhoneFrom->setFont(big);
    root->addWidget(lbPhoneFrom);

    auto* search = new QHBoxLayout;
    lbPhone = named(new QLabel(GetCaption(51), this), "lbPhone");
    nePhone = named(new QLineEdit(this), "nePhone");
    lbPhone->setBuddy(nePhone);
    btGo = named(new QPushButton(GetCaption(452), this), "btGo");
    search->addWidget(lbPhone);
    search->addWidget(nePhone, 1);
    search->addWidget(btGo);
    root->addLayout(search);

    auto* middle = new QHBoxLayout;
    dbgCallers = grid(this, "dbgCallers", {GetCaption(378), GetCaption(86)});
    middle->addWidget(dbgCallers, 2);
    fcImPhoto = named(new QLabel(this), "fcImPhoto");
    fcImPhoto->setFixedSize(120, 150);
    fcImPhoto->setAlignment(Qt::AlignCenter);
    fcImPhoto->hide();
    middle->addWidget(fcImPhoto);
    root->addLayout(middle, 2);

    DBGridAbo = grid(this, "DBGridAbo",
                     {GetCaption(41), GetCaption(42), GetCaption(43), GetCaption(196), GetCaption(174), GetCaption(86)});
    DBGridAbo->hide();
    root->addWidget(DBGridAbo, 2);

    lbMissed = named(new QLabel(GetCaption(1557), this), "lbMissed");
    root->addWidget(lbMissed);
    auto* missed = new QHBoxLayout;
    DBGridMissed = grid(this, "DBGridMissed", {GetCaption(6790), GetCaption(51)});
    lbMissed->setBuddy(DBGridMissed);
    missed->addWidget(DBGridMissed, 1);
    auto* missedButtons = new QVBoxLayout;
    btSelCall = named(new QPushButton(GetCaption(1558), this), "btSelCall");
    btDelCall = named(new QPushButton(GetCaption(1559), this), "btDelCall");
    btDelAll = named(new QPushButton(GetCaption(1560), this), "btDelAll");
    missedButtons->addWidget(btSelCall);
    missedButtons->addWidget(btDelCall);
    missedButtons->addWidget(btDelAll);
    missedButtons->addStretch();
    missed->addLayout(missedButtons);
    root->addLayout(missed, 2);

    auto* bottom = new QHBoxLayout;
    bottom->addStretch();
    bbSelect = named(new QPushButton(GetCaption(176), this), "bbSelect");
    bbMinimize = named(new QPushButton(GetCaption(92), this), "bbMinimize");
    bottom->addWidget(bbSelect);
    bottom->addWidget(bbMinimize);
    root->addLayout(bottom);

    setTabOrder(nePhone, btGo);
    setTabOrder(btGo, dbgCallers);
    setTabOrder(dbgCallers, DBGridAbo);
    setTabOrder(DBGridAbo, DBGridMissed);
    setTabOrder(DBGridMissed, btSelCall);
    setTabOrder(btSelCall, btDelCall);
    setTabOrder(btDelCall, btDelAll);
    setTabOrder(btDelAll, bbSelect);
    setTabOrder(bbSelect, bbMinimize);

    connect(btGo, &QPushButton::clicked, this, &TfrmcallerID::btGoClick);
    connect(nePhone, &QLineEdit::returnPressed, btGo, &QPushButton::click);
    connect(btSelCall, &QPushButton::clicked, this, &TfrmcallerID::btSelCallClick);
    connect(DBGridMissed, &QTableWidget::cellDoubleClicked, this, &TfrmcallerID::btSelCallClick);
    connect(btDelCall, &QPushButton::clicked, this, &TfrmcallerID::btDelCallClick);
    connect(btDelAll, &QPushButton::clicked, this, &TfrmcallerID::btDelAllClick);
    connect(bbSelect, &QPushButton::clicked, this, &TfrmcallerID::bbMinimizeClick);
    connect(bbMinimize, &QPushButton::clicked, this, &TfrmcallerID::bbMinimizeClick);
    connect(dbgCallers, &QTableWidget::currentCellChanged, this, [this](int row) {
        if (!filling_) showCaller(row);
    });
    connect(dbgCallers, &QTableWidget::cellDoubleClicked, this, &TfrmcallerID::bbMinimizeClick);

    guarded([&] { loadMissed(); }, kMsgReadFailed, lcMembers());
    if (line_) {
        connect(line_, &PhoneCallSource::incomingCall, this, &TfrmcallerID::IncomingPhoneCall);
        connect(line_, &PhoneCallSource::connected, this, &TfrmcallerID::Connected);
        line_->start();
    }
    resize(560, 620);
}

TfrmcallerID::~TfrmcallerID() {
    if (line_) {
        line_->disconnect(this);
        line_->stop();
    }
    if (gInstance == this) gInstance = nullptr;
}

void TfrmcallerID::showLineState(const QString& text) {
    lbLine->setText(text);
    lbLine->setVisible(!text.isEmpty());
}

void TfrmcallerID::IncomingPhoneCall(const QString& callId, const QString&, const QString& callingNumber) {
    // A withheld number (nothing, or a word such as "anonymous" in its stead) is no call to
    // show or to note.
    if (!std::any_of(callingNumber.cbegin(), callingNumber.cend(), [](QChar c) { return c.isDigit(); })) return;
    lbPhoneFrom->setText(callingNumber);
    lookUp(callingNumber);
    guarded(
        [&] {
            const int id = AddMissedCall(data_, callingNumber, QDateTime::currentDateTime());
            missedOfCall_.insert(callId, id);
            loadMissed(id);
        },
        kMsgSaveFailed, lcMembers());
}

void TfrmcallerID::Connected(const QString& callId) {
    // Only the answered call's own row goes: the other calls ringing stay missed.
    const int id = missedOfCall_.take(callId);
    if (id <= 0) return;
    guarded(
        [&] {
            DeleteMissedCall(data_, id);
            loadMissed();
        },
        kMsgSaveFailed, lcMembers());
}

void TfrmcallerID::lookUp(const QString& number) {
    std::vector<CallerMatch> found;
    if (!guarded([&] { found = FindCallers(data_, number); }, kMsgReadFailed, lcMembers())) return;
    callers_ = std::move(found);
    filling_ = true;
    dbgCallers->setRowCount(0);
    dbgCallers->setRowCount(int(callers_.size()));
    for (int r = 0; r < int(callers_.size()); ++r) setRow(dbgCallers, r, {callers_[r].name, callers_[r].status});
    dbgCallers->resizeColumnsToContents();
    if (!callers_.empty()) dbgCallers->setCurrentCell(0, 0);
    filling_ = false;
    // The list's first person is shown at once, once: a new call never shows the photo of the last.
    showCaller(callers_.empty() ? -1 : 0);
}

void TfrmcallerID::showCaller(int row) {
    fcImPhoto->hide();
    fcImPhoto->clear();
    DBGridAbo->hide();
    DBGridAbo->setRowCount(0);
    if (row < 0 || row >= int(callers_.size()) || !callers_[row].isMember) return;
    const int member = callers_[row].clientId;
    guarded(
        [&] {
            const QString file = MemberPhotoFile(data_, member);
            if (!file.isEmpty()) {
                QImageReader reader(file);
                reader.setAutoTransform(true);
                const QImage image = reader.read();
                if (!image.isNull()) {
                    fcImPhoto->setPixmap(QPixmap::fromImage(image).scaled(fcImPhoto->size(), Qt::KeepAspectRatio, Qt::SmoothTransformation));
                    fcImPhoto->show();
                }
            }
            const std::vector<CallerInscription> rows = CallerInscriptions(data_, member);
            DBGridAbo->setRowCount(int(rows.size()));
            for (int r = 0; r < int(rows.size()); ++r) {
                const CallerInscription& i = rows[r];
                setRow(DBGridAbo, r,
                       {i.typeName, dateText(i.start), dateText(i.end), i.maxVisits ? QString::number(*i.maxVisits) : QString(),
                        QString::number(i.visitsDone),
                        hooks_.inscriptionStatusText ? hooks_.inscriptionStatusText(i.status) : QString::number(i.status)});
            }
            DBGridAbo->resizeColumnsToContents();
            if (!rows.empty()) DBGridAbo->setCurrentCell(0, 0);
            DBGridAbo->show();
        },
        kMsgReadFailed, lcMembers());
}

void TfrmcallerID::loadMissed(int keepId) {
    missed_ = MissedCalls(data_);
    DBGridMissed->setRowCount(int(missed_.size()));
    int keepRow = missed_.empty() ? -1 : 0;
    for (int r = 0; r < int(missed_.size()); ++r) {
        setRow(DBGridMissed, r, {missed_[r].stamp.toString(QStringLiteral("dd.MM.yyyy hh:mm:ss")), missed_[r].phone});
        if (missed_[r].id == keepId) keepRow = r;
    }
    DBGridMissed->resizeColumnsToContents();
    if (keepRow >= 0) DBGridMissed->setCurrentCell(keepRow, 0);
    const bool any = !missed_.empty();
    btSelCall->setEnabled(any);
    btDelCall->setEnabled(any);
    btDelAll->setEnabled(any);
}

void TfrmcallerID::btGoClick() { lookUp(nePhone->text()); }

void TfrmcallerID::btSelCallClick() {
    const int row = DBGridMissed->currentRow();
    if (row < 0 || row >= int(missed_.size())) return;
    nePhone->setText(missed_[row].phone);
    btGo->click();
}

void TfrmcallerID::btDelCallClick() {
    const int row = DBGridMissed->currentRow();
    if (row < 0 || row >= int(missed_.size())) return;
    const int id = missed_[row].id;
    guarded(
        [&] {
            DeleteMissedCall(data_, id);
            for (auto it = missedOfCall_.begin(); it != missedOfCall_.end();)
                it = it.value() == id ? missedOfCall_.erase(it) : std::next(it);
            loadMissed(row + 1 < int(missed_.size()) ? missed_[row + 1].id : 0);
        },
        kMsgSaveFailed, lcMembers());
}

void TfrmcallerID::btDelAllClick() {
    if (missed_.empty()) return;
    if (ConfirmDeleteMessage(kMsgDeleteAllMissed) != mrYes) return;
    const QList<QWidget*> controls{DBGridMissed, btSelCall, btDelCall, btDelAll};
    for (QWidget* w : controls) w->setEnabled(false);
    guarded(
        [&] {
            DeleteAllMissedCalls(data_);
            missedOfCall_.clear();
        },
        kMsgSaveFailed, lcMembers());
    DBGridMissed->setEnabled(true);
    guarded([&] { loadMissed(); }, kMsgReadFailed, lcMembers());
}

void TfrmcallerID::bbMinimizeClick() {
    const int row = dbgCallers->currentRow();
    if (row >= 0 && row < int(callers_.size())) {
        const CallerMatch& c = callers_[row];
        CallerHandOn h;
        h.clientId = c.clientId;
        h.isMember = c.isMember;
        if (c.isMember) h.memberName = c.name;
        h.visitorKnown = c.visitorKnown;
        if (c.visitorKnown) {
            h.visitorId = c.clientId;
            h.visitorName = c.visitorName;
            h.visitorPhone = c.visitorPhone;
        }
        guarded(
            [&] {
                // An open booking dialog follows the main window's member, so locating him there
                // fills its client name; without such a dialog the Clients page shows him.
                std::optional<int> member;
                if (c.isMember) member = FindMemberByNumber(data_, c.clientId, 0);
                const bool dialogTook = hooks_.handToBookingDialog && hooks_.handToBookingDialog(h);
                if (member && showMember_) showMember_(*member, !dialogTook);
            },
            kMsgActionFailed, lcMembers());
    }
    showMinimized();
}

}  // namespace vd
