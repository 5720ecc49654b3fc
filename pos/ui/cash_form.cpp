/*
 * Runs the cash count that opens or closes a cash session: the user enters numbers of coins and
 * notes, or a total by hand, and the total is saved. The functions at the end look up the current
 * session first and show the dialog only when there is something to open or close. Inside the
 * dialog, `active_` ties keypad, arrow keys and focus together: it is the edit the next key goes
 * to. Each change of a count runs into CountCash, which rewrites the total; save() passes the
 * total's text to SaveCashCount, and the result decides whether the dialog closes and with which
 * answer.
 */
#include "pos/ui/cash_form.h"

#include "pos/pos_hooks.h"
#include "core/db/data_module.h"

#include "core/db/error_log.h"
#include "core/db/sql.h"
#include "core/frame/frame_commands.h"
#include "core/settings/workstation_settings.h"
#include "core/texts/captions.h"
#include "core/ui/error_boundary.h"
#include "core/ui/form_fonts.h"
#include "core/ui/main_window.h"
#include "core/ui/message_boxes.h"
#include "core/users/current_user.h"
#include "pos/pole_drawer.h"
#include "pos/pos_log.h"
#include "pos/ui/z_report_print.h"

#include <QDateEdit>
#include <QDateTime>
#include <QEvent>
#include <QFont>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QIntValidator>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRegularExpressionValidator>
#include <QToolButton>
#include <QVBoxLayout>

namespace vd {

namespace {

constexpr int kMsgOpenCash = 37;
constexpr int kMsgCloseCash = 44;
constexpr int kMsgPrintZ = 56;
constexpr int kMsgCountDiffers = 234;
constexpr int kMsgOpenedElsewhere = 4870;
constexpr int kMsgClosedElsewhere = 4871;
constexpr int kCapNoTotal = 358;

// The position in these arrays is the position in `denominations_`: edit, label and denomination
// of index i belong together, so an entry cannot be moved in one place alone.
const char* const kCoinNames[8] = {"nec1", "nec2", "nec5", "nec10", "nec20", "nec50", "nec100", "nec200"};
const char* const kNoteNames[7] = {"neb5", "neb10", "neb20", "neb50", "neb100", "neb200", "neb500"};

// A count edit shows where the keypad types: red while it has the focus; the total edit is
// navy while it has not.
void paintEdit(QLineEdit* e, bool total, bool focused) {
    if (total)
        e->setStyleSheet(focused ? QStringLiteral("QLineEdit { background: white; color: black; }")
                                 : QStringLiteral("QLineEdit { background: navy; color: white; }"));
    else
        e->setStyleSheet(focused ? QStringLiteral("QLineEdit { background: red; color: white; }")
                                 : QStringLiteral("QLineEdit { background: white; color: black; }"));
}

QToolButton* keyButton(QWidget* parent, const QString& name, const QString& text) {
    auto* b = new QToolButton(parent);
    b->setObjectName(name);
    b->setText(text);
    // The keypad types into the active edit, which keeps the focus.
    b->setFocusPolicy(Qt::NoFocus);
    b->setMinimumSize(48, 40);
    b->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Expanding);
    return b;
}

}  // namespace

