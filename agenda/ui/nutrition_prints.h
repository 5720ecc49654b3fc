#pragma once
// The nutrition page's print commands: the full print of a test (its week of menus made once,
// then the reports the settings ask for, agenda/nutrition_reports.h), the anamnesis print (which
// marks the test, so it is no longer offered for the full print), the evolution report, the three
// free text pages and the overview's test report. The page calls them from its print buttons;
// each report is previewed with Preview1, else printed (without a printer it opens in the preview).
#include <QString>
#include <functional>

class QImage;
class QWidget;

namespace vd {

class TData;
struct TableReport;
struct EvolutionChart;

// The family dialog's answer: -1 closed without a choice, 0 Random, 1 Select (with the chosen
// member's start menu), 2 Medical.
struct FamilyMenuSource {
    int result = -1;
    int startMenu = 0;
};
// Shows the family dialog (TFrmFamily) modally and reads its answer.
FamilyMenuSource AskFamilyMenuSource(TData& data, QWidget* parent);

struct NutritionPrintContext {
    TData& data;
    int memberNumber = 0;
    int testId = 0;  // mesures.ID of the current test
    QWidget* parent = nullptr;
    // Where each report goes, with the name of its preview window; empty: previewed with
    // Preview1, else printed.
    std::function<void(const TableReport& report, const QString& name)> output;
    // The family dialog; empty: AskFamilyMenuSource.
    std::function<FamilyMenuSource()> askFamily;
};

struct NutritionFullPrint {
    // The week could not be made (the family dialog closed, fewer than seven menus fit, message
    // 389): nothing was printed and the page puts the test back into editing.
    bool menusRefused = false;
    int reports = 0;  // how many reports went out
};
// The full print of the current test (the page saves an edited test first and leaves the edit
// afterwards). Nothing without a test.
NutritionFullPrint RunNutritionFullPrint(const NutritionPrintContext& ctx);
// Marks the test as printed as the anamnesis and prints the anamnesis reports the settings ask
// for. Returns how many reports went out.
int RunNutritionAnamnesisPrint(const NutritionPrintContext& ctx);
// The member's evolution report. Returns how many reports went out (0 without a test).
int RunNutritionEvolutionPrint(const NutritionPrintContext& ctx);
// Free text page 401, 402 or 403 (an empty page without its file).
int RunNutritionFreePage(const NutritionPrintContext& ctx, int page);
// The overview's Print: the anamnesis report of the chosen test.
int PrintNutritionTestReport(const NutritionPrintContext& ctx);

// A chart of the evolution report drawn on a picture for the printed page.
QImage EvolutionChartImage(const EvolutionChart& chart);

}  // namespace vd
