// The product import of a supplier's list of VELDESK_BENCH_PRODUCTS rows (50,000) from an .xlsx
// file beside its bare side, on SQLite and PostgreSQL, interleaved iteration by iteration. The
// club's catalogue holds every second product of the list already (those rows set prices); the
// others are new, in ten groups of which five are new. The file is written once by the program's
// writer. The job reads it with the one sheet reader and imports it: each row in a transaction
// of its own through the catalogue. The bare side reads the same file with the same reader, reads
// the codes and groups once and runs, per row in a transaction of its own, the prepared UPDATE of
// the prices or INSERT of the product (and of its new group). Between iterations the catalogue is
// put back (untimed). The goal is at most 2.
#include "bench/bench_support.h"

#include "core/base/money.h"
#include "core/base/sheet_reader.h"
#include "core/base/spreadsheet.h"
#include "core/db/dialect.h"
#include "core/db/sql.h"
#include "pos/catalogue.h"
#include "settings/product_import.h"

#include <QHash>
#include <QSqlError>
#include <QSqlQuery>
#include <map>
#include <memory>
#include <stdexcept>

using namespace vd;
using namespace vd::bench;

namespace {

// Both sides must use the same number: the job hands it to ImportProducts, the bare INSERT binds
// it to the Supplier column.
constexpr int kSupplier = 77;
constexpr double kDefaultVat = 21;

struct Club : BenchClub {
    // Rows of the list without the header; `read` and the job check their counts against it.
    int rows = 0;
    QString file;
};

// Pads the number to six digits, so 42 gives ART000042.
QString code(int n) { return QStringLiteral("ART%1").arg(n, 6, 10, QLatin1Char('0')); }
QString group(int n) { return QStringLiteral("Group %1").arg(n % 10); }


// Builds the starting state in a fixed order: catalogue first, then the file, then the copies that
// `putBack` restores from. The copies must be taken before the first import, or its rows would
// become part of the starting state.
void fill(Club& c) {
    const QSqlDatabase db = c.data->database();
    c.rows = int(sizeFromEnvironment("VELDESK_BENCH_PRODUCTS", 50000));
    {
        Transaction tx(db);
        // Groups 0 to 4 are known; 5 to 9 come with the list.
        for (int g = 0; g < 5; ++g) InsertProductType(*c.data, group(g));
        tx.commit();
    }
    {
        Transaction tx(db);
        // Even numbers only: of 5 rows, 0, 2 and 4 are known, which is the (rows + 1) / 2 shown in
        // the size text.
        for (int n = 0; n < c.rows; n += 2)
            execSql(db, QStringLiteral("INSERT INTO Products (Code, Name, Type, Price, PriceInclVAT, Vat, VatPur, Stock, Deleted) "
                                       "VALUES (?, ?, 1, 1, 1.21, 21, 21, 5, ?)"),
                    {code(n), QStringLiteral("Product %1").arg(n), false});
        tx.commit();
    }
    Sheet s;
    s.name = QStringLiteral("Products");
    s.columns = {{QStringLiteral("PRODUCT_ID"), SheetCellKind::Text},   {QStringLiteral("PRODUCT_DESCRIPTION"), SheetCellKind::Text},
                 {QStringLiteral("PRODUCT_GROUP"), SheetCellKind::Text}, {QStringLiteral("SalesEX"), SheetCellKind::Money},
                 {QStringLiteral("PurchaseEX"), SheetCellKind::Money},  {QStringLiteral("VAT"), SheetCellKind::Number},
                 {QStringLiteral("Stock"), SheetCellKind::Number},      {QStringLiteral("Barcode"), SheetCellKind::Text}};
    s.rows.reserve(size_t(c.rows));
    // The codes go into the file in lower case (art000042) while the catalogue holds them in upper
    // case, so a product is found only if case is ignored. VAT is 6 for every third row and 21 for
    // the others; sales prices run from 1.00 to 20.95.
    for (int n = 0; n < c.rows; ++n)
        s.rows.push_back({code(n).toLower(), QStringLiteral("Product %1 of the list").arg(n), group(n), 1 + (n % 400) * 0.05,
                          0.5 + (n % 300) * 0.03, n % 3 == 0 ? QVariant(6.0) : QVariant(21.0), n % 50,
                          QStringLiteral("87%1").arg(n, 11, 10, QLatin1Char('0'))});
    c.file = c.folder->filePath(QStringLiteral("products.xlsx"));
    QString error;
    if (!WriteXlsx(c.file, {s}, &error)) throw std::runtime_error(error.toStdString());
    execSql(db, QStringLiteral("CREATE TABLE bench_products AS SELECT * FROM Products"));
    execSql(db, QStringLiteral("CREATE TABLE bench_types AS SELECT * FROM prodType"));
    execSql(db, QStringLiteral("ANALYZE"));
    c.size = QStringLiteral("%1 rows, %2 known").arg(c.rows).arg((c.rows + 1) / 2);
}

// Empties both tables before refilling them, so that the restored rows meet no rows with their own
// keys. The copies carry the keys too, so known products and groups get their old IDs back.
// `SELECT *` relies on the copies having the same column order as the tables they were made from.
void putBack(Club& c) {
    const QSqlDatabase db = c.data->database();
    Transaction tx(db);
    execSql(db, QStringLiteral("DELETE FROM Products"));
    execSql(db, QStringLiteral("DELETE FROM prodType"));
    execSql(db, QStringLiteral("INSERT INTO Products SELECT * FROM bench_products"));
    execSql(db, QStringLiteral("INSERT INTO prodType SELECT * FROM bench_types"));
    tx.commit();
}

// Used by both sides, so reading the file weighs the same on each. The count includes the header
// row; a short read throws instead of passing as a fast iteration.
SheetGrid read(const Club& c) {
    SheetReadResult r = ReadSheetFile(c.file);
    if (!r.ok()) throw std::runtime_error(r.detail.toStdString());
    if (r.grid.rowCount() != c.rows + 1) throw std::runtime_error("the sheet was not read whole");
    // The grid is a member of a local result, which a return does not move by itself; without
    // std::move it would be copied within the timed part.
    return std::move(r.grid);
}

Step job(Club& c) {
    return [&c](Iteration& it) {
        const SheetGrid grid = read(c);
        const ProductImportResult r = ImportProducts(*c.data, grid, {kSupplier, kDefaultVat});
        // Prices set and products added must together make up the whole list, with no row refused;
        // otherwise the time would be for less work than the bare side does.
        if (r.imported() != c.rows || !r.refused.empty()) throw std::runtime_error("not every row was imported");
        it.pause();
        putBack(c);
        it.resume();
    };
}

Step bare(Club& c) {
    auto statements = std::make_shared<Bare>(c.data->database());
    // True on SQLite. It also decides below how a new group's key is obtained: lastInsertId there,
    // RETURNING on PostgreSQL.
    const bool immediate = !c.data->dialect().isPostgres();
    return [&c, statements, immediate](Iteration& it) {
        const SheetGrid grid = read(c);
        // Read anew in each iteration, because `putBack` removes the groups added by the one
        // before and their keys would be stale. Codes are keyed in upper case and group names
        // case-folded; the lookups below must fold the same way.
        QHash<QString, int> ids, types;
        QSqlQuery& known = statements->run(QStringLiteral("SELECT ID, Code FROM Products"), {});
        while (known.next()) ids.insert(known.value(1).toString().toUpper(), known.value(0).toInt());
        // Ends the select before the row transactions begin on the same connection.
        known.finish();
        QSqlQuery& groups = statements->run(QStringLiteral("SELECT Type, Name FROM prodType"), {});
        while (groups.next()) types.insert(groups.value(1).toString().toCaseFolded(), groups.value(0).toInt());
        groups.finish();
        const auto money = [](const SheetCell& cell) { return Money::fromDouble(cell.value.toDouble()); };
        // Row 0 holds the headings. The column numbers used below follow the order of `s.columns`
        // in `fill`.
        for (int row = 1; row < grid.rowCount(); ++row) {
            const QString id = grid.cell(row, 0).text();
            const Money price = money(grid.cell(row, 3)), pricePur = money(grid.cell(row, 4));
            // BEGIN IMMEDIATE takes SQLite's write lock at once; PostgreSQL does not know that
            // form.
            statements->direct(immediate ? QStringLiteral("BEGIN IMMEDIATE") : QStringLiteral("BEGIN"));
            const auto found = ids.constFind(id.toUpper());
            if (found != ids.constEnd()) {
                // The known products were all stored with 21 % VAT, hence the fixed 1.21; the
                // list's own VAT is not used here. Row 2 costs 1.10, so its price with VAT is
                // 1.331, rounded to 1.33.
                statements->run(QStringLiteral("UPDATE Products SET Price = ?, PriceInclVAT = ?, PricePur = ?, PriceInclVatPur = ? WHERE ID = ?"),
                                {price.toVariant(), RoundToCents(price.times(1.21)).toVariant(), pricePur.toVariant(),
                                 RoundToCents(pricePur.times(1.21)).toVariant(), *found});
            } else {
                const QString name = grid.cell(row, 2).text();
                int type = types.value(name.toCaseFolded());
                // `value` gives 0 for a name not in the hash, so 0 means a new group. Its key is
                // kept in `types`, and later rows of that group skip the insert.
                if (type == 0) {
                    QSqlQuery& q = statements->run(immediate ? QStringLiteral("INSERT INTO prodType (Name, AddOnGroup) VALUES (?, ?)")
                                                             : QStringLiteral("INSERT INTO prodType (Name, AddOnGroup) VALUES (?, ?) RETURNING Type"),
                                                   {name, false});
                    type = immediate ? q.lastInsertId().toInt() : (q.next() ? q.value(0).toInt() : 0);
                    q.finish();
                    types.insert(name.toCaseFolded(), type);
                }
                const double vat = grid.cell(row, 5).value.toDouble();
                // A new product takes its VAT from the list: row 3 costs 1.15 at 6 %, which makes
                // 1.219, stored as 1.22. The new code is not added to `ids`, which is enough only
                // because no code occurs twice in the list.
                statements->run(QStringLiteral("INSERT INTO Products (Code, Type, Name, Price, PriceInclVAT, PricePur, PriceInclVatPur, Vat, "
                                               "VatPur, Stock, Barcode, Supplier, IsCounted, Dish, Blocked, UseComments, AddOnGroup, Deleted) "
                                               "VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?)"),
                                {id, type, grid.cell(row, 1).text(), price.toVariant(),
                                 RoundToCents(price.times(1 + vat / 100)).toVariant(), pricePur.toVariant(),
                                 RoundToCents(pricePur.times(1 + vat / 100)).toVariant(), vat, vat, grid.cell(row, 6).value.toInt(),
                                 grid.cell(row, 7).text(), kSupplier, true, false, false, false, false, false});
            }
            statements->direct(QStringLiteral("COMMIT"));
        }
        // The restore stays outside the timing, as in the job.
        it.pause();
        putBack(c);
        it.resume();
    };
}

}  // namespace

int main(int argc, char** argv) {
    BenchPlan plan;
    plan.postgresDatabase = QStringLiteral("veldesk_product_import_bench");
    // `fill`, `job` and `bare` take a Club, so the plan has to create one here for the wrapped
    // functions to work on.
    plan.make = makeClub<Club>;
    plan.fill = fillAs<Club>(fill);
    // Fixed text: with another VELDESK_BENCH_PRODUCTS the real row count appears only in the
    // club's size text.
    JobAgainstBare run{"product import of a 50,000-row .xlsx"};
    run.goal = 2;
    run.unit = benchmark::kMillisecond;
    run.iterations = 3;
    run.jobStep = stepAs<Club>(job);
    run.bareStep = stepAs<Club>(bare);
    plan.runs.push_back(run);
    return runJobsAgainstBare(argc, argv, plan);
}
