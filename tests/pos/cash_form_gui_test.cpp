// The cash count form as a cashier uses it: the keypad and Enter through the denominations, the
// total counted or typed, the messages of a missing total and of a count that differs, and the
// launcher and program close that open it.
#include "core/base/money.h"
#include "core/db/columns.h"
#include "core/db/sql.h"
#include "core/db/table_rows.h"
#include "core/settings/workstation_settings.h"
#include "core/texts/captions.h"
#include "core/ui/main_window.h"
#include "core/users/current_user.h"
#include "pos/cash_register.h"
#include "ledger/cash_sessions.h"
#include "pos/ui/cash_form.h"
#include "pos/ui/cash_register_form.h"
#include "tests/support/desk_window_fixture.h"

#include <QApplication>
#include <QFile>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTimer>
#include <QToolButton>

using namespace vd;
using namespace vd::test;

namespace {

// Drives the count form against a test database and checks both what the cashier sees and the
// session that a save leaves behind. SetUp fixes point of sale 2 and user 5, and the sessions the
// tests open themselves use the same pair, so current() can find them. Some tests build the form,
// act on its edits and buttons and then read the session back. Where a command or
// CloseCashSessionByCount opens the form, a zero timer is queued first, to fill the form in from
// inside that call. Messages go to a recorder whose callback can supply the cashier's answer.
class CashFormTest : public DeskWindowTest {
protected:
    void SetUp() override {
        DeskWindowTest::SetUp();
        ws().Pos = 2;
        logIn(5, 7);
    }
    // The tests read activeEdit() and hasFocus() right after this, so the window is made active
    // and pending events are run before it returns. In Qt a widget has no keyboard focus while its
    // window is inactive.
    static void show(TfrmCash& form) {
        form.show();
        form.activateWindow();
        QApplication::setActiveWindow(&form);
        QApplication::processEvents();
    }
    // Delivers the press synchronously and sends no release. Running the events afterwards lets
    // queued work finish before the caller looks at the active edit or the result.
    static void press(QWidget* w, int key) {
        QKeyEvent down(QEvent::KeyPress, key, Qt::NoModifier);
        QApplication::sendEvent(w, &down);
        QApplication::processEvents();
    }
    // Queries again on each call, so a check made after a save sees the stored state and not an
    // older copy. A closed session is still returned, with open false, so has_value() alone does
    // not mean that the register is open.
    std::optional<CashSession> current() { return CurrentCashSession(*data_, CashSessionScope::ofWorkstation()); }
};

}  // namespace

TEST_F(CashFormTest, TheKeypadAndEnterCountThroughTheDenominationsAndSaveOpens) {
    TfrmCash form(*data_, 0, "Eve", 5, std::nullopt);
    show(form);
    EXPECT_EQ(form.windowTitle(), GetMessageText(37) + ":Eve");
    EXPECT_EQ(form.activeEdit(), form.coinEdits[0]);
    EXPECT_TRUE(form.coinEdits[0]->hasFocus());

    // Enter goes on to the next edit: 2 cents.
    press(form.coinEdits[0], Qt::Key_Return);
    EXPECT_EQ(form.activeEdit(), form.coinEdits[1]);
    form.digitKeys[3]->click();
    form.sbDecSep->click();  // no separator in a coin edit
    EXPECT_EQ(form.coinEdits[1]->text(), "3");
    for (int i = 0; i < 5; ++i) form.atbDown->click();  // down to 1 unit
    EXPECT_EQ(form.activeEdit(), form.coinEdits[6]);
    form.digitKeys[5]->click();
    // Three coins of 2 cents and five of 1 unit make 6 + 500 = 506 cents. The total has followed
    // the keypad, as neither Count nor Save has been clicked yet.
    EXPECT_EQ(form.neTotal->text(), FormatMoney(Money::fromCents(506)));  // counted as typed

    // Up from the first coin wraps to the total.
    form.coinEdits[0]->setFocus();
    QApplication::processEvents();
    form.atbUp->click();
    EXPECT_EQ(form.activeEdit(), form.neTotal);
    press(form.neTotal, Qt::Key_Return);  // Enter on the total saves
    EXPECT_EQ(form.result(), QDialog::Accepted);
    ASSERT_TRUE(current().has_value());
    EXPECT_TRUE(current()->open);
    // The counted total becomes the opening cash of the new session.
    EXPECT_EQ(current()->cashIn, Money::fromCents(506));
}

