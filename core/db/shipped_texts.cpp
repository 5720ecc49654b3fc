/*
 * Reads tab-separated files into TsvTable values and brings their rows into database tables. Each
 * loader pairs the files with the catalogue's table definitions through readShippedFiles and first
 * looks at the database without a lock, so a start that finds nothing to do opens no transaction.
 * Otherwise it opens a Transaction, takes the schema lock and looks again before writing.
 * loadShippedTexts works row by row and column by column, adding absent IDs and filling NULLs,
 * while loadShippedCodeTables fills a table only when it has no rows at all. The tables must exist
 * before either loader runs.
 */
#include "core/db/shipped_texts.h"
// structure: writes the tables its callers name (the texts tables and the shipped code tables the catalogue declares).

#include "core/base/app_paths.h"
#include "core/db/dialect.h"
#include "core/db/schema.h"
#include "core/db/schema_builder.h"
#include "core/db/sql.h"

#include <QBitArray>
#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QHash>
#include <QSet>
#include <QSqlQuery>
#include <QSqlRecord>
#include <QStringTokenizer>
#include <algorithm>
#include <cmath>

namespace vd {

// The first candidate that holds captions.tsv wins. When none does, the last one is returned all
// the same, so the result is a usable path with a trailing slash but no proof that the folder
// exists.
QString shippedDataFolder() {
    QStringList candidates;
    // applicationDirPath needs a living application object; without one only the source folder is
    // tried.
    if (QCoreApplication::instance()) {
        const QString exe = QCoreApplication::applicationDirPath();
        candidates << exe + QStringLiteral("/data") << exe + QStringLiteral("/../share/veldesk/data");
    }
    candidates << QStringLiteral(VELDESK_SOURCE_DIR "/data");
    for (const QString& c : candidates)
        if (QFile::exists(c + QStringLiteral("/captions.tsv"))) return QDir::cleanPath(c) + QLatin1Char('/');
    return QDir::cleanPath(candidates.last()) + QLatin1Char('/');
}

// Takes each backslash together with the character after it, in one pass from the left. Backslash,
// backslash, n therefore gives a backslash and an n, where successive replacements could make a
// line break of it. A backslash before any other character is dropped and that character kept.
QString unescapeTsvCell(const QString& cell) {
    if (!cell.contains(QLatin1Char('\\'))) return cell;
    QString out;
    out.reserve(cell.size());
    for (int i = 0; i < cell.size(); ++i) {
        const QChar c = cell.at(i);
        // A lone backslash at the very end has no partner and is kept as it is.
        if (c == QLatin1Char('\\') && i + 1 < cell.size()) {
            const QChar n = cell.at(++i);
            if (n == QLatin1Char('t')) out += QLatin1Char('\t');
            else if (n == QLatin1Char('n')) out += QLatin1Char('\n');
            else out += n;
        } else {
            out += c;
        }
    }
    return out;
}

QString escapeTsvCell(const QString& text) {
    QString out = text;
    // Backslashes go first: done later, this would also double the ones the tab and line break
    // replacements put in.
    out.replace(QLatin1Char('\\'), QStringLiteral("\\\\"));
    out.replace(QLatin1Char('\t'), QStringLiteral("\\t"));
    out.replace(QLatin1Char('\n'), QStringLiteral("\\n"));
    // Carriage returns are dropped, not escaped, so a text holding them does not survive a round
    // trip through unescapeTsvCell unchanged.
    out.remove(QLatin1Char('\r'));
    return out;
}

// The first line that is not empty names the columns. Each row leaves here with exactly as many
// cells as there are columns, which is why the callers may use row.at with any column index. A
// file that cannot be opened gives a table without columns or rows.
TsvTable readTsvFile(const QString& path) {
    TsvTable t;
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly)) return t;
    const QString text = QString::fromUtf8(f.readAll());
    bool header = true;
    // Cut by views: a cell becomes a string of its own only once, as the row's cell.
    for (QStringView line : QStringTokenizer(text, QLatin1Char('\n'))) {
        if (line.endsWith(QLatin1Char('\r'))) line.chop(1);
        if (line.isEmpty()) continue;
        if (header) {
            for (QStringView c : QStringTokenizer(line, QLatin1Char('\t'))) t.columns << c.trimmed().toString();
            header = false;
            continue;
        }
        QStringList cells;
        cells.reserve(t.columns.size());
        for (QStringView c : QStringTokenizer(line, QLatin1Char('\t'))) {
            // Surplus cells are cut here and a short line is padded below: with three columns, a
            // line of five cells keeps the first three and a line of one gets two empty ones.
            if (cells.size() == t.columns.size()) break;
            cells << unescapeTsvCell(c.toString());
        }
        while (cells.size() < t.columns.size()) cells << QString();
        t.rows.push_back(std::move(cells));
    }
    return t;
}

