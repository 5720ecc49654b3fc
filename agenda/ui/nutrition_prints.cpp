/*
 * Turns a member's nutrition tests into reports and hands them to a preview, the printer or a
 * caller's own sink. The Run and Print functions check the test or member first, then build a
 * PrintRun that holds the data the reports of one command share. PrintRun builds the reports by
 * kind and counts what it sends; the full print adds the menu sheets and the grocery list itself,
 * after its week of menus is settled. The last function draws the charts that the evolution report
 * carries as images.
 */
#include "agenda/ui/nutrition_prints.h"


#include "agenda/agenda_log.h"
#include "agenda/client_menus.h"
#include "agenda/nutrition_reports.h"
#include "agenda/nutrition_tests.h"
#include "core/base/cp1252.h"
#include "core/db/data_module.h"
#include "core/settings/workstation_settings.h"
#include "core/ui/chart_picture.h"
#include "core/ui/error_boundary.h"
#include "core/ui/message_boxes.h"
#include "core/ui/table_report.h"
#include "members/ui/family_form.h"

#include <QApplication>
#include <QCategoryAxis>
#include <QChart>
#include <QDir>
#include <QFile>
#include <QGraphicsLayout>
#include <QGraphicsScene>
#include <QImage>
#include <QLegend>
#include <QLineSeries>
#include <QPainter>
#include <QValueAxis>
#include <algorithm>

namespace vd {

namespace {

// The single way out for a report: a sink in the context wins over the workstation's preview
// setting, and the printer comes last.
void output(const NutritionPrintContext& ctx, const TableReport& report, const QString& name) {
    if (ctx.output) ctx.output(report, name);
    else if (ws().Preview1) PreviewTableReport(report, name, ctx.parent);
    else PrintTableReport(report, name, ctx.parent);
    // Pending events are handled between two reports, so slots of open windows can run here in the
    // middle of a command.
    QApplication::processEvents();
}

// A file that cannot be opened gives an empty string, so the report is still made, with that text
// left empty.
QString readTextFile(const QString& path) {
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly)) return {};
    return decodeTextFile(f.readAll());
}

// What the reports of one command share: the member, the logo and the copy of his tests, made
// once for the command before the first report that reads it.
struct PrintRun {
    const NutritionPrintContext& ctx;
    // Held by value, so the run does not depend on the caller's test staying alive; the context is
    // only referenced and must outlive the run.
    NutritionTest test;
    NutritionReportPerson person;
    QImage logo;
    std::optional<std::vector<EvolutionTest>> copy;
    int reports = 0;

    PrintRun(const NutritionPrintContext& c, const NutritionTest& t)
        : ctx(c), test(t), person(ReadNutritionReportPerson(c.data, c.memberNumber)), logo(NutritionReportLogo(c.data.AppDir)) {}

    // The copy is made on the first call and kept, so all reports of the run that use it show the
    // same figures. The reference points into this run and is valid only while it lives.
    const std::vector<EvolutionTest>& testsCopy() {
        if (!copy) copy = CopyTestsForEvolution(ctx.data, ctx.memberNumber);
        return *copy;
    }
    // Counts reports handed over, whatever then happens in the preview or at the printer.
    void send(const TableReport& report, const QString& name) {
        output(ctx, report, name);
        ++reports;
    }

    void print(NutritionReportKind kind) {
        const WorkstationSettings& s = ws();
        const QDate today = QDate::currentDate();
        switch (kind) {
        case NutritionReportKind::Anamnesis:
            send(AnamnesisReport(test, person, ClubFooterLines(ctx.data), logo,
                                 readTextFile(QDir(ctx.data.AppDir).filePath(QStringLiteral("BodyGym.rtf"))), s),
                 QStringLiteral("TQRTestRep"));
            break;
        case NutritionReportKind::WeightBasic:
            send(WeightReport(MemberNutritionTests(ctx.data, ctx.memberNumber), person.fullName, logo, s, today), QStringLiteral("TQRWeightRep"));
            break;
        case NutritionReportKind::WeightExtra:
            send(WeightReportExtra(testsCopy(), person.fullName, logo, s, today), QStringLiteral("TQRWeightRep1"));
            break;
        case NutritionReportKind::ExtraMeasurements: {
            // The rows are worked out once, so what is stored and what is printed are the same.
            const std::vector<ExtraMeasRow> rows = ExtraMeasurementRows(testsCopy());
            StoreExtraMeasurements(ctx.data, rows);
            send(ExtraMeasurementsReport(rows, person.fullName, logo, today), QStringLiteral("TQRExtraMeasur"));
            break;
        }
        case NutritionReportKind::Evolution: {
            std::vector<QImage> charts;
            for (const EvolutionChart& chart : EvolutionCharts(testsCopy())) charts.push_back(EvolutionChartImage(chart));
            send(EvolutionReport(testsCopy(), person.fullName, logo, charts, s, today), QStringLiteral("TQRFitEvolution"));
            break;
        }
        case NutritionReportKind::MenuSheets:
        case NutritionReportKind::GroceryList:
            break;  // the full print's own, with the family choice
        }
    }
};

}  // namespace

