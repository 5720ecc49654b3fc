// The nutrition service's methods as a front-end reads them: each reply parsed as JSON and its
// exact bytes where the blanks matter, the refusals that write nothing, a test stored only with
// every value good, the week of a test made once (also when asked twice at once) and its day
// menus and grocery list in a fixed number of statements.
#include "online/nutrition_methods.h"
#include "members/member_lookups.h"
#include "platform/secret_store.h"

#include "agenda/nutrition_tests.h"
#include "core/db/data_module.h"
#include "core/db/sql.h"
#include "core/settings/workstation_settings.h"
#include "tests/support/test_db.h"

#include <QLocale>

#include <nlohmann/json.hpp>

using namespace vd;
using namespace vd::test;
using namespace vd::online;
using Json = nlohmann::json;

namespace {

const QDateTime kNow(QDate(2024, 3, 9), QTime(12, 0));

class NutritionMethodsTest : public DataTest {
protected:
    void SetUp() override {
        DataTest::SetUp();
        if (IsSkipped()) return;
        QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedKingdom));  // dd/MM/yyyy, "."
        execSql(d(), "INSERT INTO Members (Number, Name, Interjection, Lastname, Sex, BirthDate, EMail) VALUES "
                     "(42, 'Jan', 'van', 'Dam', 0, ?, 'jan@club.example'), (43, 'Eva', NULL, 'Smit', 1, ?, 'eva@home.example'), "
                     "(45, 'EVA', NULL, 'smit', 1, ?, 'eva@work.example'), (46, 'Bo', NULL, 'Berg', NULL, ?, NULL)",
                {QDate(1990, 3, 9), QDate(2000, 1, 1), QDate(1980, 1, 1), QDate(1970, 1, 1)});
        // Men's rows end at a sum of 60 mm; the age bands 17-29, 30-39, 40-49, 50+.
        for (const auto& [gender, sum, a, b] : {std::tuple{"Male", 20.0, "8", "12"}, std::tuple{"Male", 40.0, "14", "18"},
                                                std::tuple{"Male", 60.0, "20", "24"}, std::tuple{"Female", 80.0, "30", "33"}})
            execSql(d(), "INSERT INTO durninwomersley (GENDER, SUM__MM, \"17-29\", \"30-39\", \"40-49\", \"50+\") VALUES (?, ?, ?, ?, '0', '0')",
                    {QString(gender), sum, QString(a), QString(b)});
    }
    void TearDown() override {
        QLocale::setDefault(QLocale::c());
        DataTest::TearDown();
    }

    QString call(QString (*handler)(MethodContext&), const QHash<QString, QString>& values, TData* data = nullptr) {
        const JsonRequest request = JsonRequest::fromValues(values);
        MethodContext context{data ? *data : *data_, request, 0, kNow, {}};
        return handler(context);
    }
    // The reply as the front-end reads it; a reply that is no JSON fails the test.
    static Json parsed(const QString& reply) {
        const Json j = Json::parse(reply.toStdString(), nullptr, false);
        EXPECT_FALSE(j.is_discarded()) << reply.toStdString();
        return j;
    }
    int count(const char* table) { return scalar(d(), QStringLiteral("SELECT COUNT(*) FROM %1").arg(table)).toInt(); }
    qint64 statementsOf(const std::function<void()>& run) {
        const qint64 before = statementCounts(d().connectionName()).executed;
        run();
        return statementCounts(d().connectionName()).executed - before;
    }
    // A test of the member, stored as the desk stores one.
    int storedTest(int member, const QDate& date, int kcalGroup = 1500) {
        NutritionTest t;
        t.CLIID = member;
        t.DATE = date;
        t.KCALGROUP = kcalGroup;
        return InsertNutritionTest(*data_, t).id;
    }
};

// The values of the worked example: lean mass 60, life style 2, profession 1, activity 2, sport 3.
QHash<QString, QString> exampleTest(const QString& member = "42") {
    return {{"unique_id", member}, {"test_date", "2024-03-01"}, {"weight", "80"}, {"length", "180"}, {"bodyfat", "25"},
            {"lean_bodymass", "60"}, {"life_style", "2"}, {"profession", "1"}, {"activity", "2"}, {"sport", "3"},
            {"stress", "1"}, {"water", "55.5"}, {"menue_type", "2"}, {"client_type_menue1", "3"}, {"weight_conditions", "1"},
            {"body_injuries", "left knee"}, {"details", "runs"}, {"id", "5"}};
}

