/*
 * Builds the criteria window, turns its widgets into a MailSelection and runs it against the
 * database. The constructor fills the widgets from the lookup lists and the default selection, and
 * selection() reads them back. BuildSelection keeps both the rows and the criteria that gave them,
 * and AddResultToGroup works from those kept criteria, so a search has to succeed before anything
 * can be saved. The busy_ flag keeps a search and a save from overlapping.
 */
#include "agenda/ui/mail_search_form.h"

#include "agenda/agenda_log.h"
#include "core/base/languages.h"
#include "core/db/data_module.h"
#include "core/settings/workstation_settings.h"
#include "core/texts/captions.h"
#include "core/ui/error_boundary.h"
#include "members/member_search.h"
#include "members/ui/search_widgets.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDateEdit>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QIntValidator>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QScrollArea>
#include <QTabWidget>
#include <QTableWidget>
#include <QTimeEdit>
#include <QToolButton>
#include <QVBoxLayout>

namespace vd {

namespace {

using search_ui::combo;
using search_ui::dateEdit;
using search_ui::fill;
using search_ui::keyOf;

// The blank first entry lets a comparison stay unused. The short form offers just "=" and ">=".
// numberFilter hands the visible text to compareOpFromText, so a text added here must be one that
// function understands.
QComboBox* operators(QWidget* parent, const char* name, bool short_) {
    QComboBox* c = combo(parent, name);
    c->addItems(short_ ? QStringList{QString(), QStringLiteral("="), QStringLiteral(">=")}
                       : QStringList{QString(), QStringLiteral("="), QStringLiteral(">="), QStringLiteral("<="), QStringLiteral(">"),
                                     QStringLiteral("<")});
    c->setMinimumContentsLength(2);
    return c;
}

// The validator limits typing to 0 to 1000000 but lets the field stay empty, which numberFilter
// has to cope with. It is a child of the edit and is deleted with it.
QLineEdit* numberEdit(QWidget* parent, const char* name) {
    auto* e = new QLineEdit(parent);
    e->setObjectName(QString::fromLatin1(name));
    e->setValidator(new QIntValidator(0, 1000000, e));
    e->setMaximumWidth(70);
    return e;
}

// Operator and value are read independently. With ">=" and " 18 " the value becomes 18; with ">="
// and an empty field the conversion fails and value keeps what NumberFilter starts with.
NumberFilter numberFilter(const QComboBox* op, const QLineEdit* edit) {
    NumberFilter f;
    f.op = compareOpFromText(op->currentText());
    bool ok = false;
    const int v = edit->text().trimmed().toInt(&ok);
    if (ok) f.value = v;
    return f;
}

QCheckBox* box(QWidget* parent, const char* name, int caption) {
    auto* b = new QCheckBox(GetCaption(caption), parent);
    b->setObjectName(QString::fromLatin1(name));
    return b;
}

// A tick grid: the names and a tick column, one row per code of the list.
QTableWidget* tickGrid(QWidget* parent, const char* name, int title, const SearchList& items) {
    // Row r shows items[r], but the row number is not used to find the code again: the key is
    // stored on the tick cell.
    auto* g = new QTableWidget(int(items.size()), 2, parent);
    g->setObjectName(QString::fromLatin1(name));
    g->setHorizontalHeaderLabels({GetCaption(title), QString()});
    g->verticalHeader()->hide();
    g->horizontalHeader()->setSectionResizeMode(0, QHeaderView::Stretch);
    g->horizontalHeader()->setSectionResizeMode(1, QHeaderView::ResizeToContents);
    g->setEditTriggers(QAbstractItemView::NoEditTriggers);
    g->setMinimumHeight(110);
    for (int r = 0; r < int(items.size()); ++r) {
        auto* n = new QTableWidgetItem(items[size_t(r)].name);
        n->setFlags(Qt::ItemIsEnabled | Qt::ItemIsSelectable);
        g->setItem(r, 0, n);
        auto* t = new QTableWidgetItem;
        // The tick is flipped by the click below only, so that a click on the box itself flips it once.
        t->setFlags(Qt::ItemIsEnabled);
        t->setCheckState(Qt::Unchecked);
        // tickList reads this key back from column 1, so key and check state must stay on the same
        // item.
        t->setData(Qt::UserRole, items[size_t(r)].key);
        g->setItem(r, 1, t);
    }
    // A click anywhere in the tick column flips the row's tick.
    QObject::connect(g, &QTableWidget::cellClicked, g, [g](int row, int column) {
        // Clicks on the name column just select the cell.
        if (column != 1) return;
        QTableWidgetItem* t = g->item(row, 1);
        if (t) t->setCheckState(t->checkState() == Qt::Checked ? Qt::Unchecked : Qt::Checked);
    });
    return g;
}

// Collects the keys of the ticked rows in row order, whether or not the box above the grid is
// checked; the box travels separately as `used`. Rows with keys 4, 7 and 9, of which the first and
// last are ticked, give {4, 9}.
MailTickList tickList(const QCheckBox* used, const QTableWidget* g) {
    MailTickList l;
    l.used = used->isChecked();
    for (int r = 0; r < g->rowCount(); ++r)
        if (const QTableWidgetItem* t = g->item(r, 1); t && t->checkState() == Qt::Checked) l.ticked.push_back(t->data(Qt::UserRole).toInt());
    return l;
}

}  // namespace

// The date passed in stays fixed while the window is open: the default periods, the search and the
// save all use today_, while the time of day is taken afresh at each run. The widgets are children
// of the dialog or of its layouts' parents, so Qt deletes them and the destructor has nothing to
// do.
TfrmMailSearch::TfrmMailSearch(TData& data, int group, QWidget* parent, const QDate& today)
    : QDialog(parent), data_(data), group_(group), today_(today) {
    setObjectName(QStringLiteral("frmMailSearch"));
    setWindowTitle(GetCaption(28));
    const MemberSearchLists lists = loadMemberSearchLists(data_, languageIndexOf(currentLanguage()));
    const MailSelection d = MailSelection::defaults(today_);

    auto* top = new QVBoxLayout(this);
    pages = new QTabWidget(this);
    pages->setObjectName(QStringLiteral("PageControl1"));
    top->addWidget(pages);

    // ---- The selection tab ----
    auto* scroll = new QScrollArea;
    scroll->setWidgetResizable(true);
    auto* panel = new QWidget;
    scroll->setWidget(panel);
    pages->addTab(scroll, GetCaption(1307));
    auto* cols = new QHBoxLayout(panel);
    auto* left = new QGridLayout;
    auto* right = new QVBoxLayout;
    cols->addLayout(left, 3);
    cols->addLayout(right, 2);

    int row = 0;
    // Puts a label and its fields on the next row of the left grid. The counter is shared by
    // reference, so rows added by hand around these calls must advance it with row++ or the next
    // line lands on top of them.
    const auto line = [&](QWidget* label, std::initializer_list<QWidget*> widgets) {
        left->addWidget(label, row, 0);
        auto* h = new QHBoxLayout;
        for (QWidget* w : widgets) h->addWidget(w);
        h->addStretch();
        left->addLayout(h, row, 1);
        ++row;
    };
    const auto caption = [this](int n) { return new QLabel(GetCaption(n), this); };
    // Each lookup has a button that clears its choice.
    const auto clearable = [this](QComboBox* list) {
        auto* clear = new QToolButton(this);
        clear->setObjectName(list->objectName() + QStringLiteral("Clear"));
        clear->setText(QStringLiteral("x"));
        clear->setToolTip(GetCaption(502));
        connect(clear, &QToolButton::clicked, list, [list] { list->setCurrentIndex(0); });
        return clear;
    };
    // The pointers are passed by reference because this is where the member fields get their
    // widgets. The starting dates come from the default selection.
    const auto dates = [&](QDateEdit*& a, const char* na, QDateEdit*& b, const char* nb, const DateRange& r) {
        a = dateEdit(this, na);
        b = dateEdit(this, nb);
        a->setDate(r.from);
        b->setDate(r.to);
    };

    cbInverse = box(this, "cbInverse", 1308);
    left->addWidget(cbInverse, row++, 0, 1, 2);
    dblcClub = combo(this, "dblcClub");
    // The last argument must agree with the fallback selection() gives keyOf for the same list: 0
    // for the club, -1 for languages, extra fields and activities.
    fill(dblcClub, lists.motherClubs, 0);
    line(caption(1423), {dblcClub, clearable(dblcClub)});
    auto* flags = new QGridLayout;
    chbValid = box(this, "chbValid", 290);
    chbPayDue = box(this, "chbPayDue", 291);
    chbRenewal = box(this, "chbRenewal", 282);
    chbHold = box(this, "chbHold", 368);
    chbStopped = box(this, "chbStopped", 760);
    chbNoValid = box(this, "chbNoValid", 125);
    chbHasEmail = box(this, "chbHasEmail", 380);
    chbHasNoEmail = box(this, "chbHasNoEmail", 382);
    int f = 0;
    // Two boxes per row: the sixth, with f = 5, goes to row 2, column 1. The order of this list is
    // the order on screen.
    for (QCheckBox* b : {chbValid, chbPayDue, chbRenewal, chbHold, chbStopped, chbNoValid, chbHasEmail, chbHasNoEmail}) {
        flags->addWidget(b, f / 2, f % 2);
        ++f;
    }
    left->addLayout(flags, row++, 0, 1, 2);
    chbStopPeriod = box(this, "chbStopPeriod", 1177);
    dates(dtpStop1, "dtpStop1", dtpStop2, "dtpStop2", d.stopPeriodDates);
    line(chbStopPeriod, {dtpStop1, dtpStop2});

    cbAge = operators(this, "cbAge", false);
    edAge1 = numberEdit(this, "edAge1");
    cbAge1 = operators(this, "cbAge1", false);
    edAge2 = numberEdit(this, "edAge2");
    line(caption(283), {cbAge, edAge1, cbAge1, edAge2});
    cbSex = combo(this, "cbSex");
    // selection() stores the index itself, so the order is part of the meaning: 0 is blank, 1 is
    // caption 10 and 2 is caption 11.
    cbSex->addItems({QString(), GetCaption(10), GetCaption(11)});
    line(caption(9), {cbSex});
    cbVisits = operators(this, "cbVisits", false);
    edVisits = numberEdit(this, "edVisits");
    cbVisits1 = operators(this, "cbVisits1", false);
    edVisits1 = numberEdit(this, "edVisits1");
    line(caption(278), {cbVisits, edVisits, cbVisits1, edVisits1});
    chbNoVis = box(this, "chbNoVis", 1168);
    dates(dtpVis1, "dtpVis1", dtpVis2, "dtpVis2", d.noVisitsDates);
    line(chbNoVis, {dtpVis1, dtpVis2});
    chbCreated = box(this, "chbCreated", 336);
    dates(dtpCreated1, "dtpCreated1", dtpCreated2, "dtpCreated2", d.createdDates);
    line(chbCreated, {dtpCreated1, dtpCreated2});
    chbExpiry = box(this, "chbExpiry", 16);
    dates(dtpExp1, "dtpExp1", dtpExp2, "dtpExp2", d.expiryDates);
    line(chbExpiry, {dtpExp1, dtpExp2});
    chbEnd = box(this, "chbEnd", 15);
    dates(dtpEnd1, "dtpEnd1", dtpEnd2, "dtpEnd2", d.endDates);
    line(chbEnd, {dtpEnd1, dtpEnd2});
    chbBirth = box(this, "chbBirth", 119);
    dates(dtpBirth1, "dtpBirth1", dtpBirth2, "dtpBirth2", d.birthdayDates);
    line(chbBirth, {dtpBirth1, dtpBirth2});

    dblcLang = combo(this, "dblcLang");
    fill(dblcLang, lists.languages, -1);
    line(caption(194), {dblcLang, clearable(dblcLang)});
    edProf = new QLineEdit(this);
    edProf->setObjectName(QStringLiteral("edProf"));
    dblcProfession = combo(this, "dblcProfession");
    // An invalid QVariant marks "no choice" here and for the sales person, so selection() can
    // leave the field untouched instead of reserving a number for it.
    fill(dblcProfession, lists.professions, QVariant());
    // The profession is typed where the members' profession is free text, else picked.
    const bool typed = ws().Fillprofession;
    // Both widgets exist in either mode and one is hidden. selection() tests the same setting to
    // know which one to read.
    edProf->setVisible(typed);
    dblcProfession->setVisible(!typed);
    line(caption(53), {edProf, dblcProfession, clearable(dblcProfession)});
    edCompany = new QLineEdit(this);
    edCompany->setObjectName(QStringLiteral("edCompany"));
    line(caption(860), {edCompany});
    cbBrought = operators(this, "cbBrought", true);
    edBrought = numberEdit(this, "edBrought");
    line(caption(281), {cbBrought, edBrought});
    dblcSalesPers = combo(this, "dblcSalesPers");
    fill(dblcSalesPers, lists.users, QVariant());
    line(caption(506), {dblcSalesPers, clearable(dblcSalesPers)});
    dblcAdd1 = combo(this, "dblcAdd1");
    fill(dblcAdd1, lists.addFields, -1);
    edAF1 = new QLineEdit(this);
    edAF1->setObjectName(QStringLiteral("edAF1"));
    line(caption(180), {dblcAdd1, clearable(dblcAdd1), edAF1});
    dblcAdd2 = combo(this, "dblcAdd2");
    fill(dblcAdd2, lists.addFields, -1);
    edAF2 = new QLineEdit(this);
    edAF2->setObjectName(QStringLiteral("edAF2"));
    line(caption(180), {dblcAdd2, clearable(dblcAdd2), edAF2});
    dblcActiv1 = combo(this, "dblcActiv1");
    fill(dblcActiv1, lists.activityGroups, -1);
    dblcActiv2 = combo(this, "dblcActiv2");
    // No resources are offered until a group is picked; activityGroupChosen then fills the list.
    fill(dblcActiv2, {}, -1);
    // Connected after both lists exist and are filled, because the slot refills dblcActiv2, which
    // is still null while dblcActiv1 is being set up.
    connect(dblcActiv1, &QComboBox::currentIndexChanged, this, &TfrmMailSearch::activityGroupChosen);
    line(caption(566), {dblcActiv1, clearable(dblcActiv1), dblcActiv2, clearable(dblcActiv2)});
    dates(dtpBetw1, "dtpBetw1", dtpBetw2, "dtpBetw2", d.activityDates);
    teBetw1 = new QTimeEdit(d.activityFrom, this);
    teBetw1->setObjectName(QStringLiteral("teBetw1"));
    teBetw1->setDisplayFormat(QStringLiteral("HH:mm"));
    teBetw2 = new QTimeEdit(d.activityTo, this);
    teBetw2->setObjectName(QStringLiteral("teBetw2"));
    teBetw2->setDisplayFormat(QStringLiteral("HH:mm"));
    line(caption(1178), {dtpBetw1, dtpBetw2, teBetw1, teBetw2});
    // At this point row is the first unused row; giving it the stretch keeps the criteria together
    // at the top.
    left->setRowStretch(row, 1);

    cbInsTypes = box(this, "cbInsTypes", 1303);
    gridInsTypes = tickGrid(this, "gridInsTypes", 41, lists.inscriptionTypes);
    cbMSTypes = box(this, "cbMSTypes", 1304);
    gridMSTypes = tickGrid(this, "gridMSTypes", 397, lists.membershipTypes);
    cbStatus = box(this, "cbStatus", 1305);
    gridStatus = tickGrid(this, "gridStatus", 1305, lists.statuses);
    cbGroups = box(this, "cbGroups", 1306);
    gridGroups = tickGrid(this, "gridGroups", 1306, MailGroupList(data_));
    // The first pair names its type so that the element type of the list can be deduced; the other
    // braces convert to it.
    for (const auto& [b, g] : {std::pair{cbInsTypes, gridInsTypes}, {cbMSTypes, gridMSTypes}, {cbStatus, gridStatus}, {cbGroups, gridGroups}}) {
        right->addWidget(b);
        right->addWidget(g);
    }

    // ---- The members tab: the result ----
    grid = new QTableWidget(0, 9, this);
    grid->setObjectName(QStringLiteral("dxDBGrid1"));
    // These nine titles fix the column order, and showResult() must supply its values in the same
    // one.
    grid->setHorizontalHeaderLabels({GetCaption(83), GetCaption(1), GetCaption(2), GetCaption(3), GetCaption(119), GetCaption(48),
                                     GetCaption(49), GetCaption(50), GetCaption(1885)});
    grid->setEditTriggers(QAbstractItemView::NoEditTriggers);
    grid->setSelectionBehavior(QAbstractItemView::SelectRows);
    grid->verticalHeader()->hide();
    pages->addTab(grid, GetCaption(24));

    // ---- Buttons and the status line ----
    auto* bottom = new QHBoxLayout;
    StatusBar1 = new QLabel(this);
    StatusBar1->setObjectName(QStringLiteral("StatusBar1"));
    bottom->addWidget(StatusBar1, 1);
    btSearch = new QPushButton(GetCaption(28), this);
    btSearch->setObjectName(QStringLiteral("btSearch"));
    btSave = new QPushButton(GetCaption(29), this);
    btSave->setObjectName(QStringLiteral("btSave"));
    btClose = new QPushButton(GetCaption(92), this);
    btClose->setObjectName(QStringLiteral("btClose"));
    for (QPushButton* b : {btSearch, btSave, btClose}) bottom->addWidget(b);
    top->addLayout(bottom);
    connect(btSearch, &QPushButton::clicked, this, [this] { BuildSelection(); });
    // The click discards the number of rows added; a direct caller of AddResultToGroup gets it.
    connect(btSave, &QPushButton::clicked, this, [this] { AddResultToGroup(); });
    connect(btClose, &QPushButton::clicked, this, &QDialog::reject);
    resize(1100, 700);
}

TfrmMailSearch::~TfrmMailSearch() = default;

void TfrmMailSearch::activityGroupChosen() {
    // The resources follow the booking group; the resource chosen before is cleared.
    const int g = keyOf(dblcActiv1, -1);
    // Without a group the list is emptied and activityResources is not called.
    fill(dblcActiv2, g == -1 ? SearchList{} : activityResources(data_, g), -1);
}

// Starts from the defaults, so a criterion without a widget keeps its default value. Dates are
// copied even when their box is off: an unchecked chbExpiry gives expiry = false along with the
// two dates shown. A new criterion needs its widget in the constructor and its line here,
// otherwise it has no effect on the search.
MailSelection TfrmMailSearch::selection() const {
    MailSelection s = MailSelection::defaults(today_);
    s.inverse = cbInverse->isChecked();
    s.club = keyOf(dblcClub, 0);
    s.validInscription = chbValid->isChecked();
    s.paymentDue = chbPayDue->isChecked();
    s.needsRenewal = chbRenewal->isChecked();
    s.onHold = chbHold->isChecked();
    s.stopped = chbStopped->isChecked();
    s.noValidInscription = chbNoValid->isChecked();
    s.hasEmail = chbHasEmail->isChecked();
    s.hasNoEmail = chbHasNoEmail->isChecked();
    s.stopPeriod = chbStopPeriod->isChecked();
    s.stopPeriodDates = {dtpStop1->date(), dtpStop2->date()};
    s.age1 = numberFilter(cbAge, edAge1);
    s.age2 = numberFilter(cbAge1, edAge2);
    // A combo box without a current entry reports -1; that counts as the blank entry 0.
    s.sex = std::max(0, cbSex->currentIndex());
    s.visitsLeft1 = numberFilter(cbVisits, edVisits);
    s.visitsLeft2 = numberFilter(cbVisits1, edVisits1);
    s.noVisits = chbNoVis->isChecked();
    s.noVisitsDates = {dtpVis1->date(), dtpVis2->date()};
    s.created = chbCreated->isChecked();
    s.createdDates = {dtpCreated1->date(), dtpCreated2->date()};
    s.expiry = chbExpiry->isChecked();
    s.expiryDates = {dtpExp1->date(), dtpExp2->date()};
    s.end = chbEnd->isChecked();
    s.endDates = {dtpEnd1->date(), dtpEnd2->date()};
    s.birthday = chbBirth->isChecked();
    s.birthdayDates = {dtpBirth1->date(), dtpBirth2->date()};
    s.language = keyOf(dblcLang, -1);
    // Just the widget in use under this setting is read, so at most one of profText and profession
    // is set. A list without a choice leaves profession at its default.
    if (ws().Fillprofession) s.profText = edProf->text();
    else if (const QVariant p = dblcProfession->currentData(); p.isValid() && !p.isNull()) s.profession = p.toInt();
    s.company = edCompany->text();
    s.brought = numberFilter(cbBrought, edBrought);
    // Tested for a valid key first, since toInt() on an empty QVariant would give 0 and look like
    // a chosen user.
    if (const QVariant u = dblcSalesPers->currentData(); u.isValid() && !u.isNull()) s.salesPerson = u.toInt();
    // The chosen field's key and the text typed beside it travel together; the key is -1 when no
    // field is chosen.
    s.addField1 = {keyOf(dblcAdd1, -1), edAF1->text()};
    s.addField2 = {keyOf(dblcAdd2, -1), edAF2->text()};
    s.activityGroup = keyOf(dblcActiv1, -1);
    s.activityResource = keyOf(dblcActiv2, -1);
    s.activityDates = {dtpBetw1->date(), dtpBetw2->date()};
    s.activityFrom = teBetw1->time();
    s.activityTo = teBetw2->time();
    s.inscriptionTypes = tickList(cbInsTypes, gridInsTypes);
    s.membershipTypes = tickList(cbMSTypes, gridMSTypes);
    s.memberStatuses = tickList(cbStatus, gridStatus);
    s.mailGroups = tickList(cbGroups, gridGroups);
    return s;
}

// The criteria are copied before the run and become searched_ only once it has succeeded. If it
// throws, the assignment to result_ is not reached either, so rows and criteria still belong
// together, and showResult() shows the earlier rows again.
void TfrmMailSearch::BuildSelection() {
    // A call that arrives while a search or a save is running is dropped, not queued.
    if (busy_) return;
    busy_ = true;
    QApplication::setOverrideCursor(Qt::WaitCursor);
    const MailSelection s = selection();
    // Work that can fail belongs inside guarded: the cursor and busy_ are put back by plain
    // statements after it.
    if (guarded([&] { result_ = RunMailSelection(data_, s, today_, QTime::currentTime()); }, kMsgReadFailed, lcAgenda())) searched_ = s;
    QApplication::restoreOverrideCursor();
    busy_ = false;
    showResult();
}

// Passes the criteria of the last successful search, not the rows in result_, so the selection is
// handed over again with the current time. Changes made in the panel since that search have no
// influence. Returns 0 when no search has succeeded yet, when another operation is running, or
// when the save fails before giving a count.
int TfrmMailSearch::AddResultToGroup() {
    // The members of the result shown: those of the last search.
    if (busy_ || !searched_) return 0;
    busy_ = true;
    int added = 0;
    QApplication::setOverrideCursor(Qt::WaitCursor);
    // Both buttons are off during the save and come back after a failure too, because guarded has
    // returned by then.
    btSave->setEnabled(false);
    btSearch->setEnabled(false);
    guarded([&] { added = AddSelectionToMailGroup(data_, group_, *searched_, today_, QTime::currentTime()); }, kMsgSaveFailed, lcAgenda());
    btSave->setEnabled(true);
    btSearch->setEnabled(true);
    QApplication::restoreOverrideCursor();
    busy_ = false;
    return added;
}

QString TfrmMailSearch::statusText() const { return StatusBar1->text(); }

// Rebuilds the grid from result_. setItem takes ownership of the new item and deletes the one it
// replaces, so repeated searches do not pile up items. With 12 rows the status line reads 12
// followed by caption 275; an empty result shows 0.
void TfrmMailSearch::showResult() {
    grid->setRowCount(int(result_.size()));
    const QLocale locale;
    for (int r = 0; r < int(result_.size()); ++r) {
        const MailSelectionRow& m = result_[size_t(r)];
        const QString values[] = {QString::number(m.number), m.name, m.interjection, m.lastName,
                                  m.birthDate.isValid() ? locale.toString(m.birthDate, QLocale::ShortFormat) : QString(),
                                  m.address, m.zipCode, m.city, m.email};
        // The bound 9 has to match both the values array and the grid's column count.
        for (int c = 0; c < 9; ++c) grid->setItem(r, c, new QTableWidgetItem(values[c]));
    }
    StatusBar1->setText(QStringLiteral("   %1 %2").arg(result_.size()).arg(GetCaption(275)));
    // Index 1 is the result page, since the criteria page was added first.
    pages->setCurrentIndex(1);
}

// The form lives on the stack and exec() blocks, so it is gone when this returns. A caller that
// shows the group's members has to reload them afterwards.
void OpenMailSelection(TData& data, QWidget* owner, int group) {
    TfrmMailSearch form(data, group, owner);
    form.exec();
}

}  // namespace vd