QString shippedText(const QString& file, int number, const QString& column, const QString& folder) {
    const TsvTable t = readTsvFile(withSlash(folder.isEmpty() ? shippedDataFolder() : folder) + file);
    const int idCol = t.columns.indexOf(QStringLiteral("ID"));
    const int textCol = t.columns.indexOf(column);
    if (idCol < 0 || textCol < 0) return QString();
    for (const QStringList& row : t.rows) {
        bool ok = false;
        // The check of ok matters for number 0, since toInt also answers 0 for a cell that is no
        // number.
        if (row.at(idCol).trimmed().toInt(&ok) == number && ok) return row.at(textCol);
    }
    return QString();
}

namespace {

// The shipped files of `folder` whose tables the catalogue declares in the club database, read;
// a missing or empty file is passed over.
using ShippedFile = std::pair<const TableDef*, TsvTable>;
std::vector<ShippedFile> readShippedFiles(const Catalogue& catalogue, const QString& folder,
                                          std::initializer_list<std::pair<const char*, const char*>> files) {
    // The result borrows its TableDef pointers from the catalogue, which has to outlive it. A file
    // with a header but no rows is passed over as well.
    std::vector<ShippedFile> shipped;
    for (const auto& [file, table] : files) {
        const TableDef* def = catalogue.table(QString::fromUtf8(table));
        if (!def || def->scratch) continue;
        TsvTable tsv = readTsvFile(withSlash(folder) + QString::fromUtf8(file));
        if (!tsv.rows.empty()) shipped.emplace_back(def, std::move(tsv));
    }
    return shipped;
}

// Counts what the table lacks of the shipped rows and, with `write`, adds it.
ShippedTextsReport loadOne(const QSqlDatabase& db, const Dialect& dialect, const TableDef& def, const TsvTable& tsv,
                           bool write) {
    ShippedTextsReport report;
    const int idCol = tsv.columns.indexOf(QStringLiteral("ID"));
    if (idCol < 0) return report;
    // The shipped columns that the table declares, by their declared spelling.
    QList<int> cols;
    // Runs parallel to cols: position i means the same column in cols, in names and in the bit
    // arrays below.
    QStringList names;
    for (int i = 0; i < tsv.columns.size(); ++i) {
        if (i == idCol) continue;
        if (const ColumnDef* c = def.column(tsv.columns.at(i))) {
            cols << i;
            names << c->name;
        }
    }
    // What the database holds: the numbers and, per number, which columns have no text. The
    // texts themselves are not read: the database answers with one number per row whose bits
    // are its empty columns (in groups of 30, so each sum stays an integer on both engines).
    constexpr int kBitsPerMask = 30;
    QSet<int> numbers;
    QHash<int, QBitArray> nullColumns;  // only the numbers that have an empty column: by column
    {
        QStringList select{QStringLiteral("ID")};
        // With 32 columns there are two masks: the first covers positions 0 to 29, the second 30
        // and 31. A full mask sums to 1073741823, which still fits a signed 32-bit integer.
        for (int from = 0; from < names.size(); from += kBitsPerMask) {
            QStringList bits;
            for (int i = from; i < std::min<int>(names.size(), from + kBitsPerMask); ++i)
                bits << QStringLiteral("CASE WHEN %1 IS NULL THEN %2 ELSE 0 END").arg(dialect.ident(names.at(i))).arg(1 << (i - from));
            select << bits.join(QStringLiteral(" + "));
        }
        QSqlQuery q = execSql(db, QStringLiteral("SELECT %1 FROM %2").arg(select.join(QStringLiteral(", ")), dialect.ident(def.name)));
        const int groups = int(select.size()) - 1;
        while (q.next()) {
            if (q.value(0).isNull()) continue;
            // Goes through double and rounds, so an ID the driver hands over as 12.0 counts as 12.
            const int id = int(std::llround(q.value(0).toDouble()));
            numbers.insert(id);
            for (int g = 0; g < groups; ++g) {
                const int mask = q.value(1 + g).toInt();
                if (mask == 0) continue;
                QBitArray& nulls = nullColumns[id];
                if (nulls.isEmpty()) nulls.resize(int(names.size()));
                // Turns group and bit back into a position: bit 1 of group 1 is 1 * 30 + 1 = 31.
                // The second condition stops the last group at the end of names.
                for (int b = 0; b < kBitsPerMask && g * kBitsPerMask + b < names.size(); ++b)
                    if (mask & (1 << b)) nulls.setBit(g * kBitsPerMask + b);
            }
        }
    }

    QStringList insertCols{dialect.ident(QStringLiteral("ID"))};
    for (const QString& n : names) insertCols << dialect.ident(n);
    const QString one = QLatin1Char('(') + QStringList(insertCols.size(), QStringLiteral("?")).join(QLatin1Char(',')) + QLatin1Char(')');
    const QString insertHead = QStringLiteral("INSERT INTO %1 (%2) VALUES ").arg(dialect.ident(def.name), insertCols.join(QStringLiteral(", ")));
    // Rows go in groups, which keeps the number of round trips small on a server.
    constexpr int kBatch = 50;
    QVariantList params;
    int inBatch = 0;
    // Counting runs come through here too: nothing is sent, but the group is emptied all the same.
    // The last group is rarely full, hence the call after the loop.
    auto flush = [&] {
        if (inBatch == 0) return;
        QStringList values;
        for (int i = 0; i < inBatch; ++i) values << one;
        if (write) execSql(db, insertHead + values.join(QStringLiteral(", ")), params);
        params.clear();
        inBatch = 0;
    };
    QSet<int> seen;
    for (const QStringList& row : tsv.rows) {
        bool ok = false;
        const int id = row.at(idCol).trimmed().toInt(&ok);
        // Of several rows with one ID the first counts. The set of stored numbers is not updated
        // by inserts, so without seen a repeated new ID would be inserted twice.
        if (!ok || seen.contains(id)) continue;
        seen.insert(id);
        if (!numbers.contains(id)) {
            params << id;
            // An empty cell is stored as NULL, not as an empty string, so a later file that has
            // the text can still fill it.
            for (int c : cols) params << (row.at(c).isEmpty() ? QVariant(QMetaType(QMetaType::QString)) : QVariant(row.at(c)));
            ++report.rowsInserted;
            if (++inBatch == kBatch) flush();
            continue;
        }
        const auto nulls = nullColumns.constFind(id);
        if (nulls == nullColumns.constEnd()) continue;
        for (int i = 0; i < cols.size(); ++i) {
            const QString& text = row.at(cols.at(i));
            // Only a NULL is filled; a stored text, even an empty string, stays although the file
            // says otherwise.
            if (text.isEmpty() || !nulls->testBit(i)) continue;
            if (write)
                execSql(db, QStringLiteral("UPDATE %1 SET %2 = ? WHERE ID = ? AND %2 IS NULL").arg(dialect.ident(def.name), dialect.ident(names.at(i))),
                        {text, id});
            ++report.textsFilled;
        }
    }
    flush();
    return report;
}

}  // namespace