QString testRefusal(const char* code, const char* error, const char* id = "5") {
    return QString(R"({"result" :{"json_code":"%1"},"error" : "%2","id" : "%3"})").arg(code, error, id);
}

}  // namespace

TEST_P(NutritionMethodsTest, ATestIsStoredWithItsDerivedValues) {
    const QString reply = call(MenuesAddTest, exampleTest());
    const NutritionTest stored = MemberNutritionTests(*data_, 42).at(0);
    EXPECT_EQ(reply, QString(R"({"result" :{"json_code":"102","unique_id":"42","test_id" :"%1","bodyfat" :"25","fat_bodymass":"20",)"
                             R"("lean_bodymass":"60","basic_metabolism":"1770","sport_raise":"177","specific_dynamic_effect":"265.5",)"
                             R"("labor_raise":"265.5","need_of_energy":"2478","kcal_group":"2500"},"error" : "0","id" : "5"})")
                         .arg(stored.ID));
    EXPECT_EQ(parsed(reply)["result"]["kcal_group"], "2500");
    EXPECT_EQ(stored.TESTID, 1);
    EXPECT_EQ(stored.DATE, QDate(2024, 3, 1));
    EXPECT_EQ(stored.Age, 34);
    EXPECT_EQ(stored.BMI, 24.7);
    EXPECT_EQ(stored.LABORRAISEPERC, 15);
    EXPECT_EQ(stored.WATERPERCENT, 55.5);
    EXPECT_EQ(stored.WATER, std::nullopt);
    EXPECT_FALSE(stored.AnamnesisPrinted);
    EXPECT_EQ(stored.TYPECALCUL, 2);
    EXPECT_EQ(stored.Type1, 3);
    EXPECT_EQ(stored.STATUSPREV, 1);
    EXPECT_EQ(stored.BODYINJURY, "left knee");

    // Without a body fat it is read from the skin folds: 35 mm lies between the rows of 20 and
    // 40 and reads the higher, age 34 the band 30-39; a comma reads as the decimal point; sport 1
    // leaves the sport raise empty.
    QHash<QString, QString> folds = exampleTest();
    folds.remove("bodyfat");
    folds.remove("lean_bodymass");
    for (const auto& [key, value] : {std::pair{"biceps", "10"}, {"triceps", "10"}, {"belly", "10,0"}, {"back", "5"}, {"sport", "1"}})
        folds.insert(key, value);
    const Json r = parsed(call(MenuesAddTest, folds))["result"];
    EXPECT_EQ(r["bodyfat"], "18");
    EXPECT_EQ(r["fat_bodymass"], "14.4");
    EXPECT_EQ(r["lean_bodymass"], "65.6");
    EXPECT_EQ(r["sport_raise"], "");
    EXPECT_EQ(call(MenuesAddTest, exampleTest()).contains("\"unique_id\":\"42\""), true);
    EXPECT_EQ(MemberNutritionTests(*data_, 42).back().TESTID, 3);
    // A fourth test after three.
    call(MenuesAddTest, exampleTest());
    EXPECT_EQ(MemberNutritionTests(*data_, 42).back().TESTID, 4);
}

