/*
 * Runs the reception desk window: a number, card or key is looked up, the member's state fills the
 * fields and lists, and a check-in or day-ticket sale follows. Lookups end in showFound or
 * notFound, which set member_ and FMemberFound, and most actions test these first. checkin hands
 * the chosen row, the visit date and, for a visitor without membership, FKeyLink to
 * RunDeskCheckin. The event filter remembers which grid had the focus last, and that decides the
 * source of the check-in. ActivateDesk and leave bracket each use of the window.
 */
#include "desk/ui/manual_access_form.h"

#include "desk/fingerprint_hooks.h"
#include "desk/reader_codes.h"
#include "desk/reader_frame_module.h"
#include "desk/reader_ports.h"
#include "desk/ui/lockers_forms.h"
#include "desk/ui/visit_maintenance_forms.h"
#include "members/ui/candidate_list_form.h"

#include "core/db/data_module.h"
#include "core/frame/member_context.h"
#include "core/settings/workstation_settings.h"
#include "core/texts/captions.h"
#include "core/texts/messages.h"
#include "core/ui/error_boundary.h"
#include "core/ui/message_boxes.h"
#include "core/ui/window_steps.h"
#include "core/users/current_user.h"
#include "desk/desk_log.h"
#include "memberships/entitlement.h"
#include "desk/reader_frame_module.h"
#include "desk/reader_ports.h"
#include "desk/ui/day_visitor_form.h"
#include "desk/ui/todays_bookings_form.h"
#include "desk/ui/fitness_ticket_printer.h"
#include "desk/ui/member_dialogs.h"
#include "members/member_card.h"
#include "members/member_lookups.h"
#include "members/member_photo.h"
#include "members/ui/member_messages_form.h"
#include "memberships/membership_lookups.h"
#include "memberships/membership_store.h"
#include "memberships/stop_periods.h"
#include "platform/chip_card.h"
#include "ledger/pos_dialogs.h"
#include "platform/sound_player.h"
#include "core/users/rights.h"

#include <QApplication>
#include <QCheckBox>
#include <QDateEdit>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QLocale>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QStandardItemModel>
#include <QTableView>
#include <QTimer>
#include <QVBoxLayout>