// The widgets are made before the currency is read, for all 8 coins and 7 notes, and those the
// currency lacks are hidden afterwards. Status 1 is a closing; any other value titles the form as
// an opening.
TfrmCash::TfrmCash(TData& data, int status, const QString& userName, int userNo, const std::optional<CashSession>& session,
                   CashFormHooks hooks, QWidget* parent)
    : QDialog(parent), data_(data), status_(status), userNo_(userNo), session_(session), hooks_(std::move(hooks)) {
    setObjectName(QStringLiteral("frmCash"));
    setWindowTitle(GetMessageText(status_ == 1 ? kMsgCloseCash : kMsgOpenCash) + QStringLiteral(":") + userName);
    const QChar sep = decimalSeparator();

    auto* root = new QVBoxLayout(this);
    auto* body = new QHBoxLayout;
    root->addLayout(body);

    auto* count = new QVBoxLayout;
    body->addLayout(count, 3);
    auto* coins = new QGroupBox(GetCaption(348), this);
    coins->setObjectName(QStringLiteral("gbCoins"));
    auto* notes = new QGroupBox(GetCaption(349), this);
    notes->setObjectName(QStringLiteral("gbNotes"));
    auto* coinGrid = new QGridLayout(coins);
    auto* noteGrid = new QGridLayout(notes);
    auto* counts = new QHBoxLayout;
    counts->addWidget(coins);
    counts->addWidget(notes);
    count->addLayout(counts);
    const auto makeEdit = [this](const char* name) {
        auto* e = new QLineEdit(this);
        e->setObjectName(QString::fromLatin1(name));
        // Counts are whole pieces from 0 to 99999. An empty edit is allowed while typing.
        e->setValidator(new QIntValidator(0, 99999, e));
        e->setAlignment(Qt::AlignRight);
        e->setMaximumWidth(90);
        // The filter gives the edit its colours, its place as the active edit and its Enter and
        // arrow keys; an edit without it would be left out of all three.
        e->installEventFilter(this);
        paintEdit(e, false, false);
        return e;
    };
    for (int i = 0; i < 8; ++i) {
        coinEdits[size_t(i)] = makeEdit(kCoinNames[i]);
        coinLabels[size_t(i)] = new QLabel(this);
        coinLabels[size_t(i)]->setObjectName(QStringLiteral("lbc%1").arg(i + 1));
        coinLabels[size_t(i)]->setBuddy(coinEdits[size_t(i)]);
        coinGrid->addWidget(coinLabels[size_t(i)], i, 0);
        coinGrid->addWidget(coinEdits[size_t(i)], i, 1);
    }
    for (int i = 0; i < 7; ++i) {
        noteEdits[size_t(i)] = makeEdit(kNoteNames[i]);
        noteLabels[size_t(i)] = new QLabel(this);
        noteLabels[size_t(i)]->setObjectName(QStringLiteral("lbn%1").arg(i + 1));
        noteLabels[size_t(i)]->setBuddy(noteEdits[size_t(i)]);
        noteGrid->addWidget(noteLabels[size_t(i)], i, 0);
        noteGrid->addWidget(noteEdits[size_t(i)], i, 1);
    }
    // Row 8 lies below the last row of both grids and takes the spare height, so coins and notes
    // stay lined up from the top although there is one note fewer.
    coinGrid->setRowStretch(8, 1);
    noteGrid->setRowStretch(8, 1);

    auto* totalRow = new QHBoxLayout;
    auto* lbTotal = new QLabel(GetCaption(166), this);
    lbTotal->setObjectName(QStringLiteral("lbTotal"));
    neTotal = new QLineEdit(this);
    neTotal->setObjectName(QStringLiteral("neTotal"));
    neTotal->setAlignment(Qt::AlignRight);
    // Whole units with at most two decimals; either separator is read.
    neTotal->setValidator(new QRegularExpressionValidator(QRegularExpression(QStringLiteral("\\d{0,9}([.,]\\d{0,2})?")), neTotal));
    neTotal->installEventFilter(this);
    paintEdit(neTotal, true, false);
    lbTotal->setBuddy(neTotal);
    lbCurName = new QLabel(this);
    lbCurName->setObjectName(QStringLiteral("lbCurName"));
    totalRow->addWidget(lbTotal);
    totalRow->addWidget(neTotal, 1);
    totalRow->addWidget(lbCurName);
    count->addLayout(totalRow);

    // The keypad.
    auto* pad = new QGridLayout;
    body->addLayout(pad, 2);
    for (int d = 0; d <= 9; ++d) {
        digitKeys[size_t(d)] = keyButton(this, QStringLiteral("bt%1").arg(d), QString::number(d));
        connect(digitKeys[size_t(d)], &QToolButton::clicked, this, [this, d] { keypad(QChar(u'0' + d)); });
    }
    // Laid out like a numeric keypad, with 7 8 9 on top: key 1 goes to row 2 - 0 / 3 = 2, column
    // 0, and key 9 to row 2 - 8 / 3 = 0, column 2. The 0 sits below in row 3.
    for (int d = 1; d <= 9; ++d) pad->addWidget(digitKeys[size_t(d)], 2 - (d - 1) / 3, (d - 1) % 3);
    sbDecSep = keyButton(this, QStringLiteral("sbDecSep"), QString(sep));
    btCE = keyButton(this, QStringLiteral("btCE"), QStringLiteral("CE"));
    btC = keyButton(this, QStringLiteral("btC"), QStringLiteral("C"));
    // Arrows as glyphs: a tool button's drawn arrow stays a few pixels whatever the key's size.
    atbUp = keyButton(this, QStringLiteral("atbUp"), QStringLiteral("\u25B2"));
    atbDown = keyButton(this, QStringLiteral("atbDown"), QStringLiteral("\u25BC"));
    for (QToolButton* arrow : {atbUp, atbDown}) {
        QFont f = arrow->font();
        f.setPointSize(f.pointSize() + 8);
        arrow->setFont(f);
    }
    pad->addWidget(digitKeys[0], 3, 0);
    pad->addWidget(sbDecSep, 3, 1);
    pad->addWidget(btCE, 3, 2);
    pad->addWidget(atbUp, 4, 0);
    pad->addWidget(atbDown, 4, 1);
    pad->addWidget(btC, 4, 2);
    connect(sbDecSep, &QToolButton::clicked, this, [this, sep] { keypad(sep); });
    connect(btCE, &QToolButton::clicked, this, [this] {
        if (active_) active_->clear();
    });
    // Clears hidden edits and the total too, so the count starts again from nothing.
    connect(btC, &QToolButton::clicked, this, [this] {
        for (QLineEdit* e : numberEdits(false)) e->clear();
    });
    connect(atbUp, &QToolButton::clicked, this, [this] { moveFocus(-1); });
    connect(atbDown, &QToolButton::clicked, this, [this] { moveFocus(1); });

    auto* keys = new QHBoxLayout;
    fcOpen = new QPushButton(GetCaption(343), this);
    fcOpen->setObjectName(QStringLiteral("fcOpen"));
    fcsalesStat = new QPushButton(GetCaption(227), this);
    fcsalesStat->setObjectName(QStringLiteral("fcsalesStat"));
    bbCount = new QPushButton(GetCaption(357), this);
    bbCount->setObjectName(QStringLiteral("bbCount"));
    bbSave = new QPushButton(GetCaption(29), this);
    bbSave->setObjectName(QStringLiteral("bbSave"));
    bbCancel = new QPushButton(GetCaption(31), this);
    bbCancel->setObjectName(QStringLiteral("bbCancel"));
    // Enter moves through the count (below); no key takes it as the default.
    for (QPushButton* b : {fcOpen, fcsalesStat, bbCount, bbSave, bbCancel}) b->setAutoDefault(false);
    keys->addWidget(fcOpen);
    keys->addWidget(fcsalesStat);
    keys->addStretch(1);
    keys->addWidget(bbCount);
    keys->addWidget(bbSave);
    keys->addWidget(bbCancel);
    root->addLayout(keys);
    // The click handler below calls the hook without testing it. Hiding the key when there is no
    // hook is what keeps an empty function from being called.
    fcOpen->setVisible(bool(hooks_.openDrawer));
    fcsalesStat->setVisible(ws().ShowSaleStatInCR);
    connect(fcOpen, &QPushButton::clicked, this, [this] { hooks_.openDrawer(); });
    connect(fcsalesStat, &QPushButton::clicked, this, [this] {
        if (!hooks_.salesStat) {
            ShowInfoMessage(501);
            return;
        }
        // Without a session no payment is of its sales day: the statistics open empty.
        CashSession none;
        none.salesDay = -1;
        none.dateIn = QDate::currentDate();
        hooks_.salesStat(session_ ? *session_ : none);
    });
    connect(bbCount, &QPushButton::clicked, this, [this] { CountCash(); });
    connect(bbSave, &QPushButton::clicked, this, [this] { save(); });
    connect(bbCancel, &QPushButton::clicked, this, &QDialog::reject);

    DTP = new QDateEdit(this);
    DTP->setObjectName(QStringLiteral("DTP"));
    DTP->setVisible(false);
    if (session_) DTP->setDate(session_->dateIn);

    // A database error here must not stop the register from being counted: it is logged and the
    // count goes on with the euro's coins and notes.
    try {
        denominations_ = LoadCurrencyDenominations(data_);
    } catch (const DbError& e) {
        logError(e, lcPos(), QStringLiteral("the currency of the club's country was not read"));
        denominations_ = EuroDenominations();
    }
    // A denomination that is not shown keeps its edit, only hidden, so the indexes stay fixed and
    // CountCash can read all of them without asking which are in use.
    for (size_t i = 0; i < 8; ++i) {
        const Denomination& d = denominations_.coins[i];
        coinLabels[i]->setText(d.label);
        coinEdits[i]->setVisible(d.shown());
        coinLabels[i]->setVisible(d.shown());
    }
    for (size_t i = 0; i < 7; ++i) {
        const Denomination& d = denominations_.notes[i];
        noteLabels[i]->setText(d.label);
        noteEdits[i]->setVisible(d.shown());
        noteLabels[i]->setVisible(d.shown());
    }
    lbCurName->setText(denominations_.curName);
    // A live count: the total follows every counted edit.
    for (QLineEdit* e : numberEdits(false))
        if (e != neTotal) connect(e, &QLineEdit::textEdited, this, [this] { CountCash(); });

    // The tab order runs down the coins, the notes, the total, then the keys.
    QWidget* previous = nullptr;
    // Each call places one widget behind the one before it, so the list has to be in the wanted
    // order. Hidden edits may stay in the chain, as Tab passes over them.
    for (QWidget* w : std::initializer_list<QWidget*>{coinEdits[0], coinEdits[1], coinEdits[2], coinEdits[3], coinEdits[4], coinEdits[5],
                                                      coinEdits[6], coinEdits[7], noteEdits[0], noteEdits[1], noteEdits[2], noteEdits[3],
                                                      noteEdits[4], noteEdits[5], noteEdits[6], neTotal, bbCount, bbSave, bbCancel, fcOpen,
                                                      fcsalesStat}) {
        if (previous) setTabOrder(previous, w);
        previous = w;
    }
    // This has to come after the denominations are read, because the list of shown edits depends
    // on them. The first shown edit becomes active at once, so the keypad works before anything is
    // clicked.
    const std::vector<QLineEdit*> shown = numberEdits(true);
    active_ = shown.empty() ? neTotal : shown.front();
    active_->setFocus();
    ApplyLanguageCharset(this);
}