TEST_P(NutritionMethodsTest, ATestWithABadOrMissingValueIsNotStored) {
    struct Case {
        const char* what;
        QHash<QString, QString> changes;
        QStringList removed;
        const char* error;
    };
    const Case cases[] = {
        {"no member number", {{"unique_id", "0"}}, {}, "103"},
        {"a member number that is no number", {{"unique_id", "abc"}}, {}, "103"},
        {"no such member", {{"unique_id", "99"}}, {}, "103"},
        {"a decimal sport", {{"sport", "1.5"}}, {}, "106"},
        {"a decimal length", {{"length", "180,5"}}, {}, "106"},
        {"a weight that is no number", {{"weight", "abc"}}, {}, "106"},
        {"a menu type that is no number", {{"menue_type", "low"}}, {}, "106"},
        {"weight 0", {{"weight", "0"}}, {"lean_bodymass"}, "106"},
        {"weight 0.4 rounds to 0", {{"weight", "0.4"}}, {}, "106"},
        {"no profession", {}, {"profession"}, "106"},
        {"no length", {}, {"length"}, "106"},
        {"skin folds beyond the men's rows", {{"biceps", "30"}, {"triceps", "30.5"}}, {"bodyfat"}, "106"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        QHash<QString, QString> values = exampleTest();
        for (auto it = c.changes.begin(); it != c.changes.end(); ++it) values.insert(it.key(), it.value());
        for (const QString& key : c.removed) values.remove(key);
        const QString reply = call(MenuesAddTest, values);
        EXPECT_EQ(reply, testRefusal("102", c.error));
        parsed(reply);
        EXPECT_EQ(count("mesures"), 0);
    }
}

TEST_P(NutritionMethodsTest, TestsAreReadBackOneOrAll) {
    call(MenuesAddTest, exampleTest());
    QHash<QString, QString> second = exampleTest();
    second.insert("test_date", "2024-03-08");
    second.insert("weight", "79.5");
    call(MenuesAddTest, second);
    const std::vector<NutritionTest> tests = MemberNutritionTests(*data_, 42);

    const QString all = call(MenuesGetTest, {{"unique_id", "42"}, {"id", "9"}});
    EXPECT_TRUE(all.startsWith(R"({"result":{"json_code":"107","unique_id":"42","tests":{"1":{"test_date":"01/03/2024","weight":"80",)"))
        << all.toStdString();
    EXPECT_TRUE(all.endsWith(R"("kcal_group":"2500"}}},"error" : "0","id" : "9"})")) << all.toStdString();
    // Body fat and lean mass stand twice in every element.
    EXPECT_EQ(all.count("\"bodyfat\":\"25\""), 4);
    EXPECT_EQ(all.count("\"lean_bodymass\":\"60\""), 4);
    const Json j = parsed(all)["result"]["tests"];
    ASSERT_EQ(j.size(), 2u);
    const Json expected = {{"test_date", "08/03/2024"}, {"weight", "79.5"}, {"length", "180"}, {"biceps", ""}, {"triceps", ""},
                           {"belly", ""}, {"back", ""}, {"bodyfat", "25"}, {"desired_bodyfat", ""}, {"desired_weight", ""},
                           {"lean_bodymass", "60"}, {"water", "55.5"}, {"profession", "1"}, {"activity", "2"}, {"sport", "3"},
                           {"life_style", "2"}, {"stress", "1"}, {"body_injuries", "left knee"}, {"details", "runs"},
                           {"menue_type", "2"}, {"client_type_menue1", "3"}, {"weight_conditions", "1"}, {"test_no", "2"},
                           {"test_id", std::to_string(tests[1].ID)}, {"bmi", "24.5"}, {"fat_bodymass", "19.875"},
                           {"basic_metabolism", "1770"}, {"sport_raise", "177"}, {"specific_dynamic_effect", "265.5"},
                           {"labor_raise", "265.5"}, {"need_of_energy", "2478"}, {"kcal_group", "2500"}};
    EXPECT_EQ(j["2"], expected);
    EXPECT_EQ(j["1"]["test_no"], "1");

    for (const char* none : {"0", "", "x"}) {
        const Json every = parsed(call(MenuesGetTest, {{"unique_id", "42"}, {"test_no", none}}))["result"]["tests"];
        EXPECT_EQ(every.size(), 2u) << none;
    }
    const Json one = parsed(call(MenuesGetTest, {{"unique_id", "42"}, {"test_no", "2"}}))["result"]["tests"];
    ASSERT_EQ(one.size(), 1u);
    EXPECT_EQ(one["1"], expected);

    call(MenuesAddTest, exampleTest("43"));
    EXPECT_EQ(call(MenuesGetTest, {{"unique_id", "43"}, {"test_no", "2"}, {"id", "9"}}), testRefusal("107", "112", "9"));
    EXPECT_EQ(call(MenuesGetTest, {{"unique_id", "99"}, {"id", "9"}}), testRefusal("107", "103", "9"));
    EXPECT_EQ(call(MenuesGetTest, {{"unique_id", "46"}, {"id", "9"}}),
              R"({"result":{"json_code":"107","unique_id":"46","tests":{}},"error" : "0","id" : "9"})");
}

TEST_P(NutritionMethodsTest, AClientIsActiveWhileHisFirstTestIsRecent) {
    EXPECT_EQ(call(MenuesClientInfo, {{"unique_id", "abc"}, {"id", "1"}}),
              R"({"result" :{"json_code" :"105","client_id" :""},"error" : "3","id" : "1"})");
    EXPECT_EQ(call(MenuesClientInfo, {{"unique_id", "99"}, {"id", "1"}}),
              R"({"result" :{"json_code" :"105","client_id" :""},"error" : "103","id" : "1"})");
    EXPECT_EQ(call(MenuesClientInfo, {{"unique_id", "42"}, {"id", "1"}}),
              R"({"result" :{"json_code" :"105","active":"0","client_name" : "Jan","client_interjection" : "van",)"
              R"("client_lastname" : "Dam","client_sex" : "M","client_email" : "jan@club.example"},"error" : "0","id" : "1"})");
    const QDate today = kNow.date();
    struct Case {
        int member;
        int firstDaysAgo;
        const char* active;
    };
    storedTest(43, today.addDays(-71));
    storedTest(43, today.addDays(-100));  // a later test dated earlier does not count
    storedTest(45, today.addDays(-72));
    storedTest(45, today);
    for (const Case& c : {Case{43, 71, "1"}, Case{45, 72, "0"}}) {
        const Json r = parsed(call(MenuesClientInfo, {{"unique_id", QString::number(c.member)}}))["result"];
        EXPECT_EQ(r["active"], c.active) << c.firstDaysAgo;
        EXPECT_EQ(r["client_sex"], "F");
    }
    EXPECT_EQ(parsed(call(MenuesClientInfo, {{"unique_id", "46"}}))["result"]["client_sex"], "M");
}

TEST_P(NutritionMethodsTest, AClientIsRegisteredOnceThroughTheMemberStore) {
    const int members = count("Members");
    const QString missing = R"({"result" :{"json_code":"101","unique_id":""},"error" : "101","id" : "2"})";
    for (const auto& values : {QHash<QString, QString>{{"lastname", "Boer"}, {"birthdate", "1990-02-01"}},
                               QHash<QString, QString>{{"name", "Piet"}, {"birthdate", "1990-02-01"}},
                               QHash<QString, QString>{{"name", "Piet"}, {"lastname", "Boer"}, {"birthdate", "1990-2-1"}},
                               QHash<QString, QString>{{"name", "Piet"}, {"lastname", "Boer"}, {"birthdate", "1990-02-30"}},
                               QHash<QString, QString>{{"name", "Piet"}, {"lastname", "Boer"}, {"birthdate", "1990-aa-01"}}}) {
        QHash<QString, QString> v = values;
        v.insert("id", "2");
        EXPECT_EQ(call(MenuesAddClient, v), missing);
    }
    EXPECT_EQ(call(MenuesAddClient, {{"name", "JAN"}, {"lastname", "dam"}, {"birthdate", "1990-03-09"}, {"id", "2"}}),
              R"({"result" :{"json_code":"101","unique_id":"42"},"error" : "102","id" : "2"})");
    EXPECT_EQ(count("Members"), members);

    const QString reply = call(MenuesAddClient, {{"name", "Piet"}, {"lastname", "de Boer"}, {"birthdate", "1990-02-01"},
                                                 {"gender", "m"}, {"address", "Dorpstraat 1"}, {"zipcode", "9000 ab"},
                                                 {"email", "piet@boer.example"}, {"password", "secret99"}, {"id", "2"}});
    const Json r = parsed(reply);
    EXPECT_EQ(r["error"], "0");
    EXPECT_EQ(r["result"]["json_code"], "101");
    const int number = std::stoi(r["result"]["unique_id"].get<std::string>());
    EXPECT_EQ(reply, QString(R"({"result" :{"json_code":"101","unique_id":"%1"},"error" : "0","id" : "2"})").arg(number));
    QSqlQuery q = execSql(d(), "SELECT Name, Lastname, Sex, BirthDate, Address, RegDate, Password FROM Members WHERE Number = ?", {number});
    ASSERT_TRUE(q.next());
    EXPECT_EQ(q.value(0).toString(), "Piet");
    EXPECT_EQ(q.value(1).toString(), "de Boer");
    EXPECT_TRUE(q.value(2).isNull()) << "only \"M\" and \"F\" name a sex";
    EXPECT_EQ(q.value(3).toDate(), QDate(1990, 2, 1));
    EXPECT_EQ(q.value(4).toString(), "Dorpstraat 1");
    EXPECT_EQ(q.value(5).toDate(), kNow.date());
    EXPECT_NE(q.value(6).toString(), "secret99") << "the password is kept as its hash";
    EXPECT_EQ(count("Members"), members + 1);
    EXPECT_TRUE(call(MenuesAddClient, {{"name", "Piet"}, {"lastname", "DE BOER"}, {"birthdate", "1990-02-01"}}).contains("\"102\""));

    const Json female = parsed(call(MenuesAddClient, {{"name", "Ann"}, {"lastname", "Lee"}, {"birthdate", "1991-01-01"}, {"gender", "F"}}));
    EXPECT_EQ(scalar(d(), "SELECT Sex FROM Members WHERE Number = ?", {std::stoi(female["result"]["unique_id"].get<std::string>())}).toInt(), 1);
}

TEST_P(NutritionMethodsTest, AClientIsFoundByNameSexAndAddress) {
    const QString none = R"({"result" :{"json_code" :"106","unique_id" :""},"error" : "%1","id" : "4"})";
    EXPECT_EQ(call(MenuesFindClient, {{"client_name", "Eva"}, {"id", "4"}}), none.arg("101"));
    EXPECT_EQ(call(MenuesFindClient, {{"client_lastname", "Smit"}, {"id", "4"}}), none.arg("101"));
    EXPECT_EQ(call(MenuesFindClient, {{"client_name", "eva"}, {"client_lastname", "SMIT"}, {"id", "4"}}),
              R"({"result" :{"json_code" :"106","unique_id" : "43"},"error" : "0","id" : "4"})");
    struct Case {
        QString name, lastName, sex, email;
        const char* member;  // empty: none
    };
    const Case cases[] = {
        {"Eva", "Smit", "F", "EVA@work.example", "45"},
        {"Eva", "Smit", "M", "", ""},
        {"Eva", "Smi", "F", "", ""},
        {"Ev", "Smit", "F", "", ""},
        {"Eva", "Smit", "F", "nobody@example", ""},
        {"Jan", "Dam", "M", "", "42"},
        {"Jan", "Dam", "m", "", ""},  // only "M" is a man
        {"Bo", "Berg", "M", "", "46"},  // no sex stored reads as a man
    };
    for (const Case& c : cases) {
        const Json r = parsed(call(MenuesFindClient, {{"client_name", c.name}, {"client_lastname", c.lastName},
                                                      {"client_sex", c.sex}, {"client_email", c.email}}));
        if (*c.member) EXPECT_EQ(r["result"]["unique_id"], c.member) << c.name.toStdString() << c.email.toStdString();
        else EXPECT_EQ(r["error"], "103") << c.name.toStdString() << c.sex.toStdString() << c.email.toStdString();
    }
}

// A catalogue of eight menus of calorie group 1500 whose first has four lines in three meal runs.
class NutritionWeekTest : public NutritionMethodsTest {
protected:
    void SetUp() override {
        NutritionMethodsTest::SetUp();
        if (IsSkipped()) return;
        data_->UILanguage = "Dutch";
        for (int id = 1; id <= 8; ++id)
            execSql(d(), "INSERT INTO menuList (CalGroup, ID, Name, Type1, Type2, Type3, Type4) VALUES (1500, ?, ?, 0, 0, 0, 0)",
                    {id, QStringLiteral("1500.%1").arg(id)});
        execSql(d(), "INSERT INTO foods (ID, DescriptionEnglish, DescriptionDutch) VALUES (1, 'Bread', 'Brood'), (2, 'Milk', 'Melk')");
        line(1, 1, 1, 100, "g", 10, 20, 150, 5);
        line(1, 1, 2, 200, "ml", 20, 100, 750, 10);
        line(1, 2, 1, 50, "g", 5, 30, 300, 10);
        line(1, 1, 3, 1, "pc", 0, 50, 300, 25);  // a food the catalogue does not name
        for (int id = 2; id <= 8; ++id) line(id, 1, 2, 100, "ml", 3, 5, 60, 2);
        execSql(d(), "INSERT INTO Foodsgroups (ID, English, Dutch) VALUES (1, 'Bakery', 'Bakker'), (2, 'Dairy', 'Zuivel')");
        execSql(d(), "INSERT INTO MasterGroupFood (MasterID, English, Dutch) VALUES (1000005, 'Fruit', 'Fruit NL')");
        execSql(d(), "INSERT INTO Masters (ID, MasterID, GroupID) VALUES (1, 1, 1), (2, 2, 2), (3, 1000005, 2)");
    }
    void line(int id, int meal, int prod, int qty, const char* unit, double prot, double carb, double cal, double fatt) {
        execSql(d(), "INSERT INTO Menu (CalGroup, ID, Meal, ProdID, Qty, Unit, Prot, Carb, Cal, Fatt) VALUES (1500, ?, ?, ?, ?, ?, ?, ?, ?, ?)",
                {id, meal, prod, qty, unit, prot, carb, cal, fatt});
    }
    int weekRows(int testId) { return scalar(d(), "SELECT COUNT(*) FROM clientmenus WHERE TestID = ?", {testId}).toInt(); }
};

TEST_P(NutritionWeekTest, TheWeekIsMadeOnceAndSentDayByDay) {
    const int t1 = storedTest(42, QDate(2024, 3, 1));
    const QString reply = call(MenuesGetMenue, {{"unique_id", "42"}, {"id", "3"}});
    EXPECT_TRUE(reply.startsWith(R"({"result" :{"json_code":"103","unique_id":"42","weekno":"1","days":{ "1":{"date":"10/03/2024",)"))
        << reply.left(200).toStdString();
    EXPECT_TRUE(reply.contains(R"("percent_total_fat":"30","meals": {"1":{"products":{"1":{"name":"Brood","unit_name":"g",)"))
        << reply.toStdString();
    EXPECT_TRUE(reply.endsWith(R"("}}}}}}},"error" : "0","id" : "3"})")) << reply.right(100).toStdString();
    const Json days = parsed(reply)["result"]["days"];
    ASSERT_EQ(days.size(), 7u);
    const Json& day1 = days["1"];
    const Json totals = {{"total_kcal", "1500"}, {"total_protein", "35"}, {"total_carb", "200"}, {"total_fat", "50"},
                         {"total_energy_protein", "140"}, {"total_energy_carb", "800"}, {"total_energy_fat", "450"},
                         {"percent_total_kcal", "100"}, {"percent_total_protein", "9.3"}, {"percent_total_carb", "53.3"},
                         {"percent_total_fat", "30"}};
    for (const auto& [key, value] : totals.items()) EXPECT_EQ(day1[key], value) << key;
    // Meals 1, 1, 2, 1 make three meal elements.
    const Json meals = day1["meals"];
    ASSERT_EQ(meals.size(), 3u);
    EXPECT_EQ(meals["1"]["products"].size(), 2u);
    EXPECT_EQ(meals["1"]["products"]["1"], (Json{{"name", "Brood"}, {"unit_name", "g"}, {"units", "100"}, {"kcal_percents", "10"},
                                                  {"kcal", "150"}, {"protein", "10"}, {"carb", "20"}, {"fat", "5"}}));
    EXPECT_EQ(meals["2"]["products"]["1"]["units"], "50");
    EXPECT_EQ(meals["3"]["products"]["1"]["name"], "");
    EXPECT_EQ(days["3"]["date"], "12/03/2024");
    EXPECT_EQ(days["7"]["meals"]["1"]["products"]["1"]["name"], "Melk");
    EXPECT_EQ(weekRows(t1), 7);

    // Asked again, with a start date: the same week, nothing written, in as many statements
    // however many lines a day has.
    const qint64 statements = statementsOf([&] {
        EXPECT_EQ(call(MenuesGetMenue, {{"unique_id", "42"}, {"menue_start_date", "2030-01-01"}, {"id", "3"}}), reply);
    });
    for (int i = 0; i < 10; ++i) line(2, 4, 1, 10, "g", 1, 1, 10, 1);
    EXPECT_EQ(statementsOf([&] { call(MenuesGetMenue, {{"unique_id", "42"}}); }), statements);
    EXPECT_EQ(weekRows(t1), 7);

    // weekno 0 takes the latest test, a start date sent is its week's (from new menus: the first
    // week's stay out for 70 days).
    for (int id = 9; id <= 15; ++id) {
        execSql(d(), "INSERT INTO menuList (CalGroup, ID, Name, Type1, Type2, Type3, Type4) VALUES (1500, ?, ?, 0, 0, 0, 0)",
                {id, QStringLiteral("1500.%1").arg(id)});
        line(id, 1, 2, 100, "ml", 3, 5, 60, 2);
    }
    const int t2 = storedTest(42, QDate(2024, 3, 5));
    const Json second = parsed(call(MenuesGetMenue, {{"unique_id", "42"}, {"weekno", "0"}, {"menue_start_date", "2024-04-01"}}));
    EXPECT_EQ(second["result"]["weekno"], "2");
    EXPECT_EQ(second["result"]["days"]["2"]["date"], "02/04/2024");
    EXPECT_EQ(weekRows(t2), 7);
    EXPECT_EQ(parsed(call(MenuesGetMenue, {{"unique_id", "42"}, {"weekno", "1"}}))["result"]["days"]["1"]["date"], "10/03/2024");
}

