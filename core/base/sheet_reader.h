#pragma once
// The one reader of spreadsheet files (.xls and .xlsx): the first sheet of a workbook, read whole,
// as a grid of cells. The files are parsed by the reader program `velsheet` beside this program
// (QuaZip, which reads the .xlsx zip, exports the same zip functions that the .xlsx writer's
// minizip does, so the two may not share a process); a file that makes the parser fail or crash
// only costs that program.
#include <QByteArray>
#include <QString>
#include <QVariant>
#include <functional>
#include <vector>

namespace vd {

// One cell as read. A formula cell gives its cached value (never its formula text), with formula = true.
struct SheetCell {
    QVariant value;        // QString, double, QDate (a date by its number format), QDateTime (date and time), bool; null when empty
    bool formula = false;  // the value is a formula's cached result
    bool percent = false;  // a number shown as a percentage (its value is the fraction: 0.21 for 21 %)
    bool empty() const { return value.isNull(); }
    // The value as text: a number in its shortest form without trailing zeros and with "." ("12", "10.5"),
    // a date "yyyy-MM-dd", a date-time "yyyy-MM-dd hh:mm:ss", a truth value "True"/"False", text as it stands.
    QString text() const;
};

// The first sheet of a workbook, read whole: rows[r][c] is sheet row r (row 0 the header row), column c.
struct SheetGrid {
    std::vector<std::vector<SheetCell>> rows;
    int rowCount() const;
    int columnCount() const;  // the widest row
    const SheetCell& cell(int row, int column) const;  // an empty cell outside what was read
    // The column whose header cell (row 0, as text) equals the name; -1 when there is none or the name is empty.
    int columnOf(const QString& name, Qt::CaseSensitivity cs) const;
    // The cell of `row` under the header `name`; an empty cell when there is no such column.
    const SheetCell& valueAt(int row, const QString& name, Qt::CaseSensitivity cs) const;
};

enum class SheetReadError { None, NotFound, UnknownFormat, Damaged, Cancelled };

struct SheetReadResult {
    SheetGrid grid;                               // empty unless ok()
    SheetReadError error = SheetReadError::None;
    int message = 0;                              // the message number that tells the user (0 when ok)
    QString detail;                               // for the log and the message's %2
    bool ok() const { return error == SheetReadError::None; }
};

// Reads the first sheet of an .xls (BIFF, by freexl) or .xlsx (by QuaZip and QXmlStreamReader: shared strings,
// inline strings, dates by the cell's number format, booleans, a formula's cached value) file whole, chosen by
// the file's content, not its name. A damaged, truncated or unknown file gives an error and no grid.
// `progress(percent)` is called while reading; returning false cancels (Cancelled, no grid).
SheetReadResult ReadSheetFile(const QString& path, const std::function<bool(int percent)>& progress = {});

// The message numbers of the reader's errors (%1 the file, %2 the detail).
inline constexpr int kSheetNotFoundMessage = 7202;
inline constexpr int kSheetUnknownFormatMessage = 7203;
inline constexpr int kSheetDamagedMessage = 7204;
inline constexpr int kSheetCancelledMessage = 7205;
inline constexpr int kSheetReaderMissingMessage = 7206;

// What a file holds by its first bytes: a compound file (.xls), a zip (.xlsx) or neither.
enum class SheetFileKind { Unknown, Xls, Xlsx };
inline SheetFileKind SheetFileKindOf(const QByteArray& head) {
    if (head.startsWith(QByteArrayLiteral("\xD0\xCF\x11\xE0\xA1\xB1\x1A\xE1"))) return SheetFileKind::Xls;
    if (head.startsWith(QByteArrayLiteral("PK\x03\x04"))) return SheetFileKind::Xlsx;
    return SheetFileKind::Unknown;
}

// The reader program ReadSheetFile runs: `velsheet` in this program's folder unless set here.
QString SheetReaderProgram();
void SetSheetReaderProgram(const QString& path);

}  // namespace vd