// The order is coins, notes, total, and it is the order in which Enter and the arrows move. The
// total is added whatever the currency shows, so the list is never empty and moveFocus can divide
// by its size.
std::vector<QLineEdit*> TfrmCash::numberEdits(bool shownOnly) const {
    std::vector<QLineEdit*> out;
    for (size_t i = 0; i < 8; ++i)
        if (!shownOnly || denominations_.coins[i].shown()) out.push_back(coinEdits[i]);
    for (size_t i = 0; i < 7; ++i)
        if (!shownOnly || denominations_.notes[i].shown()) out.push_back(noteEdits[i]);
    out.push_back(neTotal);
    return out;
}

// Recounts everything from the texts rather than adding a difference, so it can be called at any
// time and as often as needed. Once coins or notes give an amount above the small limit below,
// that amount replaces a total typed by hand.
void TfrmCash::CountCash() {
    std::array<QString, 8> coinTexts;
    std::array<QString, 7> noteTexts;
    for (size_t i = 0; i < 8; ++i) coinTexts[i] = coinEdits[i]->text();
    for (size_t i = 0; i < 7; ++i) noteTexts[i] = noteEdits[i]->text();
    // The `vd::` is needed: inside the class the plain name means this method, which takes no
    // arguments, and hides the free function that does the sum.
    total_ = vd::CountCash(denominations_, coinTexts, noteTexts);
    // Nothing counted leaves a total typed by hand.
    if (total_ > Money::fromRaw(10)) neTotal->setText(FormatMoney(total_));
}