TEST_P(NutritionWeekTest, AWeekThatCannotBeChosenIsRefused) {
    const QString refusal = R"({"result" :{"json_code":"%1"},"error" : "%2","id" : "6"})";
    EXPECT_EQ(call(MenuesGetMenue, {{"unique_id", "99"}, {"id", "6"}}), refusal.arg("103", "103"));
    EXPECT_EQ(call(MenuesGetMenue, {{"unique_id", "0"}, {"id", "6"}}), refusal.arg("103", "103"));
    EXPECT_EQ(call(MenuesGetMenue, {{"unique_id", "43"}, {"id", "6"}}), refusal.arg("103", "110"));
    EXPECT_EQ(call(MenuesGetGroceryList, {{"unique_id", "43"}, {"id", "6"}}), refusal.arg("104", "110"));
    const int t = storedTest(43, QDate(2024, 3, 1), 2000);  // no menus of 2000 kcal
    EXPECT_EQ(call(MenuesGetMenue, {{"unique_id", "43"}, {"weekno", "2"}, {"id", "6"}}), refusal.arg("103", "111"));
    EXPECT_EQ(call(MenuesGetGroceryList, {{"unique_id", "43"}, {"weekno", "2"}, {"id", "6"}}), refusal.arg("104", "111"));
    EXPECT_EQ(call(MenuesGetMenue, {{"unique_id", "43"}, {"id", "6"}}), refusal.arg("103", "107"));
    EXPECT_EQ(weekRows(t), 0);
    // Seven menus are needed: two of the eight he had in a week of last month leave six.
    execSql(d(), "UPDATE mesures SET KCALGROUP = 1500 WHERE ID = ?", {t});
    execSql(d(), "INSERT INTO clientmenus (ClientID, TestID, Weekday, Menu, MenuID, \"date\", TestNo, Printed) VALUES "
                 "(43, 999, 1, '1500.1', 1, ?, 1, 0), (43, 999, 2, '1500.2', 2, ?, 1, 0)",
            {kNow.date().addDays(-30), kNow.date().addDays(-30)});
    EXPECT_EQ(call(MenuesGetMenue, {{"unique_id", "43"}, {"id", "6"}}), refusal.arg("103", "107"));
    EXPECT_EQ(weekRows(t), 0);
}

