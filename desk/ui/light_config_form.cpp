/*
 * Builds three modal dialogs: a list screen and the two editors it opens, after which it reads
 * both lists again if the editor was accepted. Each editor works on its own copy of a row, checks
 * the typed text field by field and closes only once the row is stored, so a refused or failed
 * save leaves the typing in place. The grids and the vectors behind them share row numbers, which
 * is how a selected row finds its record.
 */
#include "desk/ui/light_config_form.h"

#include "core/settings/workstation_settings.h"
#include "core/texts/captions.h"
#include "core/ui/error_boundary.h"
#include "core/ui/message_boxes.h"
#include "desk/desk_log.h"

#include <QCheckBox>
#include <QComboBox>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTabWidget>
#include <QTableWidget>
#include <QVBoxLayout>

#include <algorithm>

namespace vd {

namespace {

// The helpers below fill one value into the text of 4000 and three into the text of 6321, so these
// texts must keep as many place markers.
constexpr int kMessageConfirmDelete = 98;
constexpr int kMessageNotWholeNumber = 4000;
constexpr int kMessageOutOfRange = 6321;
constexpr int kMessageFieldRequired = 14;

QPushButton* button(QWidget* parent, const char* name, const QString& text) {
    auto* b = new QPushButton(text, parent);
    b->setObjectName(QLatin1String(name));
    return b;
}

QLineEdit* edit(QWidget* parent, const char* name, const QString& text = QString()) {
    auto* e = new QLineEdit(text, parent);
    e->setObjectName(QLatin1String(name));
    return e;
}

// Puts a blank entry with the number 0 ahead of the items. A current number that is 0 or not among
// the items therefore shows as blank: with items 3 and 5, a current 5 gives index 2, while a
// current 9 gives -1 from findData and so index 0.
void fillLookup(QComboBox* box, const std::vector<NamedNumber>& items, int current) {
    box->addItem(QString(), 0);
    for (const NamedNumber& n : items) box->addItem(n.name, n.number);
    const int at = box->findData(current);
    box->setCurrentIndex(at < 0 ? 0 : at);
}

void showNotWholeNumber(const QString& field) {
    MessageBoxPlan plan = planErrorMessage(kMessageNotWholeNumber);
    plan.text = plan.text.arg(field);
    ShowMessagePlan(plan);
}

void showOutOfRange(const QString& field, int low, int high) {
    MessageBoxPlan plan = planErrorMessage(kMessageOutOfRange);
    plan.text = plan.text.arg(field).arg(low).arg(high);
    ShowMessagePlan(plan);
}

QTableWidget* grid(QWidget* parent, const char* name, const QStringList& headers) {
    auto* g = new QTableWidget(0, int(headers.size()), parent);
    g->setObjectName(QLatin1String(name));
    g->setHorizontalHeaderLabels(headers);
    g->setSelectionBehavior(QAbstractItemView::SelectRows);
    g->setSelectionMode(QAbstractItemView::SingleSelection);
    g->setEditTriggers(QAbstractItemView::NoEditTriggers);
    g->verticalHeader()->hide();
    return g;
}

// The table owns its items and setItem deletes the one it replaces, so a refresh can write over
// rows without clearing them. The row must already exist, which is why refresh sets the row count
// first.
void setRow(QTableWidget* g, int row, const QStringList& cells) {
    for (int c = 0; c < int(cells.size()); ++c) g->setItem(row, c, new QTableWidgetItem(cells[c]));
}

}  // namespace

// ------------------------------------------------------------------------------------------------

TfrmEdConfLight::TfrmEdConfLight(TData& data, std::optional<LightLineRow> row, QWidget* parent)
    : QDialog(parent), data_(data) {
    setObjectName(QStringLiteral("frmEdConfLight"));
    setWindowTitle(GetCaption(684));
    if (row) {
        // Kept apart from row_ because the activity itself can be changed in the dialog:
        // SaveLightLine gets the number the line had on opening as well as the new one. It stays
        // empty for a new line.
        originalIdAct_ = row->idAct;
        row_ = *row;
    }
    auto* form = new QFormLayout;
    DBLookupComboBox1 = new QComboBox(this);
    DBLookupComboBox1->setObjectName(QStringLiteral("DBLookupComboBox1"));
    fillLookup(DBLookupComboBox1, ResourcesForLights(data), row_.idAct);
    DBLookupComboBox2 = new QComboBox(this);
    DBLookupComboBox2->setObjectName(QStringLiteral("DBLookupComboBox2"));
    fillLookup(DBLookupComboBox2, PointsOfSaleForLights(data), row_.idComp);
    edComport = edit(this, "edComport", QString::number(row_.comport));
    edAddress = edit(this, "edAddress", QString::number(row_.address));
    edBit = edit(this, "edBit", QString::number(row_.bit));
    form->addRow(GetCaption(566), DBLookupComboBox1);
    form->addRow(GetCaption(685), DBLookupComboBox2);
    form->addRow(GetCaption(686), edComport);
    form->addRow(GetCaption(48), edAddress);
    form->addRow(QStringLiteral("Bit"), edBit);
    bbSave = button(this, "bbSave", GetCaption(29));
    bbClose = button(this, "bbClose", GetCaption(31));
    bbSave->setDefault(true);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(bbSave);
    buttons->addWidget(bbClose);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(form);
    layout->addLayout(buttons);
    connect(bbSave, &QPushButton::clicked, this, &TfrmEdConfLight::bbSaveClick);
    connect(bbClose, &QPushButton::clicked, this, &QDialog::reject);
}

void TfrmEdConfLight::bbSaveClick() {
    LightLineRow row = row_;
    row.idAct = DBLookupComboBox1->currentData().toInt();
    row.idComp = DBLookupComboBox2->currentData().toInt();
    // A board has eight outputs and an address of one byte; a workstation has COM ports 1 to 16.
    struct Number {
        QLineEdit* edit;
        int* value;
        QString label;
        int low, high;
    };
    // The pointers lead into the local row, so the loop below fills the row as it checks it. Both
    // bounds are included: bit 8 passes and bit 9 is refused.
    const Number numbers[] = {{edComport, &row.comport, GetCaption(686), 1, 16},
                              {edAddress, &row.address, GetCaption(48), 0, 255},
                              {edBit, &row.bit, QStringLiteral("Bit"), 1, 8}};
    // Stops at the first box that fails, puts the cursor there and keeps the dialog open. Empty
    // text fails the conversion and gets the whole-number message; an address of 256 converts but
    // lies above 255 and gets the range message.
    for (const Number& n : numbers) {
        bool ok = false;
        *n.value = n.edit->text().trimmed().toInt(&ok);
        if (!ok) showNotWholeNumber(n.label);
        else if (*n.value < n.low || *n.value > n.high) showOutOfRange(n.label, n.low, n.high);
        // One exit for both messages. A failed conversion has left 0 in the field, which would
        // pass the range test for the address, so ok has to be tested here too.
        if (!ok || *n.value < n.low || *n.value > n.high) {
            n.edit->setFocus();
            return;
        }
    }
    if (guarded([&] { SaveLightLine(data_, originalIdAct_, row); }, kMsgSaveFailed, lcDesk())) accept();
}

// ------------------------------------------------------------------------------------------------

TfrmEdIPLight::TfrmEdIPLight(TData& data, NetworkRelayRow row, QWidget* parent) : QDialog(parent), data_(data), row_(std::move(row)) {
    setObjectName(QStringLiteral("frmEdIPLight"));
    setWindowTitle(GetCaption(684));
    DBLCB = new QComboBox(this);
    DBLCB->setObjectName(QStringLiteral("DBLCB"));
    // An idAct that the lookup does not list shows as blank here, while row_ keeps the real
    // number.
    fillLookup(DBLCB, ResourcesForLights(data), row_.idAct);
    DBEdit5 = edit(this, "DBEdit5", row_.name);
    DBEdit2 = edit(this, "DBEdit2", row_.address);
    DBEdit1 = edit(this, "DBEdit1", QString::number(row_.port));
    DBEdit4 = edit(this, "DBEdit4", row_.module);
    DBEdit3 = edit(this, "DBEdit3", QString::number(row_.line));
    dbchPulse = new QCheckBox(GetCaption(1216), this);
    dbchPulse->setObjectName(QStringLiteral("dbchPulse"));
    dbchPulse->setChecked(row_.pulse);
    cbTurngate = new QComboBox(this);
    cbTurngate->setObjectName(QStringLiteral("cbTurngate"));
    // The position in this box is the stored turngate value, 0 to 2, so the entries must keep
    // their order.
    cbTurngate->addItems({QString(), GetCaption(1221), GetCaption(1222)});
    cbTurngate->setCurrentIndex(row_.turngate >= 0 && row_.turngate <= 2 ? row_.turngate : 0);
    DBmaingate = new QCheckBox(GetCaption(752), this);
    DBmaingate->setObjectName(QStringLiteral("DBmaingate"));
    DBmaingate->setChecked(row_.mainGate);
    DBEdit6 = edit(this, "DBEdit6", row_.address1);
    DBEdit7 = edit(this, "DBEdit7", QString::number(row_.port1));
    DBEdit8 = edit(this, "DBEdit8", row_.module1);
    DBEdit9 = edit(this, "DBEdit9", QString::number(row_.line1));

    auto* first = new QFormLayout;
    first->addRow(GetCaption(566), DBLCB);
    first->addRow(GetCaption(217), DBEdit5);
    first->addRow(GetCaption(48), DBEdit2);
    first->addRow(QStringLiteral("Port"), DBEdit1);
    first->addRow(GetCaption(1214), DBEdit4);
    first->addRow(GetCaption(1215), DBEdit3);
    first->addRow(QString(), dbchPulse);
    first->addRow(GetCaption(1217), cbTurngate);
    first->addRow(QString(), DBmaingate);
    auto* second = new QFormLayout;
    second->addRow(new QLabel(GetCaption(1617), this));
    second->addRow(GetCaption(48), DBEdit6);
    second->addRow(QStringLiteral("Port"), DBEdit7);
    second->addRow(GetCaption(1214), DBEdit8);
    second->addRow(GetCaption(1215), DBEdit9);
    bbSave = button(this, "bbSave", GetCaption(29));
    bbClose = button(this, "bbClose", GetCaption(92));
    bbSave->setDefault(true);
    auto* panels = new QHBoxLayout;
    panels->addLayout(first);
    panels->addLayout(second);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(bbSave);
    buttons->addWidget(bbClose);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(panels);
    layout->addLayout(buttons);
    // The activated signal comes only from a choice by the user, not from setCurrentIndex. With
    // currentIndexChanged, the reset of cbTurngate in DBLCBClick would run cbTurngateChange and
    // overwrite the activity just chosen with -1.
    connect(DBLCB, QOverload<int>::of(&QComboBox::activated), this, &TfrmEdIPLight::DBLCBClick);
    connect(cbTurngate, QOverload<int>::of(&QComboBox::activated), this, &TfrmEdIPLight::cbTurngateChange);
    connect(bbSave, &QPushButton::clicked, this, &TfrmEdIPLight::bbSaveClick);
    // Closing by the button or the frame drops what was not saved.
    connect(bbClose, &QPushButton::clicked, this, &QDialog::reject);
}

// Activity and turnstile choice exclude each other, so each handler blanks the other's box. The
// number goes into row_ at once, because bbSaveClick does not read DBLCB: choosing activity 12
// leaves idAct 12, turngate 0 and an empty name, unless a name is typed afterwards.
void TfrmEdIPLight::DBLCBClick() {
    // An activity makes the relay an activity relay.
    row_.idAct = DBLCB->currentData().toInt();
    cbTurngate->setCurrentIndex(0);
    DBEdit5->clear();
}

void TfrmEdIPLight::cbTurngateChange() {
    // A placeholder until the save gives a turnstile relay minus its own ID.
    row_.idAct = -1;
    const QSignalBlocker quiet(DBLCB);
    DBLCB->setCurrentIndex(0);
}

void TfrmEdIPLight::bbSaveClick() {
    // Starts from row_ so that the relay's ID and the idAct set by the two box handlers are
    // carried over; the other boxes supply the rest.
    NetworkRelayRow row = row_;
    row.name = DBEdit5->text().left(32);
    // Trimmed before the cut, so blanks around the address do not use up the 16 characters, and an
    // address of blanks alone counts as empty in the check below.
    row.address = DBEdit2->text().trimmed().left(16);
    row.module = DBEdit4->text().left(16);
    row.pulse = dbchPulse->isChecked();
    row.turngate = cbTurngate->currentIndex();
    row.mainGate = DBmaingate->isChecked();
    row.address1 = DBEdit6->text().trimmed().left(16);
    row.module1 = DBEdit8->text().left(16);
    // These boxes and the labels below run in parallel, so index i must mean the same field in
    // both.
    const std::pair<QLineEdit*, int*> numbers[] = {{DBEdit1, &row.port}, {DBEdit3, &row.line}, {DBEdit7, &row.port1}, {DBEdit9, &row.line1}};
    const QString labels[] = {QStringLiteral("Port"), GetCaption(1215), QStringLiteral("Port"), GetCaption(1215)};
    for (int i = 0; i < 4; ++i) {
        const QString text = numbers[i].first->text().trimmed();
        // An empty box counts as 0 and needs no conversion. Otherwise ok starts as false and toInt
        // sets it: "12" gives 12, while "1x" ends the save with the message and the cursor in that
        // box.
        bool ok = text.isEmpty();
        *numbers[i].second = ok ? 0 : text.toInt(&ok);
        if (!ok) {
            showNotWholeNumber(labels[i]);
            numbers[i].first->setFocus();
            return;
        }
    }
    // A relay without an address or with a port beyond UDP's range could never be reached:
    // saved, it would only fail at every pass.
    if (row.address.isEmpty()) {
        ShowInfoMessage(kMessageFieldRequired);
        DBEdit2->setFocus();
        return;
    }
    // The second output is optional: its port may stay 0.
    const struct {
        QLineEdit* edit;
        int port, low;
    } ports[] = {{DBEdit1, row.port, 1}, {DBEdit7, row.port1, 0}};
    // An empty first port has become 0 above and fails its lower bound of 1, whereas the same 0
    // passes for the second output. A port of 70000 is refused for both.
    for (const auto& p : ports) {
        if (p.port < p.low || p.port > 65535) {
            showOutOfRange(QStringLiteral("Port"), p.low, 65535);
            p.edit->setFocus();
            return;
        }
    }
    // savedId_ is set only when SaveRelay returns, so savedId() stays 0 after a cancelled or
    // failed save.
    if (guarded([&] { savedId_ = SaveRelay(data_, row); }, kMsgSaveFailed, lcDesk())) accept();
}

// ------------------------------------------------------------------------------------------------

TfrmConfLight::TfrmConfLight(TData& data, QWidget* parent) : QDialog(parent), data_(data) {
    setObjectName(QStringLiteral("frmConfLight"));
    setWindowTitle(GetCaption(684));
    PC = new QTabWidget(this);
    PC->setObjectName(QStringLiteral("PC"));

    tsGeneral = new QWidget(PC);
    tsGeneral->setObjectName(QStringLiteral("tsGeneral"));
    cbLightcontr = new QCheckBox(GetCaption(684), tsGeneral);
    cbLightcontr->setObjectName(QStringLiteral("cbLightcontr"));
    cbLightcontr->setChecked(ws().LightContr);
    chbSpecLightOff = new QCheckBox(GetCaption(854), tsGeneral);
    chbSpecLightOff->setObjectName(QStringLiteral("chbSpecLightOff"));
    chbSpecLightOff->setChecked(ws().SpecLightOff);
    nePoll = edit(tsGeneral, "nePoll", ws().LightPoll == 0 ? QString() : QString::number(ws().LightPoll));
    auto* general = new QFormLayout(tsGeneral);
    general->addRow(cbLightcontr);
    general->addRow(chbSpecLightOff);
    auto* lbLightPoll = new QLabel(GetCaption(997), tsGeneral);
    lbLightPoll->setObjectName(QStringLiteral("lbLightPoll"));
    general->addRow(lbLightPoll, nePoll);

    tsType1 = new QWidget(PC);
    tsType1->setObjectName(QStringLiteral("tsType1"));
    DBGrid1 = grid(tsType1, "DBGrid1", {GetCaption(566), GetCaption(685), QStringLiteral("Port"), GetCaption(1220), GetCaption(1215), GetCaption(86)});
    neDOBIT = edit(tsType1, "neDOBIT", QString::number(ws().DoBitDelay));
    auto* type1 = new QVBoxLayout(tsType1);
    type1->addWidget(DBGrid1);
    auto* dobit = new QFormLayout;
    dobit->addRow(QStringLiteral("DOBIT delay"), neDOBIT);
    type1->addLayout(dobit);

    tsType2 = new QWidget(PC);
    tsType2->setObjectName(QStringLiteral("tsType2"));
    DBGrid2 = grid(tsType2, "DBGrid2", {GetCaption(566), GetCaption(48), GetCaption(686), GetCaption(1214), GetCaption(1215), GetCaption(86)});
    auto* type2 = new QVBoxLayout(tsType2);
    type2->addWidget(DBGrid2);

    PC->addTab(tsGeneral, GetCaption(75));
    PC->addTab(tsType1, GetCaption(1218));
    PC->addTab(tsType2, GetCaption(1219));

    // Builds one bar of four buttons and hands them back through the reference parameters, so the
    // same code fills the members for the lines and those for the relays. These members are null
    // until it has run, so the connects have to come later.
    auto bar = [this](const char* name, QPushButton*& n, QPushButton*& e, QPushButton*& d, QPushButton*& o, const char* nn,
                      const char* en, const char* dn, const char* on) {
        auto* panel = new QWidget(this);
        panel->setObjectName(QLatin1String(name));
        n = button(panel, nn, GetCaption(27));
        e = button(panel, en, GetCaption(26));
        d = button(panel, dn, GetCaption(34));
        o = button(panel, on, GetCaption(687));
        n->setToolTip(GetCaption(27));
        e->setToolTip(GetCaption(26));
        d->setToolTip(GetCaption(34));
        o->setToolTip(GetCaption(687));
        auto* row = new QHBoxLayout(panel);
        row->setContentsMargins(0, 0, 0, 0);
        for (QPushButton* b : {n, e, d, o}) row->addWidget(b);
        row->addStretch();
        return panel;
    };
    pn1 = bar("pn1", bNew, bEdit, bDelete, sbOn, "bNew", "bEdit", "bDelete", "sbOn");
    pn2 = bar("pn2", bNew1, bEdit1, bDel1, sbOn1, "bNew1", "bEdit1", "bDel1", "sbOn1");
    bbSave = button(this, "bbSave", GetCaption(29));
    bbClose = button(this, "bbClose", GetCaption(92));
    auto* bottom = new QHBoxLayout;
    bottom->addWidget(pn1);
    bottom->addWidget(pn2);
    bottom->addStretch();
    bottom->addWidget(bbSave);
    bottom->addWidget(bbClose);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(PC);
    layout->addLayout(bottom);
    // Wide enough for all three tabs and the grids' six columns.
    resize(760, 460);

    // addTab already emits currentChanged for the first tab, at a time when pn1 and pn2 are still
    // null and PCChange would use them; the connection therefore has to wait until here.
    connect(PC, &QTabWidget::currentChanged, this, &TfrmConfLight::PCChange);
    connect(bNew, &QPushButton::clicked, this, &TfrmConfLight::bNewClick);
    connect(bEdit, &QPushButton::clicked, this, &TfrmConfLight::bEditClick);
    connect(bDelete, &QPushButton::clicked, this, &TfrmConfLight::bDeleteClick);
    connect(sbOn, &QPushButton::clicked, this, &TfrmConfLight::sbOnClick);
    connect(bNew1, &QPushButton::clicked, this, &TfrmConfLight::bNew1Click);
    connect(bEdit1, &QPushButton::clicked, this, &TfrmConfLight::bEdit1Click);
    connect(bDel1, &QPushButton::clicked, this, &TfrmConfLight::bDel1Click);
    connect(sbOn1, &QPushButton::clicked, this, &TfrmConfLight::sbOn1Click);
    connect(DBGrid1, &QTableWidget::cellDoubleClicked, this, &TfrmConfLight::bEditClick);
    connect(DBGrid2, &QTableWidget::cellDoubleClicked, this, &TfrmConfLight::bEdit1Click);
    connect(bbSave, &QPushButton::clicked, this, &TfrmConfLight::bbSaveClick);
    connect(bbClose, &QPushButton::clicked, this, &QDialog::reject);

    refresh();
    PC->setCurrentWidget(tsGeneral);
    // The general tab is already the current one, so setCurrentWidget sends no signal; this call
    // hides both button bars at the start.
    PCChange();
}

void TfrmConfLight::refresh() {
    guarded([&] {
        // Taken before the lists are replaced. These are positions, not record numbers, so after a
        // deletion the selection stays at the same place in the list rather than following a
        // record.
        const int line = DBGrid1->currentRow();
        const int relay = DBGrid2->currentRow();
        lines_ = LightLinesForList(data_);
        relays_ = RelaysForList(data_);
        DBGrid1->setRowCount(int(lines_.size()));
        for (int r = 0; r < int(lines_.size()); ++r) {
            const LightLineView& v = lines_[size_t(r)];
            setRow(DBGrid1, r, {v.activityName, v.computerName, QString::number(v.row.comport), QString::number(v.row.address),
                                QString::number(v.row.bit), v.status});
        }
        DBGrid2->setRowCount(int(relays_.size()));
        for (int r = 0; r < int(relays_.size()); ++r) {
            const RelayView& v = relays_[size_t(r)];
            setRow(DBGrid2, r, {v.actName, v.row.address, QString::number(v.row.port), v.row.module, QString::number(v.row.line), v.status});
        }
        // Without a former selection, -1 becomes 0. With the last of five lines deleted, position
        // 4 becomes 3. The test for an empty list is needed because clamp must not be given an
        // upper bound of -1 below its lower bound of 0.
        if (!lines_.empty()) DBGrid1->selectRow(std::clamp(line, 0, int(lines_.size()) - 1));
        if (!relays_.empty()) DBGrid2->selectRow(std::clamp(relay, 0, int(relays_.size()) - 1));
    }, kMsgReadFailed, lcDesk());
}

void TfrmConfLight::PCChange() {
    pn1->setVisible(PC->currentWidget() == tsType1);
    pn2->setVisible(PC->currentWidget() == tsType2);
}

// Returns a copy, so the caller can go on using it across a dialog and a refresh, which replaces
// lines_. No selected row, or one beyond the list, gives nullopt, and the callers then do nothing.
std::optional<LightLineView> TfrmConfLight::currentLine() const {
    const int r = DBGrid1->currentRow();
    if (r < 0 || r >= int(lines_.size())) return std::nullopt;
    return lines_[size_t(r)];
}

std::optional<RelayView> TfrmConfLight::currentRelay() const {
    const int r = DBGrid2->currentRow();
    if (r < 0 || r >= int(relays_.size())) return std::nullopt;
    return relays_[size_t(r)];
}

void TfrmConfLight::bNewClick() {
    TfrmEdConfLight dialog(data_, std::nullopt, this);
    if (dialog.exec() == QDialog::Accepted) refresh();
}

void TfrmConfLight::bEditClick() {
    const auto line = currentLine();
    if (!line) return;
    TfrmEdConfLight dialog(data_, line->row, this);
    if (dialog.exec() == QDialog::Accepted) refresh();
}

void TfrmConfLight::bDeleteClick() {
    const auto line = currentLine();
    // The question is asked only with a line selected, and any answer but 6 leaves the line alone.
    if (!line || ConfirmDeleteMessage(kMessageConfirmDelete) != 6) return;
    guarded([&] { DeleteLightLine(data_, line->row.idAct); }, kMsgSaveFailed, lcDesk());
    // Runs after a failed deletion too, so the list is read again whatever happened.
    refresh();
}

void TfrmConfLight::sbOnClick() {
    const auto line = currentLine();
    if (!line) return;
    guarded([&] { ToggleLightLine(data_, line->row.idAct); }, kMsgSaveFailed, lcDesk());
    refresh();
}

// The editor takes its start values from this row: the pulse box opens unticked and the main gate
// box ticked.
void TfrmConfLight::bNew1Click() {
    NetworkRelayRow fresh;
    fresh.pulse = false;
    fresh.mainGate = true;
    TfrmEdIPLight dialog(data_, fresh, this);
    if (dialog.exec() == QDialog::Accepted) refresh();
}

void TfrmConfLight::bEdit1Click() {
    const auto relay = currentRelay();
    if (!relay) return;
    TfrmEdIPLight dialog(data_, relay->row, this);
    if (dialog.exec() == QDialog::Accepted) refresh();
}

void TfrmConfLight::bDel1Click() {
    const auto relay = currentRelay();
    if (!relay || ConfirmDeleteMessage(kMessageConfirmDelete) != 6) return;
    // A relay is addressed by its own ID, unlike a light line, which is addressed by its activity
    // number.
    guarded([&] { DeleteRelay(data_, relay->row.id); }, kMsgSaveFailed, lcDesk());
    refresh();
}

void TfrmConfLight::sbOn1Click() {
    const auto relay = currentRelay();
    if (!relay) return;
    guarded([&] { ToggleRelayByHand(data_, relay->row.id); }, kMsgSaveFailed, lcDesk());
    refresh();
}

// Stores only the values typed on this screen's own pages. Lines and relays were stored by their
// own dialogs, so leaving through bbClose does not take those changes back.
void TfrmConfLight::bbSaveClick() {
    QString field;
    // The texts are passed as typed. When SaveLightSettings returns false, the name it put in
    // field goes into the message and the screen stays open.
    if (!SaveLightSettings(neDOBIT->text(), cbLightcontr->isChecked(), chbSpecLightOff->isChecked(), nePoll->text(), &field)) {
        showNotWholeNumber(field);
        PC->setCurrentWidget(tsType1);
        neDOBIT->setFocus();
        return;
    }
    accept();
}

}  // namespace vd
