/*
 * Edits what belongs to one resource: its breaks, its reductions per member status, its option
 * texts and its time bands with their prices. The two list windows read the stored rows into
 * grids, keep each row's key in its first cell and open a small modal editor for a new or a chosen
 * row. The band, reduction and break editors store their row themselves, while the option editor
 * only returns its text and the list window stores the whole option list. After an accepted editor
 * the list window sets changed_, reads the rows again and selects one by key. The two Show
 * functions at the end return changed_ to their caller.
 */
#include "resources/ui/resource_details_form.h"

#include "core/db/stored_values.h"
#include "core/base/languages.h"
#include "core/base/money.h"
#include "core/db/table_rows.h"
#include "core/texts/captions.h"
#include "core/ui/form_fonts.h"
#include "core/ui/message_boxes.h"
#include "members/add_field_lists.h"
#include "resources/resource_lists.h"
#include "resources/resource_schedule.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDoubleValidator>
#include <QFormLayout>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QIntValidator>
#include <QLabel>
#include <QLineEdit>
#include <QLocale>
#include <QPushButton>
#include <QTabWidget>
#include <QTableWidget>
#include <QTimeEdit>
#include <QVBoxLayout>

namespace vd {

namespace {

constexpr int kYes = 6;
constexpr int kMsgDeleteItem = 9;

// The order is that of the price boxes in the band editor: dbePrice[i] is loaded from and saved to
// kBandPrices[i]. The labels and object names there follow the same index, so a change of order
// has to be made in all of them together.
const char* const kBandPrices[4] = {"PriceInclVat", "PriceInclVatNM", "PriceInclVatVIP", "PriceInclvatStud"};

QPushButton* button(QWidget* parent, const char* name, const QString& text, QLayout* into = nullptr) {
    auto* b = new QPushButton(text, parent);
    b->setObjectName(QString::fromLatin1(name));
    // A push button in a QDialog is an auto-default button unless told otherwise, and Enter in an
    // edit box would then press one of them, possibly a save or a delete.
    b->setAutoDefault(false);
    if (into) into->addWidget(b);
    return b;
}

QLineEdit* edit(QWidget* parent, const QString& name, const QString& text = QString()) {
    auto* e = new QLineEdit(text, parent);
    e->setObjectName(name);
    return e;
}

QTableWidget* grid(QWidget* parent, const char* name, const QStringList& headers) {
    auto* g = new QTableWidget(0, int(headers.size()), parent);
    g->setObjectName(QString::fromLatin1(name));
    g->setHorizontalHeaderLabels(headers);
    // Selecting single whole rows lets currentRow stand for one record, which currentKey depends
    // on. Typing in the cells is off because changes go through the editors.
    g->setSelectionBehavior(QAbstractItemView::SelectRows);
    g->setSelectionMode(QAbstractItemView::SingleSelection);
    g->setEditTriggers(QAbstractItemView::NoEditTriggers);
    g->horizontalHeader()->setStretchLastSection(true);
    g->verticalHeader()->hide();
    return g;
}

// Only the first cell carries the row's key, and currentKey and selectKey look for it there. The
// row must already exist, so callers set the row count first. Refilling a row is fine: setItem
// deletes the item it replaces.
void setRow(QTableWidget* g, int row, const QStringList& texts, const QVariant& key) {
    for (int c = 0; c < texts.size(); ++c) {
        auto* item = new QTableWidgetItem(texts.at(c));
        if (c == 0) item->setData(Qt::UserRole, key);
        g->setItem(row, c, item);
    }
}

// Gives an invalid value when no row is current. Breaks and bands turn it into 0 and treat that as
// no row. Options are keyed by their position, where 0 is a real key, so their callers test
// isValid instead.
QVariant currentKey(const QTableWidget* g) {
    const int row = g->currentRow();
    if (row < 0 || !g->item(row, 0)) return {};
    return g->item(row, 0)->data(Qt::UserRole);
}

void selectKey(QTableWidget* g, const QVariant& key) {
    for (int r = 0; r < g->rowCount(); ++r)
        if (g->item(r, 0) && g->item(r, 0)->data(Qt::UserRole) == key) {
            g->selectRow(r);
            return;
        }
    // A key that is not found selects the first row. The fill calls with 0 after a delete count on
    // this, so that the buttons have a row to work on whenever the grid is not empty.
    if (g->rowCount() > 0) g->selectRow(0);
}

QString timeText(const QVariant& v) { return storedTime(v).toString(QStringLiteral("HH:mm")); }

// A missing amount gives an empty box and not a zero. typedNumber turns the empty box back into a
// null value, so a price that was never set stays unset when the editor is saved.
QString moneyText(const QVariant& v) {
    return v.isNull() || !v.isValid() ? QString() : QLocale().toString(Money::fromVariant(v).toDouble(), 'f', 2);
}

// Unlike moneyText this does not force two decimals: 10 shows as 10, and 12.5 as 12.5 or 12,5
// depending on the locale. A missing value again gives an empty box.
QString numberText(const QVariant& v) { return v.isNull() || !v.isValid() ? QString() : QLocale().toString(v.toDouble()); }

// A typed number, or an empty value of the column's kind when the box is empty.
QVariant typedNumber(const QLineEdit* e, QMetaType::Type empty) {
    const QString t = e->text().trimmed();
    // A QVariant made from a type alone has that type and is null, so callers can tell it from a
    // typed 0 with isNull.
    if (t.isEmpty()) return QVariant(QMetaType(empty));
    bool ok = false;
    // The text is read in the same locale the boxes were filled in, so 12,5 is read back as 12.5
    // where the comma is the decimal sign. Text that does not read as a number gives the same null
    // as an empty box.
    const double v = QLocale().toDouble(t, &ok);
    if (!ok) return QVariant(QMetaType(empty));
    // Numbers for whole-number columns also come in as a double, so a typed 18 is read as 18.0 and
    // returned as the int 18.
    return empty == QMetaType::Int ? QVariant(int(v)) : QVariant(v);
}

// Builds the bottom row the editors share and hands both buttons back through the references.
// Close is connected here to reject, which makes the caller skip its refill. Save is left
// unconnected, because each editor has its own checks to pass before it may accept.
QHBoxLayout* saveCloseRow(QDialog* d, QPushButton*& save, QPushButton*& close, int closeCaption) {
    auto* row = new QHBoxLayout;
    row->addStretch();
    save = button(d, "bbSave", GetCaption(29), row);
    close = button(d, "bbClose", GetCaption(closeCaption), row);
    QObject::connect(close, &QPushButton::clicked, d, &QDialog::reject);
    return row;
}

}  // namespace

// ---- band list ----

TfrmPriceDetails::TfrmPriceDetails(TData& data, int resId, QWidget* owner) : QDialog(owner), data_(data), resId_(resId) {
    setObjectName(QStringLiteral("frmPriceDetails"));
    setWindowTitle(GetCaption(1407));
    auto* root = new QVBoxLayout(this);
    auto* bar = new QHBoxLayout;
    sbNew = button(this, "sbNew", GetCaption(27), bar);
    sbEdit = button(this, "sbEdit", GetCaption(26), bar);
    sbDelete = button(this, "sbDelete", GetCaption(34), bar);
    for (auto [b, hint] : {std::pair{sbNew, 27}, {sbEdit, 26}, {sbDelete, 34}}) b->setToolTip(GetCaption(hint));
    bar->addStretch();
    root->addLayout(bar);
    DBGrid1 = grid(this, "DBGrid1", {GetCaption(114), GetCaption(115)});
    root->addWidget(DBGrid1);
    auto* bottom = new QHBoxLayout;
    bottom->addStretch();
    bbClose = button(this, "bbClose", GetCaption(92), bottom);
    root->addLayout(bottom);
    connect(sbNew, &QPushButton::clicked, this, &TfrmPriceDetails::sbNewClick);
    connect(sbEdit, &QPushButton::clicked, this, &TfrmPriceDetails::sbEditClick);
    // A double click makes the clicked cell current first, so the edit finds its band through
    // currentBand and the row and column of the signal can be dropped.
    connect(DBGrid1, &QTableWidget::cellDoubleClicked, this, [this] { sbEditClick(); });
    connect(sbDelete, &QPushButton::clicked, this, &TfrmPriceDetails::sbDeleteClick);
    connect(bbClose, &QPushButton::clicked, this, &QDialog::accept);
    setTabOrder(sbNew, sbEdit);
    setTabOrder(sbEdit, sbDelete);
    setTabOrder(sbDelete, DBGrid1);
    setTabOrder(DBGrid1, bbClose);
    // Filling needs the grid built above. No key is asked for, so the first band gets selected.
    fill(0);
    ApplyLanguageCharset(this);
}

// Reads the bands again on each call and rebuilds the grid from them. Lowering the row count drops
// the surplus rows of an earlier fill, and the band's ID becomes the row key.
void TfrmPriceDetails::fill(int select) {
    const auto bands = TimeBandsOf(data_, resId_);
    DBGrid1->setRowCount(int(bands.size()));
    for (int r = 0; r < int(bands.size()); ++r)
        setRow(DBGrid1, r, {timeText(valueOf(bands[size_t(r)], "StartTime")), timeText(valueOf(bands[size_t(r)], "EndTime"))},
               valueOf(bands[size_t(r)], "ID").toInt());
    selectKey(DBGrid1, select);
}

// Gives 0 on an empty grid, as an invalid key converts to 0. The edit and delete handlers stop on
// that value.
int TfrmPriceDetails::currentBand() const { return currentKey(DBGrid1).toInt(); }

void TfrmPriceDetails::sbNewClick() {
    // Band 0 tells the editor to make a new one. Its ID is known only after saving, so the
    // selection uses savedBand() and not the value passed in.
    TfrmEdActPrices editor(data_, resId_, 0, this);
    if (editor.exec() == QDialog::Accepted) {
        changed_ = true;
        fill(editor.savedBand());
    }
}

void TfrmPriceDetails::sbEditClick() {
    const int band = currentBand();
    if (band == 0) return;
    TfrmEdActPrices editor(data_, resId_, band, this);
    if (editor.exec() == QDialog::Accepted) {
        changed_ = true;
        fill(band);
    }
}

void TfrmPriceDetails::sbDeleteClick() {
    const int band = currentBand();
    if (band == 0) return;
    if (DeleteTimePrice(data_, band)) changed_ = true;
    // The list is read again whether or not the delete went through, so the grid shows the bands
    // as they are stored.
    fill(0);
}

// ---- band editor ----

TfrmEdActPrices::TfrmEdActPrices(TData& data, int resId, int bandId, QWidget* owner)
    : QDialog(owner), data_(data), resId_(resId), bandId_(bandId) {
    setObjectName(QStringLiteral("frmEdActPrices"));
    setWindowTitle(GetCaption(777));
    // The map stays empty for a new band and also when the stored one cannot be read. The boxes
    // below are filled from it in either case.
    QVariantMap band;
    if (bandId > 0)
        if (const auto stored = ReadTimeBand(data, bandId)) band = *stored;
    auto* root = new QVBoxLayout(this);
    auto* form = new QFormLayout;
    const auto timeEdit = [this](const char* name, const QVariant& v) {
        auto* t = new QTimeEdit(this);
        t->setObjectName(QString::fromLatin1(name));
        t->setDisplayFormat(QStringLiteral("HH:mm"));
        // A QTimeEdit has no empty state, so a time that is missing or not valid is shown as
        // 00:00.
        t->setTime(storedTime(v).isValid() ? storedTime(v) : QTime(0, 0));
        return t;
    };
    dbeStart = timeEdit("dbeStart", valueOf(band, "StartTime"));
    dbeEnd = timeEdit("dbeEnd", valueOf(band, "EndTime"));
    form->addRow(GetCaption(114), dbeStart);
    form->addRow(GetCaption(115), dbeEnd);
    const QString priceLabels[4] = {GetCaption(24), GetCaption(637), QStringLiteral("VIP"), GetCaption(978)};
    const char* const names[4] = {"dbePrice", "dbePriceNM", "dbePriceVIP", "dbePriceStud"};
    for (int i = 0; i < 4; ++i) {
        dbePrice[size_t(i)] = edit(this, QString::fromLatin1(names[i]), moneyText(valueOf(band, QString::fromLatin1(kBandPrices[i]))));
        // The validator is a child of its box and is deleted with it. The same holds for the
        // validators in the reduction editor.
        dbePrice[size_t(i)]->setValidator(new QDoubleValidator(0, 999999, 2, dbePrice[size_t(i)]));
        form->addRow(priceLabels[i], dbePrice[size_t(i)]);
    }
    root->addLayout(form);
    // A new band applies every day; a stored mask of another length than seven ticks none.
    const DayTicks ticked = TicksOfDayMask(bandId > 0 ? valueOf(band, "days").toString() : QString::fromLatin1(kEveryDay));
    auto* days = new QHBoxLayout;
    for (int i = 0; i < 7; ++i) {
        // Box i takes caption 248 + i, so the captions have to run in the same order as the ticks:
        // the first box has caption 248 and is cbDay1, the last has 254 and is cbDay7.
        cbDay[size_t(i)] = new QCheckBox(GetCaption(248 + i), this);
        cbDay[size_t(i)]->setObjectName(QStringLiteral("cbDay%1").arg(i + 1));
        cbDay[size_t(i)]->setChecked(ticked[size_t(i)]);
        days->addWidget(cbDay[size_t(i)]);
    }
    root->addLayout(days);
    root->addLayout(saveCloseRow(this, bbSave, bbClose, 92));
    connect(bbSave, &QPushButton::clicked, this, &TfrmEdActPrices::bbSaveClick);
    QWidget* previous = dbeStart;
    // setTabOrder links two widgets at a time, so each one is tied to the one before it. The list
    // gives the path of the Tab key: times, prices, days, then the buttons.
    for (QWidget* w : std::initializer_list<QWidget*>{dbeEnd, dbePrice[0], dbePrice[1], dbePrice[2], dbePrice[3], cbDay[0], cbDay[1],
                                                      cbDay[2], cbDay[3], cbDay[4], cbDay[5], cbDay[6], bbSave, bbClose}) {
        setTabOrder(previous, w);
        previous = w;
    }
    ApplyLanguageCharset(this);
}

// Gathers the boxes into one map and leaves the decision to SaveTimePrice. When that refuses, its
// message is shown and the window stays open with the input intact. A bandId_ of 0 stands for a
// new band.
void TfrmEdActPrices::bbSaveClick() {
    DayTicks ticked{};
    for (int i = 0; i < 7; ++i) ticked[size_t(i)] = cbDay[size_t(i)]->isChecked();
    QVariantMap values{{QStringLiteral("resID"), resId_},
                       {QStringLiteral("days"), DayMaskOf(ticked)},
                       {QStringLiteral("StartTime"), dbeStart->time()},
                       {QStringLiteral("EndTime"), dbeEnd->time()}};
    for (int i = 0; i < 4; ++i) {
        const QVariant v = typedNumber(dbePrice[size_t(i)], QMetaType::Double);
        // A typed price passes through Money, the type moneyText reads it back with. An empty box
        // keeps its null, so it is not stored as a price of 0.
        values.insert(QString::fromLatin1(kBandPrices[i]), v.isNull() ? v : Money::fromDouble(v.toDouble()).toVariant());
    }
    const SaveOutcome saved = SaveTimePrice(data_, bandId_, values);
    if (!saved.saved()) {
        ShowErrorMessage(saved.message);
        return;
    }
    // Set before accept, because the list window asks for savedBand() as soon as exec returns.
    savedBand_ = saved.id;
    accept();
}

// ---- reduction editor ----

TfrmReductionRes::TfrmReductionRes(TData& data, int resId, int status, QWidget* owner) : QDialog(owner), data_(data), resId_(resId) {
    setObjectName(QStringLiteral("frmReductionRes"));
    setWindowTitle(GetCaption(1517));
    QVariantMap row;
    // A reduction is found by its status within the resource. With status 0, meaning a new one, no
    // row matches and all the number boxes start empty.
    for (const QVariantMap& r : StatusReductionsOf(data, resId))
        if (status != 0 && valueOf(r, "Status").toInt() == status) row = r;
    auto* root = new QVBoxLayout(this);
    auto* form = new QFormLayout;
    dblcbStatus = new QComboBox(this);
    dblcbStatus->setObjectName(QStringLiteral("dblcbStatus"));
    for (const CodedName& s : MemberStatusList(data, languageIndexOf(currentLanguage()))) dblcbStatus->addItem(s.name, s.id);
    if (status != 0) {
        const int at = dblcbStatus->findData(status);
        // A stored status that is missing from the member status list is added under its bare
        // number, so status 7 would show as "7". Without the extra entry nothing would be selected
        // and the save would stop at its status check.
        if (at < 0) dblcbStatus->addItem(QString::number(status), status);
        // The search is repeated because the entry may have been added only a line before, in
        // which case the first result is still -1.
        dblcbStatus->setCurrentIndex(dblcbStatus->findData(status));
    }
    // The status of a stored reduction stays: delete it and make a new one instead.
    dblcbStatus->setEnabled(status == 0);
    form->addRow(GetCaption(86), dblcbStatus);
    dbeReduction = edit(this, QStringLiteral("dbeReduction"), numberText(valueOf(row, "Reduction")));
    dbeReduction->setValidator(new QDoubleValidator(0, 100, 2, dbeReduction));
    form->addRow(GetCaption(1517) + QStringLiteral(" %"), dbeReduction);
    root->addLayout(form);
    auto* bands = new QGridLayout;
    bands->addWidget(new QLabel(GetCaption(1153), this), 0, 0);
    bands->addWidget(new QLabel(GetCaption(114), this), 0, 1);
    bands->addWidget(new QLabel(GetCaption(115), this), 0, 2);
    bands->addWidget(new QLabel(GetCaption(1517) + QStringLiteral(" %"), this), 0, 3);
    for (int n = 1; n <= 4; ++n) {
        // The columns and object names count from 1 and the arrays from 0: for n = 3 the boxes
        // dbeFrom[2], dbeTo[2] and dbeR[2] hold From3, To3 and R3. The layout row is n itself, as
        // row 0 holds the headings.
        const size_t i = size_t(n - 1);
        dbeFrom[i] = edit(this, QStringLiteral("dbeFrom%1").arg(n), numberText(valueOf(row, QStringLiteral("From%1").arg(n))));
        dbeTo[i] = edit(this, QStringLiteral("dbeTo%1").arg(n), numberText(valueOf(row, QStringLiteral("To%1").arg(n))));
        dbeR[i] = edit(this, QStringLiteral("dbeR%1").arg(n), numberText(valueOf(row, QStringLiteral("R%1").arg(n))));
        dbeFrom[i]->setValidator(new QIntValidator(0, 150, dbeFrom[i]));
        dbeTo[i]->setValidator(new QIntValidator(0, 150, dbeTo[i]));
        dbeR[i]->setValidator(new QDoubleValidator(0, 100, 2, dbeR[i]));
        bands->addWidget(new QLabel(QString::number(n), this), n, 0);
        bands->addWidget(dbeFrom[i], n, 1);
        bands->addWidget(dbeTo[i], n, 2);
        bands->addWidget(dbeR[i], n, 3);
    }
    root->addLayout(bands);
    root->addLayout(saveCloseRow(this, bbSave, bbClose, 31));
    connect(bbSave, &QPushButton::clicked, this, &TfrmReductionRes::bbSaveClick);
    QWidget* previous = dblcbStatus;
    std::vector<QWidget*> order{dbeReduction};
    // The Tab key goes across one line of the table, from, to and percentage, before it moves down
    // to the next.
    for (size_t i = 0; i < 4; ++i) order.insert(order.end(), {dbeFrom[i], dbeTo[i], dbeR[i]});
    order.insert(order.end(), {bbSave, bbClose});
    for (QWidget* w : order) {
        setTabOrder(previous, w);
        previous = w;
    }
    ApplyLanguageCharset(this);
}

void TfrmReductionRes::bbSaveClick() {
    const int status = dblcbStatus->currentData().toInt();
    // The index is tested and not the status, since without a selection currentData converts to 0
    // and looks like a number. A new reduction starts on the first list entry, so this stops the
    // save when the status list is empty.
    if (dblcbStatus->currentIndex() < 0) {
        ShowErrorMessage(14);
        dblcbStatus->setFocus();
        return;
    }
    // Empty boxes go into the map as nulls and are not left out, so SaveStatusReduction is given a
    // value for each of the thirteen columns, the cleared ones included.
    QVariantMap values{{QStringLiteral("Reduction"), typedNumber(dbeReduction, QMetaType::Double)}};
    for (int n = 1; n <= 4; ++n) {
        const size_t i = size_t(n - 1);
        values.insert(QStringLiteral("From%1").arg(n), typedNumber(dbeFrom[i], QMetaType::Int));
        values.insert(QStringLiteral("To%1").arg(n), typedNumber(dbeTo[i], QMetaType::Int));
        values.insert(QStringLiteral("R%1").arg(n), typedNumber(dbeR[i], QMetaType::Double));
    }
    // No row ID is involved: the resource and the status together name the reduction. That is why
    // the status box is locked for a stored one.
    SaveStatusReduction(data_, resId_, status, values);
    accept();
}

// ---- break editor ----

TfrmBreaksPer::TfrmBreaksPer(TData& data, int resId, int breakId, QWidget* owner)
    : QDialog(owner), data_(data), resId_(resId), breakId_(breakId) {
    setObjectName(QStringLiteral("frmBreaksPer"));
    setWindowTitle(GetCaption(482));
    // The times are edited as plain text, so a new break can start with empty boxes. Whether the
    // text is a time is settled on saving.
    QString start, end;
    for (const ResourceBreak& b : BreaksOf(data, resId))
        if (b.id == breakId && breakId > 0) {
            start = b.start.toString(QStringLiteral("HH:mm"));
            end = b.end.toString(QStringLiteral("HH:mm"));
        }
    auto* root = new QVBoxLayout(this);
    auto* form = new QFormLayout;
    dbeStart = edit(this, QStringLiteral("dbeStart"), start);
    dbeEnd = edit(this, QStringLiteral("dbeEnd"), end);
    form->addRow(GetCaption(483), dbeStart);
    form->addRow(GetCaption(484), dbeEnd);
    root->addLayout(form);
    root->addLayout(saveCloseRow(this, bbSave, bbClose, 92));
    // Save stays off until the user changes something. textEdited fires for typing but not for
    // text set by code, so filling the boxes does not switch it on.
    bbSave->setEnabled(false);
    for (QLineEdit* e : {dbeStart, dbeEnd}) connect(e, &QLineEdit::textEdited, bbSave, [this] { bbSave->setEnabled(true); });
    connect(bbSave, &QPushButton::clicked, this, &TfrmBreaksPer::bbSaveClick);
    setTabOrder(dbeStart, dbeEnd);
    setTabOrder(dbeEnd, bbSave);
    setTabOrder(bbSave, bbClose);
    ApplyLanguageCharset(this);
}

void TfrmBreaksPer::bbSaveClick() {
    // The check takes the raw text and returns both the parsed times and, on failure, a message
    // and the box at fault. The save below uses those parsed times, so the text is read in one
    // place only.
    const BreakCheck check = CheckBreakTimes(dbeStart->text(), dbeEnd->text());
    if (!check.ok()) {
        ShowErrorMessage(check.message);
        (check.focus == BreakField::End ? dbeEnd : dbeStart)->setFocus();
        return;
    }
    if (SaveBreak(data_, {breakId_, resId_, check.start, check.end}) == 0) {
        // An ID of 0 means that nothing was stored. For an existing break this is reported as a
        // row that is gone, for a new one as an end before the start. The window stays open in
        // both cases.
        ShowErrorMessage(breakId_ > 0 ? kMsgRowGone : kMsgBreakEndsBeforeStart);
        return;
    }
    accept();
}

// ---- option editor ----

TfrmEdLinkedOpt::TfrmEdLinkedOpt(const QString& comment, QWidget* owner) : QDialog(owner) {
    setObjectName(QStringLiteral("frmEdLinkedOpt"));
    setWindowTitle(GetCaption(1915));
    auto* root = new QVBoxLayout(this);
    auto* form = new QFormLayout;
    dbeComment = edit(this, QStringLiteral("dbeComment"), comment);
    // The limit also applies to the text already in the box, so a longer one is shown cut to 60
    // characters.
    dbeComment->setMaxLength(60);
    form->addRow(GetCaption(1915), dbeComment);
    root->addLayout(form);
    root->addLayout(saveCloseRow(this, bbSave, bbClose, 31));
    connect(bbSave, &QPushButton::clicked, this, &TfrmEdLinkedOpt::bbSaveClick);
    setTabOrder(dbeComment, bbSave);
    setTabOrder(bbSave, bbClose);
    ApplyLanguageCharset(this);
}

// Read by the list window after exec has returned, while the editor object still exists. Blanks
// around the text are dropped here and not in the box.
QString TfrmEdLinkedOpt::comment() const { return dbeComment->text().trimmed(); }

void TfrmEdLinkedOpt::bbSaveClick() {
    // CheckOptionText returns the number of the message to show, and 0 lets the text pass. Nothing
    // is stored here; accepting only tells the list window to take comment().
    if (const int message = CheckOptionText(dbeComment->text())) {
        ShowErrorMessage(message);
        dbeComment->setFocus();
        return;
    }
    accept();
}

// ---- the details pages ----

TfrmResourceDetails::TfrmResourceDetails(TData& data, int resId, QWidget* owner) : QDialog(owner), data_(data), resId_(resId) {
    setObjectName(QStringLiteral("frmResourceDetails"));
    const QVariantMap resource = ResourceRow(data, resId);
    setWindowTitle(valueOf(resource, "Name").toString());
    resize(520, 380);
    auto* root = new QVBoxLayout(this);
    pcDetails = new QTabWidget(this);
    pcDetails->setObjectName(QStringLiteral("pcDetails"));
    // Builds one tab with its three buttons and its grid, and hands them back through the
    // reference parameters, so the caller's members point at the new widgets. The page's object
    // name matters: ShowResourceDetails finds the tab by it.
    const auto page = [this](const char* name, int caption, QTableWidget*& list, const QStringList& headers, QPushButton*& add,
                             QPushButton*& change, QPushButton*& remove, const char* addName, const char* changeName,
                             const char* removeName) {
        auto* w = new QWidget(pcDetails);
        w->setObjectName(QString::fromLatin1(name));
        auto* layout = new QVBoxLayout(w);
        auto* bar = new QHBoxLayout;
        add = button(w, addName, GetCaption(27), bar);
        change = button(w, changeName, GetCaption(26), bar);
        remove = button(w, removeName, GetCaption(34), bar);
        bar->addStretch();
        layout->addLayout(bar);
        // The name is compared as a std::string, because comparing two const char pointers would
        // compare addresses and not letters.
        list = grid(w, name == std::string("tsBreaks") ? "DBGBreaks" : name == std::string("tsReductions") ? "DBGReductions" : "DBGOptions",
                    headers);
        layout->addWidget(list);
        pcDetails->addTab(w, GetCaption(caption));
        return w;
    };
    // Breaks belong to what is booked by the hour; an activity's hours come from its schedule.
    if (!valueOf(resource, "IsActivity").toBool())
        tsBreaks = page("tsBreaks", 485, DBGBreaks, {GetCaption(483), GetCaption(484)}, sbAddBreak, sbEdBreak, sbDelBreak, "sbAddBreak",
                        "sbEdBreak", "sbDelBreak");
    page("tsReductions", 1517, DBGReductions, {GetCaption(86), GetCaption(1517)}, sbAddRed, sbEdred, sbDelred, "sbAddRed", "sbEdred",
         "sbDelred");
    page("tsOptions", 1914, DBGOptions, {GetCaption(1915)}, sbAddOpt, sbEdOpt, sbDelOpt, "sbAddOpt", "sbEdOpt", "sbDelOpt");
    root->addWidget(pcDetails);
    auto* bottom = new QHBoxLayout;
    btPrices = button(this, "btPrices", GetCaption(1407), bottom);
    bottom->addStretch();
    bbClose = button(this, "bbClose", GetCaption(92), bottom);
    root->addLayout(bottom);

    // An activity has no breaks page, so its break buttons and grid do not exist. Connecting or
    // filling them has to be skipped.
    if (tsBreaks) {
        connect(sbAddBreak, &QPushButton::clicked, this, &TfrmResourceDetails::sbAddBreakClick);
        connect(sbEdBreak, &QPushButton::clicked, this, &TfrmResourceDetails::sbEdBreakClick);
        connect(DBGBreaks, &QTableWidget::cellDoubleClicked, this, [this] { sbEdBreakClick(); });
        connect(sbDelBreak, &QPushButton::clicked, this, &TfrmResourceDetails::sbDelBreakClick);
        fillBreaks(0);
    }
    connect(sbAddRed, &QPushButton::clicked, this, &TfrmResourceDetails::sbAddRedClick);
    connect(sbEdred, &QPushButton::clicked, this, &TfrmResourceDetails::sbEdredClick);
    connect(DBGReductions, &QTableWidget::cellDoubleClicked, this, [this] { sbEdredClick(); });
    connect(sbDelred, &QPushButton::clicked, this, &TfrmResourceDetails::sbDelredClick);
    connect(sbAddOpt, &QPushButton::clicked, this, &TfrmResourceDetails::sbAddOptClick);
    connect(sbEdOpt, &QPushButton::clicked, this, &TfrmResourceDetails::sbEdOptClick);
    connect(DBGOptions, &QTableWidget::cellDoubleClicked, this, [this] { sbEdOptClick(); });
    connect(sbDelOpt, &QPushButton::clicked, this, &TfrmResourceDetails::sbDelOptClick);
    connect(btPrices, &QPushButton::clicked, this, &TfrmResourceDetails::btPricesClick);
    connect(bbClose, &QPushButton::clicked, this, &QDialog::accept);
    fillReductions(0);
    fillOptions(0);
    ApplyLanguageCharset(this);
}

void TfrmResourceDetails::fillBreaks(int select) {
    const auto breaks = BreaksOf(data_, resId_);
    DBGBreaks->setRowCount(int(breaks.size()));
    for (int r = 0; r < int(breaks.size()); ++r)
        setRow(DBGBreaks, r,
               {breaks[size_t(r)].start.toString(QStringLiteral("HH:mm")), breaks[size_t(r)].end.toString(QStringLiteral("HH:mm"))},
               breaks[size_t(r)].id);
    selectKey(DBGBreaks, select);
}

// The rows hold only status numbers, so the names are looked up in the current language first. The
// status is also the row key, as a reduction has no ID of its own here.
void TfrmResourceDetails::fillReductions(int selectStatus) {
    const auto rows = StatusReductionsOf(data_, resId_);
    QMap<int, QString> names;
    for (const CodedName& s : MemberStatusList(data_, languageIndexOf(currentLanguage()))) names.insert(s.id, s.name);
    DBGReductions->setRowCount(int(rows.size()));
    for (int r = 0; r < int(rows.size()); ++r) {
        const int status = valueOf(rows[size_t(r)], "Status").toInt();
        // A status without a name is listed under its number, as in the editor.
        setRow(DBGReductions, r, {names.value(status, QString::number(status)), numberText(valueOf(rows[size_t(r)], "Reduction"))}, status);
    }
    selectKey(DBGReductions, selectStatus);
}

// The options are a plain list without IDs, so the key is the position. Positions shift: after
// removing index 1 from A, B, C, the option C moves from 2 to 1. The grid therefore has to be
// refilled after each change.
void TfrmResourceDetails::fillOptions(int selectRow) {
    const QStringList options = ResourceOptions(data_, resId_);
    DBGOptions->setRowCount(int(options.size()));
    for (int r = 0; r < int(options.size()); ++r) setRow(DBGOptions, r, {options.at(r)}, r);
    selectKey(DBGOptions, selectRow);
}

void TfrmResourceDetails::btPricesClick() {
    TfrmPriceDetails list(data_, resId_, this);
    list.exec();
    // The old value is kept, so closing the price list without a change does not wipe out an
    // earlier change on the other pages.
    changed_ = changed_ || list.changed();
}

void TfrmResourceDetails::sbAddBreakClick() {
    TfrmBreaksPer editor(data_, resId_, 0, this);
    if (editor.exec() != QDialog::Accepted) return;
    changed_ = true;
    // The ID of the new break is not taken from the editor, so the first row is selected and not
    // the new one.
    fillBreaks(0);
}

void TfrmResourceDetails::sbEdBreakClick() {
    const int id = currentKey(DBGBreaks).toInt();
    if (id == 0) return;
    TfrmBreaksPer editor(data_, resId_, id, this);
    if (editor.exec() != QDialog::Accepted) return;
    changed_ = true;
    fillBreaks(id);
}

void TfrmResourceDetails::sbDelBreakClick() {
    const int id = currentKey(DBGBreaks).toInt();
    // The test for a row comes first, so the question is not asked when there is nothing to
    // delete.
    if (id == 0 || ConfirmDeleteMessage(kMsgDeleteItem) != kYes) return;
    if (DeleteBreak(data_, id)) changed_ = true;
    fillBreaks(0);
}

void TfrmResourceDetails::sbAddRedClick() {
    TfrmReductionRes editor(data_, resId_, 0, this);
    if (editor.exec() != QDialog::Accepted) return;
    changed_ = true;
    // The editor is a local object and still alive after exec, so the status chosen in its box can
    // be read to select the new row.
    fillReductions(editor.dblcbStatus->currentData().toInt());
}

void TfrmResourceDetails::sbEdredClick() {
    const QVariant status = currentKey(DBGReductions);
    // Tests for a missing row by validity and not by comparing with 0, since the key is a status
    // number.
    if (!status.isValid()) return;
    TfrmReductionRes editor(data_, resId_, status.toInt(), this);
    if (editor.exec() != QDialog::Accepted) return;
    changed_ = true;
    fillReductions(status.toInt());
}

void TfrmResourceDetails::sbDelredClick() {
    const QVariant status = currentKey(DBGReductions);
    if (!status.isValid()) return;
    if (DeleteStatusReduction(data_, resId_, status.toInt())) changed_ = true;
    fillReductions(0);
}

void TfrmResourceDetails::sbAddOptClick() {
    TfrmEdLinkedOpt editor(QString(), this);
    if (editor.exec() != QDialog::Accepted) return;
    // The list is read after the editor closes, so the text is appended to the options as stored
    // at that moment. The whole list is then written back. With two options stored, the new one
    // lands at index 2, which is size - 1.
    QStringList options = ResourceOptions(data_, resId_);
    options << editor.comment();
    SaveResourceOptions(data_, resId_, options);
    changed_ = true;
    fillOptions(int(options.size()) - 1);
}

void TfrmResourceDetails::sbEdOptClick() {
    const QVariant row = currentKey(DBGOptions);
    QStringList options = ResourceOptions(data_, resId_);
    // The grid's position is checked against the list just read, which may have become shorter
    // since the grid was filled. The same check guards the delete.
    if (!row.isValid() || row.toInt() >= options.size()) return;
    TfrmEdLinkedOpt editor(options.at(row.toInt()), this);
    if (editor.exec() != QDialog::Accepted) return;
    options[row.toInt()] = editor.comment();
    SaveResourceOptions(data_, resId_, options);
    changed_ = true;
    fillOptions(row.toInt());
}

void TfrmResourceDetails::sbDelOptClick() {
    const QVariant row = currentKey(DBGOptions);
    QStringList options = ResourceOptions(data_, resId_);
    if (!row.isValid() || row.toInt() >= options.size()) return;
    // Removing by position keeps the order of the others. The shortened list replaces the stored
    // one, and the refill gives the remaining rows their new positions.
    options.removeAt(row.toInt());
    SaveResourceOptions(data_, resId_, options);
    changed_ = true;
    fillOptions(0);
}

bool ShowResourceDetails(QWidget* parent, TData& data, int resourceId, ResourceDetailsPage page) {
    // Without a stored resource there is nothing to edit, so no window opens and the caller is
    // told that nothing changed.
    if (resourceId <= 0) return false;
    TfrmResourceDetails details(data, resourceId, parent);
    // The page value is used as an index, so these names must stay in the order of the
    // ResourceDetailsPage values.
    const char* const names[] = {"tsBreaks", "tsReductions", "tsOptions"};
    // The search finds nothing when the breaks page is asked for on an activity. The window then
    // opens on its first tab.
    if (auto* shown = details.pcDetails->findChild<QWidget*>(QLatin1String(names[int(page)]))) details.pcDetails->setCurrentWidget(shown);
    details.exec();
    return details.changed();
}

// Opens the price list directly, without the details window around it. The same list is behind the
// prices button there, and in both cases the result comes from the list's own changed().
bool ShowTimeBandPrices(QWidget* parent, TData& data, int resourceId) {
    if (resourceId <= 0) return false;
    TfrmPriceDetails list(data, resourceId, parent);
    list.exec();
    return list.changed();
}

}  // namespace vd
