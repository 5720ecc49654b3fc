#pragma once
// The texts that ship with the program (captions, messages, help texts) live in the data
// folder of the installation as one tab-separated file per table: a header row with the
// column names (ID, then the language columns), one row per number; an empty cell is no text.
// In a cell, "\t", "\n" and "\\" stand for a tab, a line break and a backslash.
//
// They are brought into the club database whenever the data module opens it: a number the
// database does not have is inserted, and a column that is null there (no text) gets the
// shipped text. A text that is present is never overwritten, so a club's own wording stays.
#include <QSqlDatabase>
#include <QString>
#include <QStringList>
#include <vector>

namespace vd {

class Catalogue;
class Dialect;

// The shipped data folder: "data" next to the executable, else ../share/veldesk/data beside
// its folder, else the source tree's data folder (builds and tests).
QString shippedDataFolder();

struct TsvTable {
    QStringList columns;
    std::vector<QStringList> rows;  // as many cells as columns; empty = no text
};
// Reads a tab-separated file as described above; an empty table when it cannot be read.
TsvTable readTsvFile(const QString& path);
QString unescapeTsvCell(const QString& cell);
// One cell of a shipped file of `folder` (default: shippedDataFolder()): the text of `column` in
// the row of `number`; empty when there is none. For a text needed where the database cannot
// be read (the message of a failed start).
QString shippedText(const QString& file, int number, const QString& column = QStringLiteral("English"),
                    const QString& folder = QString());
QString escapeTsvCell(const QString& text);

struct ShippedTextsReport {
    int rowsInserted = 0;
    int textsFilled = 0;  // null columns of existing rows that got the shipped text
};

// Loads captions.tsv, messages.tsv, helptexts.tsv and print_fields.tsv (the letter templates'
// tag names) of `folder` into the tables Captions, Messages, helptexts and PrintFields, as far
// as the catalogue declares them, in one transaction.
// Columns that the table does not declare are passed over. What is missing is read first:
// when nothing is, nothing is written; otherwise the rows are written under the schema lock
// (takeSchemaLock) after reading again, so desks that start at once add each text once.
// Throws DbError.
ShippedTextsReport loadShippedTexts(const QSqlDatabase& db, const Dialect& dialect, const Catalogue& catalogue,
                                    const QString& folder);

// The code tables a new database starts with, from `folder`: countries.tsv into Countries (every
// country choice lists them, with each country's currency for the cash count). A table gets the shipped rows only while it is empty: from then on the club
// keeps it, and a row it deleted never comes back. Cells are typed by the declared columns (an
// empty cell is null). Written under the schema lock in one transaction, so desks that start at
// once fill each table once; a database whose tables all hold rows is only read. The rows
// written; throws DbError.
int loadShippedCodeTables(const QSqlDatabase& db, const Dialect& dialect, const Catalogue& catalogue, const QString& folder);

}  // namespace vd
