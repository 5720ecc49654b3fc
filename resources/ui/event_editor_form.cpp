/*
 * Edits one stored resource as an event on three pages: its main data, its price and its
 * reductions per status. The constructor reads the fields once into the controls, and they go back
 * to the database only through bbSaveClick. The reductions take another path: their buttons work
 * on the stored rows at once, after which fillReductions reads the list again. done_ records that
 * the dialog is settled; until it is set, closing or cancelling a new event ends in bbCloseClick,
 * which removes the row.
 */
#include "resources/ui/event_editor_form.h"

#include "resources/ui/resource_details_form.h"

#include "core/base/languages.h"
#include "core/db/columns.h"
#include "core/db/table_rows.h"
#include "core/texts/captions.h"
#include "core/ui/form_fonts.h"
#include "core/ui/message_boxes.h"
#include "members/add_field_lists.h"
#include "resources/event_editor.h"
#include "resources/resource_lookups.h"
#include "resources/resource_prices.h"
#include "resources/resource_records.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDateEdit>
#include <QDoubleSpinBox>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLineEdit>
#include <QPushButton>
#include <QSpinBox>
#include <QTabWidget>
#include <QTableWidget>
#include <QTimeEdit>
#include <QVBoxLayout>

namespace vd {

namespace {

constexpr int kCapEvent = 1344;
constexpr int kCapPricePage = 144;
constexpr int kCapReductionsPage = 461;
constexpr int kCapStatusColumn = 86;
constexpr int kCapReductionColumn = 1517;
constexpr int kCapName = 217;
constexpr int kCapDate = 208;
constexpr int kCapTime = 483;
constexpr int kCapPlaces = 88;
constexpr int kCapActive = 197;
constexpr int kCapPriceInclVat = 148;
constexpr int kCapVatPercent = 118;
constexpr int kCapClubcard = 129;
constexpr int kCapBookkeeping = 462;
constexpr int kCapSave = 29;
constexpr int kCapClose = 92;
constexpr int kMsgAmountNotANumber = 5481;

// Auto default is off because a push button in a QDialog has it on, and Enter in an edit field
// would then click one of them.
QPushButton* button(QWidget* parent, const char* name, const QString& text) {
    auto* b = new QPushButton(text, parent);
    b->setObjectName(QString::fromLatin1(name));
    b->setAutoDefault(false);
    return b;
}

// Returns the pointer with its own type, so that a widget is created, named and assigned in one
// expression.
template <class W>
W* named(W* w, const char* name) {
    w->setObjectName(QString::fromLatin1(name));
    return w;
}

}  // namespace

TfrmResEvent::TfrmResEvent(TData& data, int resId, bool isNew, QWidget* parent)
    : QDialog(parent), data_(data), resId_(resId), isNew_(isNew) {
    setObjectName(QStringLiteral("frmResEvent"));
    setWindowTitle(GetCaption(kCapEvent));
    const EventFields f = EventFieldsOf(data, resId);

    auto* main = new QWidget(this);
    edName = named(new QLineEdit(f.name, main), "edName");
    dtpDate = named(new QDateEdit(f.date, main), "dtpDate");
    dtpDate->setCalendarPopup(true);
    dtpDate->setDisplayFormat(QStringLiteral("dd-MM-yyyy"));
    // QTimeEdit cannot show an invalid time, so an event without a start shows 00:00, and a save
    // then hands on 00:00.
    edTime = named(new QTimeEdit(f.time.isValid() ? f.time : QTime(0, 0), main), "edTime");
    edTime->setDisplayFormat(QStringLiteral("HH:mm"));
    seMaxQty = named(new QSpinBox(main), "seMaxQty");
    // The range comes before the value: a spin box starts with a maximum of 99 and would cut 150
    // places down to 99.
    seMaxQty->setRange(0, 99999);
    seMaxQty->setValue(f.places);
    cbActive = named(new QCheckBox(GetCaption(kCapActive), main), "cbActive");
    cbActive->setChecked(f.active);
    auto* mainForm = new QFormLayout(main);
    mainForm->addRow(GetCaption(kCapName), edName);
    mainForm->addRow(GetCaption(kCapDate), dtpDate);
    mainForm->addRow(GetCaption(kCapTime), edTime);
    mainForm->addRow(GetCaption(kCapPlaces), seMaxQty);
    mainForm->addRow(QString(), cbActive);

    auto* price = new QWidget(this);
    edPrice = named(new QLineEdit(f.price.toString(), price), "edPrice");
    seVatPercent = named(new QDoubleSpinBox(price), "seVatPercent");
    seVatPercent->setRange(0, 100);
    seVatPercent->setDecimals(2);
    seVatPercent->setValue(f.vatPercent);
    cbClubcardRes = named(new QCheckBox(GetCaption(kCapClubcard), price), "cbClubcardRes");
    cbClubcardRes->setChecked(f.clubcard);
    // The book-keeping numbers of reservations; a stored one no longer listed still shows.
    edBookKeepNo = named(new QComboBox(price), "edBookKeepNo");
    // The first entry carries an invalid variant and means no number; bbSaveClick tests for it
    // with isValid.
    edBookKeepNo->addItem(QString(), QVariant());
    for (const LookupEntry& n : ReservationBookkeepingNumbers(data)) edBookKeepNo->addItem(n.name, n.id);
    if (!f.bookKeepNo.isNull()) {
        // A number missing from the list is added under its own digits, so that opening and saving
        // the event does not lose it.
        if (edBookKeepNo->findData(f.bookKeepNo.toInt()) < 0) edBookKeepNo->addItem(f.bookKeepNo.toString(), f.bookKeepNo.toInt());
        edBookKeepNo->setCurrentIndex(edBookKeepNo->findData(f.bookKeepNo.toInt()));
    }
    auto* priceForm = new QFormLayout(price);
    priceForm->addRow(GetCaption(kCapPriceInclVat), edPrice);
    priceForm->addRow(GetCaption(kCapVatPercent), seVatPercent);
    priceForm->addRow(QString(), cbClubcardRes);
    priceForm->addRow(GetCaption(kCapBookkeeping), edBookKeepNo);

    auto* reductions = new QWidget(this);
    grdReductions = named(new QTableWidget(0, 2, reductions), "grdReductions");
    grdReductions->setHorizontalHeaderLabels({GetCaption(kCapStatusColumn), GetCaption(kCapReductionColumn)});
    grdReductions->setEditTriggers(QAbstractItemView::NoEditTriggers);
    grdReductions->setSelectionBehavior(QAbstractItemView::SelectRows);
    grdReductions->setSelectionMode(QAbstractItemView::SingleSelection);
    grdReductions->horizontalHeader()->setStretchLastSection(true);
    sbAddRed = button(reductions, "sbAddRed", QStringLiteral("+"));
    sbEdred = button(reductions, "sbEdred", QStringLiteral("..."));
    sbDelred = button(reductions, "sbDelred", QStringLiteral("-"));
    auto* redButtons = new QHBoxLayout;
    for (QPushButton* b : {sbAddRed, sbEdred, sbDelred}) redButtons->addWidget(b);
    redButtons->addStretch();
    auto* redLayout = new QVBoxLayout(reductions);
    redLayout->addLayout(redButtons);
    redLayout->addWidget(grdReductions);

    pages = named(new QTabWidget(this), "pcEvent");
    pages->addTab(main, GetCaption(kCapEvent));
    pages->addTab(price, GetCaption(kCapPricePage));
    pages->addTab(reductions, GetCaption(kCapReductionsPage));

    bbSave = button(this, "bbSave", GetCaption(kCapSave));
    bbClose = button(this, "bbClose", GetCaption(kCapClose));
    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(bbSave);
    buttons->addWidget(bbClose);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(pages);
    layout->addLayout(buttons);

    setTabOrder(edName, dtpDate);
    setTabOrder(dtpDate, edTime);
    setTabOrder(edTime, seMaxQty);
    setTabOrder(seMaxQty, cbActive);
    setTabOrder(edPrice, seVatPercent);
    setTabOrder(seVatPercent, cbClubcardRes);
    setTabOrder(cbClubcardRes, edBookKeepNo);
    setTabOrder(sbAddRed, sbEdred);
    setTabOrder(sbEdred, sbDelred);
    setTabOrder(sbDelred, grdReductions);

    connect(bbSave, &QPushButton::clicked, this, &TfrmResEvent::bbSaveClick);
    connect(bbClose, &QPushButton::clicked, this, &TfrmResEvent::bbCloseClick);
    connect(sbDelred, &QPushButton::clicked, this, &TfrmResEvent::sbDelredClick);
    // The add button passes status 0 where the edit button passes the status of the chosen row.
    // The list is read again whatever the dialog returned.
    connect(sbAddRed, &QPushButton::clicked, this, [this] {
        TfrmReductionRes(data_, resId_, 0, this).exec();
        fillReductions();
    });
    connect(sbEdred, &QPushButton::clicked, this, [this] {
        const int row = grdReductions->currentRow();
        if (row < 0 || !grdReductions->item(row, 0)) return;  // edit acts only on a reduction
        const int status = grdReductions->item(row, 0)->data(Qt::UserRole).toInt();
        TfrmReductionRes(data_, resId_, status, this).exec();
        fillReductions();
    });
    fillReductions();
    edName->setFocus();
    ApplyLanguageCharset(this);
}

// Rebuilds the whole table from the database. A status without an entry in the current language's
// list shows as its number, so code 12 without a name shows as 12.
void TfrmResEvent::fillReductions() {
    std::map<int, QString> names;
    for (const CodedName& s : MemberStatusList(data_, languageIndexOf(currentLanguage()))) names[s.id] = s.name;
    const auto rows = StatusReductionsOf(data_, resId_);
    grdReductions->setRowCount(int(rows.size()));
    for (int i = 0; i < int(rows.size()); ++i) {
        const int code = valueOf(rows[size_t(i)], QString(tbl::resStatRed::Status)).toInt();
        auto* status = new QTableWidgetItem(names.count(code) ? names[code] : QString::number(code));
        // The code travels with the cell because edit and delete need it, and the shown name
        // cannot be turned back into it.
        status->setData(Qt::UserRole, code);
        grdReductions->setItem(i, 0, status);
        grdReductions->setItem(i, 1, new QTableWidgetItem(
                                         QString::number(valueOf(rows[size_t(i)], QString(tbl::resStatRed::Reduction)).toDouble())));
    }
    // After each refill the first reduction is current, not the one last worked on.
    if (!rows.empty()) grdReductions->setCurrentCell(0, 0);
}

// Removes the stored reduction at once, without waiting for the save button; the resource and the
// status code together name the row.
void TfrmResEvent::sbDelredClick() {
    const int row = grdReductions->currentRow();
    if (row < 0 || !grdReductions->item(row, 0)) return;
    DeleteStatusReduction(data_, resId_, grdReductions->item(row, 0)->data(Qt::UserRole).toInt());
    fillReductions();
}

// Collects the controls into EventFields and stores them. A price that is not a number, or a
// refusal by SaveEvent, shows a message and keeps the dialog open with the entries as typed.
void TfrmResEvent::bbSaveClick() {
    EventFields f;
    f.name = edName->text();
    f.date = dtpDate->date();
    f.time = edTime->time();
    f.places = seMaxQty->value();
    f.active = cbActive->isChecked();
    bool ok = true;
    const QString priceText = edPrice->text().trimmed();
    // An empty price is taken as the default Money and leaves ok true; only text that fromString
    // turns down stops the save here.
    f.price = priceText.isEmpty() ? Money() : Money::fromString(priceText, &ok);
    if (!ok) {
        ShowErrorMessage(kMsgAmountNotANumber);
        // Page 1 is the price page, by the order of the addTab calls; changing that order means
        // changing this index.
        pages->setCurrentIndex(1);
        edPrice->setFocus();
        return;
    }
    f.vatPercent = seVatPercent->value();
    f.clubcard = cbClubcardRes->isChecked();
    f.bookKeepNo = edBookKeepNo->currentData().isValid() ? edBookKeepNo->currentData() : QVariant();
    const EventSaveResult r = SaveEvent(data_, resId_, f);
    if (!r.saved()) {
        ShowErrorMessage(r.message);
        return;
    }
    // From here on the row is kept: with done_ set, a later reject no longer removes it.
    done_ = true;
    accept();
}

void TfrmResEvent::bbCloseClick() {
    // A new event exists since the booking groups screen stored its row: closing without a save
    // takes it away again, with everything hung on it.
    if (isNew_ && !done_) {
        const SaveOutcome r = DeleteUnfinishedResource(data_, resId_);
        if (!r.saved()) ShowErrorMessage(r.message);
    }
    // Set before the base class closes the dialog, so that a reject reached again goes straight
    // through and does not delete a second time.
    done_ = true;
    QDialog::reject();
}

// Sends the first call through bbCloseClick, which calls QDialog::reject by its qualified name and
// so passes by this override.
void TfrmResEvent::reject() {
    if (!done_) {
        bbCloseClick();
        return;
    }
    QDialog::reject();
}

}  // namespace vd