// Maps the family form's outcome to a source: 6 with a picked family gives 2, 1 with a picked
// family gives 1 plus that family's start menu, and a pick of -1 gives 0. Otherwise the result
// keeps its default; the full print takes a negative result as a refusal.
FamilyMenuSource AskFamilyMenuSource(TData& data, QWidget* parent) {
    TFrmFamily form(data, parent);
    const int modal = form.exec();
    FamilyMenuSource r;
    if (modal == 6 && form.FamilyPickResult > 0) r.result = 2;
    else if (modal == 1 && form.FamilyPickResult > 0) {
        r.result = 1;
        r.startMenu = FamilyStartMenu(data, form.FamilyPickResult);
    } else if (form.FamilyPickResult == -1) r.result = 0;
    return r;
}

NutritionFullPrint RunNutritionFullPrint(const NutritionPrintContext& ctx) {
    NutritionFullPrint result;
    const auto test = NutritionTestById(ctx.data, ctx.testId);
    // A test of another member prints nothing and is not reported as refused menus.
    if (!test || test->CLIID != ctx.memberNumber) return result;
    const WorkstationSettings& s = ws();
    std::vector<ClientMenuDay> days;
    int choice = 0;
    // With this setting on, no family is asked for and no week is made; the days stay empty, so
    // the plan's menu sheets come to none.
    if (!s.bCutmenuPrint) {
        const FamilyMenuSource family = ctx.askFamily ? ctx.askFamily() : AskFamilyMenuSource(ctx.data, ctx.parent);
        if (family.result < 0) {
            result.menusRefused = true;
            return result;
        }
        choice = family.result;
        TestWeekRequest request;
        request.testId = ctx.testId;
        request.filter = WeekFilterOfTest(ctx.data, ctx.testId, CompositionStored::ListIndexPlusOne).value_or(WeekMenuFilter{});
        request.storedDate = request.today = QDate::currentDate();
        // Only choice 1 carries a start menu; the other choices pass 0.
        request.familyStartMenu = family.result == 1 ? family.startMenu : 0;
        TestWeek week;
        try {
            week = MakeTestWeek(ctx.data, request);
        } catch (const std::exception& e) {
            // Nothing of the week was written: the coach is told and the test goes back into
            // editing, as when no week fits.
            reportError(e, kMsgSaveFailed, lcAgenda());
            result.menusRefused = true;
            return result;
        }
        // These two outcomes end the command before a report is sent; with any other outcome the
        // print goes on with the days the week holds.
        if (week.outcome == TestWeek::Outcome::TooFewMenus || week.outcome == TestWeek::Outcome::NoTest) {
            if (week.message) ShowInfoMessage(week.message);
            result.menusRefused = true;
            return result;
        }
        days = week.days;
    }
    PrintRun run(ctx, *test);
    for (NutritionReportKind kind : FullPrintPlan(s, NutritionTestCount(ctx.data, ctx.memberNumber))) {
        if (kind == NutritionReportKind::MenuSheets) {
            // Bounded by the days really made: a plan for 7 sheets with 5 days prints 5, and an
            // empty week prints none.
            const int count = std::min<int>(MenuSheetDayCount(FamilyChoice(choice)), int(days.size()));
            for (int i = 0; i < count; ++i) {
                const ClientMenuDay& day = days[size_t(i)];
                const auto lines = ReadDayMenu(ctx.data, GetIntegerPart(day.menu), GetFractionPart(day.menu), ctx.data.UILanguage,
                                               MenuLineOrder::ByMeal);
                // The coach is told, but the sheet is still sent, so the day numbers stay
                // complete.
                if (lines.empty()) ShowInfoMessage(kMsgMenuWithoutLines);
                run.send(MenuSheetReport(day, i + 1, run.person.fullName, run.logo, lines, s), QStringLiteral("TQRClientMenuDet"));
            }
        } else if (kind == NutritionReportKind::GroceryList) {
            run.send(GroceryListReport(*test, run.person.fullName, run.logo, ReadGroceryList(ctx.data, ctx.testId, ctx.data.UILanguage), s),
                     QStringLiteral("TQRgroceryRep"));
        } else {
            run.print(kind);
        }
    }
    result.reports = run.reports;
    return result;
}

// The test is marked as printed before the first report goes out, and a mark that fails stops the
// print with 0. The mark therefore stands even if a later report is not completed.
int RunNutritionAnamnesisPrint(const NutritionPrintContext& ctx) {
    const auto test = NutritionTestById(ctx.data, ctx.testId);
    if (!test || !MarkAnamnesisPrinted(ctx.data, ctx.memberNumber, ctx.testId)) return 0;
    PrintRun run(ctx, *test);
    for (NutritionReportKind kind : AnamnesisPrintPlan(ws())) run.print(kind);
    return run.reports;
}