ShippedTextsReport loadShippedTexts(const QSqlDatabase& db, const Dialect& dialect, const Catalogue& catalogue,
                                    const QString& folder) {
    const std::vector<ShippedFile> shipped = readShippedFiles(catalogue, folder,
        {{"captions.tsv", "Captions"}, {"messages.tsv", "Messages"}, {"helptexts.tsv", "helptexts"},
         {"print_fields.tsv", "PrintFields"}});
    // Runs over files already read, so the counting and the writing pass compare the same rows;
    // only the database is read anew.
    auto pass = [&](bool write) {
        ShippedTextsReport total;
        for (const auto& [def, tsv] : shipped) {
            const ShippedTextsReport r = loadOne(db, dialect, *def, tsv, write);
            total.rowsInserted += r.rowsInserted;
            total.textsFilled += r.textsFilled;
        }
        return total;
    };
    // A database that has every text is only read: starts do not queue for the write lock.
    const ShippedTextsReport missing = pass(false);
    if (missing.rowsInserted == 0 && missing.textsFilled == 0) return missing;
    Transaction tx(db);
    takeSchemaLock(db, dialect);
    // Counts afresh under the lock, so rows another start added since the first pass are neither
    // inserted again nor reported.
    const ShippedTextsReport total = pass(true);
    tx.commit();
    return total;
}