void TfrmCash::keypad(QChar key) {
    if (!active_) return;
    // The key is judged against the text as it stands, before the focus or the text changes, so a
    // refused key has no effect at all. The total is flagged because its rules differ from those
    // of the counts: it takes decimals.
    if (!KeypadAcceptsKey(active_->text(), key, decimalSeparator(), active_ == neTotal)) return;
    active_->setFocus();
    // Inserting works at the cursor, replaces a selection and passes through the edit's validator,
    // so the keypad gets nothing in that typing could not.
    active_->insert(QString(key));
    // Not done for the total: a recount there could overwrite the digits being typed.
    if (active_ != neTotal) CountCash();
}

void TfrmCash::moveFocus(int step) {
    const std::vector<QLineEdit*> edits = numberEdits(true);
    auto it = std::find(edits.begin(), edits.end(), active_);
    const int n = int(edits.size());
    const int at = it == edits.end() ? 0 : int(it - edits.begin());
    // Wraps at both ends. With 16 edits, one step down from 15 gives 16 % 16 = 0. One step up from
    // 0 gives -1 % 16 = -1 in C++, and adding 16 before the second % turns that into 15 instead of
    // a negative index.
    QLineEdit* next = edits[size_t(((at + step) % n + n) % n)];
    next->setFocus();
    // The focus event sets this as well, but it does not arrive while the window is inactive;
    // setting it here keeps the arrows moving in that case.
    active_ = next;
}

