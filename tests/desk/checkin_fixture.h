/*
 * Seeds the test database with one member, a fitness inscription type and a court, and offers
 * helpers that add rows around them. A derived test builds a situation with the helpers and hands
 * now_ to the code under test, so its results do not hang on the real clock. SetUp has to run
 * first: the helpers write through data_ and use the ids it keeps in fitnessType_ and resource_.
 */
#pragma once
// A member at the desk at a fixed moment, and the rows that decide whether he may pass.
#include "core/db/table_rows.h"
#include "core/settings/workstation_settings.h"
#include "tests/support/test_db.h"

#include <QDateTime>

namespace vd::test {

class CheckinFixture : public DataTest {
protected:
    static constexpr int kMember = 10;
    // Wednesday 4 June 2025 (ISO week 23), 10:00.
    QDateTime now_{QDate(2025, 6, 4), QTime(10, 0)};
    QDate today() const { return now_.date(); }

    void SetUp() override {
        DataTest::SetUp();
        // A skip or fatal failure in the base SetUp returns only from that function, so without
        // this check the inserts below would go through a null data_.
        if (!data_) return;
        insertRow(*data_, "Members", {{"Number", kMember}, {"LastName", "Member"}});
        fitnessType_ = insertRow(*data_, "InscrTypes", {{"Name", "Fitness"}, {"FitnAct", true}}).toInt();
        resource_ = insertRow(*data_, "Resourses", {{"Name", "Court"}}).toInt();
    }
    int addType(bool fitness, bool withoutMembership) {
        return insertRow(*data_, "InscrTypes",
                         {{"Name", "Type"}, {"FitnAct", fitness}, {"WithoutMShip", withoutMembership}})
            .toInt();
    }
    // A fitness inscription running from a month ago to a month ahead, with the given changes.
    int addInscription(QVariantMap values = {}, int client = kMember) {
        QVariantMap row{{"ClientID", client}, {"SubscrID", fitnessType_}, {"Status", 1},
                        {"StartDate", today().addDays(-30)}, {"EndDate", today().addDays(30)}};
        // A given column replaces the default of the same name and a new one is added: {EndDate:
        // yesterday, BonusDays: 3} keeps the default StartDate, changes EndDate and adds
        // BonusDays.
        for (auto it = values.cbegin(); it != values.cend(); ++it) row[it.key()] = it.value();
        return insertRow(*data_, "Inscriptions", row).toInt();
    }
    int addBooking(const QDate& day, const QTime& start, QVariantMap values = {}) {
        QVariantMap row{{"CliType", 0}, {"CliNum", kMember}, {"ResID", resource_}, {"resDate", day},
                        {"StartTime", start}, {"Status", 0}, {"ExtStatus", 0}};
        for (auto it = values.cbegin(); it != values.cend(); ++it) row[it.key()] = it.value();
        return insertRow(*data_, "ReservDetails", row).toInt();
    }
    // Both days belong to the stop: one from today until today still holds today.
    void addStop(const QDate& from, const QDate& until, bool onCheckin = false) {
        insertRow(*data_, "StopPeriods",
                  {{"ClientNo", kMember}, {"DateFrom", from}, {"DateUntil", until}, {"OnCheckin", onCheckin}, {"Method", 1}});
    }
    // The row names the inscription and its owner, so pass client too when the inscription is not
    // kMember's. Weekday 3 is the Wednesday of now_.
    void addSchedule(int inscription, int weekday, const QTime& from, const QTime& to, int client = kMember) {
        insertRow(*data_, "inscrDetails",
                  {{"SubscrID", inscription}, {"ClientID", client}, {"WeekDay", weekday}, {"StartTime", from}, {"EndTime", to}});
    }
    // An open item of a direct-debit (type 0) or acceptgiro (type 1) batch.
    void addBatchItem(const QDate& day, int type = 0, bool deleted = false) {
        const int batch = insertRow(*data_, "BankBatch", {{"batchDate", day}, {"Type", type}, {"Deleted", deleted}}).toInt();
        insertRow(*data_, "BankExport", {{"BatchID", batch}, {"ClientID", kMember}, {"Batchdate", day}, {"Status", 0}});
    }
    void addInstalment(const QDate& due, const QString& amount, int inscription = 0, bool booked = false) {
        insertRow(*data_, "MonthlyPayments",
                  {{"Type", 1}, {"ClientID", kMember}, {"ActDate", due}, {"AmountInclVAT", amount.toDouble()},
                   {"Booked", booked}, {"OrderNoSubscrID", inscription}});
    }

    int fitnessType_ = 0;
    int resource_ = 0;
};

}  // namespace vd::test