namespace {

QVariant typedCell(const ColumnDef& c, const QString& cell) {
    // The invalid value marks an empty cell; loadShippedCodeTables turns it into a NULL with a
    // type.
    if (cell.isEmpty()) return QVariant();
    switch (c.kind) {
    case ColumnKind::Integer:
    // Text that is no whole number becomes 0, not NULL.
    case ColumnKind::AutoInc: return cell.trimmed().toInt();
    // Anything but 1 or true, in whatever case, is false: TRUE gives true, yes gives false.
    case ColumnKind::Bool: return cell.trimmed() == QLatin1String("1") || cell.trimmed().compare(QLatin1String("true"), Qt::CaseInsensitive) == 0;
    case ColumnKind::Double: return cell.trimmed().toDouble();
    default: return cell;
    }
}

bool tableIsEmpty(const QSqlDatabase& db, const Dialect& dialect, const TableDef& def) {
    return !execSql(db, dialect.limit(QStringLiteral("SELECT 1 FROM %1").arg(dialect.ident(def.name)), 1)).next();
}

}  // namespace

// A single row is enough for a table to be left alone, so rows deleted or changed there are not
// restored. Returns the number of rows inserted, over all the tables.
int loadShippedCodeTables(const QSqlDatabase& db, const Dialect& dialect, const Catalogue& catalogue, const QString& folder) {
    const std::vector<ShippedFile> shipped = readShippedFiles(catalogue, folder, {{"countries.tsv", "Countries"}});
    const auto anyEmpty = [&] {
        return std::any_of(shipped.begin(), shipped.end(), [&](const auto& s) { return tableIsEmpty(db, dialect, *s.first); });
    };
    // With no file read, any_of over an empty list is false and the call ends here too.
    if (!anyEmpty()) return 0;
    Transaction tx(db);
    takeSchemaLock(db, dialect);
    int written = 0;
    for (const auto& [def, tsv] : shipped) {
        // Read again under the lock: another desk may have filled it meanwhile.
        if (!tableIsEmpty(db, dialect, *def)) continue;
        std::vector<std::pair<int, const ColumnDef*>> cols;
        for (int i = 0; i < tsv.columns.size(); ++i)
            if (const ColumnDef* c = def->column(tsv.columns.at(i))) cols.emplace_back(i, c);
        // Without a shared column the INSERT would have an empty column list.
        if (cols.empty()) continue;
        QStringList names, marks;
        for (const auto& [i, c] : cols) {
            names << dialect.ident(c->name);
            marks << QStringLiteral("?");
        }
        const QString sql = QStringLiteral("INSERT INTO %1 (%2) VALUES (%3)")
                                .arg(dialect.ident(def->name), names.join(QStringLiteral(", ")), marks.join(QLatin1Char(',')));
        for (const QStringList& row : tsv.rows) {
            QVariantList params;
            for (const auto& [i, c] : cols) {
                QVariant v = typedCell(*c, row.at(i));
                // AutoInc and Double cells share the string-typed NULL with the text kinds.
                params << (v.isValid() ? v : QVariant(QMetaType(c->kind == ColumnKind::Bool ? QMetaType::Bool
                                                               : c->kind == ColumnKind::Integer ? QMetaType::Int
                                                                                                 : QMetaType::QString)));
            }
            execSql(db, sql, params);
            ++written;
        }
    }
    // One commit covers all the tables, so a failure part way leaves none of them half filled.
    tx.commit();
    return written;
}

}  // namespace vd
