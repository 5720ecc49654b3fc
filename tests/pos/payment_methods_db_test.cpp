// The payment methods the program keeps: made once each, with the key the insert gave, at every
// login through the point of sale's frame module and after the general settings were shown.
#include "core/db/sql.h"
#include "core/frame/app_context.h"
#include "core/frame/frame_commands.h"
#include "core/frame/main_window_rules.h"
#include "core/frame/member_context.h"
#include "core/settings/workstation_settings.h"
#include "core/texts/captions.h"
#include "core/users/login.h"
#include "pos/payment_methods.h"
#include "pos/pos_frame_module.h"
#include "tests/support/test_db.h"

#include <QMutex>
#include <latch>

using namespace vd;
using namespace vd::test;

namespace {

class PaymentMethodsTest : public DataTest {
protected:
    QSqlDatabase sql() const { return d(); }
};

// The point of sale's module installed on a context of its own, as the program installs it.
class PosModuleTest : public PaymentMethodsTest {
protected:
    void SetUp() override {
        PaymentMethodsTest::SetUp();
        if (IsSkipped()) return;
        loginHooks() = LoginHooks();
        context_ = std::make_unique<AppContext>(AppContext{*data_, ws(), CurrentUser(), member_, commands_, loginHooks(), {}});
        PosFrameModule().install(*context_);
        controller_ = std::make_unique<LoginController>(*data_, StartupOptions::parse({}));
    }
    void TearDown() override {
        controller_.reset();
        loginHooks() = LoginHooks();
        PaymentMethodsTest::TearDown();
    }
    int count(int type) { return scalar(sql(), "SELECT COUNT(*) FROM PaymentMethods WHERE Type = ?", {type}).toInt(); }

    MemberContext member_;
    CommandTable commands_;
    std::unique_ptr<AppContext> context_;
    std::unique_ptr<LoginController> controller_;
};

}  // namespace

TEST_P(PaymentMethodsTest, TokenPaymentMethodIsMadeOnce) {
    auto count = [&] { return scalar(sql(), "SELECT COUNT(*) FROM PaymentMethods WHERE Type = 7").toInt(); };
    EXPECT_FALSE(EnsureTokenPayMethod(*data_, false).has_value());
    EXPECT_EQ(count(), 0);
    const auto id = EnsureTokenPayMethod(*data_, true);
    ASSERT_TRUE(id.has_value());
    EXPECT_EQ(count(), 1);
    QSqlQuery q = execSql(sql(), "SELECT Name, SubsFromMain, deleted, ClosePayScreen, PrintTicket, GivePoints FROM PaymentMethods WHERE ID = ?", {*id});
    ASSERT_TRUE(q.next());
    EXPECT_EQ(q.value(0).toString(), lookupText(TextTable::Captions, 1818, "English").value_or(QString()));
    EXPECT_TRUE(q.value(1).toBool());
    EXPECT_FALSE(q.value(2).toBool());
    EXPECT_TRUE(q.value(3).toBool());
    EXPECT_FALSE(q.value(4).toBool());
    EXPECT_FALSE(q.value(5).toBool());
    EXPECT_FALSE(EnsureTokenPayMethod(*data_, true).has_value());  // present: nothing more
    EXPECT_EQ(count(), 1);
}

