/*
 * Shows one stored resource row in a modal dialog and writes the edited values back. The
 * constructor loads the row into the widgets, and collect() is the single way back from widgets to
 * column values. It runs once when loading ends, to keep the opening state in atOpen_, then again
 * on save and on leaving. bbSaveClick checks those values and passes them to SaveEditedResource,
 * while reject() compares them with the opening state before letting the user go. The resource
 * must already have a row when the dialog opens, even a new one, because the details, schedule and
 * price dialogs opened from here work on its id.
 */
#include "resources/ui/resource_editor_form.h"

#include "resources/ui/resource_details_form.h"
#include "resources/ui/schedule_editor_form.h"

#include "core/base/money.h"
#include "core/settings/workstation_settings.h"
#include "core/texts/captions.h"
#include "core/ui/edit_fields.h"
#include "core/ui/form_fonts.h"
#include "core/ui/message_boxes.h"
#include "resources/resource_lists.h"
#include "resources/resource_lookups.h"
#include "resources/sunbenches.h"
#include "resources/resource_records.h"
#include "resources/resource_schedule.h"

#include <QCheckBox>
#include <algorithm>
#include <QComboBox>
#include <QDateEdit>
#include <QDoubleValidator>
#include <QFormLayout>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QIntValidator>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRegularExpressionValidator>
#include <QSpinBox>
#include <QHeaderView>
#include <QTableWidget>
#include <QVBoxLayout>

