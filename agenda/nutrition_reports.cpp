/*
 * Turns a member's nutrition tests into printable reports, returned as plain TableReport data with
 * titles, fields, rows and summaries. The evolution side works from a scratch copy:
 * CopyTestsForEvolution picks, numbers and stores the tests, and ReadTestsCopy loads them back by
 * that number. The extra measurements, summary and charts take the front of that list as the first
 * test and its back as the last, so its order must be kept. FullPrintPlan and AnamnesisPrintPlan
 * turn the workstation settings into a list of reports, and ReadsTestsCopy tells which kinds are
 * built from the copy.
 */
#include "agenda/nutrition_reports.h"

#include "agenda/nutrition_formulas.h"
#include "agenda/nutrition_test_editor.h"
#include "core/base/date_routines.h"
#include "core/base/languages.h"
#include "core/base/money.h"
#include "core/base/person_names.h"
#include "core/letters/rtf_reader.h"
#include "core/db/columns.h"
#include "core/db/data_module.h"
#include "core/db/sql.h"
#include "core/db/table_rows.h"
#include "core/texts/captions.h"

#include <QDir>
#include <QFileInfo>
#include <QLocale>
#include <algorithm>
#include <cmath>
#include <set>

namespace vd {

namespace {

namespace mc = tbl::scratch::MesuresCorr;
namespace em = tbl::scratch::ExtraMeas;

using T = NutritionTest;

// A number as a report prints it: the shortest text that reads back as the value; empty for none.
QString num(std::optional<double> v) { return v ? QString::number(*v, 'g', 12) : QString(); }
QString num(std::optional<int> v) { return v ? QString::number(*v) : QString(); }
// A figure as the page shows it ("###0.#", "###0.##"): rounded to `decimals`, no trailing zeros.
QString upTo(std::optional<double> v, int decimals) {
    // No value gives an empty text, so a test without the figure prints a blank cell and not a 0.
    if (!v) return {};
    const double scale = std::pow(10.0, decimals);
    // The 'g' format is what drops the trailing zeros. With one decimal, 23.456 is scaled to
    // 234.56, rounded to 235 and printed as 23.5, while 70.04 comes out as 70.
    return QString::number(std::round(*v * scale) / scale, 'g', 15);
}
// The 'f' format keeps the decimal even when it is zero, so 3 prints as 3.0, unlike upTo, which
// would print 3.
QString oneDecimal(double v) { return QString::number(RoundToOneDecimal(v), 'f', 1); }

// Lets the whole-number fields of a test sit in the ExtraMeasures table, where the getters yield
// an optional double. A missing value stays missing and does not become 0.
std::optional<double> asNum(std::optional<int> v) { return v ? std::optional<double>(*v) : std::nullopt; }

// The columns of a test that the copy leaves out.
bool leftOutOfCopy(const QString& column) {
    // Names are compared without regard to case, so a difference in spelling between the row's
    // keys and these literals does not let a column through.
    return column.compare(QLatin1String("Stamp"), Qt::CaseInsensitive) == 0 ||
           column.compare(QLatin1String("TestType"), Qt::CaseInsensitive) == 0 ||
           column.compare(QLatin1String("AnamnesisPrinted"), Qt::CaseInsensitive) == 0;
}

}  // namespace

// --- The copy of the member's tests --------------------------------------------------------------

std::vector<NutritionTest> TestsForEvolution(std::vector<NutritionTest> tests) {
    // A test without a weight is dropped before the limit is applied, so it takes up none of the
    // places. A stored weight of 0 counts as present and stays.
    std::erase_if(tests, [](const NutritionTest& t) { return !t.WEIGHT.has_value(); });
    // Ascending TESTID is what makes the front the first test and the back the latest one. The
    // sort is stable, so tests with an equal TESTID keep the order they came in.
    std::stable_sort(tests.begin(), tests.end(), [](const T& a, const T& b) { return a.TESTID < b.TESTID; });
    // The first test is the baseline for the comparisons, so it is kept and the gap is cut right
    // after it. With a limit of 5 and 8 tests, indexes 1 to 3 go, which leaves the first test and
    // the last four. The limit has to be at least 1 for this range to be valid.
    if (tests.size() > size_t(kEvolutionTestLimit))
        tests.erase(tests.begin() + 1, tests.end() - (kEvolutionTestLimit - 1));
    return tests;
}

// Changes the tests in place. A stored total of 0 or below is treated like a missing one and
// computed from the test's circumferences; a positive total is left as it is.
void FillMissingTotalCm(std::vector<NutritionTest>& tests) {
    for (NutritionTest& t : tests)
        if (!t.TotalCm || *t.TotalCm <= 0) t.TotalCm = TotalCircumference(t);
}

// Selects the member's tests, completes their totals and replaces the scratch table with them. The
// returned list holds the same tests with the same numbers, so a caller can go on with it without
// reading the table back.
std::vector<EvolutionTest> CopyTestsForEvolution(TData& data, int memberNumber) {
    std::vector<NutritionTest> tests = TestsForEvolution(MemberNutritionTests(data, memberNumber));
    FillMissingTotalCm(tests);
    std::vector<EvolutionTest> out;
    std::vector<QVariantMap> rows;
    for (const NutritionTest& t : tests) {
        // The size is read before the element is added, so IDch runs 1, 2, 3 without gaps. The
        // charts use it as the horizontal position, and ReadTestsCopy sorts by it.
        out.push_back({int(out.size()) + 1, t});
        QVariantMap row = NutritionTestRow(t);
        // Erasing yields the iterator to the next entry, so the loop steps forward itself only
        // when it keeps a column. Advancing from an erased entry would be invalid.
        for (auto it = row.begin(); it != row.end();) it = leftOutOfCopy(it.key()) ? row.erase(it) : std::next(it);
        // ID and IDch are set after the filtering, under the column names of the copy. IDch
        // belongs to the copy and is not part of the test itself.
        row.insert(mc::ID.toString(), t.ID);
        row.insert(mc::IDch.toString(), out.back().IDch);
        rows.push_back(row);
    }
    // Delete and insert share one transaction, so the old copy gives way to the new one at the
    // commit. The delete names no member: the table serves one member at a time. Without tests the
    // insert is skipped but the delete still runs.
    Transaction tx(data.scratch());
    deleteRows(data, mc::TABLE, QString(), {});
    if (!rows.empty()) insertRows(data, mc::TABLE, rows);
    tx.commit();
    return out;
}

// Asks for the rows in IDch order, since the callers depend on the first element being the oldest
// kept test and the last one the newest.
std::vector<EvolutionTest> ReadTestsCopy(const TData& data) {
    std::vector<EvolutionTest> out;
    for (const QVariantMap& r : selectRows(data, mc::TABLE, QString(), {}, mc::IDch.toString()))
        out.push_back({valueOf(r, mc::IDch).toInt(), NutritionTestOfRow(r)});
    return out;
}

// --- Extra measurements --------------------------------------------------------------------------

const std::vector<ExtraMeasure>& ExtraMeasures() {
    // The order here is the order of the rows in the report. Captions are stored as numbers and
    // looked up when the rows are built, so this table, built once, holds no translated text.
    // Getters are used in place of member pointers because NiveauTrain and KCALGROUP are whole
    // numbers and need asNum. AstrandL and AstrandMl share a caption and differ by their unit.
    static const std::vector<ExtraMeasure> measures = {
        {"Weight", 13, "kg", [](const T& t) { return t.WEIGHT; }},
        {"CurBodyFat", 2067, "%", [](const T& t) { return t.CURBODYFAT; }},
        {"Breast", 2027, "cm", [](const T& t) { return t.Breast; }},
        {"UpperArmLeft", 2028, "cm", [](const T& t) { return t.UpperarmLeft; }},
        {"UpperArmRight", 2029, "cm", [](const T& t) { return t.UpperarmRIGHT; }},
        {"Waste", 2035, "cm", [](const T& t) { return t.WASTE; }},
        {"Belly1", 2001, "cm", [](const T& t) { return t.BELLY1; }},
        {"Hip", 2034, "cm", [](const T& t) { return t.HIP; }},
        {"Billen", 2040, "cm", [](const T& t) { return t.Billen; }},
        {"Onderbillen", 2041, "cm", [](const T& t) { return t.Onderbillen; }},
        {"BbnietLinks", 2042, "cm", [](const T& t) { return t.BbnietLinks; }},
        {"UpperLeggLeft", 2030, "cm", [](const T& t) { return t.UpperleggLeft; }},
        {"BbnietRechts", 2043, "cm", [](const T& t) { return t.Bbnietrechts; }},
        {"UpperLeggRight", 2031, "cm", [](const T& t) { return t.UpperleggRight; }},
        {"KneeLeft", 2032, "cm", [](const T& t) { return t.kneeleft; }},
        {"KneeRight", 2033, "cm", [](const T& t) { return t.kneeright; }},
        {"KuitLinks", 2036, "cm", [](const T& t) { return t.KuitLinks; }},
        {"KuitRechts", 2037, "cm", [](const T& t) { return t.KuitRechts; }},
        // Blood pressure is measured in millimetres of mercury.
        {"BloeddrukOnder", 2044, "mmHg", [](const T& t) { return t.BloeddrukOnder; }},
        {"BloeddrukBoven", 2045, "mmHg", [](const T& t) { return t.BloeddrukBoven; }},
        {"AstrandL", 2046, "l/min", [](const T& t) { return t.AstrandL; }},
        {"AstrandMl", 2046, "ml/kg/min", [](const T& t) { return t.AstrandMl; }},
        {"HFTEST", 2047, "HF/min", [](const T& t) { return t.HFtest; }},
        {"HFTRAIN", 2038, "HF/min", [](const T& t) { return t.HFtrain; }},
        {"NiveauTrain", 2039, "", [](const T& t) { return asNum(t.NiveauTrain); }},
        {"KCalGroup", 2057, "KCal", [](const T& t) { return asNum(t.KCALGROUP); }},
    };
    return measures;
}

// Compares the first and last test of the copy, one row per entry of ExtraMeasures, including
// measures that neither test has. An empty copy gives no rows. With a single test both ends are
// the same test, so the differences are 0.
std::vector<ExtraMeasRow> ExtraMeasurementRows(const std::vector<EvolutionTest>& copy) {
    std::vector<ExtraMeasRow> out;
    if (copy.empty()) return out;
    const NutritionTest& first = copy.front().test;
    const NutritionTest& last = copy.back().test;
    for (const ExtraMeasure& m : ExtraMeasures()) {
        ExtraMeasRow r;
        r.BodyType = m.field;
        r.BodyTypeStr = GetCaption(m.caption);
        r.MeasUnit = m.unit;
        const auto f = m.value(first);
        const auto l = m.value(last);
        // The numbers take 0 for a missing value, while the texts below stay empty for it, so the
        // printed row can still tell not measured from 0.
        r.FirstTest = f.value_or(0);
        r.LastTest = l.value_or(0);
        r.FirstTestStr = num(f);
        r.LastTestStr = num(l);
        // Last minus first, so a loss is negative here. EvolutionSummary subtracts the other way
        // round and shows a loss as positive.
        r.Difference = r.LastTest - r.FirstTest;
        // The percentage divides by the first value, so without one both texts stay empty and
        // Progress stays unset, though Difference is still filled. From 80 to 76 the difference is
        // -4 and the progress -5 percent, as -4 / 80 * 100.
        if (r.FirstTest != 0) {
            r.DiffStr = QString::asprintf("%7.2f", r.Difference);
            r.Progress = r.Difference / r.FirstTest * 100;
            // The widths in these formats pad short numbers with spaces on the left;
            // ExtraMeasurementsReport trims them off again.
            r.ProgrStr = QString::asprintf("%5.2f", *r.Progress);
        }
        out.push_back(r);
    }
    return out;
}

// Replaces the stored rows in one transaction, as CopyTestsForEvolution does for the tests.
// Difference, Progress and their texts are not written; they can be worked out again from
// FirstTest and LastTest.
void StoreExtraMeasurements(TData& data, const std::vector<ExtraMeasRow>& rows) {
    std::vector<QVariantMap> maps;
    for (const ExtraMeasRow& r : rows)
        maps.push_back({{em::BodyType.toString(), r.BodyType},
                        {em::BodyTypeStr.toString(), r.BodyTypeStr},
                        {em::MeasUnit.toString(), r.MeasUnit},
                        {em::FirstTest.toString(), r.FirstTest},
                        {em::LastTest.toString(), r.LastTest},
                        {em::FirstTestStr.toString(), r.FirstTestStr},
                        {em::LastTestStr.toString(), r.LastTestStr}});
    Transaction tx(data.scratch());
    deleteRows(data, em::TABLE, QString(), {});
    if (!maps.empty()) insertRows(data, em::TABLE, maps);
    tx.commit();
}

// --- Evolution -----------------------------------------------------------------------------------

namespace {

// One measure followed over time. This table drives the columns of the evolution report as well as
// its summary lines, so adding an entry extends both.
struct EvolutionMeasure {
    const char* field;
    int caption;
    // A pointer to the field, so the same entry can be read from the first, the previous and the
    // last test. It fits only fields of type optional double.
    std::optional<double> T::*member;
};
// TotalCm's caption is made of two (GetCaption(166) + " ,cm"): caption 0 here.
const EvolutionMeasure kEvolutionMeasures[] = {
    {"Weight", 13, &T::WEIGHT},           {"CurBodyFat", 2067, &T::CURBODYFAT},     {"Breast", 2027, &T::Breast},
    {"UpperArmLeft", 2028, &T::UpperarmLeft}, {"UpperArmRight", 2029, &T::UpperarmRIGHT}, {"UpperLeggLeft", 2030, &T::UpperleggLeft},
    {"UpperLeggRight", 2031, &T::UpperleggRight}, {"KneeLeft", 2032, &T::kneeleft}, {"KneeRight", 2033, &T::kneeright},
    {"Hip", 2034, &T::HIP},               {"Belly1", 2001, &T::BELLY1},             {"Waste", 2035, &T::WASTE},
    {"TotalCm", 0, &T::TotalCm},
};

// Used wherever a measure's caption number is 0, which stands for TotalCm here.
QString totalCmCaption() { return GetCaption(166) + QStringLiteral(" ,cm"); }

// A base of 0 or below gives 0, which avoids the division when a measure is missing from the
// earlier test. The result takes the sign of the change.
double percentOf(double change, double base) { return base > 0 ? change / base * 100 : 0; }

}  // namespace

// Gives one entry per measure, comparing the last test with the one before it and with the first.
// An empty copy gives an empty summary. Missing values count as 0, so a measure that the first
// test lacks gets a percentage of 0 through percentOf.
std::vector<EvolutionChange> EvolutionSummary(const std::vector<EvolutionTest>& copy) {
    std::vector<EvolutionChange> out;
    if (copy.empty()) return out;
    const T& first = copy.front().test;
    const T& last = copy.back().test;
    // With one test there is no earlier one: the last is its own previous, a change of 0.
    const T& prior = copy.size() >= 2 ? copy[copy.size() - 2].test : last;
    for (const EvolutionMeasure& m : kEvolutionMeasures) {
        EvolutionChange c;
        c.field = QString::fromLatin1(m.field);
        c.caption = m.caption;
        c.first = (first.*m.member).value_or(0);
        c.last = (last.*m.member).value_or(0);
        c.prior = (prior.*m.member).value_or(0);
        // Earlier minus later, so a loss is positive. With weights 80, 78 and 76, the change since
        // the previous test is 2, or 2 / 78 * 100 = 2.6 percent, and the change since the first is
        // 4, or 5 percent.
        c.sincePrevious = c.prior - c.last;
        c.sincePreviousPercent = percentOf(c.sincePrevious, c.prior);
        c.sinceFirst = c.first - c.last;
        c.sinceFirstPercent = percentOf(c.sinceFirst, c.first);
        out.push_back(c);
    }
    return out;
}

// Builds at most six charts, each with the measured values and the same values as a percentage of
// the first test. A chart whose baseline is missing is left out, so callers can't rely on a
// chart's position in the list.
std::vector<EvolutionChart> EvolutionCharts(const std::vector<EvolutionTest>& copy) {
    std::vector<EvolutionChart> out;
    if (copy.empty()) return out;
    QStringList labels;
    // One label per test, even for tests that a series skips. In a freshly numbered copy the label
    // at index i belongs to the points at IDch i + 1.
    for (const EvolutionTest& e : copy) labels << QString::number(e.test.TESTID);
    // Adds one chart with a pair of series per measure. Labels, copy and output are captured by
    // reference, so it is usable only within this method.
    const auto chartOf = [&](std::initializer_list<std::pair<std::optional<double> T::*, int>> measures, const QString& title) {
        EvolutionChart chart;
        chart.title = title;
        chart.labels = labels;
        std::vector<ChartSeries> percents;
        for (const auto& [member, caption] : measures) {
            const double firstValue = (copy.front().test.*member).value_or(0);
            // This leaves the whole lambda, not just this measure. In the chart that pairs the
            // left and right upper leg, one side without a positive first value means that neither
            // is drawn. It also keeps the division below away from 0.
            if (firstValue <= 0) return;
            const QString name = caption ? GetCaption(caption) : totalCmCaption();
            ChartSeries values{name, {}};
            ChartSeries perc{name + QLatin1Char(' ') + GetCaption(2108), {}};
            for (const EvolutionTest& e : copy) {
                // A test without this measure leaves a gap, not a fall to 0.
                if (!(e.test.*member)) continue;
                const double v = *(e.test.*member);
                values.points.emplace_back(e.IDch, v);
                // The first test stands at 100. With a first value of 80, a later 76 gives 100 +
                // (-4 / 80 * 100) = 95.
                perc.points.emplace_back(e.IDch, 100 + (v - firstValue) / firstValue * 100);
            }
            chart.series.push_back(values);
            percents.push_back(perc);
        }
        // Percentages go in after all the value series. With two measures the order is value,
        // value, percentage, percentage.
        chart.series.insert(chart.series.end(), percents.begin(), percents.end());
        out.push_back(chart);
    };
    chartOf({{&T::WEIGHT, 13}}, GetCaption(13));
    chartOf({{&T::TotalCm, 0}}, totalCmCaption());
    chartOf({{&T::WASTE, 2035}}, GetCaption(2035));
    chartOf({{&T::HIP, 2034}}, GetCaption(2034));
    chartOf({{&T::BELLY1, 2001}}, GetCaption(2001));
    chartOf({{&T::UpperleggLeft, 2030}, {&T::UpperleggRight, 2031}}, GetCaption(2030) + QStringLiteral(" / ") + GetCaption(2031));
    return out;
}

// --- The reports as data -------------------------------------------------------------------------

NutritionReportPerson ReadNutritionReportPerson(const TData& data, int memberNumber) {
    namespace m = tbl::Members;
    NutritionReportPerson p;
    const auto rows = selectRows(data, m::TABLE, QStringLiteral("Number = ?"), {memberNumber});
    // An unknown member number yields a person with default fields rather than an error, so the
    // report would come out with blank personal details.
    if (rows.empty()) return p;
    const QVariantMap& r = rows.front();
    p.fullName = GetFullName(valueOf(r, m::Name).toString(), valueOf(r, m::Interjection).toString(), valueOf(r, m::Lastname).toString());
    p.address = valueOf(r, m::Address).toString();
    p.zipCode = valueOf(r, m::ZipCode).toString();
    p.city = valueOf(r, m::City).toString();
    p.phone = valueOf(r, m::Phone).toString();
    p.phone1 = valueOf(r, m::Phone1).toString();
    p.sex = valueOf(r, m::Sex).toInt();
    p.birthDate = valueOf(r, m::BirthDate).toDate();
    return p;
}

// Gives three lines, for name, place and phone, or none when the registration row is not found.
QStringList ClubFooterLines(const TData& data) {
    namespace rg = tbl::Registration;
    const auto rows = selectRows(data, rg::TABLE, QStringLiteral("ID = ?"), {data.registrationRowId()});
    if (rows.empty()) return {};
    const QVariantMap& r = rows.front();
    QStringList place;
    // Blank parts are left out before joining, so a missing zip code does not leave a double space
    // between address and city. The name and phone lines are kept even when they are empty.
    for (const QString& part : {valueOf(r, rg::Address).toString(), valueOf(r, rg::ZipCode).toString(), valueOf(r, rg::City).toString()})
        if (!part.trimmed().isEmpty()) place << part.trimmed();
    return {valueOf(r, rg::Name).toString(), place.join(QLatin1Char(' ')), valueOf(r, rg::Phone).toString()};
}

// Without a Logo.jpg in the folder, or when Qt can't decode it, the result is a null image.
QImage NutritionReportLogo(const QString& appDir) {
    const QString path = QDir(appDir).filePath(QStringLiteral("Logo.jpg"));
    return QFileInfo(path).isFile() ? QImage(path) : QImage();
}

// A missing type counts as 0. Type 0 follows the workstation setting, type 2 qualifies whatever
// the setting says, and other types don't qualify.
bool IsBodygemTest(const NutritionTest& test, bool bodyGymSetting) {
    const int type = test.TestType.value_or(0);
    return (bodyGymSetting && type == 0) || type == 2;
}

// Uses the application's default locale, so the same date prints differently under another
// regional setting. An invalid date gives an empty text.
QString NutritionReportDate(const QDate& date) { return date.isValid() ? QLocale().toString(date, QLocale::ShortFormat) : QString(); }

namespace {

// A memo typed in the page may be RTF; the report prints its words.
QString memoText(const QString& memo) { return IsRtfText(memo) ? RtfToPlainText(memo) : memo; }

}  // namespace

// Lays one test out as label and value pairs instead of a table. Missing figures keep their label
// with an empty value, so the form has the same lines for each member.
TableReport AnamnesisReport(const NutritionTest& t, const NutritionReportPerson& person, const QStringList& clubFooter,
                            const QImage& logo, const QString& bodyGymText, const WorkstationSettings& settings) {
    TableReport r;
    r.title = GetCaption(2109);
    r.subtitle << NutritionReportDate(t.DATE);
    r.logo = logo;
    // Appends straight to the report, so the order of the calls below is the order of the printed
    // fields.
    const auto field = [&r](const QString& label, const QString& value) { r.fields.push_back({label, value}); };
    const auto cap = [](int n) { return GetCaption(n); };
    field(cap(3), person.fullName);
    field(cap(48), person.address);
    field(cap(49) + QStringLiteral(" , ") + cap(50), (person.zipCode + QLatin1Char(' ') + person.city).trimmed());
    QStringList phones;
    for (const QString& p : {person.phone, person.phone1})
        if (!p.trimmed().isEmpty()) phones << p.trimmed();
    field(cap(51), phones.join(QStringLiteral(" / ")));
    // An age can't be worked out from an invalid birth date, so the value stays empty then.
    field(cap(283), person.birthDate.isValid() ? QString::number(GetAge(person.birthDate)) : QString());
    // Sex 0 picks caption 10 and any other value caption 11. A person who was not found gets the
    // default of the field.
    field(cap(9), cap(person.sex == 0 ? 10 : 11));
    field(cap(12), num(t.LENGTH));
    field(cap(1999), num(t.CURBODYFAT));
    field(cap(13), num(t.WEIGHT));
    field(cap(2004), num(t.DESBODYFAT));
    field(cap(2006), upTo(t.LEANBODYMA, 1));
    field(cap(2005), num(t.DESWEIGHT));
    field(cap(2016), memoText(t.BODYINJURY));
    // Only a value of 1 picks caption 729; a missing answer falls in with the others under 730.
    // The kind of sport below is chosen in the same way.
    field(cap(2015), cap(t.STRESS.value_or(0) == 1 ? 729 : 730));
    field(cap(2111), memoText(t.DETAILS));
    // A missing level is passed on as 0, here and in the two lines after it.
    field(cap(53), GetActivityLevelCaption(t.PROFESSION.value_or(0)));
    field(cap(721), GetActivityLevelCaption(t.ACTIVITIES.value_or(0)));
    field(cap(2011), GetActivityLevelCaption(t.SPORTS.value_or(0)));
    field(cap(2012), cap(t.SORTSPORTS.value_or(0) == 1 ? 2013 : 2014));
    field(cap(2051) + QStringLiteral(" %"), num(t.LABORRAISEPERC));
    // A label without a value, placed above the energy figures that follow.
    field(cap(2056), QString());
    field(cap(2053), num(t.BASICMETAB));
    field(cap(2054), num(t.SPORTRAISE));
    field(cap(2055), num(t.SPECIFICEF));
    field(cap(2051), num(t.LABORRAISE));
    field(cap(166) + QStringLiteral(", ") + cap(2110), num(t.NEEDENERGY));
    field(cap(2112), num(t.BASICMETAB));
    r.footer = clubFooter;
    if (IsBodygemTest(t, settings.BodyGym)) r.closingText = bodyGymText;
    return r;
}

namespace {

// The print header is optional and takes no line when empty. Name and date take a line each even
// if their text is empty.
QStringList headingLines(const QString& printHeader, const QString& fullName, const QDate& date) {
    QStringList lines;
    if (!printHeader.isEmpty()) lines << printHeader;
    lines << fullName << NutritionReportDate(date);
    return lines;
}

}  // namespace

// Works from the tests as passed in, in their order, without needing the scratch copy.
TableReport WeightReport(const std::vector<NutritionTest>& tests, const QString& fullName, const QImage& logo,
                         const WorkstationSettings& settings, const QDate& today) {
    TableReport r;
    r.title = GetCaption(2081);
    r.subtitle = headingLines(settings.PrintHeader, fullName, today);
    r.logo = logo;
    // With bCutmenuPrint set, the fourth column stays but its header and cells are blank. That
    // keeps headers, alignment and rows all at five entries, so the BMI remains in the fifth
    // place.
    r.headers = {GetCaption(172), GetCaption(13), GetCaption(2067), settings.bCutmenuPrint ? QString() : GetCaption(2057), GetCaption(2020)};
    r.rightAligned = {false, true, true, true, true};
    for (const NutritionTest& t : tests)
        r.rows.push_back({NutritionReportDate(t.DATE), num(t.WEIGHT), num(t.CURBODYFAT), settings.bCutmenuPrint ? QString() : num(t.KCALGROUP),
                          upTo(t.BMI, 2)});
    return r;
}

// The wide form of the weight report, with 14 columns. The cells are written out by hand, so a
// change to the headers needs the same change at the same place in the row.
TableReport WeightReportExtra(const std::vector<EvolutionTest>& copy, const QString& fullName, const QImage& logo,
                              const WorkstationSettings& settings, const QDate& today) {
    TableReport r;
    r.title = GetCaption(2081);
    r.subtitle = headingLines(settings.PrintHeader, fullName, today);
    r.logo = logo;
    r.headers = {GetCaption(172), GetCaption(13), GetCaption(2067) + QStringLiteral(" %"), GetCaption(2027)};
    // Six consecutive captions, which stand over the left and right upper arm, upper leg and knee
    // in the row below.
    for (int c = 2101; c <= 2106; ++c) r.headers << GetCaption(c);
    r.headers << GetCaption(2034) << GetCaption(2001) << GetCaption(2035) << GetCaption(2020);
    // Sized from the headers, so it has to come after the last of them is added. The date column
    // alone is aligned left.
    r.rightAligned.assign(size_t(r.headers.size()), true);
    r.rightAligned[0] = false;
    for (const EvolutionTest& e : copy) {
        const T& t = e.test;
        r.rows.push_back({NutritionReportDate(t.DATE), num(t.WEIGHT), num(t.CURBODYFAT), num(t.Breast), num(t.UpperarmLeft),
                          num(t.UpperarmRIGHT), num(t.UpperleggLeft), num(t.UpperleggRight), num(t.kneeleft), num(t.kneeright),
                          num(t.HIP), num(t.BELLY1), num(t.WASTE), upTo(t.BMI, 2)});
    }
    return r;
}

TableReport ExtraMeasurementsReport(const std::vector<ExtraMeasRow>& rows, const QString& fullName, const QImage& logo,
                                    const QDate& today) {
    TableReport r;
    r.title = GetCaption(2095);
    r.subtitle = {fullName, NutritionReportDate(today)};
    r.logo = logo;
    r.headers = {GetCaption(2026), GetCaption(2096), GetCaption(2097), GetCaption(2098), GetCaption(2099), GetCaption(6653)};
    r.rightAligned = {false, true, true, true, true, false};
    // ExtraMeasRow decides through printed() whether it appears. The difference and progress texts
    // lose their padding here, and they are blank for a measure whose first value was 0 or
    // missing.
    for (const ExtraMeasRow& m : rows)
        if (m.printed()) r.rows.push_back({m.BodyTypeStr, m.FirstTestStr, m.LastTestStr, m.DiffStr.trimmed(), m.ProgrStr.trimmed(), m.MeasUnit});
    return r;
}

// Prints a table of tests followed by summary lines and the chart pictures. Header, cells and
// summary all walk kEvolutionMeasures, which keeps the 13 measures lined up after the date.
TableReport EvolutionReport(const std::vector<EvolutionTest>& copy, const QString& fullName, const QImage& logo,
                            const std::vector<QImage>& charts, const WorkstationSettings& settings, const QDate& today) {
    TableReport r;
    r.title = GetCaption(2100);
    r.subtitle = {fullName, NutritionReportDate(today)};
    r.logo = logo;
    r.headers = {GetCaption(172)};
    for (const EvolutionMeasure& m : kEvolutionMeasures) r.headers << (m.caption ? GetCaption(m.caption) : totalCmCaption());
    r.rightAligned.assign(size_t(r.headers.size()), true);
    r.rightAligned[0] = false;
    // Only the first test and the one before the last, when the setting asks for them alone.
    std::set<size_t> shown;
    for (size_t i = 0; i < copy.size(); ++i) shown.insert(i);
    if (settings.PrintOnlyLastFit && !copy.empty()) shown = {0, copy.size() >= 2 ? copy.size() - 2 : 0};
    // A set runs in ascending order, so the rows stay in order of test, and it holds an index
    // once: a single test gives {0} and prints one row.
    for (size_t i : shown) {
        QStringList row{NutritionReportDate(copy[i].test.DATE)};
        for (const EvolutionMeasure& m : kEvolutionMeasures) row << num(copy[i].test.*m.member);
        r.rows.push_back(row);
    }
    // The summary is worked out from the full copy, so limiting the rows above does not change the
    // figures. An empty copy adds no lines.
    for (const EvolutionChange& c : EvolutionSummary(copy)) {
        const QString name = c.caption ? GetCaption(c.caption) : totalCmCaption();
        QString line = name + QStringLiteral(": ");
        // The change since the previous test is left out under this setting; the change since the
        // first is printed either way. The values go into the literal before the caption is joined
        // on, so a percent sign in a caption can't be taken for a placeholder.
        if (!settings.PrintOnlyLastFit)
            line += GetCaption(6660) + QStringLiteral(" %1 (%2 %), ").arg(oneDecimal(c.sincePrevious), oneDecimal(c.sincePreviousPercent));
        line += GetCaption(6661) + QStringLiteral(" %1 (%2 %)").arg(oneDecimal(c.sinceFirst), oneDecimal(c.sinceFirstPercent));
        r.summary << line;
    }
    for (const QImage& chart : charts) r.pictures.push_back({chart, 90});
    return r;
}

// Builds one day's menu, grouped by meal, with the energy totals below it. The eight headers match
// the eight cells of each line.
TableReport MenuSheetReport(const ClientMenuDay& day, int dayNumber, const QString& fullName, const QImage& logo,
                            const std::vector<MenuLine>& lines, const WorkstationSettings& settings) {
    TableReport r;
    r.title = GetCaption(1652) + QLatin1Char(' ') + QString::number(day.testNo) + QStringLiteral(" , ") + GetCaption(505) + QLatin1Char(' ') +
              QString::number(dayNumber);
    r.subtitle = {NutritionReportDate(day.date), fullName};
    if (!settings.PrintHeader.isEmpty()) r.subtitle << settings.PrintHeader;
    r.logo = logo;
    r.headers = {GetCaption(6651), GetCaption(6652), GetCaption(6653), GetCaption(6654),
                 GetCaption(6655), GetCaption(6656), GetCaption(6657), GetCaption(6658)};
    r.rightAligned = {false, true, false, true, true, true, true, true};
    // Summed over all lines before they are grouped, because the percentage of each line is its
    // share of the whole day and not of its meal.
    const MenuTotals totals = SumMenuLines(lines);
    const auto figure = [](double v) { return QString::number(v, 'g', 12); };
    for (const MealGroup& meal : GroupLinesByMeal(lines)) {
        // A meal without a caption number returns 0 and gets a group with an empty name; its lines
        // are still printed.
        const int caption = MealCaptionNumber(meal.meal);
        ReportRowGroup g{caption ? GetCaption(caption) : QString(), {}};
        for (const MenuLine& l : meal.lines) {
            // The result is optional, and without a percentage the cell stays blank.
            const auto percent = KcalPercentOfTotal(l.cal, totals.kcal);
            g.rows.push_back({l.foodName, QString::number(l.qty), l.unit, figure(l.cal), figure(l.prot), figure(l.carb), figure(l.fatt),
                              percent ? QString::number(*percent, 'f', 1) : QString()});
        }
        r.groups.push_back(g);
    }
    // Converts the totals to energy per nutrient, so each line below can show the amount, its
    // energy and its share. A missing share leaves the end of the line empty.
    const EnergySplit split = SplitMenuEnergy(totals);
    const auto share = [](std::optional<double> p) { return p ? QString::number(*p, 'f', 1) + QStringLiteral(" %") : QString(); };
    r.summary << GetCaption(166) + QLatin1Char(' ') + GetCaption(2110) + QStringLiteral(": ") + figure(totals.kcal);
    r.summary << GetCaption(2121);
    // All six texts go in with a single call, which replaces the markers in one pass. Chained
    // calls would search the already inserted texts again.
    r.summary << QStringLiteral("%1: %2 %3 = %4 %5 %6").arg(GetCaption(2117), figure(totals.protein), GetCaption(2120), oneDecimal(split.protein), GetCaption(2110), share(split.proteinPercent));
    r.summary << QStringLiteral("%1: %2 %3 = %4 %5 %6").arg(GetCaption(2118), figure(totals.carb), GetCaption(2120), oneDecimal(split.carb), GetCaption(2110), share(split.carbPercent));
    r.summary << QStringLiteral("%1: %2 %3 = %4 %5 %6").arg(GetCaption(2119), figure(totals.fat), GetCaption(2120), oneDecimal(split.fat), GetCaption(2110), share(split.fatPercent));
    return r;
}

// Groups the lines through GroupGroceryLines and prints each group under its own name, with
// product, quantity and unit as cells.
TableReport GroceryListReport(const NutritionTest& test, const QString& fullName, const QImage& logo, const std::vector<GroceryLine>& lines,
                              const WorkstationSettings& settings) {
    TableReport r;
    r.title = GetCaption(2079);
    r.subtitle = {GetCaption(1652) + QLatin1Char(' ') + QString::number(test.TESTID), NutritionReportDate(test.DATE), fullName};
    if (!settings.PrintHeader.isEmpty()) r.subtitle << settings.PrintHeader;
    r.logo = logo;
    r.headers = {GetCaption(6659), GetCaption(6652), GetCaption(6653)};
    r.rightAligned = {false, true, false};
    for (const GroceryGroup& g : GroupGroceryLines(lines)) {
        ReportRowGroup group{g.name, {}};
        for (const GroceryLine& l : g.lines) group.rows.push_back({l.productName, QString::number(l.quantity), l.unit});
        r.groups.push_back(group);
    }
    return r;
}

// Finds the text file for pages 401 to 403; another page number or an empty folder gives no
// result. The language index starts at 1 and the list of names at 0, hence the subtraction.
std::optional<QString> FreePageFile(const QString& appDir, const QString& language, int page) {
    if (page < 401 || page > 403 || appDir.isEmpty()) return std::nullopt;
    // The folder is always one of the fixed language names, whatever the setting holds.
    const QString folder = LanguageNames().at(languageIndexOf(language) - 1);
    const QDir dir(QDir(appDir).filePath(folder));
    // The underscore after the page number keeps the match to this page. Files come sorted by
    // name, so if several qualify the first by name wins.
    const QFileInfoList files =
        dir.entryInfoList({QString::number(page) + QStringLiteral("_*")}, QDir::Files | QDir::NoSymLinks | QDir::Readable, QDir::Name);
    for (const QFileInfo& f : files) {
        // The suffix is compared in lower case, so 401_intro.TXT is accepted, while 401_intro.pdf
        // is passed over and the search goes on.
        const QString suffix = f.suffix().toLower();
        if (suffix == QLatin1String("rtf") || suffix == QLatin1String("txt")) return f.absoluteFilePath();
    }
    return std::nullopt;
}

// Carries its whole content in closingText, with no title or rows. PageFormat 1 picks A4 and any
// other value Letter. QMarginsF takes its sides in the order left, top, right, bottom.
TableReport FreePageReport(const QString& text, const WorkstationSettings& settings) {
    TableReport r;
    r.paper = settings.PageFormat == 1 ? ReportPaper::A4 : ReportPaper::Letter;
    r.marginsMm = QMarginsF(settings.LeftMargin, settings.TopMargin, settings.RightMargin, settings.BottomMargin);
    r.closingText = text;
    return r;
}

// --- Which reports a command prints --------------------------------------------------------------

namespace {

// Setting 0 adds the basic report, 1 the extended one and 2 both, with the basic one first. Any
// other value adds neither.
void addWeightReports(std::vector<NutritionReportKind>& plan, const WorkstationSettings& s) {
    if (s.PrintWeightReport == 0 || s.PrintWeightReport == 2) plan.push_back(NutritionReportKind::WeightBasic);
    if (s.PrintWeightReport == 1 || s.PrintWeightReport == 2) plan.push_back(NutritionReportKind::WeightExtra);
}

}  // namespace

// Lists the reports for a full print. With every print option on, both weight reports chosen, 3
// tests and bCutmenuPrint off, the plan is Anamnesis, WeightBasic, WeightExtra, ExtraMeasurements,
// Evolution, MenuSheets, GroceryList.
std::vector<NutritionReportKind> FullPrintPlan(const WorkstationSettings& s, int memberTestCount) {
    std::vector<NutritionReportKind> plan;
    if (s.PrintOvTest) plan.push_back(NutritionReportKind::Anamnesis);
    if (s.PrintWeight) addWeightReports(plan, s);
    // Without bShowAddmeas neither of these two is planned, whatever their own settings say.
    // Evolution also needs a second test, as a single one could only be compared with itself.
    if (s.bShowAddmeas) {
        if (s.PrintExtraMeas) plan.push_back(NutritionReportKind::ExtraMeasurements);
        if (s.PrintFitEvol && memberTestCount > 1) plan.push_back(NutritionReportKind::Evolution);
    }
    // bCutmenuPrint drops the grocery list together with the menu sheets, even when PrintGrosery
    // is on.
    if (!s.bCutmenuPrint) {
        plan.push_back(NutritionReportKind::MenuSheets);
        if (s.PrintGrosery) plan.push_back(NutritionReportKind::GroceryList);
    }
    return plan;
}

// The shorter plan, without menu sheets or grocery list. It takes no test count, so Evolution
// depends on the settings alone; for a single test EvolutionSummary reports changes of 0.
std::vector<NutritionReportKind> AnamnesisPrintPlan(const WorkstationSettings& s) {
    std::vector<NutritionReportKind> plan;
    if (s.PrintOvTest) plan.push_back(NutritionReportKind::Anamnesis);
    if (s.PrintWeight) addWeightReports(plan, s);
    if (s.PrintExtraMeas && s.bShowAddmeas) plan.push_back(NutritionReportKind::ExtraMeasurements);
    if (s.PrintFitEvol && s.bShowAddmeas) plan.push_back(NutritionReportKind::Evolution);
    return plan;
}

// Names the kinds that are built from the numbered copy, directly or through ExtraMeasurementRows.
// The basic weight report takes plain tests and is not among them. A new kind that works from
// EvolutionTest has to be added here.
bool ReadsTestsCopy(NutritionReportKind kind) {
    return kind == NutritionReportKind::WeightExtra || kind == NutritionReportKind::ExtraMeasurements || kind == NutritionReportKind::Evolution;
}

}  // namespace vd
