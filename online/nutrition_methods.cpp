/*
 * Serves the nutrition service: it registers and finds members, stores and lists their body tests,
 * and hands out a week of menus with its grocery list. Each handler reads its request, refuses
 * through NutritionErrorReply, and otherwise appends its reply as text between a head and
 * EnvelopeTail. A member's tests connect the methods: add_test derives the energy figures and
 * stores them, and the week and the grocery list are then read by the key of a test that
 * chooseTest picks. The week is made on request when the test has none yet.
 * installNutritionMethods at the end binds the handlers to their method names.
 */
#include "online/nutrition_methods.h"

#include "agenda/client_menus.h"
#include "agenda/nutrition_formulas.h"
#include "agenda/nutrition_tests.h"
#include "core/base/date_routines.h"
#include "core/base/money.h"
#include "core/db/data_module.h"
#include "core/db/sql.h"
#include "core/db/stored_values.h"
#include "core/db/table_rows.h"
#include "core/settings/workstation_settings.h"
#include "members/member_lookups.h"
#include "members/member_store.h"
#include "members/portal_member_info.h"
#include "online/method_registry.h"

#include <QSqlQuery>
#include <cmath>
#include <limits>

namespace vd::online {

namespace {

const QString kOk = QStringLiteral("0");
const QString kNoNumber = QStringLiteral("3");        // client_info: no member number
const QString kMissing = QStringLiteral("101");       // a needed value is missing or refused
const QString kExists = QStringLiteral("102");        // add_client: the member exists already
const QString kNoMember = QStringLiteral("103");      // no member with that number, or none matches
const QString kBadTest = QStringLiteral("106");       // add_test: a value is bad or the energy need lacks one
const QString kTooFewMenus = QStringLiteral("107");   // get_menue: fewer than seven menus fit
const QString kNoTests = QStringLiteral("110");       // get_menue, get_grocery_list: the member has no test
const QString kNoSuchWeek = QStringLiteral("111");    // ... no test of that number
const QString kNoSuchTest = QStringLiteral("112");    // get_test: no test of that number

// The codes are plain character constants: replies need them as QString, comparisons take them as
// QLatin1String.
QString code(const char* jsonCode) { return QString::fromLatin1(jsonCode); }

// The head of the replies whose code follows its key without a blank.
QString tightHead(const QString& jsonCode) { return QStringLiteral("{\"result\" :{\"json_code\":") + QuoteJsonValue(jsonCode); }

// One pair of a reply: the key text as written (its colon and blanks) and the quoted value.
void put(QString& out, QLatin1String keyText, const QString& value) {
    // The key text is copied as it stands; only the value is quoted, so keyText must bring its own
    // quotes and colon.
    out += keyText;
    AppendQuotedJsonValue(out, value);
}
// The same after a comma.
void putNext(QString& out, QLatin1String keyText, const QString& value) {
    // For every pair but the first of an object; the first one goes through put, or the object
    // would begin with a comma.
    out += QLatin1Char(',');
    put(out, keyText, value);
}

// The energy need's figures, as add_test and get_test both end a test with them.
void putEnergyNeed(QString& reply, const NutritionTest& t) {
    // Starts with a comma, so it can only follow a pair already written in the same object.
    putNext(reply, QLatin1String("\"basic_metabolism\":"), FieldNumberText(t.BASICMETAB));
    putNext(reply, QLatin1String("\"sport_raise\":"), FieldNumberText(t.SPORTRAISE));
    putNext(reply, QLatin1String("\"specific_dynamic_effect\":"), FieldNumberText(t.SPECIFICEF));
    putNext(reply, QLatin1String("\"labor_raise\":"), FieldNumberText(t.LABORRAISE));
    putNext(reply, QLatin1String("\"need_of_energy\":"), FieldNumberText(t.NEEDENERGY));
    putNext(reply, QLatin1String("\"kcal_group\":"), FieldIntegerText(t.KCALGROUP));
}

// What the methods read of a member.
struct Client {
    int number = 0;
    int sex = 0;  // 0 male (also none stored), any other value female
    QDate birthDate;
};

// Gives nothing both for number 0 and for a number without a row, so the callers answer the two
// cases with the same "103". A null sex is read as 0.
std::optional<Client> readClient(const TData& data, int number) {
    if (number == 0) return std::nullopt;
    QSqlQuery q = execSql(data.database(), QStringLiteral("SELECT Sex, BirthDate FROM Members WHERE Number = ?"), {number});
    if (!q.next()) return std::nullopt;
    return Client{number, storedInt(q.value(0)).value_or(0), storedDate(q.value(1))};
}

// The day the handlers count from, for ages, registration and menu dates alike: the context's when
// it is valid, the machine's otherwise.
QDate todayOf(const MethodContext& context) { return context.now.isValid() ? context.now.date() : QDate::currentDate(); }

// ---- add_test's values --------------------------------------------------------------------

// A value of the request read as a number: empty when nothing was sent, a bad value when it is
// no number (or no whole number for a whole-number field).
struct Reading {
    // Set by any bad field and never cleared, so a handler can read all its fields through one
    // object and test once at the end. An empty field does not set it.
    bool bad = false;
    NutritionTest::Num number(const JsonRequest& r, const char* key) {
        const QString text = r.number(QLatin1String(key));
        if (text.isEmpty()) return std::nullopt;
        const std::optional<double> v = parseDecimalNumber(text);
        // A parsed value can still be infinite or not a number; it is refused here, before it can
        // run through the calculations.
        if (!v || !std::isfinite(*v)) {
            bad = true;
            return std::nullopt;
        }
        return v;
    }
    NutritionTest::Int integer(const JsonRequest& r, const char* key) {
        // Nothing came back either because nothing was sent or because the text was bad; in the
        // second case the flag is already set.
        const NutritionTest::Num v = number(r, key);
        if (!v) return std::nullopt;
        // 180 and 180.0 pass, while 180.5 and 3000000000 are bad, the latter being above the int
        // limit of 2147483647. The test must precede the cast, since converting a double outside
        // the int range is undefined.
        if (*v != std::trunc(*v) || std::fabs(*v) > std::numeric_limits<int>::max()) {
            bad = true;
            return std::nullopt;
        }
        return int(*v);
    }
};

// ---- get_menue and get_grocery_list's test ------------------------------------------------

// The keys of the member's test a week is asked for.
struct TestKeys {
    int id = 0;      // mesures.ID
    int testNo = 0;  // TESTID, the week's number
};

// Holds either a test or an error, never both, so callers test for the one and send the other.
struct ChosenTest {
    std::optional<TestKeys> test;
    QString error;
};

// The member's test a week is asked for: the test numbered `weekno`, or for 0 the latest (the
// week) or the first (the grocery list). One statement: the member's row with his tests' keys in
// test order (one row with no test for a member without tests, none for no member).
ChosenTest chooseTest(const MethodContext& context, int member, bool latestForZero) {
    // Refused without a query, with the same error as a number nobody has.
    if (member == 0) return {{}, kNoMember};
    QSqlQuery q = execSql(context.data.database(),
                          QStringLiteral("SELECT t.ID, t.TESTID FROM Members mb LEFT JOIN mesures t ON t.CLIID = mb.Number "
                                         "WHERE mb.Number = ? ORDER BY t.ID"),
                          {member});
    std::vector<TestKeys> tests;
    bool found = false;
    while (q.next()) {
        // Set for any row, also the one whose test key is null. That keeps a member without tests
        // ("110") apart from no member at all ("103").
        found = true;
        if (!q.value(0).isNull()) tests.push_back({q.value(0).toInt(), q.value(1).toInt()});
    }
    if (!found) return {{}, kNoMember};
    if (tests.empty()) return {{}, kNoTests};
    const int weekNo = context.request.integer(QStringLiteral("weekno"));
    // The keys stand in ID order, so the ends of the list are the first and the latest test. With
    // tests 1 and 2 stored in that order, weekno 0 gives test 2 for the week and test 1 for the
    // grocery list; weekno 3 falls through to "111".
    if (weekNo == 0) return {latestForZero ? tests.back() : tests.front(), {}};
    for (const TestKeys& t : tests)
        if (t.testNo == weekNo) return {t, {}};
    return {{}, kNoSuchWeek};
}

// The reply's head of a week: the code, the member and the week's number.
QString weekHead(const char* jsonCode, int member, int weekNo) {
    // Leaves the result object open; the caller adds the lists and the tail.
    QString out = tightHead(code(jsonCode));
    putNext(out, QLatin1String("\"unique_id\":"), QString::number(member));
    putNext(out, QLatin1String("\"weekno\":"), QString::number(weekNo));
    return out;
}

// Rounds for display only; the sums themselves stay unrounded.
QString oneDecimal(double v, QChar separator) { return FieldNumberText(RoundToOneDecimal(v), separator); }

// One day of the week: its totals and energy split, then its meals with their products; the
// numbers with the workstation's decimal separator, read once for the reply.
void writeDay(QString& out, int dayNo, const ClientMenuDay& day, const std::vector<MenuLine>& lines, QChar separator) {
    // The day is summed before anything is written, because the energy split and each product's
    // percentage depend on the total. Both are worked out from the unrounded sums.
    const MenuTotals totals = SumMenuLines(lines);
    const EnergySplit split = SplitMenuEnergy(totals);
    AppendQuotedJsonValue(out, QString::number(dayNo));
    out += QLatin1String(":{");
    // The record's date is taken as the first day of the week, so day 1 shows that date itself and
    // day 3 the one two days later.
    put(out, QLatin1String("\"date\":"), FieldDateText(day.date.addDays(dayNo - 1)));
    putNext(out, QLatin1String("\"total_kcal\":"), oneDecimal(totals.kcal, separator));
    putNext(out, QLatin1String("\"total_protein\":"), oneDecimal(totals.protein, separator));
    putNext(out, QLatin1String("\"total_carb\":"), oneDecimal(totals.carb, separator));
    putNext(out, QLatin1String("\"total_fat\":"), oneDecimal(totals.fat, separator));
    putNext(out, QLatin1String("\"total_energy_protein\":"), FieldNumberText(split.protein, separator));
    putNext(out, QLatin1String("\"total_energy_carb\":"), FieldNumberText(split.carb, separator));
    putNext(out, QLatin1String("\"total_energy_fat\":"), FieldNumberText(split.fat, separator));
    // The calories are the whole that the other percentages refer to, hence a fixed text.
    putNext(out, QLatin1String("\"percent_total_kcal\":"), QStringLiteral("100"));
    putNext(out, QLatin1String("\"percent_total_protein\":"), FieldNumberText(split.proteinPercent, separator));
    putNext(out, QLatin1String("\"percent_total_carb\":"), FieldNumberText(split.carbPercent, separator));
    putNext(out, QLatin1String("\"percent_total_fat\":"), FieldNumberText(split.fatPercent, separator));
    out += QLatin1String(",\"meals\": {");
    int mealNo = 0;
    // Meals are numbered by their place in the grouped list, from "1" without gaps, not by a
    // stored meal number. The product numbers start again in each meal.
    for (const MealGroup& meal : GroupLinesByMeal(lines)) {
        if (mealNo > 0) out += QLatin1Char(',');
        AppendQuotedJsonValue(out, QString::number(++mealNo));
        out += QLatin1String(":{\"products\":{");
        int productNo = 0;
        for (const MenuLine& l : meal.lines) {
            if (productNo > 0) out += QLatin1Char(',');
            AppendQuotedJsonValue(out, QString::number(++productNo));
            out += QLatin1String(":{");
            put(out, QLatin1String("\"name\":"), l.foodName);
            putNext(out, QLatin1String("\"unit_name\":"), l.unit);
            putNext(out, QLatin1String("\"units\":"), QString::number(l.qty));
            // The share is of the whole day's calories, not of the meal's: 150 kcal in a day of
            // 600 counts as a quarter, however small its meal is.
            putNext(out, QLatin1String("\"kcal_percents\":"), FieldNumberText(KcalPercentOfTotal(l.cal, totals.kcal), separator));
            putNext(out, QLatin1String("\"kcal\":"), FieldNumberText(l.cal, separator));
            putNext(out, QLatin1String("\"protein\":"), FieldNumberText(l.prot, separator));
            putNext(out, QLatin1String("\"carb\":"), FieldNumberText(l.carb, separator));
            putNext(out, QLatin1String("\"fat\":"), FieldNumberText(l.fatt, separator));
            out += QLatin1Char('}');
        }
        // Ends the products and then the meal.
        out += QLatin1String("}}");
    }
    // Ends the meals and then the day.
    out += QLatin1String("}}");
}

}  // namespace

// Gives each code its own shape: client_info gets an empty "client_id", find_client an empty
// "unique_id", and the remaining codes the tight head. `unique` goes out for add_client alone,
// where it carries the number of the member who already exists.
QString NutritionErrorReply(const QString& jsonCode, const QString& error, const QString& id, const QString& unique) {
    QString reply;
    if (jsonCode == QLatin1String(kJsonClientInfo)) {
        reply = EnvelopeHead(jsonCode) + QStringLiteral(",\"client_id\" :\"\"");
    } else if (jsonCode == QLatin1String(kJsonFindClient)) {
        reply = EnvelopeHead(jsonCode) + QStringLiteral(",\"unique_id\" :\"\"");
    } else {
        reply = tightHead(jsonCode);
        if (jsonCode == QLatin1String(kJsonAddClient)) putNext(reply, QLatin1String("\"unique_id\":"), unique);
    }
    return reply + EnvelopeTail(error, id);
}

// True for the two methods that identify a person by name; the other methods of the service take a
// "unique_id".
bool NutritionMethodNamesOtherMembers(const QString& jsonCode) {
    return jsonCode == QLatin1String(kJsonAddClient) || jsonCode == QLatin1String(kJsonFindClient);
}

// Runs in a fixed order: read and check the names and birth date, claim the person, look for him,
// save the new member, commit. Each refusal leaves before the commit.
QString MenuesAddClient(MethodContext& context) {
    const JsonRequest& r = context.request;
    const QString jsonCode = code(kJsonAddClient);
    const QString id = r.id();
    // Names, address and city are read with text(), as value() drops blanks: a first name of two
    // words keeps the blank between them, and only the ends are trimmed.
    const QString name = r.text(QStringLiteral("name")).trimmed();
    const QString lastName = r.text(QStringLiteral("lastname")).trimmed();
    const std::optional<QDate> birth = ReadRequestDate(r.value(QStringLiteral("birthdate")));
    // These three make up the identity compared below, so none may be missing, and a birth date
    // that cannot be read counts as missing.
    if (name.isEmpty() || lastName.isEmpty() || !birth) return NutritionErrorReply(jsonCode, kMissing, id);

    // The check for the same person and the new member's save run in one transaction under a claim
    // of that person, so that two requests registering him at once make one member: the second
    // waits, then finds him.
    Transaction tx(context.data.database());
    // The claim text uses upper-cased names, like the comparison below. Two requests that differ
    // only in case therefore claim the same person and cannot both pass the check.
    claimInTransaction(context.data, QStringLiteral("web client %1 %2 %3")
                                         .arg(birth->toString(Qt::ISODate), name.toUpper(), lastName.toUpper()));
    // The same person registered before: names compared upper-cased here, as the member store
    // compares its duplicates, not by the engines, whose upper case outside ASCII differs.
    QSqlQuery q = execSql(context.data.database(),
                          QStringLiteral("SELECT Number, Name, Lastname FROM Members WHERE BirthDate = ? ORDER BY Number"), {*birth});
    // Rows come by ascending number, so of several matches the lowest is reported with "102". A
    // birth date shared with other names does not matter, as both names have to match as well.
    while (q.next())
        if (q.value(1).toString().trimmed().toUpper() == name.toUpper() && q.value(2).toString().trimmed().toUpper() == lastName.toUpper())
            return NutritionErrorReply(jsonCode, kExists, id, QString::number(q.value(0).toInt()));

    // The front-end types no identification number: the store draws one, as it does for the desks
    // of a club that does not type them.
    WorkstationSettings drawing = ws();
    // Changes only this copy of the settings; the scope object below puts it into effect.
    drawing.ModesVis9 = false;
    // Must be a named object that lives on past the save; an unnamed one would end with this
    // statement, before the store is used.
    const ThreadSettingsScope drawnNumbers(drawing);
    MemberStore store(context.data);
    MemberEditOptions options;
    options.fromMainWindow = false;  // the front-end asks no gender
    MemberDraft draft = store.newMember(options);
    const QString gender = r.value(QStringLiteral("gender"));
    draft.set(QStringLiteral("Name"), name);
    draft.set(QStringLiteral("Interjection"), r.text(QStringLiteral("interjection")).trimmed());
    draft.set(QStringLiteral("Lastname"), lastName);
    // A gender other than "M" or "F" is stored as null and not refused. When read back, a null sex
    // counts as male in this service.
    draft.set(QStringLiteral("Sex"), gender == QLatin1String("M")   ? QVariant(0)
                                     : gender == QLatin1String("F") ? QVariant(1)
                                                                    : QVariant(QMetaType::fromType<int>()));
    draft.set(QStringLiteral("BirthDate"), *birth);
    draft.set(QStringLiteral("Address"), r.text(QStringLiteral("address")).trimmed());
    draft.set(QStringLiteral("ZipCode"), r.value(QStringLiteral("zipcode")));
    draft.set(QStringLiteral("City"), r.text(QStringLiteral("city")).trimmed());
    draft.set(QStringLiteral("Phone"), r.value(QStringLiteral("phone")));
    draft.set(QStringLiteral("Phone1"), r.value(QStringLiteral("mobile_phone")));
    draft.set(QStringLiteral("EMail"), r.value(QStringLiteral("email")));
    // Read as the portal's login reads it (blanks dropped), or the member could never log in.
    draft.set(QStringLiteral("Password"), r.value(QStringLiteral("password")));
    // The registration date follows the context's day, like the other dates here.
    draft.set(QStringLiteral("RegDate"), todayOf(context));
    // The store may refuse the draft by its own rules; the front-end then gets the same "101" as
    // for a missing value.
    const MemberSaveResult saved = store.save(draft, options);
    if (!saved.saved) return NutritionErrorReply(jsonCode, kMissing, id);
    // Committed before the reply is built, so a number is only reported for a member who is kept.
    tx.commit();

    QString reply = tightHead(jsonCode);
    putNext(reply, QLatin1String("\"unique_id\":"), QString::number(draft.number()));
    return reply + EnvelopeTail(kOk, id);
}

// Matches in stages: last name, then first name without regard to case, then sex, then the e-mail
// address if one was sent. The first member to pass them all is the answer.
QString MenuesFindClient(MethodContext& context) {
    const JsonRequest& r = context.request;
    const QString jsonCode = code(kJsonFindClient);
    const QString id = r.id();
    const QString name = r.text(QStringLiteral("client_name")).trimmed();
    const QString lastName = r.text(QStringLiteral("client_lastname")).trimmed();
    if (name.isEmpty() || lastName.isEmpty()) return NutritionErrorReply(jsonCode, kMissing, id);
    // Anything but "M", a missing value included, searches among the female members.
    const bool male = r.value(QStringLiteral("client_sex")) == QLatin1String("M");
    const QString email = r.value(QStringLiteral("client_email"));

    // The members of that last name (read on its index), then the sex and address of those whose
    // first name matches too: two statements however many members share the name.
    QStringList marks;
    // Grows in step with the marks, one placeholder for each number: two candidates give "?,?" and
    // two bound values.
    QVariantList numbers;
    for (const MemberByLastName& m : FindMembersByLastName(context.data, lastName, true)) {
        if (m.name.trimmed().toUpper() != name.toUpper()) continue;
        marks << QStringLiteral("?");
        numbers << m.number;
    }
    // Without candidates the list would read "IN ()", which standard SQL does not allow; the
    // search then ends in "103" below.
    if (!numbers.isEmpty()) {
        QSqlQuery q = execSql(context.data.database(),
                              QStringLiteral("SELECT Number, Sex, EMail FROM Members WHERE Number IN (%1) ORDER BY Number")
                                  .arg(marks.join(QLatin1Char(','))),
                              numbers);
        while (q.next()) {
            // A null sex is compared as male, in line with what client_info reports.
            const bool storedMale = storedInt(q.value(1)).value_or(0) == 0;
            if (storedMale != male) continue;
            // An address narrows the search only when it was sent. Without one, the lowest number
            // with the right names and sex is returned even if several members fit.
            if (!email.isEmpty() && q.value(2).toString().trimmed().compare(email, Qt::CaseInsensitive) != 0) continue;
            QString reply = EnvelopeHead(jsonCode);
            putNext(reply, QLatin1String("\"unique_id\" : "), QString::number(q.value(0).toInt()));
            return reply + EnvelopeTail(kOk, id);
        }
    }
    // Reached both when no name matches and when the sex or address rules out every candidate.
    return NutritionErrorReply(jsonCode, kNoMember, id);
}

QString MenuesClientInfo(MethodContext& context) {
    const QString jsonCode = code(kJsonClientInfo);
    const QString id = context.request.id();
    const int number = context.request.integer(QStringLiteral("unique_id"));
    // A missing number has its own error "3" here, while a number without a member gets "103".
    if (number == 0) return NutritionErrorReply(jsonCode, kNoNumber, id);
    const std::optional<PortalMemberInfo> m = ReadPortalMemberInfo(context.data, number);
    if (!m) return NutritionErrorReply(jsonCode, kNoMember, id);
    // "active" is judged by the first test in this list alone. A test dated exactly 71 days ago
    // still counts, one of 72 days does not, and neither no test nor an invalid date makes a
    // member active.
    const std::vector<NutritionTest> tests = MemberNutritionTests(context.data, number);
    // 71 days, one more than a menu waits before it may come again.
    const bool active = !tests.empty() && tests.front().DATE.isValid() && tests.front().DATE >= todayOf(context).addDays(-71);
    const bool male = m->sex.isNull() || m->sex.toInt() == 0;

    QString reply = EnvelopeHead(jsonCode);
    // A literal "1" or "0", written with its own leading comma.
    reply += active ? QLatin1String(",\"active\":\"1\"") : QLatin1String(",\"active\":\"0\"");
    putNext(reply, QLatin1String("\"client_name\" : "), m->name);
    putNext(reply, QLatin1String("\"client_interjection\" : "), m->interjection);
    putNext(reply, QLatin1String("\"client_lastname\" : "), m->lastName);
    putNext(reply, QLatin1String("\"client_sex\" : "), male ? QStringLiteral("M") : QStringLiteral("F"));
    putNext(reply, QLatin1String("\"client_email\" : "), m->email);
    return reply + EnvelopeTail(kOk, id);
}

// Works in stages: read the request, fill in body fat, masses and body mass index, compute the
// energy need, then store. Later stages use the results of earlier ones, so their order must stay.
QString MenuesAddTest(MethodContext& context) {
    const JsonRequest& r = context.request;
    const QString jsonCode = code(kJsonAddTest);
    const QString id = r.id();
    const std::optional<Client> client = readClient(context.data, r.integer(QStringLiteral("unique_id")));
    if (!client) return NutritionErrorReply(jsonCode, kNoMember, id);
    const QDate today = todayOf(context);

    NutritionTest t;
    t.CLIID = client->number;
    t.DATE = ParseRequestDate(r.value(QStringLiteral("test_date")));
    // One reader for all the number fields, so that its flag covers the lot.
    Reading read;
    t.WEIGHT = read.number(r, "weight");
    t.LENGTH = read.integer(r, "length");
    t.BICEPS = read.number(r, "biceps");
    t.TRICEPS = read.number(r, "triceps");
    t.BELLY = read.number(r, "belly");
    t.BACK = read.number(r, "back");
    t.CURBODYFAT = read.number(r, "bodyfat");
    t.DESBODYFAT = read.number(r, "desired_bodyfat");
    t.DESWEIGHT = read.number(r, "desired_weight");
    t.LEANBODYMA = read.number(r, "lean_bodymass");
    t.WATERPERCENT = read.number(r, "water");
    t.PROFESSION = read.integer(r, "profession");
    t.ACTIVITIES = read.integer(r, "activity");
    t.SPORTS = read.integer(r, "sport");
    // The field names do not follow the request's keys: "life_style" is kept in SORTSPORTS,
    // "menue_type" in TYPECALCUL and "weight_conditions" in STATUSPREV. MenuesGetTest writes the
    // same pairs back, so both methods have to change together.
    t.SORTSPORTS = read.integer(r, "life_style");
    t.STRESS = read.integer(r, "stress");
    t.TYPECALCUL = read.integer(r, "menue_type");
    t.Type1 = read.integer(r, "client_type_menue1");
    t.STATUSPREV = read.integer(r, "weight_conditions");
    // Tested before anything is derived, because a bad field looks like an empty one in the test
    // record and would otherwise be counted as 0 below.
    if (read.bad) return NutritionErrorReply(jsonCode, kBadTest, id);
    t.BODYINJURY = r.text(QStringLiteral("body_injuries"));
    t.DETAILS = r.text(QStringLiteral("details"));
    // The age counts to the current day, not to the test date, and must be set before the body fat
    // look-up that uses it.
    t.Age = GetAgeOn(client->birthDate, today);

    // A body fat that was sent is kept as it is; the skinfolds matter only without one.
    if (!t.CURBODYFAT) {
        // A fold that was not sent adds 0: biceps 6 and triceps 10 alone give a sum of 16.
        const double skinfolds = t.BICEPS.value_or(0) + t.TRICEPS.value_or(0) + t.BELLY.value_or(0) + t.BACK.value_or(0);
        t.CURBODYFAT = LookupBodyFat(context.data, client->sex, skinfolds, *t.Age);
        // From here on the body fat is surely set, and the mass calculation reads it without a
        // check.
        if (!t.CURBODYFAT) return NutritionErrorReply(jsonCode, kBadTest, id);
    }
    const double weight = t.WEIGHT.value_or(0);
    // Without a weight above 0 the fat mass stays empty, and so does the lean mass unless the
    // request gave one.
    if (weight > 0) {
        if (!t.BODYMASS)
            if (const std::optional<FatAndLean> masses = FatAndLeanMass(weight, *t.CURBODYFAT)) t.BODYMASS = masses->fatMass;
        // A lean mass that was sent takes precedence. Otherwise it is the remainder: a weight of
        // 80 with a fat mass of 20 gives 60.
        if (!t.LEANBODYMA && t.BODYMASS) t.LEANBODYMA = weight - *t.BODYMASS;
    }
    // Length and weight are passed as 0 when missing; if no index comes back, BMI stays empty and
    // the test goes on.
    if (const std::optional<double> bmi = BodyMassIndex(t.LENGTH.value_or(0), weight)) t.BMI = RoundToOneDecimal(*bmi);

    // The calculation takes plain numbers, so empty fields go in as 0 and it is left to
    // ComputeEnergyNeed to say whether that is enough.
    WebEnergyTest in;
    in.lengthCm = t.LENGTH.value_or(0);
    in.weightKg = weight;
    in.leanMass = t.LEANBODYMA.value_or(0);
    in.profession = t.PROFESSION.value_or(0);
    in.activities = t.ACTIVITIES.value_or(0);
    in.sports = t.SPORTS.value_or(0);
    in.lifeStyle = t.SORTSPORTS.value_or(0);
    in.stress = t.STRESS.value_or(0);
    in.testType = t.TestType.value_or(0);
    const std::optional<WebEnergyNeed> need = ComputeEnergyNeed(in, ws().BodyGym);
    // Nothing has been written to the database yet, so the refusal leaves no half-finished test.
    if (!need) return NutritionErrorReply(jsonCode, kBadTest, id);
    // The computed figures are copied into the test so that they are stored with it. The sport
    // raise is set only from sports 2 upward; for 0 and 1 it remains empty although a value was
    // computed.
    t.LABORRAISEPERC = need->need.labourRaisePercentage;
    t.BASICMETAB = need->need.basicMetabolism;
    // Without sport the raise stays empty, as the front-end shows it.
    if (in.sports > 1) t.SPORTRAISE = need->need.sportRaise;
    t.SPECIFICEF = need->need.specificEffect;
    t.LABORRAISE = need->need.labourRaise;
    t.NEEDENERGY = need->need.needEnergy;
    t.KCALGROUP = need->kcalGroup;

    // The only write of the method, made last with the record complete.
    const NutritionTestInsert stored = InsertNutritionTest(context.data, t);
    // The figures in the reply come from the record in memory, not from a second read; only the
    // new id is taken from the insert.
    QString reply = tightHead(jsonCode);
    putNext(reply, QLatin1String("\"unique_id\":"), QString::number(client->number));
    putNext(reply, QLatin1String("\"test_id\" :"), QString::number(stored.id));
    putNext(reply, QLatin1String("\"bodyfat\" :"), FieldNumberText(t.CURBODYFAT));
    putNext(reply, QLatin1String("\"fat_bodymass\":"), FieldNumberText(t.BODYMASS));
    putNext(reply, QLatin1String("\"lean_bodymass\":"), FieldNumberText(t.LEANBODYMA));
    putEnergyNeed(reply, t);
    return reply + EnvelopeTail(kOk, id);
}

// Returns one test or all of a member's tests in the same form, with the stored figures as they
// are; nothing is computed again.
QString MenuesGetTest(MethodContext& context) {
    const JsonRequest& r = context.request;
    const QString jsonCode = code(kJsonGetTest);
    const QString id = r.id();
    const std::optional<Client> client = readClient(context.data, r.integer(QStringLiteral("unique_id")));
    if (!client) return NutritionErrorReply(jsonCode, kNoMember, id);
    const int testNo = r.integer(QStringLiteral("test_no"));
    std::vector<NutritionTest> tests;
    // A number above 0 asks for one test, and "112" answers if there is none. With 0, a negative
    // or no number, all tests are listed.
    if (testNo > 0) {
        std::optional<NutritionTest> one = NutritionTestByNumber(context.data, client->number, testNo);
        if (!one) return NutritionErrorReply(jsonCode, kNoSuchTest, id);
        // Put into the same list as the full read, so one loop writes both cases.
        tests.push_back(std::move(*one));
    } else {
        tests = MemberNutritionTests(context.data, client->number);
    }

    // Written out because this head has no blank after "result", unlike the one tightHead makes.
    QString reply = QStringLiteral("{\"result\":{\"json_code\":") + QuoteJsonValue(jsonCode);
    putNext(reply, QLatin1String("\"unique_id\":"), QString::number(client->number));
    reply += QLatin1String(",\"tests\":{");
    int n = 0;
    // A member without tests gets an empty "tests" object and error "0", not a refusal.
    for (const NutritionTest& t : tests) {
        if (n > 0) reply += QLatin1Char(',');
        AppendQuotedJsonValue(reply, QString::number(++n));
        reply += QLatin1String(":{");
        put(reply, QLatin1String("\"test_date\":"), FieldDateText(t.DATE));
        putNext(reply, QLatin1String("\"weight\":"), FieldNumberText(t.WEIGHT));
        putNext(reply, QLatin1String("\"length\":"), FieldIntegerText(t.LENGTH));
        putNext(reply, QLatin1String("\"biceps\":"), FieldNumberText(t.BICEPS));
        putNext(reply, QLatin1String("\"triceps\":"), FieldNumberText(t.TRICEPS));
        putNext(reply, QLatin1String("\"belly\":"), FieldNumberText(t.BELLY));
        putNext(reply, QLatin1String("\"back\":"), FieldNumberText(t.BACK));
        putNext(reply, QLatin1String("\"bodyfat\":"), FieldNumberText(t.CURBODYFAT));
        putNext(reply, QLatin1String("\"desired_bodyfat\":"), FieldNumberText(t.DESBODYFAT));
        putNext(reply, QLatin1String("\"desired_weight\":"), FieldNumberText(t.DESWEIGHT));
        putNext(reply, QLatin1String("\"lean_bodymass\":"), FieldNumberText(t.LEANBODYMA));
        putNext(reply, QLatin1String("\"water\":"), FieldNumberText(t.WATERPERCENT));
        putNext(reply, QLatin1String("\"profession\":"), FieldIntegerText(t.PROFESSION));
        putNext(reply, QLatin1String("\"activity\":"), FieldIntegerText(t.ACTIVITIES));
        putNext(reply, QLatin1String("\"sport\":"), FieldIntegerText(t.SPORTS));
        putNext(reply, QLatin1String("\"life_style\":"), FieldIntegerText(t.SORTSPORTS));
        putNext(reply, QLatin1String("\"stress\":"), FieldIntegerText(t.STRESS));
        putNext(reply, QLatin1String("\"body_injuries\":"), t.BODYINJURY);
        putNext(reply, QLatin1String("\"details\":"), t.DETAILS);
        putNext(reply, QLatin1String("\"menue_type\":"), FieldIntegerText(t.TYPECALCUL));
        putNext(reply, QLatin1String("\"client_type_menue1\":"), FieldIntegerText(t.Type1));
        putNext(reply, QLatin1String("\"weight_conditions\":"), FieldIntegerText(t.STATUSPREV));
        // The number by which test_no and weekno ask for a test; the "test_id" after it is the key
        // of the row.
        putNext(reply, QLatin1String("\"test_no\":"), QString::number(t.TESTID));
        putNext(reply, QLatin1String("\"test_id\":"), QString::number(t.ID));
        putNext(reply, QLatin1String("\"bmi\":"), FieldNumberText(t.BMI));
        // The front-end reads body fat and lean mass a second time among the derived values.
        putNext(reply, QLatin1String("\"bodyfat\":"), FieldNumberText(t.CURBODYFAT));
        // The repeated keys carry the same values as above, so it makes no difference which of the
        // two a JSON reader keeps.
        putNext(reply, QLatin1String("\"fat_bodymass\":"), FieldNumberText(t.BODYMASS));
        putNext(reply, QLatin1String("\"lean_bodymass\":"), FieldNumberText(t.LEANBODYMA));
        putEnergyNeed(reply, t);
        reply += QLatin1Char('}');
    }
    reply += QLatin1Char('}');
    return reply + EnvelopeTail(kOk, id);
}

// Returns the week belonging to a test, making it first if the test has none. Every refusal
// happens before the reply is begun.
QString MenuesGetMenue(MethodContext& context) {
    const QString jsonCode = code(kJsonGetMenue);
    const QString id = context.request.id();
    const int member = context.request.integer(QStringLiteral("unique_id"));
    // With true, a weekno of 0 means the latest test.
    const ChosenTest chosen = chooseTest(context, member, true);
    if (!chosen.test) return NutritionErrorReply(jsonCode, chosen.error, id);
    const TestKeys& test = *chosen.test;

    std::vector<ClientMenuDay> week = ReadTestWeek(context.data, test.id);
    // A week that exists is sent as it is; the start date in the request has an effect only when a
    // new one is made.
    if (week.empty()) {
        const QDate today = todayOf(context);
        const std::optional<WeekMenuFilter> filter = WeekFilterOfTest(context.data, test.id, CompositionStored::AsMenuType);
        // The test was found a moment ago, yet without a filter no menus can be chosen, so the
        // answer is that of an unknown week.
        if (!filter) return NutritionErrorReply(jsonCode, kNoSuchWeek, id);
        TestWeekRequest request;
        request.testId = test.id;
        request.filter = *filter;
        // Without a readable start date the week begins tomorrow.
        request.storedDate = ReadRequestDate(context.request.value(QStringLiteral("menue_start_date"))).value_or(today.addDays(1));
        request.today = today;
        request.firstWeek = FirstWeekStart::RotationReadOnly;
        TestWeek made = MakeTestWeek(context.data, request);
        if (made.outcome == TestWeek::Outcome::TooFewMenus) return NutritionErrorReply(jsonCode, kTooFewMenus, id);
        if (made.outcome == TestWeek::Outcome::NoTest) return NutritionErrorReply(jsonCode, kNoSuchWeek, id);
        // Taken over only after both failure outcomes have been answered.
        week = std::move(made.days);
    }

    // Every day's lines in one statement, however many days and lines.
    const std::vector<std::vector<MenuLine>> lines = ReadWeekMenus(context.data, week, context.data.UILanguage);
    // The head shows the number of the test that was chosen, so a request with weekno 0 learns
    // which week it received.
    QString reply = weekHead(kJsonGetMenue, member, test.testNo);
    const QChar separator = decimalSeparator();
    // About 200 characters a product and 600 a day's totals: the reply is written without growing.
    std::size_t lineCount = 0;
    // Counts the lines over all days, as the products make up most of the reply.
    for (const std::vector<MenuLine>& day : lines) lineCount += day.size();
    // An estimate, not a limit: 7 days with 140 lines reserve 1000 + 4200 + 28000 = 33200
    // characters, and a longer reply simply grows.
    reply.reserve(qsizetype(1000 + 600 * week.size() + 200 * lineCount));
    reply += QLatin1String(",\"days\":{ ");
    // Days and lines are matched by position, so lines needs an entry for every day, also for one
    // without products. The number passed on starts at 1 and also shifts the date that writeDay
    // shows.
    for (std::size_t i = 0; i < week.size(); ++i) {
        if (i > 0) reply += QLatin1Char(',');
        writeDay(reply, int(i) + 1, week[i], lines[i], separator);
    }
    reply += QLatin1Char('}');
    reply += EnvelopeTail(kOk, id);
    return reply;
}

// Only reads: unlike get_menue it makes no week, so a test without groceries yields an empty
// "product_groups" object.
QString MenuesGetGroceryList(MethodContext& context) {
    const QString jsonCode = code(kJsonGetGroceryList);
    const QString id = context.request.id();
    const int member = context.request.integer(QStringLiteral("unique_id"));
    // With false, a weekno of 0 means the first test, not the latest as for the week.
    const ChosenTest chosen = chooseTest(context, member, false);
    if (!chosen.test) return NutritionErrorReply(jsonCode, chosen.error, id);

    QString reply = weekHead(kJsonGetGroceryList, member, chosen.test->testNo);
    reply += QLatin1String(",\"product_groups\":{");
    int groupNo = 0;
    for (const GroceryGroup& g : GroupGroceryLines(ReadGroceryList(context.data, chosen.test->id, context.data.UILanguage))) {
        if (groupNo > 0) reply += QLatin1Char(',');
        // Groups and products are numbered by position, and the product numbers start at "1" again
        // in each group.
        AppendQuotedJsonValue(reply, QString::number(++groupNo));
        reply += QLatin1String(":{");
        put(reply, QLatin1String("\"group_name\":"), g.name);
        reply += QLatin1String(",\"products\":{");
        int productNo = 0;
        for (const GroceryLine& l : g.lines) {
            if (productNo > 0) reply += QLatin1Char(',');
            AppendQuotedJsonValue(reply, QString::number(++productNo));
            reply += QLatin1String(":{");
            put(reply, QLatin1String("\"product_name\":"), l.productName);
            putNext(reply, QLatin1String("\"unit_name\":"), l.unit);
            putNext(reply, QLatin1String("\"units\":"), QString::number(l.quantity));
            reply += QLatin1Char('}');
        }
        // Ends the products and then the group.
        reply += QLatin1String("}}");
    }
    reply += QLatin1Char('}');
    reply += EnvelopeTail(kOk, id);
    return reply;
}

// Each code given here is the constant its handler also uses for its replies, so the two must be
// changed together. All are added as plain handlers, which return the whole reply at once.
void installNutritionMethods(MethodRegistry& registry) {
    const PathFamily f = PathFamily::Menues;
    registry.add(f, QStringLiteral("add_client"), code(kJsonAddClient), MenuesAddClient);
    registry.add(f, QStringLiteral("add_test"), code(kJsonAddTest), MenuesAddTest);
    registry.add(f, QStringLiteral("get_menue"), code(kJsonGetMenue), MenuesGetMenue);
    registry.add(f, QStringLiteral("get_grocery_list"), code(kJsonGetGroceryList), MenuesGetGroceryList);
    registry.add(f, QStringLiteral("client_info"), code(kJsonClientInfo), MenuesClientInfo);
    registry.add(f, QStringLiteral("find_client"), code(kJsonFindClient), MenuesFindClient);
    registry.add(f, QStringLiteral("get_test"), code(kJsonGetTest), MenuesGetTest);
}

}  // namespace vd::online