TEST_F(CashFormTest, ATypedTotalStaysWithoutACountAndNoTotalIsRefused) {
    std::vector<MessageBoxPlan> boxes;
    recordBoxes(boxes);
    TfrmCash form(*data_, 0, "Eve", 5, std::nullopt);
    show(form);
    form.bbSave->click();
    // An assertion that stops the test, because the next line indexes the vector.
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_EQ(boxes[0].text, GetCaption(358));
    EXPECT_FALSE(current().has_value());

    form.neTotal->setFocus();
    QApplication::processEvents();
    // The expected texts are built with the separator in force, so the test holds with a comma as
    // well as a point.
    const QChar sep = decimalSeparator();
    // The keys are 1, 2, separator, separator, 3, 4, 9. The second separator and the 9, which
    // would be a third decimal, are dropped, which leaves 12.34.
    for (QToolButton* key : {form.digitKeys[1], form.digitKeys[2], form.sbDecSep, form.sbDecSep, form.digitKeys[3], form.digitKeys[4],
                             form.digitKeys[9]})
        key->click();
    EXPECT_EQ(form.neTotal->text(), QStringLiteral("12") + sep + QStringLiteral("34"));  // one separator, two decimals
    // With every denomination blank there is nothing to count, so Count must leave the typed total
    // alone and not replace it with zero.
    form.bbCount->click();
    EXPECT_EQ(form.neTotal->text(), QStringLiteral("12") + sep + QStringLiteral("34"));
    form.btCE->click();
    EXPECT_TRUE(form.neTotal->text().isEmpty());
}

TEST_F(CashFormTest, ACountryWithThreeCoinsHidesTheRestAndTheArrowsSkipThem) {
    // The form finds its denominations through Registration.CountryCode, which matches
    // Countries.ID 47. Both rows are in place before the form is built.
    execSql(d(), "INSERT INTO Countries (ID, English, Euro, Coins, Notes, CurName, CoinName) VALUES (47, 'Norway', false, '1 5 10', '50 100', 'kr', 'ore')");
    execSql(d(), "INSERT INTO Registration (ID, Name, ClubID, CountryCode) VALUES (1, 'Club', 0, 47)");
    TfrmCash form(*data_, 0, "Eve", 5, std::nullopt);
    show(form);
    EXPECT_EQ(form.coinLabels[0]->text(), "1 ore");
    EXPECT_TRUE(form.coinEdits[2]->isVisible());
    // Three coins are listed, so of the eight coin edits indexes 0 to 2 are in use and 3 to 7 are
    // hidden.
    for (size_t i = 3; i < 8; ++i) EXPECT_FALSE(form.coinEdits[i]->isVisible()) << i;
    EXPECT_FALSE(form.noteEdits[2]->isVisible());
    EXPECT_EQ(form.lbCurName->text(), "kr");
    form.coinEdits[2]->setFocus();
    QApplication::processEvents();
    // From the third coin, Down passes the five hidden coin edits and lands on the first note.
    // Enter on the second and last note likewise goes straight to the total.
    form.atbDown->click();
    EXPECT_EQ(form.activeEdit(), form.noteEdits[0]);
    press(form.noteEdits[0], Qt::Key_Return);
    EXPECT_EQ(form.activeEdit(), form.noteEdits[1]);
    press(form.noteEdits[1], Qt::Key_Return);
    EXPECT_EQ(form.activeEdit(), form.neTotal);
}