// Watches the count edits and the total. Returning true swallows a key, so neither the edit nor
// the dialog acts on it a second time; everything else goes on to the base class and the edit
// behaves as usual.
bool TfrmCash::eventFilter(QObject* watched, QEvent* event) {
    auto* edit = qobject_cast<QLineEdit*>(watched);
    if (edit) {
        const bool total = edit == neTotal;
        if (event->type() == QEvent::FocusIn) {
            active_ = edit;
            paintEdit(edit, total, true);
            // Entering the total brings it up to date with the count before the user reads or
            // changes it.
            if (total) CountCash();
        } else if (event->type() == QEvent::FocusOut) {
            // Only the colour changes. `active_` stays, so the keypad still has its target after
            // the focus has gone to a button.
            paintEdit(edit, total, false);
        } else if (event->type() == QEvent::KeyPress) {
            const int key = static_cast<QKeyEvent*>(event)->key();
            if (key == Qt::Key_Return || key == Qt::Key_Enter) {
                // Enter goes on to the next count edit; on the total it saves.
                if (total) save();
                else moveFocus(1);
                return true;
            }
            if (key == Qt::Key_Up || key == Qt::Key_Down) {
                moveFocus(key == Qt::Key_Up ? -1 : 1);
                return true;
            }
        }
    }
    return QDialog::eventFilter(watched, event);
}

// Recounts first, because clearing an edit by key does not recount. A database error is reported
// and the form stays open with the entries intact, so the user can try again.
void TfrmCash::save() {
    CountCash();
    CashCountRequest request;
    request.closing = status_ == 1;
    // Without a session the sales day is sent as 0.
    request.salesDay = session_ ? session_->salesDay : 0;
    request.scope = CashSessionScope::ofWorkstation();
    request.userNumber = userNo_;
    request.checkOnClose = ws().CRCheckONClose;
    request.printZState = ws().PrintZState;
    request.now = QDateTime::currentDateTime();
    CashCountHooks hooks;
    hooks.confirmDifference = [](const QString& counted, const QString& expected) {
        MessageBoxPlan plan = planConfirmMessage(kMsgCountDiffers);
        // Both texts are filled in by one call, so a percent sign and digit within the first value
        // could not be taken for the second placeholder.
        plan.text = GetMessageText(kMsgCountDiffers).arg(counted, expected);
        return ShowMessagePlan(plan) == mrYes;
    };
    hooks.confirmPrintZ = [] { return ConfirmMessage(kMsgPrintZ) == mrYes; };
    hooks.printZ = hooks_.printZ;
    CashCountResult result = CashCountResult::NotOpen;
    try {
        // The text of the total edit is saved, not `total_`, because a total typed by hand without
        // counting pieces exists only there.
        result = SaveCashCount(data_, request, neTotal->text(), hooks);
    } catch (const DbError& e) {
        reportError(e, kMsgSaveFailed, lcPos());
        return;
    }
    // Accepting makes the calling function return true, rejecting makes it return false. NoTotal
    // and KeptOpen do neither: the form stays up with its entries for another try.
    switch (result) {
    case CashCountResult::NoTotal: {
        MessageBoxPlan plan = planInfoMessage(0);
        plan.show = true;
        plan.text = GetCaption(kCapNoTotal);
        ShowMessagePlan(plan);
        neTotal->setFocus();
        return;
    }
    case CashCountResult::KeptOpen: return;
    case CashCountResult::AlreadyOpen:
        // The session another workstation opened serves this one's sales as well.
        ShowInfoMessage(kMsgOpenedElsewhere);
        accept();
        return;
    case CashCountResult::NotOpen:
        ShowInfoMessage(kMsgClosedElsewhere);
        reject();
        return;
    case CashCountResult::Saved: accept(); return;
    }
}

