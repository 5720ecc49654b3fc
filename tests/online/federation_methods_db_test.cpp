// The federation's methods: a posted club becomes one company with one invoice and one delivery
// address, a second post updates them and keeps what the club system owns, a wrong club number
// writes nothing, a failure half-way leaves nothing and no number used, and two posts of one
// club at once still make one company.
#include "core/db/sql.h"
#include "core/db/table_rows.h"
#include "online/json_protocol.h"
#include "online/method_registry.h"
#include "tests/support/test_db.h"

#include <QJsonDocument>
#include <QJsonObject>
#include <QThread>

#include <atomic>
#include <latch>

using namespace vd;
using namespace vd::online;
using namespace vd::test;

namespace {

const QString kDone = R"({"result" :{"json_code" :"21"},"error_code" : "0","id" : "9"})";

QHash<QString, QString> club(const QString& number = "77") {
    return {
        {"method", "post_club"},
        {"id", "9"},
        {"fed_club_no", number},
        {"name", "TC Oost "},
        {"official_name", "Tennis Club Oost vzw"},
        {"phone", "09 123 45"},
        {"fax", "09 123 46"},
        {"email", "info@tcoost.be"},
        {"bank", "Bank Noord"},
        {"vat_no", "BE 0123.456.789"},
        {"incassono", "C-17"},
        {"companybankaccount", "BE68 5390 0754 7034"},
        {"official_zip", "9000"},
        {"official_city", "Gent"},
        {"official_address", "Kerkstraat 1"},
        {"address", "Sportlaan 5"},
        {"city", "Merelbeke"},
        {"zipcode", "9820"},
    };
}

class FederationMethodsTest : public DataTest {
protected:
    void SetUp() override {
        DataTest::SetUp();
        if (IsSkipped()) return;
        execSql(d(), "UPDATE IDS SET CompNumber = 40");
    }

    // The reply of the registered method to the values, on `data` (this test's own by default).
    static QString post(TData& data, const QHash<QString, QString>& values, const QDate& today) {
        static const MethodRegistry methods = StandardMethods();
        const MethodEntry* entry = methods.find(PathFamily::Federation, values.value("method"));
        if (!entry) return "no such method";
        const JsonRequest request = JsonRequest::fromValues(values);
        MethodContext context{data, request, 0, QDateTime(today, QTime(12, 0)), {}};
        return entry->handler(context);
    }
    QString post(const QHash<QString, QString>& values) {
        const QString reply = post(*data_, values, today_);
        QJsonParseError error{};
        const QJsonDocument doc = QJsonDocument::fromJson(reply.toUtf8(), &error);
        EXPECT_EQ(error.error, QJsonParseError::NoError) << reply.toStdString();
        EXPECT_TRUE(doc.isObject()) << reply.toStdString();
        return reply;
    }
    int count(const QString& sql, const QVariantList& params = {}) { return scalar(d(), sql, params).toInt(); }
    int drawnNumbers() { return count("SELECT CompNumber FROM IDS") - 40; }
    QVariantMap company() {
        const auto rows = selectRows(*data_, "Companies", QString(), {});
        EXPECT_EQ(rows.size(), 1u);
        return rows.empty() ? QVariantMap() : rows.front();
    }
    QVariantMap address(const char* table) {
        const auto rows = selectRows(*data_, table, QString(), {});
        EXPECT_EQ(rows.size(), 1u) << table;
        return rows.empty() ? QVariantMap() : rows.front();
    }

    const QDate today_ = QDate(2026, 12, 29);
};

}  // namespace