namespace vd {

namespace {

// Not an owner: it points to the desk constructed last and is null once that one is destroyed.
TfrmManAccess* gDesk = nullptr;

// Shown by buttons without a function and wherever a point-of-sale hook has not been set.
constexpr int kMsgNotAvailable = 501;

// The parent owns the grid, while the model stays with its own parent, because a view does not
// take ownership of its model. Selection works on whole single rows, which fits selectedId, where
// a row stands for one record.
QTableView* makeGrid(QWidget* parent, const char* name, QStandardItemModel* model) {
    auto* grid = new QTableView(parent);
    grid->setObjectName(QString::fromLatin1(name));
    grid->setModel(model);
    grid->setSelectionBehavior(QAbstractItemView::SelectRows);
    grid->setSelectionMode(QAbstractItemView::SingleSelection);
    grid->setEditTriggers(QAbstractItemView::NoEditTriggers);
    grid->verticalHeader()->hide();
    grid->horizontalHeader()->setStretchLastSection(true);
    return grid;
}

// The column count comes from the number of captions, so their order has to follow the order of
// the cells that fillList and fillProducts append.
void setHeaders(QStandardItemModel* model, std::initializer_list<int> captions) {
    QStringList titles;
    for (int c : captions) titles << GetCaption(c);
    model->setColumnCount(int(titles.size()));
    model->setHorizontalHeaderLabels(titles);
}

QString dateText(const QDate& d) { return d.isValid() ? QLocale().toString(d, QLocale::ShortFormat) : QString(); }

// The id travels in Qt::UserRole, where selectedId finds it. An id of 0 is not stored, so a row
// whose first cell was made with 0 counts as having no record. The item belongs to the model once
// its row is appended.
QStandardItem* cell(const QString& text, int id = 0, bool bold = false) {
    auto* item = new QStandardItem(text);
    if (id) item->setData(id, Qt::UserRole);
    if (bold) {
        QFont f = item->font();
        f.setBold(true);
        item->setFont(f);
    }
    return item;
}

QString optionalText(const std::optional<int>& v) { return v ? QString::number(*v) : QString(); }

// Picks the columns that fillList adds after the three that the grids share: type name, start date
// and end date.
enum class DeskGrid { Inscriptions, CompanyInscriptions, Memberships };

// Rebuilds the rows but keeps the headers, since removeRows leaves the columns alone. The record
// id goes on the first cell alone. A new column needs a cell here and a caption at the same place
// in TranslateCaptions, or the titles shift against the values.
void fillList(QStandardItemModel* model, const std::vector<DeskListRow>& rows, DeskGrid grid) {
    model->removeRows(0, model->rowCount());
    for (const DeskListRow& r : rows) {
        QList<QStandardItem*> items{cell(r.typeName, r.id, true), cell(dateText(r.startDate)), cell(dateText(r.endDate))};
        switch (grid) {
        case DeskGrid::Inscriptions:
            items << cell(r.price) << cell(r.amountDue) << cell(r.bookedButNotpaid) << cell(optionalText(r.maxVisits))
                  << cell(QString::number(r.visitsDone)) << cell(r.statusStr) << cell(optionalText(r.visitsLeft()), 0, true);
            break;
        case DeskGrid::CompanyInscriptions:
            items << cell(optionalText(r.maxVisits)) << cell(QString::number(r.visitsDone))
                  << cell(optionalText(r.visitsLeft()), 0, true);
            break;
        case DeskGrid::Memberships:
            items << cell(dateText(r.expirDate)) << cell(r.price) << cell(r.amountPaid) << cell(r.bookedButNotpaid)
                  << cell(optionalText(r.maxVisits)) << cell(QString::number(r.visitsDone)) << cell(optionalText(r.locker))
                  << cell(r.cautionStr);
            break;
        }
        // An ended record stays in the list and can still be selected; its whole row just turns
        // red.
        if (r.ended)
            for (QStandardItem* i : items) i->setForeground(QColor(Qt::red));
        model->appendRow(items);
    }
}

}  // namespace

TfrmManAccess* TfrmManAccess::instance() { return gDesk; }

// The order matters: build creates the widgets, TranslateCaptions then needs them, and the member
// fields are filled last. The desk becomes the one returned by instance() here, replacing an
// earlier one.
TfrmManAccess::TfrmManAccess(TData& data, MemberContext& member, SoundPlayer* sound, QWidget* parent)
    : QWidget(parent, Qt::Window), data_(data), memberContext_(member), sound_(sound) {
    setObjectName(QLatin1String(kManualDeskWindow));
    build();
    TranslateCaptions();
    gDesk = this;
    // Reads a visitor's key through the desk's reader ports. Without ports the KeyRead goes back
    // untouched, and readVisitorKey takes code 0 as "no key shown". The group is fetched after the
    // code because it belongs to the last key read.
    readKey = [] {
        KeyRead k;
        if (ReaderPorts* ports = deskReaderPorts()) {
            k.code = ports->ReadTransponderKey();
            k.group = ports->lastMegalockKey().group;
        }
        return k;
    };
    DTP->setDate(QDate::currentDate());
    lbValid->clear();
    pnCompInscr->hide();
    // The main window's member is in the fields until somebody is searched.
    const int current = memberContext_.current();
    // This is a display without a search: FClientShown is set, but member_ and FMemberFound are
    // left to showFound.
    if (current > 0) {
        const DeskMemberFacts f = ReadDeskMemberFacts(data_, current);
        // A number of 0 is shown as an empty field. That matters to search, which turns to the
        // card reader when the field is empty but would look up a typed 0.
        edNum->setText(f.idMethod ? QString::number(f.idMethod) : QString());
        nedOld->setText(f.cardCode ? QString::number(f.cardCode) : QString());
        edClient->setText(f.fullName);
        FClientShown = true;
    }
}

TfrmManAccess::~TfrmManAccess() {
    // A newer desk may have taken over gDesk, and its pointer must survive the end of this one.
    if (gDesk == this) gDesk = nullptr;
    // The fingerprint server closes its identification window with the desk.
    if (ws().KELVO && fingerprintClientHooks().deactivate) fingerprintClientHooks().deactivate();
}

// Creates the models before the grids that show them, then the layout, the tab order and the
// connections. The object names are more than labels: TranslateCaptions, ActivateDesk and the
// connections below find widgets by them, so a renamed widget silently loses its caption,
// visibility rule or handler.
void TfrmManAccess::build() {
    inscrModel_ = new QStandardItemModel(this);
    compModel_ = new QStandardItemModel(this);
    mshipModel_ = new QStandardItemModel(this);
    prodModel_ = new QStandardItemModel(this);
    auto named = [this](auto* w, const char* name) {
        w->setObjectName(QString::fromLatin1(name));
        return w;
    };
    edNum = named(new QLineEdit(this), "edNum");
    edBar = named(new QLineEdit(this), "edBar");
    nedOld = named(new QLineEdit(this), "nedOld");
    btGet = named(new QPushButton(this), "btGet");
    btGetOld = named(new QPushButton(this), "btGetOld");
    edClient = named(new QLineEdit(this), "edClient");
    edClient->setReadOnly(true);
    lbValid = named(new QLabel(this), "lbValid");
    QFont big = lbValid->font();
    big.setPointSize(big.pointSize() * 2);
    big.setBold(true);
    lbValid->setFont(big);
    // A QLabel has no clicked signal, so eventFilter watches for the mouse release that ends a
    // stop period.
    lbValid->installEventFilter(this);
    LbConf = named(new QLabel(this), "LbConf");
    LbConf->setFont(big);
    LbConf->hide();
    lbBirth = named(new QLabel(this), "lbBirth");
    lbBirth->hide();
    fcImPhoto = named(new QLabel(this), "fcImPhoto");
    fcImPhoto->hide();
    DBEdit1 = named(new QLineEdit(this), "DBEdit1");
    DBEdit1->setReadOnly(true);
    edDue = named(new QLineEdit(this), "edDue");
    edDue->setReadOnly(true);
    edPoints = named(new QLineEdit(this), "edPoints");
    edPoints->setReadOnly(true);
    DTP = named(new QDateEdit(this), "DTP");
    DTP->setCalendarPopup(true);
    DBGridAbo = makeGrid(this, "DBGridAbo", inscrModel_);
    pnCompInscr = named(new QWidget(this), "pnCompInscr");
    DBGridComp = makeGrid(pnCompInscr, "DBGridComp", compModel_);
    DBGridMShips = makeGrid(this, "DBGridMShips", mshipModel_);
    cbShowAllmemberships = named(new QCheckBox(this), "cbShowAllmemberships");
    lbprod = named(new QLabel(this), "lbprod");
    DBGridProd = makeGrid(this, "DBGridProd", prodModel_);
    bbAdd = named(new QPushButton(QStringLiteral("+"), this), "bbAdd");
    bbDel = named(new QPushButton(QStringLiteral("-"), this), "bbDel");
    meGroup = named(new QPlainTextEdit(this), "meGroup");
    meGroup->setReadOnly(true);
    meGroup->setMaximumHeight(60);
    meGroup->hide();
    mePers = named(new QPlainTextEdit(this), "mePers");
    mePers->setReadOnly(true);
    mePers->setMaximumHeight(60);
    mePers->hide();
    meGroup->hide();
    btAdd = named(new QPushButton(this), "btAdd");
    btSelect = named(new QPushButton(this), "btSelect");
    bbEndStop = named(new QPushButton(this), "bbEndStop");
    bbEndStop->hide();
    bbCheckOut = named(new QPushButton(QStringLiteral("CheckOut"), this), "bbCheckOut");
    btDAYVis = named(new QPushButton(this), "btDAYVis");
    bbClose = named(new QPushButton(this), "bbClose");
    // The order is fixed in two ways: reservedButton() returns the first entry, and
    // TranslateCaptions assigns the captions by index.
    for (const char* n : {"bbreserved", "bbImport", "bbAct", "btDocs", "btTrsOpened", "btByGroup", "btKeyStatus", "btProspects",
                          "bbtodayProd"})
        sideButtons.push_back(named(new QPushButton(this), n));
    reservedButton()->hide();
    // Ends the short note of showQuickNote after 1000 ms. Single shot, so it fires once for each
    // start.
    tQuick = named(new QTimer(this), "tQuick");
    tQuick->setInterval(1000);
    tQuick->setSingleShot(true);

    // Layout: the search row, the person, the lists, the buttons.
    auto* root = new QVBoxLayout(this);
    auto* top = new QGridLayout;
    auto* lbNum = named(new QLabel(this), "lbNum");
    auto* LbNum1 = named(new QLabel(this), "LbNum1");
    auto* lbClient = named(new QLabel(this), "lbClient");
    auto* lbVisdate = named(new QLabel(this), "lbVisdate");
    auto* LbLast = named(new QLabel(this), "LbLast");
    auto* lbClientDue = named(new QLabel(this), "lbClientDue");
    auto* lbPoints = named(new QLabel(this), "lbPoints");
    top->addWidget(lbNum, 0, 0);
    // Both search fields share one grid cell. ActivateDesk shows either edNum or edBar, depending
    // on Use2BarCode, and searchEdit() returns the matching one.
    top->addWidget(edNum, 0, 1);
    top->addWidget(edBar, 0, 1);
    top->addWidget(btGet, 0, 2);
    top->addWidget(LbNum1, 0, 3);
    top->addWidget(nedOld, 0, 4);
    top->addWidget(btGetOld, 0, 5);
    top->addWidget(lbVisdate, 0, 6);
    top->addWidget(DTP, 0, 7);
    top->addWidget(lbClient, 1, 0);
    top->addWidget(edClient, 1, 1, 1, 4);
    top->addWidget(lbBirth, 1, 5);
    top->addWidget(LbLast, 1, 6);
    top->addWidget(DBEdit1, 1, 7);
    top->addWidget(lbClientDue, 2, 0);
    top->addWidget(edDue, 2, 1);
    top->addWidget(lbPoints, 2, 3);
    top->addWidget(edPoints, 2, 4);
    root->addLayout(top);
    auto* validRow = new QHBoxLayout;
    validRow->addWidget(lbValid, 1);
    validRow->addWidget(LbConf, 1);
    validRow->addWidget(bbEndStop);
    validRow->addWidget(fcImPhoto);
    root->addLayout(validRow);
    auto* messages = new QHBoxLayout;
    messages->addWidget(meGroup);
    messages->addWidget(mePers);
    root->addLayout(messages);
    auto* LbInscr = named(new QLabel(this), "LbInscr");
    root->addWidget(LbInscr);
    root->addWidget(DBGridAbo, 2);
    auto* compBox = new QVBoxLayout(pnCompInscr);
    compBox->setContentsMargins(0, 0, 0, 0);
    compBox->addWidget(named(new QLabel(pnCompInscr), "LbInscr1"));
    compBox->addWidget(DBGridComp);
    root->addWidget(pnCompInscr, 1);
    auto* membRow = new QHBoxLayout;
    membRow->addWidget(named(new QLabel(this), "LbMemb"));
    membRow->addStretch(1);
    membRow->addWidget(cbShowAllmemberships);
    root->addLayout(membRow);
    root->addWidget(DBGridMShips, 1);
    auto* prodRow = new QHBoxLayout;
    prodRow->addWidget(lbprod);
    prodRow->addStretch(1);
    prodRow->addWidget(bbAdd);
    prodRow->addWidget(bbDel);
    root->addLayout(prodRow);
    root->addWidget(DBGridProd, 1);
    auto* buttons = new QHBoxLayout;
    for (QPushButton* b : {btAdd, btSelect, btDAYVis, bbCheckOut}) buttons->addWidget(b);
    buttons->addStretch(1);
    for (QPushButton* b : sideButtons) buttons->addWidget(b);
    buttons->addWidget(bbClose);
    root->addLayout(buttons);

    // The search fields first, then the lists, then the actions.
    QWidget::setTabOrder(edNum, edBar);
    QWidget::setTabOrder(edBar, btGet);
    QWidget::setTabOrder(btGet, nedOld);
    QWidget::setTabOrder(nedOld, btGetOld);
    QWidget::setTabOrder(btGetOld, DTP);
    QWidget::setTabOrder(DTP, DBGridAbo);
    QWidget::setTabOrder(DBGridAbo, DBGridComp);
    QWidget::setTabOrder(DBGridComp, DBGridMShips);
    QWidget::setTabOrder(DBGridMShips, cbShowAllmemberships);
    QWidget::setTabOrder(cbShowAllmemberships, DBGridProd);
    QWidget::setTabOrder(DBGridProd, bbAdd);
    QWidget::setTabOrder(bbAdd, bbDel);
    QWidget::setTabOrder(bbDel, btAdd);
    // These read-only fields are skipped by Tab but still take a click, so that their text can be
    // selected and copied.
    for (QLineEdit* e : {edClient, DBEdit1, edDue, edPoints}) e->setFocusPolicy(Qt::ClickFocus);

    connect(btGet, &QPushButton::clicked, this, [this] { search(DeskSearchField::Number); });
    connect(btGetOld, &QPushButton::clicked, this, [this] { search(DeskSearchField::CardCode); });
    // Return goes through the button, so typing and clicking share one path. With AutoManCheckin
    // the search has already placed the focus for the next member, so it is moved to the
    // inscriptions only without that setting.
    for (QLineEdit* e : {edNum, edBar}) {
        connect(e, &QLineEdit::returnPressed, this, [this] {
            btGet->click();
            if (!ws().AutoManCheckin && FMemberFound) DBGridAbo->setFocus();
        });
    }
    connect(nedOld, &QLineEdit::returnPressed, this, [this] {
        btGetOld->click();
        if (FMemberFound) DBGridAbo->setFocus();
    });
    // eventFilter uses this to note the grid that gets the focus as the check-in source and to
    // turn Enter into a check-in. DBGridProd is watched too but changes neither.
    for (QTableView* g : {DBGridAbo, DBGridComp, DBGridMShips, DBGridProd}) g->installEventFilter(this);
    connect(btAdd, &QPushButton::clicked, this, [this] { checkin(true); });
    connect(btSelect, &QPushButton::clicked, this, [this] { leave(true); });
    connect(bbClose, &QPushButton::clicked, this, [this] { leave(false); });
    // The desk is left with the selection first, so FSelected is set and deskLeft has been sent
    // before anyone hears inscriptionsRequested.
    const auto selectAndOpenInscriptions = [this] {
        leave(true);
        if (ws().Inscriptions) emit inscriptionsRequested();
    };
    connect(DBGridAbo, &QTableView::doubleClicked, this, selectAndOpenInscriptions);
    connect(DBGridMShips, &QTableView::doubleClicked, this, selectAndOpenInscriptions);
    connect(bbEndStop, &QPushButton::clicked, this, [this] { endStopPeriod(false); });
    // Without a found member there is nothing to reload; the box's state is read again by the next
    // fillLists.
    connect(cbShowAllmemberships, &QCheckBox::toggled, this, [this] {
        if (FMemberFound) fillLists();
    });
    connect(bbAdd, &QPushButton::clicked, this, [this] { changeProduct(true); });
    connect(bbDel, &QPushButton::clicked, this, [this] { changeProduct(false); });
    // Moving through the memberships keeps the product list in step. The connection has to come
    // after the grid got its model, because setModel installs a new selection model and a
    // connection to the old one would be lost.
    connect(DBGridMShips->selectionModel(), &QItemSelectionModel::currentRowChanged, this, [this] { fillProducts(); });
    // Screens of their own that this desk opens are not part of this program yet.
    static const QStringList ownScreens{QStringLiteral("btDocs"), QStringLiteral("btProspects"), QStringLiteral("bbAct"),
                                        QStringLiteral("btTrsOpened"), QStringLiteral("btByGroup"), QStringLiteral("btKeyStatus")};
    // Of the nine side buttons, the conditions leave bbImport to this message. The other eight get
    // their handlers further down.
    for (QPushButton* b : std::vector<QPushButton*>(sideButtons.begin(), sideButtons.end()))
        if (!ownScreens.contains(b->objectName()) && b->objectName() != QLatin1String("bbtodayProd") &&
            b != reservedButton())
            connect(b, &QPushButton::clicked, this, [] { ShowInfoMessage(kMsgNotAvailable); });
    // The member's bookings of today: his arrival for one, its payment.
    connect(reservedButton(), &QPushButton::clicked, this, [this] {
        if (!FMemberFound || member_ <= 0) return;
        TfrmCliToDayRes form(data_, member_, edClient->text(), this);
        form.exec();
    });
    // What the member found bought today (the point of sale's list).
    if (QPushButton* today = findChild<QPushButton*>(QStringLiteral("bbtodayProd")))
        connect(today, &QPushButton::clicked, this, [this] {
            if (!FMemberFound || member_ <= 0) return;
            // The point of sale supplies this function through the hooks. If it is empty, the desk
            // tells the user instead of calling it, since calling an empty function object would
            // throw.
            const auto& show = data_.hooks().get<PosDialogHooks>().showTodaysPurchases;
            if (!show) {
                ShowInfoMessage(kMsgNotAvailable);
                return;
            }
            guarded([&] { show(data_, this, member_); }, kMsgReadFailed, lcDesk());
        });
    // The visit corrections and the keys of the day.
    if (QPushButton* act = findChild<QPushButton*>(QStringLiteral("bbAct")))
        connect(act, &QPushButton::clicked, this, [this] {
            // The dialog works on one inscription, the current row of DBGridAbo; without a found
            // member or a current row the click does nothing. The lists are reloaded after it
            // closes because the visit counts may have changed.
            const std::optional<int> inscription = FMemberFound ? selectedId(DBGridAbo) : std::nullopt;
            if (!inscription) return;
            TfrmActVisits dialog(data_, member_, *inscription, this);
            dialog.exec();
            fillLists();
        });
    if (QPushButton* opened = findChild<QPushButton*>(QStringLiteral("btTrsOpened")))
        connect(opened, &QPushButton::clicked, this, [this] {
            TfrmOpened dialog(data_, this);
            dialog.exec();
        });
    if (QPushButton* byGroup = findChild<QPushButton*>(QStringLiteral("btByGroup")))
        connect(byGroup, &QPushButton::clicked, this, [this] {
            TfrmByGroup dialog(data_, this);
            dialog.exec();
        });
    if (QPushButton* keyStatus = findChild<QPushButton*>(QStringLiteral("btKeyStatus")))
        connect(keyStatus, &QPushButton::clicked, this, [this] {
            ReaderPorts* ports = deskReaderPorts();
            // Code 0 covers both a desk without reader ports and a reader without a key. Past the
            // test below, ports is therefore not null and lastMegalockKey describes the key just
            // read.
            const std::int64_t code = ports ? ports->ReadTransponderKey() : 0;
            if (code == 0) return;
            const MegalockKey& k = ports->lastMegalockKey();
            KeyReading key;
            key.serial = code;
            key.groupNo = k.group;
            key.lockerNo = k.locker;
            key.lockerState = k.state;
            key.battery = k.byte6;
            TfrmKeyStatus dialog(key, this);
            dialog.exec();
        });
    if (QPushButton* docs = findChild<QPushButton*>(QStringLiteral("btDocs"))) connect(docs, &QPushButton::clicked, this, [this] { openDocuments(); });
    if (QPushButton* prospects = findChild<QPushButton*>(QStringLiteral("btProspects")))
        connect(prospects, &QPushButton::clicked, this, [this] {
            Tfrmprospects list(data_, this);
            list.exec();
            // The desk goes on with the member a prospect has just become.
            if (!list.convertedMembers().empty()) showFound(list.convertedMembers().back(), false, false);
        });
    // A double-click on the amount due or the points opens the payment, which eventFilter handles.
    for (QLineEdit* e : {edDue, edPoints}) e->installEventFilter(this);
    connect(btDAYVis, &QPushButton::clicked, this, &TfrmManAccess::btDAYVisClick);
    connect(bbCheckOut, &QPushButton::clicked, this, [] { ShowInfoMessage(kMsgNotAvailable); });
    // Undoes showQuickNote: the validity label returns to its place and the search field is ready
    // for the next member.
    connect(tQuick, &QTimer::timeout, this, [this] {
        LbConf->hide();
        lbValid->show();
        searchEdit()->setFocus();
    });
}

// Sets the texts on widgets that build has made; a label name that is not found is skipped without
// a message.
void TfrmManAccess::TranslateCaptions() {
    setWindowTitle(GetCaption(36));
    btGet->setText(QStringLiteral("Checkin"));
    btGetOld->setText(QStringLiteral("Checkin"));
    auto text = [this](const char* name, const QString& t) {
        if (auto* l = findChild<QLabel*>(QString::fromLatin1(name))) l->setText(t);
    };
    // Both number labels use caption 83, so the suffix tells the first field from the card field.
    text("lbNum", GetCaption(83) + QStringLiteral(" 2"));
    text("LbNum1", GetCaption(83));
    text("lbClient", GetCaption(378));
    text("lbVisdate", GetCaption(96));
    text("LbLast", GetCaption(468));
    text("lbClientDue", GetCaption(220));
    text("lbPoints", GetCaption(1442));
    text("LbInscr", GetCaption(101));
    text("LbInscr1", GetCaption(1745));
    text("LbMemb", GetCaption(397));
    lbBirth->setText(GetCaption(284));
    lbprod->setText(GetCaption(145));
    cbShowAllmemberships->setText(GetCaption(1115));
    btAdd->setText(GetCaption(221));
    btSelect->setText(GetCaption(176));
    btDAYVis->setText(QStringLiteral("+") + GetCaption(443));
    bbEndStop->setText(GetCaption(778));
    bbClose->setText(GetCaption(92));
    // Runs parallel to sideButtons, nine entries each. Index 0 gives bbreserved caption 508; index
    // 1 holds 0, so bbImport shows "<--" instead of a caption. A button added or moved in build
    // needs the same change here, and a longer button list would read past this array.
    const int side[] = {508, 0, 566, 831, 168, 522, 592, 1173, 1249};
    for (size_t i = 0; i < sideButtons.size(); ++i)
        sideButtons[i]->setText(side[i] ? GetCaption(side[i]) : QStringLiteral("<--"));
    // The counts match the cells of fillList: 10 captions for 3 shared and 7 own columns, then 6
    // for 3 and 3, then 11 for 3 and 8. The product list has its 3 cells in fillProducts.
    setHeaders(inscrModel_, {41, 42, 43, 144, 1595, 195, 196, 174, 86, 278});
    setHeaders(compModel_, {41, 42, 43, 196, 174, 278});
    setHeaders(mshipModel_, {397, 42, 43, 16, 144, 406, 195, 196, 174, 517, 788});
    setHeaders(prodModel_, {143, 172, 86});
}

// Prepares the window each time the desk is called up: settings and rights decide which parts are
// visible, the search fields are emptied and the main window's current member is filled in. No
// search runs here, so neither a check-in nor a payment is started.
void TfrmManAccess::ActivateDesk() {
    // A finger at the desk's scanner identifies the member while the desk is active.
    if (ws().KELVO && fingerprintClientHooks().activateMatching) fingerprintClientHooks().activateMatching(0, 0);
    minimiseShownWindows({QLatin1String(kPlannerWindow), QLatin1String(kCourtGridWindow)});
    // leave() clears activated_, so the previous member is noted on the first activation after it.
    // A repeated activation while the desk is open keeps that value.
    if (!activated_) FPrevMember = memberContext_.current();
    activated_ = true;
    FSelected = false;
    LbConf->hide();
    const bool barcode = ws().Use2BarCode;
    edBar->setVisible(barcode);
    edNum->setVisible(!barcode);
    if (QPushButton* act = findChild<QPushButton*>(QStringLiteral("bbAct"))) act->setVisible(HasRight(37));
    if (QPushButton* docs = findChild<QPushButton*>(QStringLiteral("btDocs"))) docs->setVisible(ws().Docs);
    edBar->clear();
    edNum->clear();
    lbprod->setVisible(ws().ShowMembprod);
    DBGridProd->setVisible(ws().ShowMembprod);
    bbAdd->setVisible(ws().ShowMembprod);
    bbDel->setVisible(ws().ShowMembprod);
    mePers->hide();
    meGroup->hide();
    bbEndStop->hide();
    pnCompInscr->hide();
    edDue->clear();
    edClient->clear();
    edPoints->clear();
    const int current = memberContext_.current();
    if (current > 0) {
        const DeskMemberFacts f = ReadDeskMemberFacts(data_, current);
        // With bar codes edNum is hidden and stays empty; the card number and name are shown in
        // both modes.
        if (!barcode) edNum->setText(f.idMethod ? QString::number(f.idMethod) : QString());
        nedOld->setText(f.cardCode ? QString::number(f.cardCode) : QString());
        edClient->setText(f.fullName);
    }
    showMaximized();
    raise();
    activateWindow();
    searchEdit()->setFocus();
    // Selecting the text lets the next scan or typed number replace the member shown.
    searchEdit()->selectAll();
}

// Takes a code from outside the form through the same path as typing it into the card field and
// pressing its button. If a search is already running, search returns at once, so the code is
// shown but not looked up.
void TfrmManAccess::FSNoLogin(qint64 code) {
    nedOld->setText(QString::number(code));
    btGetOld->click();
}

QLineEdit* TfrmManAccess::searchEdit() const { return ws().Use2BarCode ? edBar : edNum; }

// Looks up what is in the chosen field, or the card in the reader if it is empty, and shows the
// result. A hit by card code stops after the display. A hit by number goes on in a fixed order:
// message pop-up, payment, automatic check-in, sound. The settings decide which of these steps
// happen.
void TfrmManAccess::search(DeskSearchField field) {
    if (FBusy) return;  // a reader's code while a search runs
    FBusy = true;
    QApplication::setOverrideCursor(Qt::WaitCursor);
    // The destructor runs on each early return and on an exception as well. Without it one failed
    // search would leave FBusy set, and every later search would be dropped under a wait cursor.
    struct Done {
        TfrmManAccess* f;
        ~Done() {
            f->FBusy = false;
            QApplication::restoreOverrideCursor();
        }
    } done{this};
    lbBirth->hide();
    LbConf->hide();
    // Cleared at the start because a search can end before setValidity gives it the new member's
    // value.
    FInStopPeriod = false;
    mePers->hide();
    meGroup->hide();
    bbEndStop->hide();
    DBEdit1->clear();
    DeskSearch s;
    s.field = field;
    QLineEdit* edit = field == DeskSearchField::Number ? searchEdit() : nedOld;
    s.text = edit->text();
    if (s.text.trimmed().isEmpty()) {
        // Nothing typed: the member card in the desk's reader.
        const MemberCardRead card = ReadMemberCard(CardReader(), ws().ClubID);
        // A card number of 0 leaves both chip card fields of the search at their defaults, so
        // FindDeskMember sees just the empty text.
        if (card.number > 0) {
            s.chipCardMember = card.number;
            s.chipCardClub = card.clubId;
        }
    }
    const DeskSearchResult r = FindDeskMember(data_, s, ws());
    // The search may hand back a different text for the field. It is written only when it differs,
    // which spares the cursor position and needless change signals.
    if (edit->text() != r.fieldText) edit->setText(r.fieldText);
    // A silent result ends here without a message, and the member shown before stays in the
    // fields.
    if (r.silent) return;
    if (r.caption) {
        showCaptionBox(r.caption);
        if (field == DeskSearchField::Number) searchEdit()->setFocus();
        return;
    }
    FIdentKind = r.identKind;
    if (!r.member) {
        notFound(field == DeskSearchField::Number);
        // A refused search also puts the visit date back, so that a date chosen for one person is
        // not used for the next.
        DTP->setDate(QDate::currentDate());
        return;
    }
    showFound(*r.member, field == DeskSearchField::Number, true);
    if (field == DeskSearchField::CardCode) {
        // The other number is filled in for display. No pop-up, payment, check-in or sound follows
        // on this path.
        edNum->setText(QString::number(ReadDeskMemberFacts(data_, *r.member).idMethod));
    } else {
        const WorkstationSettings& st = ws();
        // isVisibleTo(this) asks whether the field would show if the desk were visible. A plain
        // isVisible() would be false for a desk that is itself hidden, and the group message would
        // be missed.
        if (DeskShowsMessagePopup(st.popupManual, meGroup->isVisibleTo(this), meGroup->toPlainText(), mePers->toPlainText()))
            showMessagesPopup();
        // The basket is paid before the automatic check-in below, and payBasket shows the new
        // amount due if something was paid.
        if (DeskPaysBasketAfterSearch(st.PayManCheckin, DeskDueOf(data_, member_, st.BlinkDue))) payBasket();
        if (st.AutoManCheckin) {
            // Giving DBGridAbo the focus is also what makes eventFilter choose the member's own
            // inscriptions as the source for checkin.
            DBGridAbo->setFocus();
            if (!FInStopPeriod) {
                // With SelectInscription on, two valid inscriptions and no booking waiting, the
                // user is asked to choose and nobody is checked in. With the same two inscriptions
                // and one booking waiting, or with a single inscription, checkin(false) runs.
                // During a stop period neither happens.
                if (st.SelectInscription && CountValidInscriptions(data_, member_) >= 2 &&
                    BookingsAwaitingCheckin(data_, member_).empty())
                    ShowInfoMessage(kMsgDeskChooseInscription);
                else
                    checkin(false);
                searchEdit()->setFocus();
            }
        }
        playSound(DeskSoundFor(data_, validity_, lbBirth->isVisibleTo(this)));
        if (st.CashOpenLogin) searchEdit()->setFocus();
    }
    // This comes last because checkin above reads the date from DTP; resetting it earlier would
    // book a back-dated visit for today.
    DTP->setDate(QDate::currentDate());
}

// Shows a member by number for a caller outside the form, with the sound but without pop-up,
// payment or check-in. Text that is no number becomes 0 through toInt and is looked up as such.
void TfrmManAccess::ShowMember(const QString& number) {
    pnCompInscr->hide();
    mePers->hide();
    meGroup->hide();
    bbEndStop->hide();
    FIdentKind = kIdentChipCard;
    const std::optional<int> m = FindMemberByNumber(data_, number.trimmed().toInt());
    if (m) {
        showFound(*m, false, false);
        playSound(DeskSoundFor(data_, validity_, lbBirth->isVisibleTo(this)));
    } else {
        notFound(false);
    }
    DTP->setDate(QDate::currentDate());
}

// Every successful lookup ends here. member_ and FMemberFound have to be set first, because
// fillLists, showDue and showPhoto read them instead of taking the number. stopPeriods is passed
// on to DeskValidityOf, and a caller needs it true if it relies on FInStopPeriod afterwards, as
// the automatic check-in does.
void TfrmManAccess::showFound(int number, bool buttonSearch, bool stopPeriods) {
    Q_UNUSED(buttonSearch);
    // Lets go of a day visitor's key, so that his link cannot reach a check-in after this member.
    FKeyLink = 0;
    member_ = number;
    FMemberFound = true;
    FClientShown = true;
    const DeskMemberFacts f = ReadDeskMemberFacts(data_, number);
    edClient->setText(f.fullName);
    nedOld->setText(f.cardCode ? QString::number(f.cardCode) : QString());
    setValidity(DeskValidityOf(data_, number, stopPeriods));
    fillLists();
    DBEdit1->setText(dateText(f.lastVisit));
    mePers->setPlainText(f.personalMessage);
    // A message of blanks counts as none, and its field is hidden so that it takes no room.
    mePers->setVisible(!f.personalMessage.trimmed().isEmpty());
    meGroup->setPlainText(f.groupMessage);
    meGroup->setVisible(!f.groupMessage.trimmed().isEmpty());
    bbEndStop->setVisible(HasStopPeriodEndingAtCheckin(data_, number));
    lbBirth->setVisible(f.birthday);
    reservedButton()->setVisible(HasBookingLinesToday(data_, number));
    showDue();
    showPhoto();
}

// Reads the amount afresh from the database each time, so it can be called again after a payment.
// The colour comes with the amount from DeskDueOf, which is given BlinkDue.
void TfrmManAccess::showDue() {
    const DeskDue d = DeskDueOf(data_, member_, ws().BlinkDue);
    edDue->setText(FormatMoney(d.amount));
    QPalette p = edDue->palette();
    p.setColor(QPalette::Text, QColor(d.display.red, d.display.green, d.display.blue));
    edDue->setPalette(p);
    edPoints->setText(QString::number(d.points));
}

// The member's whole basket on the payment screen of this workstation's point of sale; the amount
// due is shown anew after it was paid.
void TfrmManAccess::payBasket() {
    if (!FMemberFound || member_ <= 0) return;
    const auto& payBasket = data_.hooks().get<PosDialogHooks>().payBasket;
    if (!payBasket) {
        ShowInfoMessage(kMsgNotAvailable);
        return;
    }
    // Stays false if the payment screen throws inside guarded, so the amount is reread only after
    // a payment was reported.
    bool paid = false;
    guarded([&] { paid = payBasket(data_, this, member_); }, kMsgSaveFailed, lcDesk());
    if (paid) showDue();
}

// The member's messages in their pop-up, where the desk clears them; the desk shows them anew.
void TfrmManAccess::showMessagesPopup() {
    if (member_ <= 0) return;
    // The flag tells the pop-up whether a group message is on display: the field must be visible
    // and hold more than blanks.
    TfrmPopMess popup(data_, member_, meGroup->isVisibleTo(this) && !meGroup->toPlainText().trimmed().isEmpty(), this);
    popup.exec();
    guarded([&] {
        const DeskMemberFacts f = ReadDeskMemberFacts(data_, member_);
        mePers->setPlainText(f.personalMessage);
        mePers->setVisible(!f.personalMessage.trimmed().isEmpty());
        meGroup->setPlainText(f.groupMessage);
        meGroup->setVisible(!f.groupMessage.trimmed().isEmpty());
    }, kMsgReadFailed, lcDesk());
}

void TfrmManAccess::openDocuments() {
    if (!FMemberFound || member_ <= 0) return;
    TfrmDocs docs(data_, member_, this);
    docs.exec();
}

// The photo is hidden first, so that a missing or unreadable file leaves an empty place and not
// the previous member's face.
void TfrmManAccess::showPhoto() {
    fcImPhoto->hide();
    if (!FClientShown || !FMemberFound || member_ <= 0) return;
    const QString file = MemberPhotoFile(data_, member_);
    QPixmap picture;
    if (file.isEmpty() || !picture.load(file)) return;
    // Fits the picture into 160 by 200 without distorting it: one of 800 by 600 is scaled by 0.2
    // to 160 by 120.
    fcImPhoto->setPixmap(picture.scaled(160, 200, Qt::KeepAspectRatio, Qt::SmoothTransformation));
    fcImPhoto->show();
}

// Keeps the label, its colour, FInStopPeriod and the company panel in step with validity_. Change
// the validity through here, since search, the sound and the click on the label each read a
// different one of these.
void TfrmManAccess::setValidity(const DeskValidity& v) {
    validity_ = v;
    lbValid->setText(GetCaption(v.caption));
    QPalette p = lbValid->palette();
    p.setColor(QPalette::WindowText, v.colour);
    lbValid->setPalette(p);
    // Publishes the colour by name as a dynamic property. notFound and the day-ticket sale clear
    // it together with the label's text.
    lbValid->setProperty("validColour", v.colour.name());
    FInStopPeriod = v.inStopPeriod;
    pnCompInscr->setVisible(v.showCompany);
}

// Takes the desk back to "nobody shown". The flag falls before the message box opens, so handlers
// that test FMemberFound already see no member while it is open. buttonSearch is true for a search
// by number, and only then does the focus go back to the search field.
void TfrmManAccess::notFound(bool buttonSearch) {
    FKeyLink = 0;
    FMemberFound = false;
    ShowInfoMessage(kMsgDeskMemberNotFound);
    playSound(kDeskSoundNotFound);
    FClientShown = false;
    member_ = 0;
    fcImPhoto->hide();
    lbValid->clear();
    lbValid->setProperty("validColour", QVariant());
    pnCompInscr->hide();
    edClient->clear();
    edDue->clear();
    edPoints->clear();
    // removeRows keeps the columns and their titles; clear() would drop the headers that
    // TranslateCaptions set once.
    for (QStandardItemModel* m : {inscrModel_, compModel_, mshipModel_, prodModel_}) m->removeRows(0, m->rowCount());
    bbEndStop->hide();
    mePers->hide();
    meGroup->hide();
    reservedButton()->hide();
    if (buttonSearch) {
        // The next scan or typed number replaces the refused one instead of joining it.
        searchEdit()->setFocus();
        searchEdit()->selectAll();
    }
}

// Reloads the three lists for member_ and then the products of the selected membership. A refill
// puts each grid back on its first row, so a choice the user made further down is lost.
void TfrmManAccess::fillLists() {
    fillList(inscrModel_, DeskInscriptions(data_, member_, false), DeskGrid::Inscriptions);
    const int company = companyClientOf(data_, member_);
    fillList(compModel_, DeskInscriptions(data_, company, false), DeskGrid::CompanyInscriptions);
    fillList(mshipModel_, DeskMemberships(data_, member_, cbShowAllmemberships->isChecked()), DeskGrid::Memberships);
    for (QTableView* g : {DBGridAbo, DBGridComp, DBGridMShips}) {
        g->resizeColumnsToContents();  // no clipped titles or amounts
        // Also sets the current index, which selectedId reads. Without it a check-in right after a
        // search would find no inscription.
        if (g->model()->rowCount() > 0) g->selectRow(0);
    }
    fillProducts();
}

// Emptied before the test, so without a selected membership the list stays blank instead of
// showing another one's products. The product number is kept as the id of the first cell, where
// changeProduct picks it up.
void TfrmManAccess::fillProducts() {
    prodModel_->removeRows(0, prodModel_->rowCount());
    const std::optional<int> ms = selectedId(DBGridMShips);
    if (!ms) return;
    for (const HandOutRecord& h : readHandOuts(data_, *ms)) {
        prodModel_->appendRow({cell(h.ProdName, h.ProdNo), cell(dateText(h.GivDate)),
                               cell(h.Given ? QStringLiteral("X") : QString())});
    }
    if (prodModel_->rowCount() > 0) DBGridProd->selectRow(0);
}

// Whatever column is current, the id is read from column 0, where fillList and fillProducts put
// it. Empty if the grid has no current row or the row carries no id.
std::optional<int> TfrmManAccess::selectedId(QTableView* grid) const {
    const QModelIndex i = grid->currentIndex();
    if (!i.isValid()) return std::nullopt;
    const QVariant id = grid->model()->index(i.row(), 0).data(Qt::UserRole);
    return id.isValid() ? std::optional<int>(id.toInt()) : std::nullopt;
}

// Collects what the desk shows into a DeskCheckin, lets RunDeskCheckin decide and write, and
// reports the outcome. byButton is true for btAdd, which Enter in a list also clicks, and false
// for the automatic check-in of search.
void TfrmManAccess::checkin(bool byButton) {
    DeskCheckin c;
    c.memberNumber = member_;
    c.clientShown = FClientShown;
    c.memberFound = FMemberFound;
    // The flags come from the last focused list. FInscrSource false means a membership, whatever
    // FCompanySource holds; both true means the company's inscription, and the selected id is then
    // taken from DBGridComp.
    c.source = FInscrSource ? (FCompanySource ? DeskSource::CompanyInscription : DeskSource::Inscription) : DeskSource::Membership;
    c.selectedId = selectedId(c.source == DeskSource::Inscription        ? DBGridAbo
                              : c.source == DeskSource::CompanyInscription ? DBGridComp
                                                                           : DBGridMShips);
    // The member's own inscription goes along even if a company inscription or a membership is the
    // source.
    c.memberInscriptionId = selectedId(DBGridAbo);
    // A visitor's key link counts only while no member is found, so the two cannot be mixed in one
    // check-in.
    c.keyLinkId = FMemberFound ? 0 : FKeyLink;
    c.byButton = byButton;
    c.visitDate = DTP->date();
    DeskCheckinHooks hooks = standardDeskCheckinHooks(CurrentUser().Number);
    // The check-in itself opens no windows; its questions, messages and ticket previews come back
    // through these hooks. Any answer other than Yes counts as a refusal. Some hooks hold this
    // form, so they must not outlive it.
    hooks.visit.confirm = [](int n) { return ConfirmMessage(n) == mrYes; };
    hooks.visit.showInfo = [](int n) { ShowInfoMessage(n); };
    hooks.printFitnessTicket = [this](TData& d, int memberNumber, std::optional<int> inscriptionId) {
        PrintFitnessTicket(d, memberNumber, inscriptionId, WithoutPrinter::Preview, this);
    };
    hooks.reservationTicketPrinter = workstationReservationTicketPrinter(WithoutPrinter::Preview, this);
    const DeskCheckinResult r = RunDeskCheckin(data_, c, hooks);
    // In quick mode a note that disappears by itself replaces the success box, so the next member
    // can be scanned without closing anything. Other messages and captions still open a box.
    const bool quick = ws().AutoManCheckin;
    // A message takes precedence over a caption. This one has a placeholder for the number of
    // bookings, which is why it does not go through ShowInfoMessage.
    if (r.message == kMsgDeskBookingsCheckedIn) {
        const QString text = GetMessageText(r.message).arg(r.bookings);
        if (quick) showQuickNote(text);
        else AskYesNo(text, true);
    } else if (r.message) {
        ShowInfoMessage(r.message);
    } else if (r.caption == kCapDeskCheckedIn) {
        if (quick) showQuickNote(GetCaption(r.caption));
        else showCaptionBox(r.caption);
    } else if (r.caption) {
        showCaptionBox(r.caption);
    }
    // The check-in may have used a visit or a booking, so the lists, the last visit and the
    // bookings button are read again.
    if (FMemberFound) {
        fillLists();
        DBEdit1->setText(dateText(ReadDeskMemberFacts(data_, member_).lastVisit));
        reservedButton()->setVisible(HasBookingLinesToday(data_, member_));
    }
    searchEdit()->setFocus();
}

// Relies on build having put bbreserved first; before that the list is empty and front() would be
// undefined.
QPushButton* TfrmManAccess::reservedButton() const { return sideButtons.front(); }

// Reads and checks one visitor's key. True means that into is filled and the key may join the
// sale; false means that nothing may be sold on it, be it for want of a key, a failed read, a
// refusal or the user's No. The ticket type is added later by btDAYVisClick.
bool TfrmManAccess::readVisitorKey(const std::vector<DayTicketVisitor>& sale, DayTicketVisitor& into) {
    const KeyRead key = readKey ? readKey() : KeyRead{};
    if (key.code == 0) {
        showCaptionBox(kCapDeskNoCardOrKey);
        searchEdit()->setFocus();
        return false;
    }
    FInscrSource = true;
    DayTicketKey state = DayTicketKey::Free;
    int linked = 0;
    // The keys already collected are passed along because they are not in the database yet;
    // otherwise one key could be used twice in the same sale.
    if (!guarded([&] { state = CheckDayTicketKey(data_, key.code, sale, &linked); }, kMsgReadFailed, lcDesk())) return false;
    into = DayTicketVisitor{};
    // A free key is taken as it is and a linked one after a Yes. A key with an open tab or one
    // already in this sale is refused without a choice.
    switch (state) {
    case DayTicketKey::Free: break;
    case DayTicketKey::Linked:
        if (ConfirmMessage(kMsgDayTicketKeyLinked) != mrYes) {
            searchEdit()->setFocus();
            return false;
        }
        into.replacesLink = linked;  // that link alone, should another desk relink the key meanwhile
        break;
    case DayTicketKey::OpenTab:
    case DayTicketKey::InThisSale:
        ShowInfoMessage(state == DayTicketKey::OpenTab ? kMsgDayTicketKeyHasTab : kMsgDayTicketKeyInSale);
        searchEdit()->setFocus();
        return false;
    }
    into.keyCode = key.code;
    into.groupNo = key.group;
    into.identKind = kIdentKey;
    // Kept as a member because btDAYVisClick writes it into the name field again after the ticket
    // dialog.
    FKeyText = QString::number(key.code);
    edClient->setText(FKeyText);
    return true;
}

// The visitors are collected first (each key read and checked, each ticket chosen); the sale is
// then written at once, and only what was written is paid.
void TfrmManAccess::btDAYVisClick() {
    // A workstation whose point of sale is 0 sells no day tickets, and the desk is left as it was.
    if (ws().Pos == 0) return;
    FClientShown = true;
    FMemberFound = false;
    member_ = 0;
    // The desk lets go of the visitor it held: a sale that writes nothing must not leave his link
    // for the next check-in of whatever key is shown.
    FKeyLink = 0;
    std::vector<DayTicketVisitor> sale;
    // Set once, from multi() of the first ticket dialog. For three visitors, the first pass runs
    // with false and gets true from the dialog, the next two each begin with a Yes to the
    // question, and a No ends the round before a fourth.
    bool more = false;
    for (;;) {
        if (more && ConfirmMessage(kMsgDayTicketMoreVisitors) != mrYes) break;
        DayTicketVisitor visitor;
        if (!readVisitorKey(sale, visitor)) {
            // Yes starts the pass again, which in a group brings the question about more visitors
            // first. No ends the collecting, but the visitors gathered so far are still sold.
            if (ConfirmMessage(kMsgDayTicketKeyAgain) == mrYes) continue;
            break;
        }
        TfrmdayVis1 dialog(data_, !more, this);
        // Cancelling the ticket drops this visitor alone; those before him stay in the sale.
        if (dialog.exec() != QDialog::Accepted) break;
        edDue->clear();
        edPoints->clear();
        edNum->clear();
        nedOld->clear();
        pnCompInscr->hide();
        lbValid->clear();
        lbValid->setProperty("validColour", QVariant());
        edClient->setText(FKeyText);
        visitor.ticketTypeId = dialog.keyValue();
        // Has to be taken before the push_back, after which the list is no longer empty.
        const bool first = sale.empty();
        sale.push_back(visitor);
        if (first) more = dialog.multi();
        if (!more) break;
    }
    // The desk no longer shows a member, whatever the sale comes to.
    for (QStandardItemModel* m : {inscrModel_, compModel_, mshipModel_, prodModel_}) m->removeRows(0, m->rowCount());
    meGroup->hide();
    mePers->hide();
    bbEndStop->hide();
    if (sale.empty()) {
        searchEdit()->setFocus();
        return;
    }
    DayTicketSale sold;
    // All visitors go into one call. If it fails, FKeyLink is still 0, so the next check-in has no
    // visitor to work on.
    if (!guarded([&] { sold = SellDayTickets(data_, sale, DTP->date(), CurrentUser().Number); }, kMsgSaveFailed, lcDesk())) {
        searchEdit()->setFocus();
        return;
    }
    // A refusal arrives as a message number and not as an exception, so it needs its own test
    // before the link ids are used.
    if (sold.refusedMessage) {
        ShowInfoMessage(sold.refusedMessage);
        searchEdit()->setFocus();
        return;
    }
    // checkin passes this on as keyLinkId as long as no member has been found.
    FKeyLink = sold.linkIds.back();  // the desk holds the last visitor
    showCaptionBox(kCapDeskCheckedIn);
    // The payment screen adds the tickets up; with nothing to pay it does not show.
    if (sold.groupLink > 0) {
        const auto& pay = data_.hooks().get<PosDialogHooks>().payKeyLinks;
        // The tickets are already written here, so a missing or failed payment screen does not
        // undo the sale.
        if (!pay) ShowInfoMessage(kMsgNotAvailable);
        else guarded([&] { pay(data_, this, sold.items); }, kMsgSaveFailed, lcDesk());
    }
    searchEdit()->setFocus();
}

// The end-stop button ends the stop that waits for a check-in; the red label ends the stop that
// holds the member, a plain one with a last day as well.
void TfrmManAccess::endStopPeriod(bool heldByAnyStop) {
    // The member is tested first, so nobody is asked about a stop when no one is shown.
    if (!FMemberFound || ConfirmMessage(kMsgDeskEndStopPeriod) != mrYes) return;
    // A failed end leaves the stop as it was (its transaction rolls back): say so, and show what stands.
    guarded([&] {
        // The label's click ends the active stop. The button's path checks once more that a stop
        // is still waiting, since it may have ended since the button was shown.
        if (heldByAnyStop) EndActiveStopPeriod(data_, member_);
        else if (HasStopPeriodEndingAtCheckin(data_, member_)) EndStopPeriodAtCheckin(data_, member_);
    }, kMsgSaveFailed, lcDesk());
    // Passes true so that stops are considered, and brings FInStopPeriod up to date for the next
    // click on the label.
    setValidity(DeskValidityOf(data_, member_, true));
    bbEndStop->setVisible(HasStopPeriodEndingAtCheckin(data_, member_));
    fillLists();
}

// Gives out or takes back the selected product of the selected membership; without both selections
// nothing happens.
void TfrmManAccess::changeProduct(bool give) {
    const std::optional<int> ms = selectedId(DBGridMShips);
    const std::optional<int> product = selectedId(DBGridProd);
    if (!ms || !product) return;
    // fillProducts jumps to the first row, so the place is remembered and restored if the new list
    // still reaches that far. Repeated clicks then stay on the same product.
    const int row = DBGridProd->currentIndex().row();
    if (give) HandOutProduct(data_, *ms, *product);
    else TakeBackProduct(data_, *ms, *product);
    fillProducts();
    if (row >= 0 && row < prodModel_->rowCount()) DBGridProd->selectRow(row);
}

// Swaps the validity label for the note until tQuick fires. Starting a running timer restarts it,
// so a second note also gets its full 1000 ms.
void TfrmManAccess::showQuickNote(const QString& text) {
    lbValid->hide();
    LbConf->setText(text);
    LbConf->show();
    tQuick->start();
}

// Takes a caption number, whereas ShowInfoMessage takes a message number; the two number ranges
// must not be mixed up.
void TfrmManAccess::showCaptionBox(int caption) {
    MessageBoxPlan plan;
    plan.show = true;
    plan.kind = MessageBoxKind::Information;
    plan.text = GetCaption(caption);
    ShowMessagePlan(plan);
}

// The form works without a sound player; with one, the workstation's settings still decide for
// each sound.
void TfrmManAccess::playSound(int n) {
    if (sound_ && DeskSoundEnabled(ws(), n)) sound_->play(n);
}

// Going back to the main window counts as leaving without a choice. The test keeps deskLeft from
// being sent again for a desk already left.
void TfrmManAccess::MainWindowActivated() {
    if (activated_) leave(false);
}

// Ends a use of the desk by minimising the window, not closing it. Both flags are set before that:
// FSelected so that receivers of deskLeft can read it, activated_ so that a main window activated
// by the minimising does not cause a second leave.
void TfrmManAccess::leave(bool select) {
    FSelected = select;
    activated_ = false;
    showMinimized();
    emit deskLeft();
}

bool TfrmManAccess::eventFilter(QObject* watched, QEvent* event) {
    if (watched == lbValid && event->type() == QEvent::MouseButtonRelease) {
        // Reacts only if the label really shows the "stopped" caption. Passing true ends the
        // active stop, including one that does not wait for a check-in.
        if (FInStopPeriod && lbValid->text() == GetCaption(kCapDeskStopped)) endStopPeriod(true);
        return false;
    }
    if ((watched == edDue || watched == edPoints) && event->type() == QEvent::MouseButtonDblClick) {
        // The amount is read again at the double-click, so the payment opens on the current state
        // and only if there is something payable.
        if (FMemberFound && DeskDueOf(data_, member_, ws().BlinkDue).payable()) payBasket();
        return false;
    }
    // The source has to be remembered, because a click on btAdd takes the focus away from the list
    // before checkin runs. Focus on DBGridProd leaves the last choice as it was.
    if (event->type() == QEvent::FocusIn) {
        if (watched == DBGridAbo) {
            FInscrSource = true;
            FCompanySource = false;
        } else if (watched == DBGridComp) {
            FInscrSource = true;
            FCompanySource = true;
        } else if (watched == DBGridMShips) {
            FInscrSource = false;
            FCompanySource = false;
        }
    }
    if (event->type() == QEvent::KeyPress) {
        auto* k = static_cast<QKeyEvent*>(event);
        const bool enter = k->key() == Qt::Key_Return || k->key() == Qt::Key_Enter;
        // Returning true keeps the grid from also handling the key after the check-in.
        if (enter && (watched == DBGridAbo || watched == DBGridComp || watched == DBGridMShips)) {
            btAdd->click();
            return true;
        }
    }
    return QWidget::eventFilter(watched, event);
}

// Escape gets here when the focused widget has not used it, and leaves the desk without selecting
// the member.
void TfrmManAccess::keyPressEvent(QKeyEvent* event) {
    if (event->key() == Qt::Key_Escape) {
        leave(false);
        return;
    }
    QWidget::keyPressEvent(event);
}

}  // namespace vd