// The count's drawer key kicks the workstation's drawer, and a closing prints the Z on the
// workstation's ticket printer, unless the caller gives others.
static CashFormHooks withDrawer(TData& data, QWidget* parent, CashFormHooks hooks) {
    // `hooks` is the function's own copy, so filling the gaps does not change the caller's set.
    // Since a drawer hook is now present in each case, forms opened through the functions below
    // show the drawer key.
    if (!hooks.openDrawer) hooks.openDrawer = [] { OpenCashDrawerFromCashCount(); };
    if (!hooks.printZ) hooks.printZ = workstationZPrinter(data, parent);
    if (!hooks.salesStat) {
        // The lambda holds its own copy of the registered function, not a reference into the
        // hooks. If none is registered, salesStat stays empty and the form's key shows a message
        // instead.
        if (const auto& open = data.hooks().get<PosHooks>().openSalesStatOfCashDay)
            hooks.salesStat = [open, parent](const CashSession& session) { open(parent, session); };
    }
    return hooks;
}

bool OpenCashSessionByCount(TData& data, QWidget* parent, const CashFormHooks& hooks) {
    const TUser& u = CurrentUser();
    return OpenCashSessionByCount(data, parent, int(u.Number), u.Name, hooks);
}

bool OpenCashSessionByCount(TData& data, QWidget* parent, int userNumber, const QString& userName,
                            const CashFormHooks& hooks) {
    CashSessionScope scope = CashSessionScope::ofWorkstation();
    scope.userNumber = userNumber;
    // The session found may already be closed. It is still handed to the form, which takes the
    // sales day and date from it.
    const std::optional<CashSession> current = CurrentCashSession(data, scope);
    // An open session needs no count: the answer is true and no dialog appears, so callers may ask
    // for an open session each time they need one.
    if (current && current->open) return true;
    TfrmCash form(data, 0, userName, userNumber, current, withDrawer(data, parent, hooks), parent);
    return form.exec() == QDialog::Accepted;
}

bool CloseCashSessionByCount(TData& data, QWidget* parent, const CashFormHooks& hooks) {
    const std::optional<CashSession> current = CurrentCashSession(data, CashSessionScope::ofWorkstation());
    // With nothing open there is nothing to count, and the result is false, the same as when the
    // user cancels.
    if (!current || !current->open) return false;
    const TUser& u = CurrentUser();
    TfrmCash form(data, 1, u.Name, int(u.Number), current, withDrawer(data, parent, hooks), parent);
    return form.exec() == QDialog::Accepted;
}

void CashCountFrameModule::installWindow(TfrmMain& frame, AppContext& context) {
    // A drawer kick from any screen that cannot reach its port is told in a box.
    SetCashDrawerNotice([](int message) { ShowInfoMessage(message); });
    TData& data = context.data;
    // The handler runs long after this method has returned, so it refers to the frame and the data
    // module themselves; both must exist for as long as the command can be called.
    context.commands.setHandler(QStringLiteral("closeCashSession"), [&frame, &data] {
        // save() catches the errors of saving only. The session is looked up before the dialog
        // exists, and an error there ends up here, where it is reported instead of leaving the
        // command handler.
        try {
            CloseCashSessionByCount(data, &frame);
        } catch (const DbError& e) {
            reportError(e, kMsgReadFailed, lcPos());
        }
    });
}

}  // namespace vd