TEST_P(FederationMethodsTest, ANewClubBecomesACompanyWithItsTwoAddresses) {
    EXPECT_EQ(post(club()), kDone);
    const QVariantMap c = company();
    const std::pair<const char*, QVariant> expected[] = {
        {"Number", 41},
        {"ID", 77},
        {"KRBNo", 77},
        {"Name", "TC Oost "},  // blanks as sent
        {"Company", "Tennis Club Oost vzw"},
        {"Phone", "09 123 45"},
        {"Fax", "09 123 46"},
        {"EMail", "info@tcoost.be"},
        {"FinName", "Bank Noord"},
        {"FinVAT", "BE 0123.456.789"},
        {"FinAccount", "C-17"},
        {"FinDOM", "BE68 5390 0754 7034"},
        {"FinZip", "9000"},
        {"FinCity", "Gent"},
        {"FinCountry", "2"},
        {"FinEU", 0},
        {"bBlocked", false},
        {"AccountOV", false},
        {"ParaFiscal", false},
        {"CreatDate", today_},
    };
    for (const auto& [column, value] : expected) {
        if (value.typeId() == QMetaType::Bool) {
            EXPECT_EQ(valueOf(c, column).toBool(), value.toBool()) << column;
        } else if (value.typeId() == QMetaType::QDate) {
            EXPECT_EQ(valueOf(c, column).toDate(), value.toDate()) << column;
        } else {
            EXPECT_EQ(valueOf(c, column).toString(), value.toString()) << column;
        }
    }
    EXPECT_EQ(drawnNumbers(), 1);

    const QVariantMap invoice = address("CompInvAddress");
    EXPECT_EQ(valueOf(invoice, "IDComp").toInt(), 41);
    EXPECT_EQ(valueOf(invoice, "Addr1").toString(), "Kerkstraat 1");
    EXPECT_EQ(valueOf(invoice, "City").toString(), "Gent");
    EXPECT_EQ(valueOf(invoice, "Zip").toString(), "9000");
    EXPECT_EQ(valueOf(invoice, "Country").toInt(), 2);
    const QVariantMap delivery = address("CompDelivAddress");
    EXPECT_EQ(valueOf(delivery, "IDComp").toInt(), 41);
    EXPECT_EQ(valueOf(delivery, "CompName").toString(), "TC Oost ");
    EXPECT_EQ(valueOf(delivery, "Addr1").toString(), "Sportlaan 5");
    EXPECT_EQ(valueOf(delivery, "City").toString(), "Merelbeke");
    EXPECT_EQ(valueOf(delivery, "Zip").toString(), "9820");
    EXPECT_EQ(valueOf(delivery, "Country").toInt(), 2);
}