TEST_F(CashFormTest, AClosingCountThatDiffersAsksAndNoKeepsTheSessionOpen) {
    // The first setting turns on the comparison of counted with expected cash. The second keeps
    // the question about printing out of the recorded boxes, whose number is checked below.
    ws().CRCheckONClose = true;
    ws().PrintZState = false;
    const int day = OpenCashSession(*data_, 2, 5, Money::fromUnits(100), QDate::currentDate());
    std::vector<MessageBoxPlan> boxes;
    recordBoxes(boxes, [](const MessageBoxPlan&) { return mrNo; });
    // The session is read after OpenCashSession, so the closing form gets the one just opened with
    // 100.00.
    TfrmCash form(*data_, 1, "Eve", 5, current());
    show(form);
    EXPECT_EQ(form.windowTitle(), GetMessageText(44) + ":Eve");
    form.noteEdits[0]->setText("3");  // 15.00
    form.bbSave->click();
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_EQ(boxes[0].number, 234);
    EXPECT_TRUE(boxes[0].text.contains(FormatMoney(Money::fromUnits(15))));
    EXPECT_TRUE(boxes[0].text.contains(FormatMoney(Money::fromUnits(100))));
    // No leaves the form on screen with its count, so the cashier can correct it and save again.
    EXPECT_TRUE(form.isVisible());
    EXPECT_TRUE(current()->open);

    // The first entry has to go, or the new count would come to 115.00 and differ again.
    form.noteEdits[0]->clear();
    form.noteEdits[4]->setText("1");  // 100.00: as expected
    form.bbSave->click();
    // Still the one box from the first attempt: a count that matches the expected cash closes
    // without a question.
    EXPECT_EQ(boxes.size(), 1u);
    EXPECT_EQ(form.result(), QDialog::Accepted);
    EXPECT_FALSE(current()->open);
    EXPECT_EQ(current()->salesDay, day);
}

TEST_F(CashFormTest, ADifferenceAnsweredYesClosesWithTheCountedCash) {
    ws().CRCheckONClose = true;
    ws().PrintZState = false;
    const int day = OpenCashSession(*data_, 2, 5, Money::fromUnits(100), QDate::currentDate());
    AddToRegistered(*data_, day, Money::fromUnits(20));  // 120.00 expected in the drawer
    std::vector<MessageBoxPlan> boxes;
    int answer = mrNo;
    // The answer is captured by reference, so setting it to mrYes further down changes the reply
    // to the second question.
    recordBoxes(boxes, [&](const MessageBoxPlan&) { return answer; });
    TfrmCash form(*data_, 1, "Eve", 5, current());
    show(form);
    form.noteEdits[4]->setText("1");  // 100.00
    form.noteEdits[1]->setText("1");  // 10.00
    form.bbSave->click();
    ASSERT_EQ(boxes.size(), 1u);
    // The counted amount comes first in the message and the expected one second: 100 + 10 = 110
    // against 100 + 20 = 120.
    EXPECT_EQ(boxes[0].text, GetMessageText(234).arg(FormatMoney(Money::fromUnits(110)), FormatMoney(Money::fromUnits(120))));
    EXPECT_TRUE(current()->open);

    answer = mrYes;
    form.bbSave->click();
    ASSERT_EQ(boxes.size(), 2u);
    EXPECT_EQ(form.result(), QDialog::Accepted);
    const QVariantMap row = selectRows(*data_, tbl::cashreg::TABLE, "SalesDay = ?", {day}).front();
    EXPECT_EQ(valueOf(row, "Status").toInt(), 0);
    EXPECT_EQ(Money::fromVariant(valueOf(row, "CashOut")), Money::fromUnits(110));
    // 10.00 is the 110.00 counted less the 100.00 the session opened with, not the 20.00
    // registered.
    EXPECT_EQ(Money::fromVariant(valueOf(row, "Accumulated")), Money::fromUnits(10));
    // The closed day is its own Z day although printing is switched off.
    EXPECT_EQ(valueOf(row, "ZDay").toInt(), day);
}