int RunNutritionEvolutionPrint(const NutritionPrintContext& ctx) {
    const auto tests = MemberNutritionTests(ctx.data, ctx.memberNumber);
    if (tests.empty()) return 0;
    const auto test = NutritionTestById(ctx.data, ctx.testId);
    // The evolution report covers all the member's tests, so a test ID that is no longer found
    // does not stop it; the first test merely fills the run.
    PrintRun run(ctx, test ? *test : tests.front());
    run.print(NutritionReportKind::Evolution);
    return run.reports;
}

// Needs a page from 401 to 403 and a member with at least one test. When no text file is found the
// page is still printed, with empty text.
int RunNutritionFreePage(const NutritionPrintContext& ctx, int page) {
    if (page < 401 || page > 403 || NutritionTestCount(ctx.data, ctx.memberNumber) == 0) return 0;
    const auto file = FreePageFile(ctx.data.AppDir, ctx.data.UILanguage, page);
    output(ctx, FreePageReport(file ? readTextFile(*file) : QString(), ws()), QStringLiteral("TQRBasicNutriRep"));
    return 1;
}

// Sends the same test report as the anamnesis print, but without marking the test as printed.
int PrintNutritionTestReport(const NutritionPrintContext& ctx) {
    const auto test = NutritionTestById(ctx.data, ctx.testId);
    if (!test || test->CLIID != ctx.memberNumber) return 0;
    PrintRun run(ctx, *test);
    run.print(NutritionReportKind::Anamnesis);
    return run.reports;
}

QImage EvolutionChartImage(const EvolutionChart& data) {
    const QSizeF size(1400, 600);
    QGraphicsScene scene;
    auto* chart = new QChart;  // owned by the scene
    scene.addItem(chart);
    QFont font(QStringLiteral("Arial"));
    font.setPointSize(14);
    chart->setTitle(data.title);
    chart->setTitleFont(font);
    chart->legend()->setAlignment(Qt::AlignBottom);
    chart->legend()->setFont(font);
    auto* x = new QCategoryAxis;
    x->setLabelsPosition(QCategoryAxis::AxisLabelsPositionOnValue);
    double xMin = 1, xMax = 1;
    // Label i stands at x = i + 1, so the points must count the tests from 1 to fall on their
    // labels.
    for (qsizetype i = 0; i < data.labels.size(); ++i) x->append(data.labels[i], double(i + 1));
    xMax = std::max<double>(1, double(data.labels.size()));
    // The margin keeps the outer points off the frame: three labels give 0.8 to 3.2, and no label
    // still gives a usable 0.8 to 1.2.
    x->setRange(xMin - 0.2, xMax + 0.2);
    x->setLabelsFont(font);
    chart->addAxis(x, Qt::AlignBottom);
    // The measures on the left axis, their percentages of the first test on the right.
    const size_t valueSeries = data.series.size() / 2;
    auto* left = new QValueAxis;
    auto* right = new QValueAxis;
    left->setLabelsFont(font);
    right->setLabelsFont(font);
    chart->addAxis(left, Qt::AlignLeft);
    chart->addAxis(right, Qt::AlignRight);
    // Inverted start values, so the first point replaces both and a side without points can be
    // recognised by its low exceeding its high.
    double lo[2] = {1e300, 1e300}, hi[2] = {-1e300, -1e300};
    for (size_t i = 0; i < data.series.size(); ++i) {
        auto* line = new QLineSeries;
        line->setName(data.series[i].title);
        // The first half of the series goes left and the rest right: of six, 0 to 2 are left and 3
        // to 5 right. The series must therefore arrive as all measures first, then all
        // percentages.
        const int side = i < valueSeries ? 0 : 1;
        for (const QPointF& p : data.series[i].points) {
            line->append(p);
            lo[side] = std::min(lo[side], p.y());
            hi[side] = std::max(hi[side], p.y());
        }
        // The series has to be in the chart before its axes can be attached.
        chart->addSeries(line);
        line->attachAxis(x);
        line->attachAxis(side == 0 ? left : right);
    }
    for (int side = 0; side < 2; ++side) {
        if (lo[side] > hi[side]) lo[side] = hi[side] = 0;
        // A tenth of the spread, at least 1, is added at both ends: 60 to 80 becomes 58 to 82, a
        // constant 70 becomes 69 to 71, and a side without points shows -1 to 1.
        const double pad = std::max(1.0, (hi[side] - lo[side]) * 0.1);
        (side == 0 ? left : right)->setRange(lo[side] - pad, hi[side] + pad);
    }
    // The picture is drawn while the local scene still owns the chart; both are gone once the
    // image is returned.
    return RenderChartPicture(scene, *chart, size);
}

}  // namespace vd