// A second post of the club updates its company and first addresses; what the club system owns
// stays: the number, the three flags and a country, creation date and EU mark already set. Empty
// ones take their defaults. No number is drawn for it.
TEST_P(FederationMethodsTest, ASecondPostUpdatesTheSameCompanyAndKeepsWhatTheClubSystemOwns) {
    struct Case {
        const char* what;
        QVariant flags;
        QVariant country;
        QVariant created;
        QVariant eu;
        bool blocked;
        QString wantCountry;
        QDate wantCreated;
        int wantEu;
    };
    const QDate earlier(2020, 5, 1);
    const Case cases[] = {
        {"set", true, "5", earlier, 1, true, "5", earlier, 1},
        {"empty", QVariant(), "", QVariant(), QVariant(), false, "2", QDate(2026, 12, 29), 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        for (const char* t : {"Companies", "CompInvAddress", "CompDelivAddress"}) execSql(d(), QString("DELETE FROM %1").arg(t));
        execSql(d(), "UPDATE IDS SET CompNumber = 40");
        ASSERT_EQ(post(club()), kDone);
        execSql(d(), "UPDATE Companies SET bBlocked = ?, AccountOV = ?, ParaFiscal = ?, FinCountry = ?, CreatDate = ?, FinEU = ?",
                {c.flags, c.flags, c.flags, c.country, c.created, c.eu});
        // Another invoice address, made at the desk: the post edits the first one only.
        execSql(d(), "INSERT INTO CompInvAddress (IDComp, Addr1) VALUES (41, 'Postbus 9')");

        QHash<QString, QString> again = club();
        again["name"] = "TC Oost-Gent";
        again["official_address"] = "Kerkstraat 2";
        again["address"] = "Sportlaan 7";
        again["phone"] = "";
        again["id"] = "10";
        EXPECT_EQ(post(again), R"({"result" :{"json_code" :"21"},"error_code" : "0","id" : "10"})");

        const QVariantMap stored = company();
        EXPECT_EQ(valueOf(stored, "Number").toInt(), 41);
        EXPECT_EQ(valueOf(stored, "Name").toString(), "TC Oost-Gent");
        EXPECT_TRUE(valueOf(stored, "Phone").toString().isEmpty());
        for (const char* flag : {"AccountOV", "ParaFiscal", "bBlocked"})
            EXPECT_EQ(valueOf(stored, flag).toBool(), c.blocked) << flag;
        if (c.flags.isNull()) {
            EXPECT_TRUE(valueOf(stored, "AccountOV").isNull());  // only bBlocked has a default
        }
        EXPECT_EQ(valueOf(stored, "FinCountry").toString(), c.wantCountry);
        EXPECT_EQ(valueOf(stored, "CreatDate").toDate(), c.wantCreated);
        EXPECT_EQ(valueOf(stored, "FinEU").toInt(), c.wantEu);
        EXPECT_EQ(drawnNumbers(), 1);

        EXPECT_EQ(count("SELECT COUNT(*) FROM CompInvAddress"), 2);
        EXPECT_EQ(scalar(d(), "SELECT Addr1 FROM CompInvAddress ORDER BY ID").toString(), "Kerkstraat 2");
        const QVariantMap delivery = address("CompDelivAddress");
        EXPECT_EQ(valueOf(delivery, "Addr1").toString(), "Sportlaan 7");
        EXPECT_EQ(valueOf(delivery, "CompName").toString(), "TC Oost-Gent");
    }
}

TEST_P(FederationMethodsTest, AClubNumberThatIsNoneWritesNothingAndDrawsNoNumber) {
    for (const char* number : {"", "0", "abc", "7x", "1 2", "99999999999"}) {
        SCOPED_TRACE(number);
        EXPECT_EQ(post(club(number)), R"({"result" :{"json_code" :"21","club_id" :""},"error_code" : "3","id" : "9"})");
    }
    QHash<QString, QString> absent = club();
    absent.remove("fed_club_no");
    absent["id"] = "";
    EXPECT_EQ(post(absent), R"({"result" :{"json_code" :"21","club_id" :""},"error_code" : "3","id" : ""})");
    EXPECT_EQ(count("SELECT COUNT(*) FROM Companies"), 0);
    EXPECT_EQ(count("SELECT COUNT(*) FROM CompInvAddress"), 0);
    EXPECT_EQ(drawnNumbers(), 0);
    // A number sent with blanks around it is the number.
    EXPECT_EQ(post(club(" 78 ")), kDone);
    EXPECT_EQ(valueOf(company(), "KRBNo").toInt(), 78);
}

// The delivery address cannot be written: what the post wrote before it is taken back, the
// changes to a stored company and its invoice address as well as a new company with its invoice
// address, and the number drawn for the new one is given back.
TEST_P(FederationMethodsTest, AFailureBetweenCompanyAndAddressLeavesNeitherAndNoNumberUsed) {
    ASSERT_EQ(post(club()), kDone);
    execSql(d(), "DROP TABLE CompDelivAddress");

    QHash<QString, QString> again = club();
    again["name"] = "TC Oost-Gent";
    again["official_address"] = "Kerkstraat 2";
    EXPECT_ANY_THROW(post(*data_, again, today_));
    EXPECT_EQ(valueOf(company(), "Name").toString(), "TC Oost ");
    EXPECT_EQ(valueOf(address("CompInvAddress"), "Addr1").toString(), "Kerkstraat 1");

    EXPECT_ANY_THROW(post(*data_, club("88"), today_));
    EXPECT_EQ(count("SELECT COUNT(*) FROM Companies"), 1);
    EXPECT_EQ(count("SELECT COUNT(*) FROM CompInvAddress"), 1);
    EXPECT_EQ(drawnNumbers(), 1);
}

// Two posts of one club at once, from two desks and from two server workers of one data module
// (each on its thread's own connection): the second post starts while the first holds its
// transaction open with the new company written, waits for it, and then finds that company.
TEST_P(FederationMethodsTest, TwoPostsOfOneClubAtOnceMakeOneCompany) {
    for (const bool sameModule : {false, true}) {
        SCOPED_TRACE(sameModule ? "two workers of one data module" : "two desks");
        for (const char* t : {"Companies", "CompInvAddress", "CompDelivAddress"}) execSql(d(), QString("DELETE FROM %1").arg(t));
        execSql(d(), "UPDATE IDS SET CompNumber = 40");
        QString failure[2];
        std::latch firstWritten(1);
        std::latch secondStarting(1);
        std::atomic<bool> secondDone{false};
        bool secondWaited = false;
        auto work = [&](TData& data, int worker) {
            if (worker == 0) {
                Transaction tx(data.database());
                QString reply;
                try {
                    reply = post(data, club(), today_);
                } catch (const std::exception& e) {
                    reply = QString::fromUtf8(e.what());
                }
                firstWritten.count_down();  // also after a failure: the second post must not wait for ever
                if (reply != kDone) failure[0] = reply;
                secondStarting.wait();
                QThread::msleep(400);  // room for the second post to run on, were it not held
                secondWaited = !secondDone;
                tx.commit();
                return;
            }
            firstWritten.wait();
            QHash<QString, QString> later = club();
            later["phone"] = "09 999 99";
            secondStarting.count_down();
            const QString reply = post(data, later, today_);
            secondDone = true;
            if (reply != kDone) failure[1] = reply;
        };
        if (sameModule) {
            runOnThreads(2, [&](int worker) {
                try {
                    work(*data_, worker);
                } catch (const std::exception& e) {
                    failure[worker] = QString::fromUtf8(e.what());
                }
                data_->releaseThreadConnection();
            });
        } else {
            runOnDesks(db(), 2, failure, work);
        }
        for (const QString& f : failure) EXPECT_TRUE(f.isEmpty()) << f.toStdString();
        EXPECT_TRUE(secondWaited);
        EXPECT_EQ(count("SELECT COUNT(*) FROM Companies"), 1);
        EXPECT_EQ(count("SELECT COUNT(*) FROM CompInvAddress"), 1);
        EXPECT_EQ(count("SELECT COUNT(*) FROM CompDelivAddress"), 1);
        EXPECT_EQ(valueOf(company(), "Phone").toString(), "09 999 99");  // the later post's
        EXPECT_EQ(drawnNumbers(), 1);
    }
}

// The path's other methods: the federation's request gets an empty answer, its members (still to
// come) "501" under their code, in the federation's "error_code"; a method the path does not hold is none of its list, which the
// server answers "Unknown command".
TEST_P(FederationMethodsTest, ThePathsOtherMethods) {
    const MethodRegistry methods = StandardMethods();
    EXPECT_EQ(post(*data_, {{"method", "FED_REQUEST"}, {"id", "2"}}, today_), "");
    EXPECT_EQ(post({{"method", "post_client"}, {"fed_no", "5"}, {"id", "3"}}), R"({"result" :{"json_code" :"23"},"error_code" : "501","id" : "3"})");
    EXPECT_EQ(methods.find(PathFamily::Federation, "get_club"), nullptr);
    EXPECT_EQ(methods.find(PathFamily::Reserv, "post_club"), nullptr);
    EXPECT_EQ(count("SELECT COUNT(*) FROM Members"), 0);
}

VELDESK_INSTANTIATE_ENGINES(FederationMethodsTest);