TEST_P(PaymentMethodsTest, TheKeyIsTheNewRowsEvenBesideHigherOnes) {
    // A method of another type with a higher ID, added since: the new row's own key comes back.
    execSql(sql(), "INSERT INTO PaymentMethods (ID, Type, Name) VALUES (?, ?, ?)", {900, 5, "Voucher"});
    const auto loyalty = EnsureLoyaltyPayMethod(*data_);
    ASSERT_TRUE(loyalty.has_value());
    EXPECT_NE(*loyalty, 900);
    EXPECT_EQ(scalar(sql(), "SELECT Type FROM PaymentMethods WHERE ID = ?", {*loyalty}).toInt(), kLoyaltyPayMethodType);
    // Caption debugging does not reach the stored name.
    setShowCaptionNumbers(true);
    const auto token = EnsureTokenPayMethod(*data_, true);
    setShowCaptionNumbers(false);
    ASSERT_TRUE(token.has_value());
    EXPECT_NE(*token, *loyalty);
    EXPECT_EQ(scalar(sql(), "SELECT Name FROM PaymentMethods WHERE ID = ?", {*token}).toString(),
              lookupText(TextTable::Captions, 1818, "English").value_or(QString()));
    EXPECT_FALSE(EnsureLoyaltyPayMethod(*data_).has_value());
}

TEST_P(PosModuleTest, EveryLoginMakesSureOfTheLoyaltyPaymentMethod) {
    QSqlDatabase d = data_->database();
    int corrections = 0;
    loginHooks().add(LoginMoment::EveryLogin, [&](bool terminal) { corrections += terminal ? 10 : 1; });
    controller_->runLoginJobs(true);
    controller_->runLoginJobs(false);
    loginHooks() = LoginHooks();
    EXPECT_EQ(corrections, 11);
    EXPECT_EQ(scalar(d, "SELECT COUNT(*) FROM PaymentMethods WHERE Type = 6").toInt(), 1);
    QSqlQuery q = execSql(d, "SELECT Name, SubsFromMain, deleted, ClosePayScreen FROM PaymentMethods WHERE Type = 6");
    ASSERT_TRUE(q.next());
    EXPECT_EQ(q.value(0).toString(), lookupText(TextTable::Captions, 1442, "English").value_or("?"));
    EXPECT_TRUE(q.value(1).toBool());
    EXPECT_FALSE(q.value(2).toBool());
    EXPECT_FALSE(q.value(3).toBool());
}

TEST_P(PosModuleTest, TokenMethodFollowsTheLoginAndTheGeneralSettings) {
    // The token system off: no method at login.
    controller_->runLoginJobs(false);
    EXPECT_EQ(count(kTokenPayMethodType), 0);
    // Switched on in the general settings: the method is made once the form was shown.
    ws().UseGetonsSystem = true;
    EXPECT_EQ(commands_.run("gsCash"), CommandTable::Outcome::NotAvailable);
    EXPECT_EQ(count(kTokenPayMethodType), 0);  // no form, no follow-up
    commands_.setHandler("gsCash", [] {});
    EXPECT_EQ(commands_.run("gsCash"), CommandTable::Outcome::Done);
    EXPECT_EQ(count(kTokenPayMethodType), 1);
    // Every page of the general settings has the follow-up; other settings forms do not.
    execSql(sql(), "DELETE FROM PaymentMethods WHERE Type = ?", {kTokenPayMethodType});
    commands_.setHandler("msPOS", [] {});
    commands_.run("msPOS");
    EXPECT_EQ(count(kTokenPayMethodType), 0);
    for (const QString& item : generalSettingsCommands()) {
        execSql(sql(), "DELETE FROM PaymentMethods WHERE Type = ?", {kTokenPayMethodType});
        commands_.setHandler(item, [] {});
        commands_.run(item);
        EXPECT_EQ(count(kTokenPayMethodType), 1) << item.toStdString();
    }
    // And at a login.
    execSql(sql(), "DELETE FROM PaymentMethods WHERE Type = ?", {kTokenPayMethodType});
    controller_->runLoginJobs(true);
    EXPECT_EQ(count(kTokenPayMethodType), 1);
    EXPECT_EQ(count(kLoyaltyPayMethodType), 1);
}

VELDESK_INSTANTIATE_ENGINES(PaymentMethodsTest);
VELDESK_INSTANTIATE_ENGINES(PosModuleTest);