namespace vd {

namespace {

// The answer of ConfirmMessage that lets a save go on; bbSaveClick treats every other answer as a
// refusal.
constexpr int kYes = 6;

// Dialog buttons are auto-default in Qt, so Enter would press whichever button has the focus.
// Turning that off leaves bbSave, the one button made default, as the target of Enter. The object
// name is the caller's member name.
QPushButton* button(QWidget* parent, const char* name, const QString& text) {
    auto* b = new QPushButton(text, parent);
    b->setObjectName(QString::fromLatin1(name));
    b->setAutoDefault(false);
    return b;
}

// Takes a time value or its text form. Only the first eight characters of text are parsed, so
// "09:30:00.000" is read as 09:30:00. Null and unreadable text both give an invalid QTime.
QTime timeOf(const QVariant& v) {
    if (v.isNull()) return QTime();
    if (v.typeId() == QMetaType::QTime) return v.toTime();
    return QTime::fromString(v.toString().left(8), Qt::ISODate);
}

// The date counterpart of timeOf: the first ten characters are enough, so "2024-03-05 00:00:00"
// gives 5 March 2024. The constructor tests the result with isValid() and falls back to today.
QDate dateOf(const QVariant& v) {
    if (v.isNull()) return QDate();
    if (v.typeId() == QMetaType::QDate) return v.toDate();
    return QDate::fromString(v.toString().left(10), Qt::ISODate);
}

// Null stays an empty field, so it can be told from a stored 0, which shows as 0.00; collect()
// keeps the same difference on the way back.
QString moneyText(const QVariant& v) { return v.isNull() ? QString() : QString::number(Money::fromVariant(v).toDouble(), 'f', 2); }

// Both arrays run in the order members, non-members, VIP, students. The same index selects the
// column, the row label and the edPrice and edVat fields, in the constructor as well as in
// collect(), so a change of order has to be made in all of them together.
const char* const kPriceColumns[4] = {"PriceInclvat", "PriceInclvatNM", "PriceInclvatVIP", "PriceInclvatStud"};
const char* const kVatColumns[4] = {"VatPercent", "VatPercentNM", "VatPercentVIP", "VatPercentStud"};

}  // namespace

// row_ is read once here and feeds all the fields; later changes to the stored row do not reach
// them, apart from the schedule table, which is read again. isNew marks a row that was stored only
// so that it could be edited: until a save succeeds, leaving the dialog deletes it.
TfrmEdResour::TfrmEdResour(TData& data, int resId, bool isNew, QWidget* owner)
    : QDialog(owner), data_(data), resId_(resId), isNew_(isNew), row_(ResourceRow(data, resId)) {
    setObjectName(QStringLiteral("frmEdResour"));
    setWindowTitle(GetCaption(479));
    // For an existing resource this is taken at opening, before the user can change anything, and
    // is handed to SaveEditedResource with the new values. A new resource passes an empty one.
    base_ = isNew ? ResourceEditBase{} : ResourceEditBaseOf(data, resId);
    const QVariantMap group = BookingGroupRow(data, row_.value(QStringLiteral("IDBook")).toInt());
    // True only when the booking group has both flags set. The activity box is then locked at its
    // stored value, and btSheduleClick no longer asks for a mapped resource first.
    agendaActivities_ = group.value(QStringLiteral("AgendaMode")).toBool() && group.value(QStringLiteral("ResActGroups")).toBool();
    const bool racket = group.value(QStringLiteral("Racket")).toBool();
    const auto value = [this](const char* column) { return row_.value(QString::fromLatin1(column)); };

    auto* fields = new QFormLayout;
    edName = new QLineEdit(value("Name").toString(), this);
    edName->setObjectName(QStringLiteral("edName"));
    edName->setMaxLength(32);
    fields->addRow(GetCaption(217), edName);
    dblcbBookKeepNo = new QComboBox(this);
    dblcbBookKeepNo->setObjectName(QStringLiteral("dblcbBookKeepNo"));
    dblcbBookKeepNo->addItem(QString(), QVariant());
    for (const LookupEntry& n : ReservationBookkeepingNumbers(data)) dblcbBookKeepNo->addItem(n.name, n.id);
    // A null number leaves the box on its blank first row, which collect() turns back into null.
    // With a number, the entry exists by the time the index is set, so findData cannot end at -1
    // and drop the stored value.
    if (!value("BookKeepNo").isNull()) {
        // A number that is no longer listed (removed, another kind) is still shown as stored.
        if (dblcbBookKeepNo->findData(value("BookKeepNo").toInt()) < 0)
            dblcbBookKeepNo->addItem(value("BookKeepNo").toString(), value("BookKeepNo").toInt());
        dblcbBookKeepNo->setCurrentIndex(dblcbBookKeepNo->findData(value("BookKeepNo").toInt()));
    }
    fields->addRow(GetCaption(462), dblcbBookKeepNo);
    seMaxQty = new QSpinBox(this);
    seMaxQty->setObjectName(QStringLiteral("seMaxQty"));
    seMaxQty->setRange(0, 9999);
    seMaxQty->setValue(value("MaxQty").toInt());
    fields->addRow(GetCaption(88), seMaxQty);
    // Empty: no cancel deadline at all, which 0 hours (late from the start on) is not.
    seCancelPeriod = makeHoursEdit(value("CancelPeriod"), this);
    seCancelPeriod->setObjectName(QStringLiteral("seCancelPeriod"));
    seCancelPeriod->setSuffix(QLatin1Char(' ') + GetCaption(430));
    fields->addRow(GetCaption(488), seCancelPeriod);
    // The field is a plain line edit, so its text may be incomplete or wrong; collect() parses it
    // again with ParseTypedTime.
    const auto timeBox = [this](const char* name, const QVariant& v) {
        QLineEdit* e = makeTimeEdit(timeOf(v), this);
        e->setObjectName(QString::fromLatin1(name));
        return e;
    };
    edStartTime = timeBox("edStartTime", value("StartTime"));
    // The labels of the two times are members because dbcbisActivityClick has to hide them
    // together with their fields.
    lbStartTime = new QLabel(GetCaption(483), this);
    lbStartTime->setBuddy(edStartTime);
    fields->addRow(lbStartTime, edStartTime);
    edEndTime = timeBox("edEndTime", value("EndTime"));
    lbEndTime = new QLabel(GetCaption(484), this);
    lbEndTime->setBuddy(edEndTime);
    fields->addRow(lbEndTime, edEndTime);
    auto* flags = new QHBoxLayout;
    dbcbActive = new QCheckBox(GetCaption(197), this);
    dbcbActive->setObjectName(QStringLiteral("dbcbActive"));
    dbcbActive->setChecked(value("Active").toBool());
    dbcbisActivity = new QCheckBox(GetCaption(504), this);
    dbcbisActivity->setObjectName(QStringLiteral("dbcbisActivity"));
    dbcbisActivity->setChecked(value("IsActivity").toBool());
    dbcbisActivity->setEnabled(!agendaActivities_);
    dbcbVisible = new QCheckBox(GetCaption(588), this);
    dbcbVisible->setObjectName(QStringLiteral("dbcbVisible"));
    // A row without a value counts as visible, and the next save then stores true for it.
    dbcbVisible->setChecked(value("Visible").isNull() ? true : value("Visible").toBool());
    for (QCheckBox* b : {dbcbActive, dbcbisActivity, dbcbVisible}) flags->addWidget(b);
    fields->addRow(flags);

    // Prices: one row per category, the price including VAT and its percentage.
    auto* prices = new QGridLayout;
    prices->addWidget(new QLabel(GetCaption(148), this), 0, 1);
    prices->addWidget(new QLabel(GetCaption(118), this), 0, 2);
    const QString categories[4] = {GetCaption(24), GetCaption(637), QStringLiteral("VIP"), GetCaption(978)};
    for (int i = 0; i < 4; ++i) {
        prices->addWidget(new QLabel(categories[i], this), i + 1, 0);
        edPrice[i] = new QLineEdit(moneyText(value(kPriceColumns[i])), this);
        edPrice[i]->setObjectName(QStringLiteral("edPrice%1").arg(i));
        edPrice[i]->setValidator(new QDoubleValidator(0, 999999, 2, edPrice[i]));
        // The percentage goes through a variable because null has two outcomes: the first two
        // rows, members and non-members, get the program's VAT, while VIP and students stay empty.
        // The filled-in default is only stored if the user saves.
        QVariant vat = value(kVatColumns[i]);
        // A new percentage of members and non-members starts at the program's VAT.
        if (vat.isNull() && i < 2) vat = ws().VAT;
        edVat[i] = new QLineEdit(vat.isNull() ? QString() : QString::number(vat.toDouble()), this);
        edVat[i]->setObjectName(QStringLiteral("edVat%1").arg(i));
        edVat[i]->setValidator(new QDoubleValidator(0, 100, 2, edVat[i]));
        prices->addWidget(edPrice[i], i + 1, 1);
        prices->addWidget(edVat[i], i + 1, 2);
    }
    fields->addRow(prices);

    cbRacketGroup = new QComboBox(this);
    cbRacketGroup->setObjectName(QStringLiteral("cbRacketGroup"));
    // The blank row carries 0, which is also what toInt() makes of a null group, so null finds
    // this row. A group that is not listed gives -1, and std::max turns that into row 0 as well.
    // collect() stores 0 as null.
    cbRacketGroup->addItem(QString(), 0);
    for (const RacketGroupEntry& g : RacketGroupList(data)) cbRacketGroup->addItem(g.name, g.id);
    cbRacketGroup->setCurrentIndex(std::max(0, cbRacketGroup->findData(value("RacketGroup").toInt())));
    btClearRacketGroup = button(this, "btClearRacketGroup", QStringLiteral("X"));
    lbRacketGroup = new QLabel(GetCaption(1392), this);
    lbRacketGroup->setBuddy(cbRacketGroup);
    auto* racketRow = new QHBoxLayout;
    racketRow->addWidget(cbRacketGroup, 1);
    racketRow->addWidget(btClearRacketGroup);
    fields->addRow(lbRacketGroup, racketRow);
    seNumber = new QSpinBox(this);
    seNumber->setObjectName(QStringLiteral("seNumber"));
    seNumber->setRange(0, 9999);
    seNumber->setValue(value("Number").toInt());
    lbNumber = new QLabel(GetCaption(83), this);
    lbNumber->setBuddy(seNumber);
    fields->addRow(lbNumber, seNumber);
    cbPanel = new QComboBox(this);
    cbPanel->setObjectName(QStringLiteral("cbPanel"));
    cbPanel->addItems({QString(), QStringLiteral("1"), QStringLiteral("2"), QStringLiteral("3"), QStringLiteral("4")});
    // The row index is the stored value itself, with 0 as the blank row. The clamp keeps a value
    // outside the list selectable: a stored 7 shows as 4, and a save would then write 4.
    cbPanel->setCurrentIndex(std::clamp(value("Panel").toInt(), 0, 4));
    lbPanel = new QLabel(GetCaption(1406), this);
    lbPanel->setBuddy(cbPanel);
    fields->addRow(lbPanel, cbPanel);
    // This visibility is more than layout: collect() looks at cbPanel to decide whether the racket
    // group, number and panel columns are written at all.
    for (QWidget* w : std::initializer_list<QWidget*>{lbRacketGroup, cbRacketGroup, btClearRacketGroup, lbNumber, seNumber, lbPanel, cbPanel})
        w->setVisible(racket);

    // The booking rules and the links to the devices and the till.
    auto* rules = new QFormLayout;
    const auto check = [this](const char* name, int caption, const QVariant& v) {
        auto* b = new QCheckBox(GetCaption(caption), this);
        b->setObjectName(QString::fromLatin1(name));
        b->setChecked(v.toBool());
        return b;
    };
    // The optional-number field of the cancel period serves here for minutes, ages and the order
    // number too, because an empty field must stay different from 0. collect() reads each of them
    // back with hoursOf.
    const auto count = [this](const char* name, const QVariant& v, const QString& suffix = QString()) {
        QSpinBox* e = makeHoursEdit(v, this);
        e->setObjectName(QString::fromLatin1(name));
        if (!suffix.isEmpty()) e->setSuffix(QLatin1Char(' ') + suffix);
        return e;
    };
    // A look-up with its clear button beside it (Tab reaches the button next).
    const auto lookup = [this](const char* name, const char* clearName, const std::vector<LookupEntry>& list, const QVariant& blank,
                               QComboBox*& box, QPushButton*& clear) {
        box = new QComboBox(this);
        box->setObjectName(QString::fromLatin1(name));
        // blank is the data of the empty first row: a null int where no choice is stored as null,
        // and 0 for the turnstile relay. An invalid QVariant is also null, so it passes this test
        // and adds a row too; the sun bench call removes that row afterwards.
        if (blank.isValid() || blank.isNull()) box->addItem(QString(), blank);
        for (const LookupEntry& e : list) box->addItem(e.name, e.id);
        clear = button(this, clearName, QStringLiteral("X"));
        clear->setFocusPolicy(Qt::StrongFocus);
        auto* row = new QHBoxLayout;
        row->addWidget(box, 1);
        row->addWidget(clear);
        return row;
    };
    // Null or a value that is not listed goes to the blank first row, but only when that row holds
    // null. The turnstile's blank row holds 0, so its caller passes 0 in place of null; a relay
    // that is not listed leaves that box at -1, which collect() reads as 0.
    const auto choose = [](QComboBox* box, const QVariant& v) {
        const int i = v.isNull() ? -1 : box->findData(v.toInt());
        box->setCurrentIndex(i >= 0 ? i : (box->count() > 0 && box->itemData(0).isNull() ? 0 : -1));
    };
    seComeAfter = count("seComeAfter", value("ComeAfter"), QStringLiteral("Min"));
    rules->addRow(GetCaption(573), seComeAfter);
    seComebefore = count("seComebefore", value("Comebefore"));
    seComebefore->setVisible(false);
    dbcbResComplete = check("dbcbResComplete", 691, value("ResComplete"));
    rules->addRow(dbcbResComplete);
    rules->addRow(GetCaption(753) + QStringLiteral(" 1"),
                  lookup("cbPOS1", "btClearPOS1", PointOfSaleList(data), QVariant(QMetaType(QMetaType::Int)), cbPOS1, btClearPOS1));
    // Has to follow the lookup call, which creates the box and assigns it to the member through
    // the reference.
    choose(cbPOS1, value("POS1"));
    rules->addRow(GetCaption(753) + QStringLiteral(" 2"),
                  lookup("cbPOS2", "btClearPOS2", PointOfSaleList(data), QVariant(QMetaType(QMetaType::Int)), cbPOS2, btClearPOS2));
    choose(cbPOS2, value("POS2"));
    dbcbTanning = check("dbcbTanning", 799, value("Tanning"));
    rules->addRow(dbcbTanning);
    // The sun bench has no blank entry: no choice is -1.
    rules->addRow(GetCaption(803), lookup("cbSB", "btClearSB", SunbenchList(data), QVariant(), cbSB, btClearSB));
    // Takes out the blank row that lookup added. From here on, row 0 is a real sun bench, which is
    // why btClearSB sets -1 where the other clear buttons set 0.
    cbSB->removeItem(0);
    cbSB->setCurrentIndex(value("SB").isNull() ? -1 : cbSB->findData(value("SB").toInt()));
    cbMinCardTariff = new QComboBox(this);
    cbMinCardTariff->setObjectName(QStringLiteral("cbMinCardTariff"));
    cbMinCardTariff->addItems({GetCaption(24), GetCaption(637)});
    cbMinCardTariff->setCurrentIndex(std::clamp(value("MinCardTariff").toInt(), 0, 1));
    rules->addRow(GetCaption(968), cbMinCardTariff);
    edMinutePrice = new QLineEdit(value("MinutePrice").isNull() ? QString() : QString::number(value("MinutePrice").toDouble(), 'f', 2), this);
    edMinutePrice->setObjectName(QStringLiteral("edMinutePrice"));
    edMinutePrice->setValidator(new QDoubleValidator(0, 999999, 2, edMinutePrice));
    rules->addRow(GetCaption(1098), edMinutePrice);
    seBonusTime = count("seBonusTime", value("BonusTime"), QStringLiteral("Min"));
    rules->addRow(GetCaption(1234), seBonusTime);
    dbcbResNext = check("dbcbResNext", 1235, value("ResNext"));
    rules->addRow(dbcbResNext);
    dbcbOneVisit = check("dbcbOneVisit", 1348, value("OneVisit"));
    rules->addRow(dbcbOneVisit);
    rules->addRow(GetCaption(1221), lookup("cbTurngate", "btClearTurngate", TurnstileRelayList(data), 0, cbTurngate, btClearTurngate));
    choose(cbTurngate, value("Turngate").isNull() ? QVariant(0) : value("Turngate"));

    auto* people = new QFormLayout;
    dbcbChildCare = check("dbcbChildCare", 1503, value("ChildCare"));
    people->addRow(dbcbChildCare);
    seAgeMin = count("seAgeMin", value("AgeMin"));
    people->addRow(GetCaption(1504), seAgeMin);
    seAgeMax = count("seAgeMax", value("AgeMax"));
    people->addRow(GetCaption(1505), seAgeMax);
    dbcbPriorRes = check("dbcbPriorRes", 1519, value("PriorRes"));
    people->addRow(dbcbPriorRes);
    dbcbClubcardRes = check("dbcbClubcardRes", 1530, value("ClubcardRes"));
    people->addRow(dbcbClubcardRes);
    dbcbNotRefundWithCC = check("dbcbNotRefundWithCC", 1531, value("NotRefundWithCC"));
    people->addRow(dbcbNotRefundWithCC);
    dbcbNotRefundVIP = check("dbcbNotRefundVIP", 1588, value("NotRefundVIP"));
    people->addRow(dbcbNotRefundVIP);
    people->addRow(GetCaption(6313),
                   lookup("cbKelvo", "btClearKelvo", FingerprintReaderList(data), QVariant(QMetaType(QMetaType::Int)), cbKelvo, btClearKelvo));
    choose(cbKelvo, value("KelvoID"));
    cbConfirmMethod = new QComboBox(this);
    cbConfirmMethod->setObjectName(QStringLiteral("cbConfirmMethod"));
    // The position in this list is the stored value, so the order must stay: caption 1592 stands
    // for 1 and caption 1591 for 2. The clamp below shows any other value as the nearest end.
    cbConfirmMethod->addItems({GetCaption(1590), GetCaption(1592), GetCaption(1591)});
    cbConfirmMethod->setCurrentIndex(std::clamp(value("ConfirmMethod").toInt(), 0, 2));
    people->addRow(GetCaption(1589), cbConfirmMethod);
    seOrderNo = count("seOrderNo", value("OrderNo"));
    people->addRow(GetCaption(1771), seOrderNo);
    dbcbBlockTickets = check("dbcbBlockTickets", 1918, value("BlockTickets"));
    people->addRow(dbcbBlockTickets);
    cbGender = new QComboBox(this);
    cbGender->setObjectName(QStringLiteral("cbGender"));
    // Stored by position too: 0 for the blank row, then 1 and 2 for the two captions.
    cbGender->addItems({QString(), GetCaption(10), GetCaption(11)});
    cbGender->setCurrentIndex(std::clamp(value("Gender").toInt(), 0, 2));
    people->addRow(GetCaption(9), cbGender);

    // The activity page: its period, where it takes place and its weekly schedule.
    tsActivity = new QGroupBox(GetCaption(721), this);
    tsActivity->setObjectName(QStringLiteral("tsActivity"));
    auto* activity = new QFormLayout(tsActivity);
    // Read once, so that both dates fall back to the same day even if midnight passes in between.
    // A date edit cannot be empty, so a missing date has to show something.
    const QDate today = QDate::currentDate();
    dtStartDate = new QDateEdit(dateOf(value("Startdate")).isValid() ? dateOf(value("Startdate")) : today, tsActivity);
    dtStartDate->setObjectName(QStringLiteral("dtStartDate"));
    dtStartDate->setCalendarPopup(true);
    activity->addRow(GetCaption(42), dtStartDate);
    dtEndDate = new QDateEdit(dateOf(value("EndDate")).isValid() ? dateOf(value("EndDate")) : today, tsActivity);
    dtEndDate->setObjectName(QStringLiteral("dtEndDate"));
    dtEndDate->setCalendarPopup(true);
    activity->addRow(GetCaption(43), dtEndDate);
    cbMappedTo = new QComboBox(tsActivity);
    cbMappedTo->setObjectName(QStringLiteral("cbMappedTo"));
    // 0 stands for no place: btSheduleClick refuses to open the schedule on it unless the
    // activities follow the agenda, and collect() stores it as null.
    cbMappedTo->addItem(QString(), 0);
    for (const ResourceListEntry& r : MappableResources(data, resId)) cbMappedTo->addItem(r.name, r.id);
    cbMappedTo->setCurrentIndex(std::max(0, cbMappedTo->findData(value("MappedTo").toInt())));
    btShedule = button(tsActivity, "btShedule", QStringLiteral("..."));
    auto* mapped = new QHBoxLayout;
    mapped->addWidget(cbMappedTo, 1);
    mapped->addWidget(btShedule);
    activity->addRow(GetCaption(479), mapped);
    // The weekly schedule as stored: weekday, start, end.
    dbgShedule = new QTableWidget(0, 3, tsActivity);
    dbgShedule->setObjectName(QStringLiteral("dbgShedule"));
    dbgShedule->setHorizontalHeaderLabels({GetCaption(505), GetCaption(483), GetCaption(484)});
    dbgShedule->setEditTriggers(QAbstractItemView::NoEditTriggers);
    dbgShedule->verticalHeader()->setVisible(false);
    // Needs dbgShedule to exist, so it comes after the table is made. It reads the stored
    // schedule, not row_.
    fillSchedule();
    activity->addRow(dbgShedule);
    // The breaks page of a court or room; its editor comes later, as do the reductions, the
    // options and the time-band prices.
    tsBreaks = new QGroupBox(GetCaption(485), this);
    tsBreaks->setObjectName(QStringLiteral("tsBreaks"));
    auto* breaks = new QHBoxLayout(tsBreaks);
    btBreaks = button(tsBreaks, "btBreaks", GetCaption(485));
    breaks->addWidget(btBreaks);
    breaks->addStretch();
    // The week visit prices of the fingerprint self-service.
    tsVisitPrices = new QGroupBox(GetCaption(1602), this);
    tsVisitPrices->setObjectName(QStringLiteral("tsVisitPrices"));
    auto* visits = new QFormLayout(tsVisitPrices);
    const QString visitLabels[3] = {QStringLiteral("1 ") + GetCaption(589), QStringLiteral("2 ") + GetCaption(589), QStringLiteral(">=3")};
    const char* const visitColumns[3] = {"V1Price", "V2Price", "V3Price"};
    for (int i = 0; i < 3; ++i) {
        edVPrice[i] = new QLineEdit(moneyText(value(visitColumns[i])), tsVisitPrices);
        edVPrice[i]->setObjectName(QStringLiteral("edV%1Price").arg(i + 1));
        edVPrice[i]->setValidator(new QDoubleValidator(0, 999999, 2, edVPrice[i]));
        visits->addRow(visitLabels[i], edVPrice[i]);
    }
    auto* details = new QHBoxLayout;
    btReductions = button(this, "btReductions", GetCaption(1517));
    btOptions = button(this, "btOptions", GetCaption(1914));
    btTimePrices = button(this, "btTimePrices", GetCaption(1407));
    for (QPushButton* b : {btReductions, btOptions, btTimePrices}) details->addWidget(b);
    details->addStretch();

    bbSave = button(this, "bbSave", GetCaption(29));
    bbSave->setDefault(true);
    bbClose = button(this, "bbClose", GetCaption(92));
    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(bbSave);
    buttons->addWidget(bbClose);
    // The layouts above were made without a parent; adding them to this one, which belongs to the
    // dialog, gives them their owner. The widgets already belong to the dialog or to one of its
    // group boxes.
    auto* top = new QVBoxLayout(this);
    auto* columns = new QHBoxLayout;
    columns->addLayout(fields, 1);
    columns->addLayout(rules, 1);
    columns->addLayout(people, 1);
    top->addLayout(columns);
    top->addWidget(tsActivity);
    top->addWidget(tsBreaks);
    top->addWidget(tsVisitPrices);
    top->addLayout(details);
    top->addLayout(buttons);

    // clicked is sent for the user's own clicks only, not for setChecked() in the loading code, so
    // the constructor calls the slot itself at the end.
    connect(dbcbisActivity, &QCheckBox::clicked, this, &TfrmEdResour::dbcbisActivityClick);
    connect(dbcbTanning, &QCheckBox::clicked, this, &TfrmEdResour::dbcbisActivityClick);
    // Row 0 is the blank row here and in the other boxes cleared to 0. collect() then gives null
    // for the tills, the reader and the racket group, and 0 for the turnstile.
    connect(btClearPOS1, &QPushButton::clicked, this, [this] { cbPOS1->setCurrentIndex(0); });
    connect(btClearPOS2, &QPushButton::clicked, this, [this] { cbPOS2->setCurrentIndex(0); });
    connect(btClearSB, &QPushButton::clicked, this, [this] { cbSB->setCurrentIndex(-1); });
    connect(btClearTurngate, &QPushButton::clicked, this, [this] { cbTurngate->setCurrentIndex(0); });
    connect(btClearKelvo, &QPushButton::clicked, this, [this] { cbKelvo->setCurrentIndex(0); });
    connect(btClearRacketGroup, &QPushButton::clicked, this, [this] { cbRacketGroup->setCurrentIndex(0); });
    connect(btShedule, &QPushButton::clicked, this, &TfrmEdResour::btSheduleClick);
    // The details and time-band dialogs save on their own, and nothing they change is shown in
    // this form, so their results are not used. Their changes are not part of collect() either:
    // leaving this form does not ask about them, and for an existing resource they stay stored.
    connect(btBreaks, &QPushButton::clicked, this, [this] { ShowResourceDetails(this, data_, resId_, ResourceDetailsPage::Breaks); });
    connect(btReductions, &QPushButton::clicked, this,
            [this] { ShowResourceDetails(this, data_, resId_, ResourceDetailsPage::Reductions); });
    connect(btOptions, &QPushButton::clicked, this, [this] { ShowResourceDetails(this, data_, resId_, ResourceDetailsPage::Options); });
    connect(btTimePrices, &QPushButton::clicked, this, [this] { ShowTimeBandPrices(this, data_, resId_); });
    connect(bbSave, &QPushButton::clicked, this, &TfrmEdResour::bbSaveClick);
    connect(bbClose, &QPushButton::clicked, this, &TfrmEdResour::bbCloseClick);
    ApplyLanguageCharset(this);
    // Sets the first visibility of the activity and breaks pages and of the time fields from the
    // loaded check box.
    dbcbisActivityClick();
    // Has to stay last: every field is filled by now, so defaults such as the program's VAT or
    // today's date belong to the opening state and do not count as a change when the user leaves.
    atOpen_ = collect();  // what leaving without a save compares with
}

// Switches between the activity page and the breaks page with the opening times. Hidden fields
// keep their contents and collect() still reads them, so ticking the box and unticking it again
// loses nothing.
void TfrmEdResour::dbcbisActivityClick() {
    const bool activity = dbcbisActivity->isChecked();
    tsActivity->setVisible(activity);
    tsBreaks->setVisible(!activity);
    for (QWidget* w : std::initializer_list<QWidget*>{lbStartTime, edStartTime, lbEndTime, edEndTime}) w->setVisible(!activity);
}

// The schedule needs a place to be laid on, so without one the user is sent to the look-up. Where
// the booking group makes activities follow the agenda, the dialog opens anyway and may get 0 as
// the place.
void TfrmEdResour::btSheduleClick() {
    if (!agendaActivities_ && cbMappedTo->currentData().toInt() == 0) {
        ShowErrorMessage(kMsgMappedResourceMissing);
        cbMappedTo->setFocus();
        return;
    }
    // The schedule is laid on the place chosen here, saved or not.
    if (ShowResourceSchedule(this, data_, resId_, cbMappedTo->currentData().toInt())) fillSchedule();
}

// Rebuilds the whole table from the stored rows, at opening and again when the schedule dialog
// returns true. Clearing the rows first prevents duplicates; the table owns its items and deletes
// the old ones itself.
void TfrmEdResour::fillSchedule() {
    dbgShedule->setRowCount(0);
    for (const ScheduleRow& r : ScheduleRowsOf(data_, resId_)) {
        const int at = dbgShedule->rowCount();
        dbgShedule->insertRow(at);
        dbgShedule->setItem(at, 0, new QTableWidgetItem(ScheduleWeekdayText(r.occurrence.weekday)));
        dbgShedule->setItem(at, 1, new QTableWidgetItem(r.occurrence.start.toString(QStringLiteral("HH:mm"))));
        dbgShedule->setItem(at, 2, new QTableWidgetItem(r.occurrence.end.toString(QStringLiteral("HH:mm"))));
    }
}

// Reads the form into a map keyed by column name. It serves both the save and the test for
// changes, so an untouched field must give the same value on every call, and a field left out here
// is neither saved nor noticed as changed. Empty input becomes a null of the column's type, never
// 0.
QVariantMap TfrmEdResour::collect() const {
    QVariantMap v;
    // Trimmed, so a name of spaces only counts as empty in bbSaveClick, and a space added at the
    // end is no change.
    v.insert(QStringLiteral("Name"), edName->text().trimmed());
    v.insert(QStringLiteral("BookKeepNo"), dblcbBookKeepNo->currentData().isNull() ? QVariant(QMetaType(QMetaType::Int))
                                                                                    : dblcbBookKeepNo->currentData());
    v.insert(QStringLiteral("MaxQty"), seMaxQty->value());
    v.insert(QStringLiteral("CancelPeriod"), hoursOf(seCancelPeriod));
    // Text that does not parse as a time gives the same null as an empty field, so bbSaveClick
    // stops both with the same message.
    const auto time = [](const QLineEdit* e) {
        const QTime t = ParseTypedTime(e->text());
        return t.isValid() ? QVariant(t) : QVariant(QMetaType(QMetaType::QTime));
    };
    v.insert(QStringLiteral("StartTime"), time(edStartTime));
    v.insert(QStringLiteral("EndTime"), time(edEndTime));
    v.insert(QStringLiteral("Active"), dbcbActive->isChecked());
    v.insert(QStringLiteral("IsActivity"), dbcbisActivity->isChecked());
    v.insert(QStringLiteral("Visible"), dbcbVisible->isChecked());
    for (int i = 0; i < 4; ++i) {
        const QString price = edPrice[i]->text().trimmed();
        // An empty price is stored as null and a typed 0 as a price of 0; the percentages follow
        // the same rule.
        v.insert(QString::fromLatin1(kPriceColumns[i]),
                 price.isEmpty() ? QVariant(QMetaType(QMetaType::Double)) : QVariant(QLocale().toDouble(price)));
        const QString vat = edVat[i]->text().trimmed();
        v.insert(QString::fromLatin1(kVatColumns[i]), vat.isEmpty() ? QVariant(QMetaType(QMetaType::Double)) : QVariant(QLocale().toDouble(vat)));
    }
    const auto money = [](const QLineEdit* e) {
        const QString t = e->text().trimmed();
        return t.isEmpty() ? QVariant(QMetaType(QMetaType::Double)) : QVariant(QLocale().toDouble(t));
    };
    // Turns the blank row, or no selection at all, into a null int; otherwise the id of the chosen
    // entry is passed on.
    const auto key = [](const QComboBox* box) {
        return box->currentData().isNull() ? QVariant(QMetaType(QMetaType::Int)) : box->currentData();
    };
    v.insert(QStringLiteral("ComeAfter"), hoursOf(seComeAfter));
    v.insert(QStringLiteral("ResComplete"), dbcbResComplete->isChecked());
    v.insert(QStringLiteral("POS1"), key(cbPOS1));
    v.insert(QStringLiteral("POS2"), key(cbPOS2));
    v.insert(QStringLiteral("Tanning"), dbcbTanning->isChecked());
    // No sun bench is stored as -1, not as null. A row that held null therefore gets -1 at its
    // next save.
    v.insert(QStringLiteral("SB"), cbSB->currentIndex() < 0 ? -1 : cbSB->currentData().toInt());
    v.insert(QStringLiteral("MinCardTariff"), cbMinCardTariff->currentIndex());
    v.insert(QStringLiteral("MinutePrice"), money(edMinutePrice));
    v.insert(QStringLiteral("BonusTime"), hoursOf(seBonusTime));
    v.insert(QStringLiteral("ResNext"), dbcbResNext->isChecked());
    v.insert(QStringLiteral("OneVisit"), dbcbOneVisit->isChecked());
    v.insert(QStringLiteral("Turngate"), cbTurngate->currentData().toInt());
    v.insert(QStringLiteral("ChildCare"), dbcbChildCare->isChecked());
    v.insert(QStringLiteral("AgeMin"), hoursOf(seAgeMin));
    v.insert(QStringLiteral("AgeMax"), hoursOf(seAgeMax));
    v.insert(QStringLiteral("PriorRes"), dbcbPriorRes->isChecked());
    v.insert(QStringLiteral("ClubcardRes"), dbcbClubcardRes->isChecked());
    v.insert(QStringLiteral("NotRefundWithCC"), dbcbNotRefundWithCC->isChecked());
    v.insert(QStringLiteral("NotRefundVIP"), dbcbNotRefundVIP->isChecked());
    v.insert(QStringLiteral("KelvoID"), key(cbKelvo));
    v.insert(QStringLiteral("ConfirmMethod"), cbConfirmMethod->currentIndex());
    v.insert(QStringLiteral("OrderNo"), hoursOf(seOrderNo));
    v.insert(QStringLiteral("BlockTickets"), dbcbBlockTickets->isChecked());
    v.insert(QStringLiteral("Gender"), cbGender->currentIndex());
    v.insert(QStringLiteral("V1Price"), money(edVPrice[0]));
    v.insert(QStringLiteral("V2Price"), money(edVPrice[1]));
    v.insert(QStringLiteral("V3Price"), money(edVPrice[2]));
    // isVisibleTo tells whether the box would show once the dialog does. isVisible would be false
    // during the constructor's call, so the opening state would lack these three columns and every
    // racket resource would look changed. For other groups the columns stay out of the map.
    if (cbPanel->isVisibleTo(this)) {
        v.insert(QStringLiteral("RacketGroup"), cbRacketGroup->currentData().toInt() == 0 ? QVariant(QMetaType(QMetaType::Int))
                                                                                          : cbRacketGroup->currentData());
        v.insert(QStringLiteral("Number"), seNumber->value());
        v.insert(QStringLiteral("Panel"), cbPanel->currentIndex());
    }
    // Both dates are always in the map, also for a resource that is no activity; the fields then
    // hold the stored dates or the day the dialog was opened.
    v.insert(QStringLiteral("Startdate"), dtStartDate->date());
    v.insert(QStringLiteral("EndDate"), dtEndDate->date());
    v.insert(QStringLiteral("MappedTo"), cbMappedTo->currentData().toInt() == 0 ? QVariant(QMetaType(QMetaType::Int)) : cbMappedTo->currentData());
    return v;
}

// Maps the field named by a failed check to its widget. None gives no widget, and a field hidden
// for this kind of resource, such as the panel outside a racket group, is passed over, so the
// focus stays where it was.
void TfrmEdResour::focusOn(ResourceField field) {
    QWidget* w = nullptr;
    switch (field) {
    case ResourceField::Name: w = edName; break;
    case ResourceField::StartTime: w = edStartTime; break;
    case ResourceField::EndTime: w = edEndTime; break;
    case ResourceField::StartDate: w = dtStartDate; break;
    case ResourceField::EndDate: w = dtEndDate; break;
    case ResourceField::Capacity: w = seMaxQty; break;
    case ResourceField::MappedTo: w = cbMappedTo; break;
    case ResourceField::Panel: w = cbPanel; break;
    case ResourceField::None: break;
    }
    if (w && w->isVisibleTo(this)) w->setFocus();
}

// The checks run from name to times to the book-keeping question, and the first that fails ends
// the save with the dialog still open and the input kept. The map is taken once at the start, so
// the values checked are the values stored.
void TfrmEdResour::bbSaveClick() {
    const QVariantMap v = collect();
    // The name and the times come before the question about the book-keeping number.
    if (v.value(QStringLiteral("Name")).toString().isEmpty()) {
        ShowErrorMessage(kMsgResourceNameEmpty);
        focusOn(ResourceField::Name);
        return;
    }
    // An activity has its time fields hidden, so asking for them would block the save on something
    // the user cannot see.
    if (!dbcbisActivity->isChecked()) {
        // The start is looked at before the end, and only the first missing time is reported: with
        // both empty, the user gets one message and the focus on the start.
        for (const auto& [column, f] : {std::pair{"StartTime", ResourceField::StartTime}, std::pair{"EndTime", ResourceField::EndTime}})
            if (v.value(QString::fromLatin1(column)).isNull()) {
                ShowErrorMessage(kMsgResourceTimesEmpty);
                focusOn(f);
                return;
            }
    }
    // An empty number is allowed, but only after the user confirms it; any other answer returns to
    // the box without saving.
    if (dblcbBookKeepNo->currentText().trimmed().isEmpty() && ConfirmMessage(kMsgBookKeepingEmpty) != kYes) {
        dblcbBookKeepNo->setFocus();
        return;
    }
    // The save can still refuse the values and then returns the message and the field to go to.
    // isNew_ stays true in that case, so a new resource is still removed if the user gives up
    // afterwards.
    const ResourceSaveResult r = SaveEditedResource(data_, resId_, base_, v);
    if (!r.saved()) {
        ShowErrorMessage(r.message);
        focusOn(r.focus);
        return;
    }
    // From here the row is a finished resource; with the flag cleared, a later reject() cannot
    // delete it.
    isNew_ = false;
    accept();
}

// Goes through the override below, so the button follows the same path as Escape: the question
// about changes and the removal of an unfinished resource.
void TfrmEdResour::bbCloseClick() { reject(); }

void TfrmEdResour::reject() {
    // A new resource was stored before the editor opened: leaving without a save (the close
    // button, Escape, the window's close) takes it away with all that was hung on it meanwhile.
    if (!MayDropChanges(collect() != atOpen_)) return;
    // Reached only once the user may leave. If MayDropChanges returns false, the dialog stays open
    // and the new row is kept. Clearing the flag afterwards keeps a second call from deleting
    // again.
    if (isNew_) DeleteUnfinishedResource(data_, resId_);
    isNew_ = false;
    // The base class does the actual closing; calling reject() without the qualifier would run
    // this method again.
    QDialog::reject();
}

}  // namespace vd
