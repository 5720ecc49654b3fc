#pragma once
// Rows that make a client owe: open and closed booked payments, instalments, memberships and
// booking lines, and a set of clients that owe in every way there is, with what each owes.
#include "core/base/money.h"
#include "core/db/sql.h"

#include <QDate>
#include <QTime>
#include <QSqlDatabase>
#include <utility>
#include <vector>

namespace vd::test {

struct DueRows {
    QSqlDatabase db;

    void booked(int client, int type, int status, double incl, const QVariant& paid, int invoice = 0) const {
        execSql(db, "INSERT INTO BookedPayments (PersNo, Type, PaymentStatus, AmountInclVat, AmountPaid, Invoice) VALUES (?, ?, ?, ?, ?, ?)",
                {client, type, status, incl, paid, invoice});
    }
    void instalment(int client, const QDate& due, double incl, double paid, bool booked = false, bool after = false) const {
        execSql(db, "INSERT INTO MonthlyPayments (ClientID, Type, ActDate, AmountInclVAT, AmountPaid, Booked, DateAfter) VALUES (?, 1, ?, ?, ?, ?, ?)",
                {client, due, incl, paid, booked, after});
    }
    void membership(int client, const QDate& payDate, double price, const QVariant& paid) const {
        execSql(db, "INSERT INTO MemberShips (ClientID, StartPayDate, AmountInclVat2, Amountpaid) VALUES (?, ?, ?, ?)",
                {client, payDate, price, paid});
    }
    void booking(int client, const QDate& day, const QTime& start, double price, int qty, int status, int toPay = 0, int resId = 1,
                 double borrowed = 0) const {
        execSql(db, "INSERT INTO ReservDetails (CliType, CliNum, ResID, resDate, StartTime, Price, QtyBooked, Status, TopayAfterCancel, ResType, BorrMoney) "
                    "VALUES (0, ?, ?, ?, ?, ?, ?, ?, ?, 0, ?)",
                {client, resId, day, start, price, qty, status, toPay, borrowed});
    }
    void member(int number, double amount, double minutes) const {
        execSql(db, "INSERT INTO Members (Number, Name, Lastname, Amount, Minutes) VALUES (?, 'N', ?, ?, ?)",
                {number, QStringLiteral("Member %1").arg(number), amount, minutes});
    }

    // Clients that owe in every way at noon of `today` (ConfirmResHours 0), and one member who owes
    // nothing, with what each owes: open booked payments (a membership's left out, a closed one, a
    // company's invoiced one), instalments due, not due, booked and deferred, memberships with and
    // without their payment row and paid beyond their price, bookings past, cancelled to pay,
    // booked on an inscription and of a resource gone, club-card money and credit debts, less what
    // coming bookings borrowed, and halves of a cent.
    std::vector<std::pair<int, Money>> clientsOwingEveryWay(const QDate& today) const {
        execSql(db, "INSERT INTO Resourses (ID, Name) SELECT 1, 'Court' WHERE NOT EXISTS (SELECT 1 FROM Resourses WHERE ID = 1)");
        const QDate past = today.addDays(-2), coming = today.addDays(4);
        const int all = 7;
        member(all, -10, -15);
        booked(all, 0, 0, 30, QVariant());
        booked(all, 3, 0, 99, 0);
        booked(all, 0, 1, 50, 50);
        instalment(all, today.addDays(-1), 20, 5);
        instalment(all, today.addDays(1), 20, 0);
        instalment(all, today.addDays(-1), 20, 0, true);
        instalment(all, today.addDays(-1), 20, 0, false, true);
        membership(all, today.addDays(-3), 50, QVariant());
        membership(all, today.addDays(-3), 50, 0);
        execSql(db, "INSERT INTO MonthlyPayments (ClientID, Type, OrderNoSubscrID, ActDate, AmountInclVAT, AmountPaid, Booked, DateAfter) "
                    "SELECT ?, 3, ID, ?, 50, 0, false, false FROM MemberShips WHERE ClientID = ? AND Amountpaid = 0",
                {all, today.addDays(1), all});
        membership(all, today.addDays(-3), 50, 20);
        membership(all, today.addDays(3), 50, QVariant());
        booking(all, today.addDays(-1), QTime(10, 0), 8, 2, 0);
        booking(all, today.addDays(7), QTime(10, 0), 4, 1, 2, 1);
        booking(all, today.addDays(7), QTime(10, 0), 4, 1, 2, 2);
        booking(all, today.addDays(-1), QTime(10, 0), 9, 1, 1);
        booking(all, today.addDays(-1), QTime(10, 0), 9, 1, 0, 0, 99);
        booking(all, today.addDays(5), QTime(10, 0), 0, 1, 0, 0, 1, 5);

        // A membership booked into a direct debit counts through its open booked payment.
        const int debited = 35;
        member(debited, 0, 0);
        membership(debited, past, 40, 0);
        execSql(db, "INSERT INTO MonthlyPayments (ClientID, Type, OrderNoSubscrID, ActDate, AmountInclVAT, AmountPaid, Booked, DateAfter) "
                    "SELECT ?, 3, ID, ?, 40, 0, true, false FROM MemberShips WHERE ClientID = ?",
                {debited, past, debited});
        execSql(db, "INSERT INTO BookedPayments (PersNo, Type, SubsOrderNo, PaymentStatus, AmountInclVat, AmountPaid) "
                    "SELECT ?, 3, ID, 0, 40, 15 FROM MemberShips WHERE ClientID = ?",
                {debited, debited});

        booked(31, 0, 0, 12.34, 0);  // no member row
        booking(31, past, QTime(10, 0), 2.5, 2, 0);
        booked(1000031, 0, 0, 25.10, 0);  // a company
        booked(1000031, 0, 0, 60, 0, 12);
        instalment(1000031, past, 40, 0.01);
        member(32, 50, 20);  // balances in credit
        booking(32, coming, QTime(10, 0), 0, 1, 0, 0, 1, 7);
        instalment(32, past, 10.05, 0);
        member(33, -0.75, -15);  // a credit debt less what coming bookings borrowed
        booking(33, coming, QTime(10, 0), 0, 1, 0, 0, 1, 5);
        booking(33, past, QTime(10, 0), 0, 1, 0, 0, 1, 3);
        membership(34, past, 10, 30);  // a membership paid beyond its price
        instalment(34, past, 5, 0);
        member(40, 0, 0);  // owes nothing
        booked(40, 0, 1, 20, 20);
        member(41, 0, 0);  // halves of a cent, rounded to the even cent
        booked(41, 0, 0, 10.005, 0);
        instalment(41, past, 2.005, 0);
        return {{all, Money::fromCents(16500)}, {debited, Money::fromCents(2500)}, {31, Money::fromCents(1734)},
                {1000031, Money::fromCents(6509)}, {32, Money::fromCents(1005)}, {33, Money::fromCents(1075)},
                {34, Money::fromCents(500)}, {40, Money()}, {41, Money::fromCents(1200)}};
    }
};

}  // namespace vd::test