TEST_P(NutritionWeekTest, TheGroceryListOfAWeekByFoodGroup) {
    const int t1 = storedTest(42, QDate(2024, 3, 1));
    storedTest(42, QDate(2024, 3, 5));
    // A test without a week has no groceries.
    EXPECT_EQ(call(MenuesGetGroceryList, {{"unique_id", "42"}, {"id", "7"}}),
              R"({"result" :{"json_code":"104","unique_id":"42","weekno":"1","product_groups":{}},"error" : "0","id" : "7"})");
    call(MenuesGetMenue, {{"unique_id", "42"}, {"weekno", "1"}});
    ASSERT_EQ(weekRows(t1), 7);
    // weekno 0 is the first test here.
    const QString reply = call(MenuesGetGroceryList, {{"unique_id", "42"}, {"weekno", "0"}, {"id", "7"}});
    const Json expected = Json::parse(R"({"result" :{"json_code":"104","unique_id":"42","weekno":"1","product_groups":{
        "1":{"group_name":"Bakker","products":{"1":{"product_name":"Brood","unit_name":"g","units":"150"}}},
        "2":{"group_name":"Zuivel","products":{"1":{"product_name":"Melk","unit_name":"ml","units":"800"},
                                               "2":{"product_name":"Fruit NL","unit_name":"pc","units":"1"}}}}},
        "error" : "0","id" : "7"})");
    EXPECT_EQ(parsed(reply), expected) << reply.toStdString();
    EXPECT_TRUE(reply.contains(R"("product_groups":{"1":{"group_name":"Bakker","products":{"1":{"product_name":"Brood",)"));
    // Any other language reads the English names; its name never reaches the statement.
    data_->UILanguage = "x; DROP TABLE foods";
    EXPECT_EQ(parsed(call(MenuesGetGroceryList, {{"unique_id", "42"}}))["result"]["product_groups"]["1"]["group_name"], "Bakery");
}