TEST_F(CashFormTest, TheLauncherOpensASessionFirstAndTheProgramCloseOffersItsCount) {
    std::vector<int> boxes;
    recordBoxes(boxes);
    TfrmMain& main = startMainWindow(0);
    ws().Pos = 2;
    int shown = 0;
    // Must be called before the command that opens the form, since that call does not return until
    // the form is closed; the timer fires inside it. Status and save are captured by value because
    // the parameters are gone by then.
    const auto answer = [&](int status, bool save) {
        QTimer::singleShot(0, [&, status, save] {
            for (QWidget* w : QApplication::topLevelWidgets())
                if (auto* form = qobject_cast<TfrmCash*>(w); form && form->isVisible()) {
                    // Counts the forms that were really answered. Without it a form that never
                    // appeared would skip the title check unnoticed.
                    ++shown;
                    EXPECT_EQ(form->windowTitle(), GetMessageText(status == 1 ? 44 : 37) + ":" + CurrentUser().Name);
                    form->neTotal->setText("20");
                    (save ? form->bbSave : form->bbCancel)->click();
                    return;
                }
        });
    };
    CommandTable& commands = main.commands();
    answer(0, false);
    commands.run("CashRegistry1");
    EXPECT_EQ(shown, 1);
    EXPECT_FALSE(current().has_value());
    EXPECT_EQ(TfrmCashRegister::instance(), nullptr);  // cancelled: the register stays closed
    EXPECT_EQ(boxes, std::vector<int>{kMsgRegisterNoSession});
    boxes.clear();

    answer(0, true);
    commands.run("CashRegistry1");
    EXPECT_EQ(shown, 2);
    ASSERT_TRUE(current().has_value());
    EXPECT_TRUE(current()->open);
    ASSERT_NE(TfrmCashRegister::instance(), nullptr);
    TfrmCashRegister::instance()->close();
    // close() can leave the register waiting for a deferred delete, which Qt handles on return to
    // an event loop. The test runs no such loop here, so the delete is forced before the session
    // is closed.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);

    ws().PrintZState = false;
    answer(1, true);
    // Stops the test when no handler is registered under this name, as the next line calls it
    // straight away.
    ASSERT_TRUE(commands.hasHandler("closeCashSession"));
    commands.handler("closeCashSession")();
    EXPECT_EQ(shown, 3);
    EXPECT_FALSE(current()->open);
    EXPECT_TRUE(boxes.empty()) << boxes.size();
}

TEST_F(CashFormTest, ClosingPrintsTheZOfTheDaysSinceThePreviousZOnTheTicketPrinter) {
    QTemporaryDir dir;
    const QString device = dir.filePath("lp0");
    {
        // Creates an empty file to stand for the printer device. The inner scope closes it again
        // before anything is printed.
        QFile f(device);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    }
    ws().TicketPrinterDevice = device;
    ws().Preview1 = false;
    ws().PrintZState = true;
    bool printZ = false;
    std::vector<int> boxes;
    // Box 56 asks whether to print the Z and is answered from printZ, which the test switches
    // between the two closings; other boxes get OK.
    recordBoxes(boxes, [&](const MessageBoxPlan& plan) { return plan.number == 56 ? (printZ ? mrYes : mrNo) : mrOk; });
    const auto pay = [&](int salesDay, const char* amount) {
        execSql(d(), "INSERT INTO BookedPayments (\"type\", Name, AmountExclVat, AmountInclVat, AmountPaid, PaymentMethod, Salesday, "
                        "\"date\", Pos, UserID) VALUES (5, 'Court', ?, ?, ?, 1, ?, ?, 2, 5)",
                {Money::fromString(amount).toVariant(), Money::fromString(amount).toVariant(), Money::fromString(amount).toVariant(),
                 salesDay, QDate::currentDate()});
    };
    const auto closeByCount = [&] {
        QTimer::singleShot(0, [] {
            for (QWidget* w : QApplication::topLevelWidgets())
                if (auto* form = qobject_cast<TfrmCash*>(w); form && form->isVisible()) {
                    form->neTotal->setText("20");
                    form->bbSave->click();
                }
        });
        return CloseCashSessionByCount(*data_, nullptr);
    };
    const auto printed = [&] {
        QFile f(device);
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
    };

    // A Z not printed still ends the Z period of its session.
    pay(OpenCashSession(*data_, 2, 5, Money(), QDate::currentDate()), "40.00");
    ASSERT_TRUE(closeByCount());
    EXPECT_EQ(boxes, std::vector<int>{56});
    EXPECT_TRUE(printed().isEmpty());

    printZ = true;
    boxes.clear();
    pay(OpenCashSession(*data_, 2, 5, Money(), QDate::currentDate()), "12.50");
    ASSERT_TRUE(closeByCount());
    EXPECT_EQ(boxes, std::vector<int>{56});
    const QByteArray z = printed();
    EXPECT_TRUE(z.startsWith("\x1b@"));
    EXPECT_TRUE(z.contains("Z-State"));
    EXPECT_TRUE(z.contains("brutto"));
    EXPECT_TRUE(z.contains("12.50"));
    // The 40.00 belongs to the session closed earlier without printing. Its absence shows that the
    // new Z starts after that closing and not after the last Z printed.
    EXPECT_FALSE(z.contains("40.00"));
}
