/*
 * A dialog of three tabs that edits the workstation's coin reader settings and shows the coin and
 * note counters of a point of sale. The constructor fills the first two tabs from
 * CoinReaderFromWorkstation, and bbsaveClick gathers them again for SaveCoinReaderSettings. The
 * counters tab is independent of saving: showCounters reads the counts for the chosen point of
 * sale, and btResetClick resets them at once, so closing the dialog without saving doesn't undo a
 * reset.
 */
#include "desk/ui/coin_reader_form.h"

#include "core/settings/workstation_settings.h"
#include "core/texts/captions.h"
#include "core/texts/messages.h"
#include "core/ui/error_boundary.h"
#include "core/ui/message_boxes.h"
#include "desk/coin_counts.h"
#include "desk/coin_reader_settings.h"
#include "desk/desk_log.h"
#include "desk/light_config.h"

#include <QCheckBox>
#include <QComboBox>
#include <QFormLayout>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTabWidget>
#include <QVBoxLayout>

namespace vd {

namespace {
constexpr int kCaptionCoinreader = 999;
constexpr int kCaptionCoinreaderPage = 996;
constexpr int kCaptionRulesPage = 1000;
constexpr int kCaptionFinancialPage = 866;
constexpr int kCaptionCoins = 348;
constexpr int kCaptionNotes = 349;
constexpr int kCaptionPeriod = 6750;
constexpr int kCaptionHours = 430;
constexpr int kCaptionDays = 102;
constexpr int kCaptionNotOccupied = 998;
constexpr int kCaptionPointOfSale = 345;
constexpr int kCaptionReset = 1001;
constexpr int kCaptionSave = 29;
constexpr int kCaptionClose = 92;
// Message numbers, used with ConfirmMessage and planErrorMessage, unlike the caption numbers
// above.
constexpr int kMessageResetCounters = 191;
constexpr int kMessageNotWholeNumber = 4000;

// Amounts in cents: 5 is 0.05 and 200 is 2.00, while the notes run from 5.00 to 200.00. The array
// order is the row order on the counters tab, where the loops count to six, so a new piece needs
// those bounds and the rows below changed too.
constexpr int kCoinCents[] = {5, 10, 20, 50, 100, 200};
constexpr int kNoteCents[] = {500, 1000, 2000, 5000, 10000, 20000};

QLineEdit* edit(QWidget* parent, const QString& name, const QString& text = QString()) {
    auto* e = new QLineEdit(text, parent);
    e->setObjectName(name);
    return e;
}

// One name from the amount serves as both the object name and the label of a counter.
QString pieceName(int cents) { return CoinCounterColumn(cents); }
}  // namespace

// data is kept by reference and must outlive the dialog.
TfrmCoinreader::TfrmCoinreader(TData& data, QWidget* parent) : QDialog(parent), data_(data) {
    setObjectName(QStringLiteral("frmCoinreader"));
    setWindowTitle(GetCaption(kCaptionCoinreader));
    const CoinReaderInput in = CoinReaderFromWorkstation();
    pages = new QTabWidget(this);
    pages->setObjectName(QStringLiteral("pcCoinreader"));

    // The acceptor's channels.
    auto* tsCoinreader = new QWidget(pages);
    tsCoinreader->setObjectName(QStringLiteral("tsCoinreader"));
    auto* channels = new QGridLayout(tsCoinreader);
    auto* lbCoins = new QLabel(GetCaption(kCaptionCoins), tsCoinreader);
    lbCoins->setObjectName(QStringLiteral("lbCoins"));
    auto* lbBancnotes = new QLabel(GetCaption(kCaptionNotes), tsCoinreader);
    lbBancnotes->setObjectName(QStringLiteral("lbBancnotes"));
    channels->addWidget(lbCoins, 0, 0);
    channels->addWidget(lbBancnotes, 0, 1);
    for (int n = 0; n < 6; ++n) {
        auto* box = new QComboBox(tsCoinreader);
        // The first box is CB1 and the others are cb2 to cb6. Object names are case-sensitive, so
        // a lookup has to follow this.
        box->setObjectName(n == 0 ? QStringLiteral("CB1") : QStringLiteral("cb%1").arg(n + 1));
        for (int i = 0; i < kCoinChoices; ++i) box->addItem(CoinChoiceText(i));
        // The item's index is the setting's value, so the items must stay in the order of
        // CoinChoiceText. A value outside 0 to kCoinChoices - 1, such as -1, selects entry 0, and
        // a later save then passes on 0.
        box->setCurrentIndex(in.coins[size_t(n)] >= 0 && in.coins[size_t(n)] < kCoinChoices ? in.coins[size_t(n)] : 0);
        coinBoxes[n] = box;
        channels->addWidget(box, n + 1, 0);
    }
    for (int n = 0; n < 4; ++n) {
        auto* box = new QComboBox(tsCoinreader);
        box->setObjectName(QStringLiteral("cbb%1").arg(n + 1));
        for (int i = 0; i < kNoteChoices; ++i) box->addItem(NoteChoiceText(i));
        // The same fallback as for the coins, but against the number of note choices.
        box->setCurrentIndex(in.notes[size_t(n)] >= 0 && in.notes[size_t(n)] < kNoteChoices ? in.notes[size_t(n)] : 0);
        noteBoxes[n] = box;
        channels->addWidget(box, n + 1, 1);
    }
    // Number fields are filled with the settings' text as it is; nothing is parsed until saving.
    nePeriod = edit(tsCoinreader, QStringLiteral("nePeriod"), in.Coinreaderperiod);
    // Row 7, because the headings take row 0 and the six coin boxes rows 1 to 6.
    channels->addWidget(new QLabel(GetCaption(kCaptionPeriod), tsCoinreader), 7, 0);
    channels->addWidget(nePeriod, 7, 1);
    channels->setRowStretch(8, 1);
    pages->addTab(tsCoinreader, GetCaption(kCaptionCoinreaderPage));

    // The tanning-frequency rules.
    auto* tsgenRules = new QWidget(pages);
    tsgenRules->setObjectName(QStringLiteral("tsgenRules"));
    auto* rules = new QGridLayout(tsgenRules);
    nepause1st2nd = edit(tsgenRules, QStringLiteral("nepause1st2nd"), in.PauseBetween1and2);
    nenextVis = edit(tsgenRules, QStringLiteral("nenextVis"), in.NextVisitAfter);
    neRestart = edit(tsgenRules, QStringLiteral("neRestart"), in.RestartnewSessionAfter);
    ne1stsess = edit(tsgenRules, QStringLiteral("ne1stsess"), in.Percent1stSession);
    // A unit of 0 means no unit label. The captions come from CoinReaderFieldCaption, which the
    // save error also uses, so the message names a field as the user sees it.
    const struct { QLineEdit* e; CoinReaderField f; int unit; } ruleRows[] = {
        {nepause1st2nd, CoinReaderField::PauseBetween1and2, kCaptionHours},
        {nenextVis, CoinReaderField::NextVisitAfter, kCaptionHours},
        {neRestart, CoinReaderField::RestartnewSessionAfter, kCaptionDays},
        {ne1stsess, CoinReaderField::Percent1stSession, 0},
    };
    int row = 0;
    for (const auto& r : ruleRows) {
        rules->addWidget(new QLabel(GetCaption(CoinReaderFieldCaption(r.f)), tsgenRules), row, 0);
        rules->addWidget(r.e, row, 1);
        if (r.unit) rules->addWidget(new QLabel(GetCaption(r.unit), tsgenRules), row, 2);
        ++row;
    }
    CHBNotOccupSB = new QCheckBox(GetCaption(kCaptionNotOccupied), tsgenRules);
    CHBNotOccupSB->setObjectName(QStringLiteral("CHBNotOccupSB"));
    CHBNotOccupSB->setChecked(in.NotOccupSB);
    // Four rules leave row at 4, so the check box goes to row 4 and the increment makes row 5 the
    // stretching one.
    rules->addWidget(CHBNotOccupSB, row++, 0, 1, 3);
    rules->setRowStretch(row, 1);
    pages->addTab(tsgenRules, GetCaption(kCaptionRulesPage));

    // The counters of a point of sale.
    auto* tsFinancial = new QWidget(pages);
    tsFinancial->setObjectName(QStringLiteral("tsFinancial"));
    auto* money = new QGridLayout(tsFinancial);
    DBLCBPos = new QComboBox(tsFinancial);
    DBLCBPos->setObjectName(QStringLiteral("DBLCBPos"));
    // If the read fails the list stays empty and the dialog still opens, so the settings can be
    // edited without the counters.
    guarded([&] {
        for (const NamedNumber& p : PointsOfSaleForLights(data_)) DBLCBPos->addItem(p.name, p.number);
    }, kMsgReadFailed, lcDesk());
    // findData gives -1 when the workstation's point of sale isn't in the list; nothing is then
    // selected, which showCounters and btResetClick both check for.
    DBLCBPos->setCurrentIndex(DBLCBPos->findData(ws().Pos));
    money->addWidget(new QLabel(GetCaption(kCaptionPointOfSale), tsFinancial), 0, 0);
    money->addWidget(DBLCBPos, 0, 1, 1, 3);
    money->addWidget(new QLabel(GetCaption(kCaptionCoins), tsFinancial), 1, 0, 1, 2);
    money->addWidget(new QLabel(GetCaption(kCaptionNotes), tsFinancial), 1, 2, 1, 2);
    // Adds a label and a read-only field side by side and files the field under its amount, the
    // key showCounters later uses. The third note, 2000, lands in row 4 with its label in column 2
    // and its field in column 3.
    const auto counter = [&](int cents, int r, int column) {
        QLineEdit* e = edit(tsFinancial, pieceName(cents));
        e->setReadOnly(true);
        counters.insert(cents, e);
        money->addWidget(new QLabel(pieceName(cents), tsFinancial), r, column);
        money->addWidget(e, r, column + 1);
    };
    for (int i = 0; i < 6; ++i) counter(kCoinCents[i], i + 2, 0);
    for (int i = 0; i < 6; ++i) counter(kNoteCents[i], i + 2, 2);
    Total = edit(tsFinancial, QStringLiteral("Total"));
    Total->setReadOnly(true);
    money->addWidget(new QLabel(QStringLiteral("Total"), tsFinancial), 8, 0);
    money->addWidget(Total, 8, 1);
    btReset = new QPushButton(GetCaption(kCaptionReset), tsFinancial);
    btReset->setObjectName(QStringLiteral("btReset"));
    money->addWidget(btReset, 8, 3);
    money->setRowStretch(9, 1);
    pages->addTab(tsFinancial, GetCaption(kCaptionFinancialPage));

    bbSave = new QPushButton(GetCaption(kCaptionSave), this);
    bbSave->setObjectName(QStringLiteral("bbSave"));
    bbClose = new QPushButton(GetCaption(kCaptionClose), this);
    bbClose->setObjectName(QStringLiteral("bbClose"));
    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(bbSave);
    buttons->addWidget(bbClose);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(pages, 1);
    layout->addLayout(buttons);

    // Called once by hand, since the selection was made before the signal was connected.
    // Connecting later also avoids a database read while the list is being filled.
    showCounters();
    connect(DBLCBPos, &QComboBox::currentIndexChanged, this, [this] { showCounters(); });
    connect(btReset, &QPushButton::clicked, this, [this] { btResetClick(); });
    connect(bbSave, &QPushButton::clicked, this, [this] { bbsaveClick(); });
    // Rejecting drops unsaved edits on the first two tabs.
    connect(bbClose, &QPushButton::clicked, this, &QDialog::reject);
}

// Without a selection the read is skipped and c keeps its initial value. Fields go blank when no
// counts are stored, which sets that case apart from a stored count of 0.
void TfrmCoinreader::showCounters() {
    CoinCounts c;
    if (DBLCBPos->currentIndex() >= 0)
        guarded([&] { c = ReadCoinCounts(data_, DBLCBPos->currentData().toInt()); }, kMsgReadFailed, lcDesk());
    for (auto it = counters.begin(); it != counters.end(); ++it)
        it.value()->setText(c.stored ? QString::number(c.pieces(it.key())) : QString());
    Total->setText(c.stored ? c.total.toString() : QString());
}

void TfrmCoinreader::btResetClick() {
    if (DBLCBPos->currentIndex() < 0) return;
    // Taken once, so the counts checked and the counts reset belong to the same point of sale.
    const int pos = DBLCBPos->currentData().toInt();
    CoinCounts c;
    // A failed read stops here, before the stored check, so it isn't mistaken for having no
    // counts.
    if (!guarded([&] { c = ReadCoinCounts(data_, pos); }, kMsgReadFailed, lcDesk())) return;
    if (!c.stored) return;  // nothing to reset, nothing asked
    if (ConfirmMessage(kMessageResetCounters) != mrYes) return;
    guarded([&] { ResetCoinCounts(data_, pos); }, kMsgSaveFailed, lcDesk());
    // Runs even if the reset failed, so the fields are read again instead of being assumed empty.
    showCounters();
}

// Collects the fields of the first two tabs, the reverse of the constructor; a new setting has to
// be added in both places.
void TfrmCoinreader::bbsaveClick() {
    CoinReaderInput in;
    // The index goes back as the value, matching the way the boxes were filled.
    for (int n = 0; n < 6; ++n) in.coins[size_t(n)] = coinBoxes[n]->currentIndex();
    for (int n = 0; n < 4; ++n) in.notes[size_t(n)] = noteBoxes[n]->currentIndex();
    in.Coinreaderperiod = nePeriod->text();
    in.PauseBetween1and2 = nepause1st2nd->text();
    in.NextVisitAfter = nenextVis->text();
    in.RestartnewSessionAfter = neRestart->text();
    in.Percent1stSession = ne1stsess->text();
    in.NotOccupSB = CHBNotOccupSB->isChecked();
    // Filled in by SaveCoinReaderSettings when it refuses the input, to tell which field was at
    // fault.
    CoinReaderField bad = CoinReaderField::None;
    if (!SaveCoinReaderSettings(in, &bad)) {
        MessageBoxPlan plan = planErrorMessage(kMessageNotWholeNumber);
        // Puts the field's caption into the placeholder of the message text.
        plan.text = plan.text.arg(GetCaption(CoinReaderFieldCaption(bad)));
        ShowMessagePlan(plan);
        pages->setCurrentIndex(1);
        return;
    }
    // Reached only after a successful save; a refused input keeps the dialog open with what was
    // typed.
    accept();
}

}  // namespace vd