// Two callers asking for one test's first week at once get the same week of seven rows.
TEST_P(NutritionWeekTest, TwoCallsForOneWeekAtOnceMakeOneWeek) {
    std::vector<int> tests;
    for (int member : {42, 43, 45, 46}) tests.push_back(storedTest(member, QDate(2024, 3, 1)));
    QString failures[2];
    QString replies[2][4];
    runOnDesks(db(), 2, failures, [&](TData& data, int desk) {
        data.UILanguage = "Dutch";
        int i = 0;
        for (int member : {42, 43, 45, 46})
            replies[desk][i++] = call(MenuesGetMenue, {{"unique_id", QString::number(member)}}, &data);
    });
    EXPECT_EQ(failures[0], "");
    EXPECT_EQ(failures[1], "");
    for (int i = 0; i < 4; ++i) {
        EXPECT_EQ(weekRows(tests[i]), 7) << i;
        EXPECT_EQ(replies[0][i], replies[1][i]) << i;
        EXPECT_EQ(parsed(replies[0][i])["error"], "0") << i;
    }
}

// Two front-ends registering the same person at once make one member: the other is told he exists.
TEST_P(NutritionMethodsTest, TwoRegistrationsOfOnePersonAtOnceMakeOneMember) {
    const int before = count("Members");
    QString failures[2];
    QString replies[2];
    runOnDesks(db(), 2, failures, [&](TData& data, int desk) {
        replies[desk] = call(MenuesAddClient, {{"name", "Twin"}, {"lastname", "Desk"}, {"birthdate", "1985-05-05"}}, &data);
    });
    EXPECT_EQ(failures[0], "");
    EXPECT_EQ(failures[1], "");
    EXPECT_EQ(count("Members"), before + 1);
    QStringList errors{QString::fromStdString(parsed(replies[0])["error"].get<std::string>()),
                       QString::fromStdString(parsed(replies[1])["error"].get<std::string>())};
    errors.sort();
    EXPECT_EQ(errors, QStringList({"0", "102"}));
}

// A password is kept as the portal's login reads it, so the member can log in with it.
TEST_P(NutritionMethodsTest, ARegisteredPasswordIsTheOneThePortalLoginReads) {
    const Json r = parsed(call(MenuesAddClient, {{"name", "Pass"}, {"lastname", "Word"}, {"birthdate", "1980-01-01"}, {"password", "my pass 99"}}));
    ASSERT_EQ(r["error"], "0");
    const int number = std::stoi(r["result"]["unique_id"].get<std::string>());
    const QString stored = scalar(d(), "SELECT Password FROM Members WHERE Number = ?", {number}).toString();
    EXPECT_TRUE(MemberPasswordMatches(stored, QStringLiteral("mypass99"), SecretStore::installation())) << stored.toStdString();
}

VELDESK_INSTANTIATE_ENGINES(NutritionMethodsTest);
VELDESK_INSTANTIATE_ENGINES(NutritionWeekTest);
