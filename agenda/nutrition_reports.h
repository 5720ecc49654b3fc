#pragma once
// The printed reports of a member's fitness tests, as data: the copy of his weighed tests that the
// progress reports read (the workstation's scratch MesuresCorr, written only here), the extra
// measurements with their progress (scratch ExtraMeas), the evolution summary and its chart
// series, every report's contents as a TableReport, and which reports a print command makes, in
// which order, under the workstation's settings. The nutrition page's print commands
// (agenda/ui/nutrition_prints.h) only hand these to the printer.
#include "agenda/client_menus.h"
#include "agenda/nutrition_tests.h"
#include "core/settings/workstation_settings.h"
#include "core/ui/table_report.h"

#include <QDate>
#include <QPointF>
#include <QString>
#include <QStringList>
#include <optional>
#include <vector>

namespace vd {

// --- The copy of the member's tests --------------------------------------------------------------

// At most this many tests are copied: the first one and the latest ones.
inline constexpr int kEvolutionTestLimit = 16;

// One test of the copy with its position (IDch, 1..n in test-number order).
struct EvolutionTest {
    int IDch = 0;
    NutritionTest test;
};

// The tests the copy holds, pure: those with a weight, in TESTID order, and of more than 16 the
// first and the last 15.
std::vector<NutritionTest> TestsForEvolution(std::vector<NutritionTest> tests);
// A test without a positive TotalCm gets the sum of its ten circumferences.
void FillMissingTotalCm(std::vector<NutritionTest>& tests);
// Refills the scratch copy with the member's tests (TestsForEvolution, FillMissingTotalCm,
// numbered), replacing what it held, in one transaction; returns the rows as written.
std::vector<EvolutionTest> CopyTestsForEvolution(TData& data, int memberNumber);
// The copy as stored, in IDch order.
std::vector<EvolutionTest> ReadTestsCopy(const TData& data);

// --- Extra measurements --------------------------------------------------------------------------

struct ExtraMeasure {
    QString field;  // the column of the test
    int caption = 0;
    QString unit;
    std::optional<double> (*value)(const NutritionTest&) = nullptr;
};
// The 26 measures of the extra-measurement report, in report order.
const std::vector<ExtraMeasure>& ExtraMeasures();

struct ExtraMeasRow {
    QString BodyType, BodyTypeStr, MeasUnit;
    double FirstTest = 0, LastTest = 0;
    QString FirstTestStr, LastTestStr;  // empty when the test has no value
    double Difference = 0;
    std::optional<double> Progress;  // none when the first value is 0
    QString DiffStr, ProgrStr;      // "%7.2f" and "%5.2f"; empty when the first value is 0
    // A row is printed unless the first and the last test both have no value.
    bool printed() const { return !FirstTestStr.isEmpty() || !LastTestStr.isEmpty(); }
};
// One row per measure, the first and last test of the copy compared; no rows for an empty copy.
std::vector<ExtraMeasRow> ExtraMeasurementRows(const std::vector<EvolutionTest>& copy);
// Replaces the workstation's ExtraMeas rows by these, in one transaction.
void StoreExtraMeasurements(TData& data, const std::vector<ExtraMeasRow>& rows);

// --- Evolution -----------------------------------------------------------------------------------

// The change of one measure: since the previous test (prior - last) and since the first
// (first - last), each with its percentage of its base (0 when the base is not above 0).
struct EvolutionChange {
    QString field;
    int caption = 0;
    double first = 0, prior = 0, last = 0;
    double sincePrevious = 0, sincePreviousPercent = 0;
    double sinceFirst = 0, sinceFirstPercent = 0;
};
// The 13 measures of the summary; first = the first row, last = the last, prior = the row before
// the last (empty values count as 0; a copy of one row has no prior). Empty for an empty copy.
std::vector<EvolutionChange> EvolutionSummary(const std::vector<EvolutionTest>& copy);

struct ChartSeries {
    QString title;
    std::vector<QPointF> points;  // x = IDch
};
struct EvolutionChart {
    QString title;
    QStringList labels;  // per point the test number (TESTID)
    std::vector<ChartSeries> series;  // the values, then their percentages of the first
};
// The six line charts (weight, total cm, waist, hip, belly, both upper legs); a chart only when
// its first values are above 0. perc = 100 + (value - first) / first x 100.
std::vector<EvolutionChart> EvolutionCharts(const std::vector<EvolutionTest>& copy);

// --- The reports as data -------------------------------------------------------------------------

// What the reports print about the member and the club.
struct NutritionReportPerson {
    QString fullName;  // Name, Interjection and LastName joined by single blanks
    QString address, zipCode, city, phone, phone1;
    int sex = 0;
    QDate birthDate;
};
NutritionReportPerson ReadNutritionReportPerson(const TData& data, int memberNumber);
// The club's name, its address, post code and city, and its phone (the registration row).
QStringList ClubFooterLines(const TData& data);
// The program folder's Logo.jpg; null when it is not there.
QImage NutritionReportLogo(const QString& appDir);
// Whether a test is a Bodygem test: (setting BodyGym and no test type) or type 2.
bool IsBodygemTest(const NutritionTest& test, bool bodyGymSetting);

QString NutritionReportDate(const QDate& date);

// The anamnesis report of one test; `bodyGymText` the program folder's BodyGym.rtf, printed only
// for a Bodygem test.
TableReport AnamnesisReport(const NutritionTest& test, const NutritionReportPerson& person, const QStringList& clubFooter,
                            const QImage& logo, const QString& bodyGymText, const WorkstationSettings& settings);
// The basic weight report: a row per test (date, weight, body fat, calorie group, BMI); without
// menus the calorie-group column is empty and untitled.
TableReport WeightReport(const std::vector<NutritionTest>& tests, const QString& fullName, const QImage& logo,
                         const WorkstationSettings& settings, const QDate& today);
// The extra weight report: a row per test of the copy with its circumferences.
TableReport WeightReportExtra(const std::vector<EvolutionTest>& copy, const QString& fullName, const QImage& logo,
                              const WorkstationSettings& settings, const QDate& today);
TableReport ExtraMeasurementsReport(const std::vector<ExtraMeasRow>& rows, const QString& fullName, const QImage& logo,
                                    const QDate& today);
// The evolution report: every row of the copy (with PrintOnlyLastFit the first and the row
// before the last), the summary (the changes since the previous test only without
// PrintOnlyLastFit) and the chart pictures given.
TableReport EvolutionReport(const std::vector<EvolutionTest>& copy, const QString& fullName, const QImage& logo,
                            const std::vector<QImage>& charts, const WorkstationSettings& settings, const QDate& today);
// The sheet of one day menu: the lines by meal and the day's totals with the energy split.
TableReport MenuSheetReport(const ClientMenuDay& day, int dayNumber, const QString& fullName, const QImage& logo,
                            const std::vector<MenuLine>& lines, const WorkstationSettings& settings);
TableReport GroceryListReport(const NutritionTest& test, const QString& fullName, const QImage& logo,
                              const std::vector<GroceryLine>& lines, const WorkstationSettings& settings);

// The file of free page `page` (401, 402, 403): the first, by name, .rtf or .txt file of the
// language's folder of the program folder whose name starts with the page number and "_". The
// language is one of the interface languages (English otherwise). Nothing for another page, or
// when there is no such file.
std::optional<QString> FreePageFile(const QString& appDir, const QString& language, int page);
// The free page: the file's text (RTF or plain) on Letter or A4 paper (PageFormat 1) within the
// settings' margins; an empty page without a file.
TableReport FreePageReport(const QString& text, const WorkstationSettings& settings);

// --- Which reports a command prints --------------------------------------------------------------

enum class NutritionReportKind { Anamnesis, WeightBasic, WeightExtra, ExtraMeasurements, Evolution, MenuSheets, GroceryList };
// The full print of a test: anamnesis, weight reports, extra measurements, evolution (more than
// one test), then the menu sheets and the grocery list unless the menus are cut.
std::vector<NutritionReportKind> FullPrintPlan(const WorkstationSettings& settings, int memberTestCount);
// The anamnesis print: the same reports without the menus; the progress reports only with the
// additional measurements shown.
std::vector<NutritionReportKind> AnamnesisPrintPlan(const WorkstationSettings& settings);
// Whether a report reads the copy of the tests (refilled once per command before the first).
bool ReadsTestsCopy(NutritionReportKind kind);

}  // namespace vd