// Desks logging in at the same moment on a new database make the kept method once between them:
// the check for it and its insert are one claim.
TEST_P(PaymentMethodsTest, DesksLoggingInAtOnceMakeTheMethodOnce) {
    constexpr int kDesks = 4;
    QMutex opening;
    std::latch start(kDesks);
    QString failure[kDesks];
    auto desk = [&](int w) {
        std::unique_ptr<TData> data;
        {
            QMutexLocker lock(&opening);
            try {
                data = db().openData();
            } catch (const std::exception& e) {
                failure[w] = QString::fromUtf8(e.what());
            }
        }
        start.arrive_and_wait();
        if (!data) return;
        try {
            EnsureTokenPayMethod(*data, true);
            EnsureLoyaltyPayMethod(*data);
        } catch (const DbError& e) {
            failure[w] = e.text();
        }
    };
    runOnThreads(kDesks, desk);
    for (const QString& f : failure) EXPECT_TRUE(f.isEmpty()) << f.toStdString();
    EXPECT_EQ(scalar(sql(), "SELECT COUNT(*) FROM PaymentMethods WHERE Type = 7").toInt(), 1);
    EXPECT_EQ(scalar(sql(), "SELECT COUNT(*) FROM PaymentMethods WHERE Type = 6").toInt(), 1);
}

// A new database holds cash, club card, direct debit and the eight card methods under their own
// numbers; the club's own methods and the kept ones are numbered after them.
TEST_P(PaymentMethodsTest, ANewDatabaseHoldsTheFixedMethods) {
    QSqlQuery q = execSql(sql(), "SELECT ID, Name, Type FROM PaymentMethods ORDER BY ID");
    QStringList names;
    for (int id = 1; id <= 11; ++id) {
        ASSERT_TRUE(q.next());
        EXPECT_EQ(q.value(0).toInt(), id);
        EXPECT_EQ(q.value(2).toInt(), kFixedPayMethodType);
        names << q.value(1).toString();
    }
    EXPECT_FALSE(q.next());
    EXPECT_EQ(names, (QStringList{"Cash", "Club card", "Direct debit", "Card 4", "Card 5", "Card 6", "Card 7", "Card 8",
                                  "Card 9", "Card 10", "Card 11"}));
    PayMethodEdit debit;
    debit.name = "Debit card";
    const int own = AddUserPayMethod(*data_, debit);
    EXPECT_GT(own, 11);
    EXPECT_GT(EnsureLoyaltyPayMethod(*data_).value_or(0), own);
}

// A database whose club gave number 2 to its own method before the numbers were reserved keeps
// that method (its bookings keep their number); the free numbers are reserved, once.
TEST_P(PaymentMethodsTest, AnOlderDatabaseKeepsAnOwnMethodUnderAFixedNumber) {
    auto reopen = [&] {
        TData::setInstance(nullptr);
        data_.reset();
        data_ = db().openData();
        TData::setInstance(data_.get());
    };
    execSql(sql(), "DELETE FROM PaymentMethods");
    execSql(sql(), "INSERT INTO PaymentMethods (ID, Type, Name) VALUES (2, ?, 'Debit card')", {kUserPayMethodType});
    reopen();
    reopen();  // a second start finds nothing to add
    QSqlQuery q = execSql(sql(), "SELECT ID, Type, Name FROM PaymentMethods ORDER BY ID");
    for (int id = 1; id <= 11; ++id) {
        ASSERT_TRUE(q.next());
        EXPECT_EQ(q.value(0).toInt(), id);
        EXPECT_EQ(q.value(1).toInt(), id == 2 ? kUserPayMethodType : kFixedPayMethodType) << id;
    }
    EXPECT_FALSE(q.next());
    EXPECT_EQ(scalar(sql(), "SELECT Name FROM PaymentMethods WHERE ID = 2").toString(), "Debit card");
    EXPECT_GT(AddUserPayMethod(*data_, PayMethodEdit{"Voucher"}), 11);
}
