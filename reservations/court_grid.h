#pragma once
// The court grid of a racket group: up to four panels, each a grid of the panel's courts and
// activities (columns) against the slot start times of the day (rows). A cell stands for one
// slot of a court, coloured and marked from its manual status or from the status its booking
// lines give it. A panel is read in a fixed number of statements however many courts, slots
// and lines it holds; building writes nothing.
#include <QDate>
#include <QDateTime>
#include <QString>
#include <QTime>
#include <optional>
#include <vector>

namespace vd {

class TData;

constexpr int kCourtPanels = 4;
// The neutral fill of the grids and of a cell that has no colour of its own.
constexpr unsigned kCourtNeutral = 16572875;
constexpr unsigned kCourtWhite = 16777215;
constexpr unsigned kCourtBlocked = 13283033;
constexpr unsigned kCourtSelected = 16711680;
constexpr unsigned kCourtLightOn = 65535;
// The fixed codes (ID1) of the two special status rows.
constexpr int kStatusCodeLimited = 19;
constexpr int kStatusCodeSeries = 20;

// A shown booking line of a slot (cancelled and replaced lines are never shown), with what the
// status and the text of its cell need.
struct CourtLine {
    int id = 0;
    int cliType = 0;
    int cliNum = 0;
    int subscrId = 0;
    bool periodic = false;
    int resType = 0;
    int status = 0;
    int extStatus = 0;
    int topayAfterCancel = 0;
    double price = 0;
    QString cliName;
    bool hasInscription = false;  // the line's inscription exists
    bool inscriptionLimited = false;  // ... and has a MaxVisits value
};

// The status rows that matter to a cell.
struct CourtStatusRow {
    int id = 0;
    bool useColor = false;
    unsigned color = 0;
    QString charCode;
    int id1 = 0;
};

// The status a slot's lines give it; 0 without lines or without a matching rule. The rules that
// name the special rows do not apply when no row carries the code.
int DerivedCourtStatus(const std::vector<CourtLine>& lines, std::optional<int> limitedStatusId, std::optional<int> seriesStatusId);

// The text of a cell before its status character: a "+" for every line whose session is
// confirmed, started or done, then per line a "*" while it is to be paid and, with names on, the
// client's name, the first name followed by a line break (LF then CR).
QString CourtCellText(const std::vector<CourtLine>& lines, bool namesOn);

// The start times of a panel's rows. `courtStart`/`courtEnd` are the earliest opening and the
// latest closing of its courts (empty without courts); `activityStart`/`activityEnd` the span of
// its activities' schedule rows that day (empty without). With `fromNow` the rows start at the
// slot that holds `now`. At least one row; 23:59 when nothing gives a range.
std::vector<QTime> CourtRowTimes(std::optional<QTime> courtStart, std::optional<QTime> courtEnd, std::optional<QTime> activityStart,
                                 std::optional<QTime> activityEnd, QTime tick, std::optional<QTime> fromNow);

struct CourtCell {
    bool exists = false;     // the court is open at this time (a cell object)
    int resId = 0;
    int atomId = 0;          // 0: no slot yet
    int status = 0;          // shown status (RStatuses.ID), 0 none
    unsigned color = kCourtNeutral;
    bool selected = false;
    QString text;
};

struct CourtColumn {
    int resId = 0;
    QString header;          // number or name
    QString number;          // the court's Number (the booking dialog's resource name)
    bool isActivity = false;
    bool lightOn = false;
    int maxQty = 0;
};

struct CourtPanel {
    int panel = 0;           // 1 .. 4
    bool shown = false;      // has courts
    QTime tick;
    std::vector<QTime> rows;
    std::vector<CourtColumn> columns;
    std::vector<std::vector<CourtCell>> cells;  // [column][row]
    const CourtCell* cell(int col, int row) const;
    CourtCell* cell(int col, int row);
};

struct CourtGridOptions {
    int groupId = 0;
    QDate date;
    QDateTime now;
    bool fromNow = false;     // cbAllday
    bool namesOn = false;     // NamesInRaqetSports
    bool courtNames = false;  // CourtsNamesInRaq
};

class CourtGrid {
public:
    void build(const TData& data, const CourtGridOptions& options);
    bool holiday() const { return holiday_; }
    const CourtGridOptions& options() const { return options_; }
    const std::vector<CourtPanel>& panels() const { return panels_; }  // panels 1..4 at 0..3
    CourtPanel& panel(int index) { return panels_[index]; }

    // Reads one cell again from the database (after a command on it); clears its selection.
    // A manual status colours the cell whether or not its row uses its colour.
    void refreshCell(const TData& data, int panel, int col, int row);
    // Reads every selected cell again (which clears the selection).
    void refreshSelected(const TData& data);
    // Marks the header of the first column that shows the resource; false when none does.
    bool setResourceLightState(int resId, int state);
    // Reads a column's light again.
    void refreshLight(const TData& data, int panel, int col);

private:
    CourtGridOptions options_;
    bool holiday_ = false;
    unsigned groupColor_ = kCourtWhite;
    std::vector<CourtStatusRow> statuses_;
    std::vector<CourtPanel> panels_;
};

// True when the court's light or relay is on (the activity's mapped court for an activity).
bool IsCourtLightOn(const TData& data, int resId);

// A booking line of a slot as the list under the grid shows it.
struct CourtListLine {
    int id = 0;
    QString cliName;
    QString cliTypeText;  // member or day visitor
    QString idMethod;     // "No " and the member's IDMethod
    int cliType = 0;
    int cliNum = 0;
};
std::vector<CourtListLine> CourtSlotListLines(const TData& data, int atomId);

// The racket group's name (the window's caption); empty when it is gone.
QString RacketGroupName(const TData& data, int groupId);
// The racket groups, by ID.
std::vector<int> RacketGroupIds(const TData& data);

}  // namespace vd
