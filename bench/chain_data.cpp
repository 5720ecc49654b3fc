/*
 * Fills a planner database with a made-up club whose rows follow from the seed, the size settings
 * and today's date. generateChain runs the load: it draws the members first and keeps their
 * joining days and inscription IDs in memory, so that visits, payments and bookings can refer to
 * them. Rows of the large tables pass through BulkInsert, which batches them for SQLite or
 * PostgreSQL. Order matters: indexes are dropped before the load and rebuilt at its end, and data
 * sets that continue existing keys or book products run after those rows exist. Smaller functions
 * derive codes from numbers and recreate PostgreSQL databases.
 */
#include "bench/chain_data.h"

#include "agenda/nutrition_formulas.h"
#include "core/base/money.h"
#include "core/base/shared_codes.h"
#include "core/db/planner_statistics.h"
#include "core/db/schema_builder.h"
#include "core/db/sql.h"
#include "ledger/client_numbers.h"
#include "platform/password_hash.h"

#include <QElapsedTimer>
#include <QHash>
#include <QSqlError>
#include <QThread>
#include <QUuid>

#include <algorithm>
#include <map>
#include <tuple>
#include <cmath>
#include <memory>
#include <vector>

namespace vd::bench {

namespace {

// splitmix64: the same numbers on every platform and compiler, unlike the std distributions.
class Rng {
public:
    // The seed is the whole starting state, so two generators with the same seed give the same
    // sequence. The data sets build their own generators from the size's seed XORed with a
    // constant: each then has a sequence that does not depend on how many numbers another one has
    // taken.
    explicit Rng(quint64 seed) : state_(seed) {}
    // The state only moves by a fixed odd step; the two multiply-and-shift rounds turn that
    // counter into well mixed bits. All arithmetic is unsigned 64-bit and wraps, which is defined
    // behaviour and part of the algorithm. Changing a constant or a shift changes every row the
    // generator produces.
    quint64 next() {
        quint64 z = (state_ += 0x9E3779B97F4A7C15ull);
        z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
        z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
        return z ^ (z >> 31);
    }
    // Keeps the top 53 bits, as many as a double's mantissa holds, and scales them by 2 to the
    // power -53. The result can be 0 but never 1, and weight() relies on that: it takes the
    // logarithm of 1 - real(), which would be infinite at 1.
    double real() { return double(next() >> 11) * (1.0 / 9007199254740992.0); }  // [0, 1)
    // For n of 0 or less the answer is 0 and no number is taken from the stream; otherwise exactly
    // one is taken. Callers with a possibly empty range thus get a usable value, but the draws
    // that follow shift by one compared with a range that is not empty.
    int below(int n) { return n <= 0 ? 0 : int(next() % quint64(n)); }
    // Both ends are included: between(15, 25) calls below(11) and gives 15 to 25. If hi is less
    // than lo the range counts as empty and lo comes back.
    int between(int lo, int hi) { return lo + below(hi - lo + 1); }
    bool chance(double p) { return real() < p; }
    // How many rows a member with activity `weight` has, `mean` on average over all members.
    int count(double mean, double weight) { return int(std::floor(mean * weight + real())); }
    // An activity weight: exponential with mean 1, capped, so a few members do much.
    double weight() { return std::min(8.0, -std::log(1.0 - real())); }

private:
    // The only state of the generator. A copy of an Rng would repeat the numbers of the original,
    // which is why the functions here take it by reference.
    quint64 state_;
};

// The length of this list and of the two after it is part of the generated data: pick() takes a
// draw modulo the length, so adding or removing one name changes which names most members get. The
// names must stay plain ASCII as long as they are read with fromLatin1, which the accented food
// names further down are not.
const char* const kFirstNames[] = {
    "Ann", "Bart", "Carla", "Dirk", "Els", "Frank", "Greet", "Hans", "Ilse", "Jan", "Karin", "Luc",
    "Marie", "Nico", "Olga", "Peter", "Rita", "Sven", "Tine", "Urbain", "Vera", "Wim", "Xavier", "Yves",
    "Zoe", "Anouk", "Bram", "Chloe", "Daan", "Emma", "Finn", "Gijs", "Hanna", "Ivo", "Julia", "Koen",
    "Lotte", "Maarten", "Nina", "Oscar", "Pieter", "Quinten", "Roos", "Sara", "Tom", "Ulla", "Victor",
    "Wout", "Yara", "Zeno", "Lars", "Mila", "Noah", "Elise", "Jonas", "Fien", "Arne", "Lien", "Stijn"};
const char* const kLastNames[] = {
    "Peeters", "Janssens", "Maes", "Jacobs", "Mertens", "Willems", "Claes", "Goossens", "Wouters",
    "De Smet", "Dubois", "Lambert", "Dupont", "Martens", "Hermans", "Desmet", "Vermeulen", "Pauwels",
    "Aerts", "Michiels", "Smets", "Bosmans", "Van Damme", "Leroy", "Stevens", "De Clercq", "Coppens",
    "Verhoeven", "Van den Bossche", "Segers", "Lemmens", "Declercq", "Vandenberghe", "De Vos", "Bogaert",
    "Mommaerts", "Hendrickx", "Cools", "Verstraete", "Thys", "Wuyts", "Cornelis", "Geerts", "Moens",
    "Baert", "Verbeke", "Devos", "Van Acker", "Hoste", "Roels", "Dewulf", "Pieters", "Vos", "Smits",
    "Bakker", "Visser", "Mulder", "De Jong", "Van Dijk", "Brouwer"};
const char* const kCities[] = {"Gent", "Brugge", "Antwerpen", "Leuven", "Mechelen", "Hasselt", "Kortrijk", "Aalst"};

// Resources are numbered 1 to 24. Those divisible by 4 have 20 places and the others 4, a rule
// that is written out both where the resources are inserted and where their time slots are filled;
// the two must agree.
constexpr int kResources = 24;
constexpr int kBookingGroups = 4;
constexpr int kInscriptionTypes = 8;
// The rows one BulkInsert takes before it commits its transaction. It is a multiple of the 5000
// rows of a PostgreSQL statement, so there a commit falls exactly after a sent statement, 40
// statements on.
constexpr int kRowsPerTransaction = 200000;
constexpr int kPointsOfSale = 2;  // the desk and the bar
constexpr int kProducts = 40;

// What the sales statistics read (ChainSize::salesData): users, the club's own card terminal
// besides the fixed payment methods, day-pass types after the inscription types (the last one a
// free trial without a price), membership types, return reasons and bookkeeping numbers.
constexpr int kUsers = 6;
constexpr int pmCardTerminal = 12;
constexpr int ptDAYSALE = 4;  // a booked payment of a day pass, on the day-pass type
// With eight inscription types the day passes get the IDs 9, 10 and 11. The inscriptions draw
// their type from 1 to kInscriptionTypes only, so no member gets a day pass as his subscription.
constexpr int kFirstDayType = kInscriptionTypes + 1;
constexpr int kDayTypes = 3;
constexpr int kMembershipTypes = 3;
constexpr int kReturnReasons = 4;
// The product types run from 1 to 13, three of the bar and ten of the catalogue, which gives the
// numbers 7001 to 7013. The next fixed number is 7020, so there is room for six more product types
// before the two ranges meet.
constexpr int kBkProductSales = 7000;  // + product type
constexpr int kBkInscriptions = 7020, kBkInscriptionAdvance = 7021, kBkInscriptionSecond = 7022;
constexpr int kBkMemberships = 7023, kBkDaySales = 7024, kBkReservations = 7025;
constexpr int kBkCash = 5700, kBkClubCard = 5701, kBkMonthly = 5702, kBkBasket = 5703, kBkTerminal = 5704;

// The price of a product of the bar or the shop, incl. VAT.
double productPrice(int product) { return 1.5 + 0.5 * (product % 12); }

// The array length is deduced from the argument, so a list can grow without a count to maintain.
// One draw is taken per call, whatever the list.
template <size_t N>
const char* pick(Rng& rng, const char* const (&list)[N]) { return list[rng.below(int(N))]; }

QVariant money(double amount) { return Money::fromDouble(amount).toVariant(); }

// Rows of one table written in bulk, a transaction per few hundred thousand rows. SQLite runs in
// the process: a small prepared multi-row insert, run again and again (Qt's SQLite driver looks
// each value's placeholder up by name, which costs more the more a statement has). PostgreSQL
// takes a round trip per statement and parses every value of it: thousands of rows go in one
// statement as one array per column (INSERT ... SELECT FROM unnest), which the server reads
// far faster than as many literals.
class BulkInsert {
public:
    // Looks up the kind of every column once, in the order given, so that kinds_ runs parallel to
    // columns_. A misspelt column throws here, before any row is written. The table definition is
    // kept by reference and has to outlive the object; the catalogue passed to generateChain does.
    BulkInsert(const QSqlDatabase& db, const Dialect& d, const TableDef& table, const QStringList& columns)
        : db_(db), dialect_(d), table_(table), columns_(columns) {
        for (const QString& c : columns) {
            const ColumnDef* def = table.column(c);
            if (!def) throw DbError(QStringLiteral("%1.%2 is not declared").arg(table.name, c));
            kinds_.push_back(def->kind);
        }
        // On SQLite a statement holds as many rows as fit in about 200 placeholders: 18 columns
        // give 200 / 18 = 11 rows, 4 columns give 50, and a table with more than 200 columns still
        // gets one row. On PostgreSQL the number of placeholders equals the number of columns, so
        // the row count can be far higher.
        rowsPerStatement_ = d.isPostgres() ? 5000 : std::max(1, 200 / int(columns.size()));
        if (d.isPostgres()) arrays_.resize(size_t(columns.size()));
    }
    // After an explicit finish() this does nothing: no row is pending and no transaction is open.
    // The callers still call finish() themselves, because the steps that follow, such as setting
    // an identity or reading rows(), need the rows to be in the table by then.
    ~BulkInsert() { finish(); }

    // Takes one row, which must hold one value for each column in the constructor's order, since
    // values are matched by position alone. Optional columns are added to the column list and to
    // the row under the same condition for that reason. The row is only buffered; it reaches the
    // database when a statement is full or at finish().
    void add(const QVariantList& row) {
        // The transaction begins with the first row and not in the constructor, so an inserter
        // that gets no rows never opens one. After an intermediate commit the next row opens a new
        // one here.
        if (!tx_) tx_ = std::make_unique<Transaction>(db_);
        if (dialect_.isPostgres()) {
            for (int i = 0; i < int(row.size()); ++i) {
                // PostgreSQL gets the data by column, so each value is appended to the text of its
                // own column's array. After any number of rows all arrays have the same number of
                // elements, which unnest needs to put the rows together again.
                QString& a = arrays_[size_t(i)];
                if (!a.isEmpty()) a += QLatin1Char(',');
                a += arrayElement(kinds_[size_t(i)], row.at(i));
            }
        } else {
            values_ += row;
        }
        if (++pending_ == rowsPerStatement_) {
            // The statement for a full batch is prepared at the first full batch and reused for
            // all later ones, so its SQL is parsed once. Small tables that never fill a batch
            // never prepare it.
            if (!full_) full_ = std::make_unique<PreparedStatement>(db_, sqlFor(rowsPerStatement_));
            full_->exec(takeValues());
            pending_ = 0;
        }
        // Counts rows added, not rows sent. With 11 rows a statement on SQLite, 200000 rows are
        // 18181 statements and 9 rows still in the buffer: the commit covers the sent ones, and
        // the 9 go out in the next transaction. That is why finish() must be ready to open one
        // itself.
        if (++sinceCommit_ >= kRowsPerTransaction) {
            tx_->commit();
            tx_.reset();
            sinceCommit_ = 0;
        }
        ++rows_;
    }
    // Sends what is left in the buffer and commits. It can be called twice, and the object can
    // take rows again afterwards. Where an outer Transaction spans several inserters, all of them
    // have to be finished before the outer one commits, or their last rows would be sent outside
    // it.
    void finish() {
        if (pending_ > 0) {
            if (!tx_) tx_ = std::make_unique<Transaction>(db_);
            // The PostgreSQL text does not depend on the number of rows, so the prepared statement
            // serves a partial batch as well. On SQLite the text has one group of placeholders per
            // row, so 9 rows left over from batches of 11 need a statement of their own, used
            // once.
            if (dialect_.isPostgres() && full_) full_->exec(takeValues());
            else PreparedStatement(db_, sqlFor(pending_)).exec(takeValues());
            pending_ = 0;
        }
        if (tx_) {
            tx_->commit();
            tx_.reset();
        }
        sinceCommit_ = 0;
    }
    // Rows handed to add(), including those still buffered; the callers read it after finish(),
    // when it equals the number of rows written.
    qint64 rows() const { return rows_; }

private:
    // The row count matters only for SQLite. For two columns and three rows it gives VALUES
    // (?,?),(?,?),(?,?) there, while PostgreSQL gets SELECT * FROM unnest(CAST(? AS INTEGER[]),
    // CAST(? AS TEXT[])) whatever the count. Column names pass through ident() because some of
    // them, such as Group or Date, are words SQL uses itself.
    QString sqlFor(int rows) const {
        QStringList cols;
        for (const QString& c : columns_) cols << dialect_.ident(c);
        if (dialect_.isPostgres()) {
            QStringList arrays;
            // Each array arrives as one piece of text. The cast tells the server which element
            // type to read from it; without it unnest could not tell an array of dates from one of
            // numbers.
            for (ColumnKind k : kinds_) arrays << QStringLiteral("CAST(? AS %1[])").arg(arrayType(k));
            return QStringLiteral("INSERT INTO %1 (%2) SELECT * FROM unnest(%3)")
                .arg(dialect_.ident(table_.name), cols.join(QStringLiteral(", ")), arrays.join(QStringLiteral(", ")));
        }
        const QString one = QLatin1Char('(') + QStringList(columns_.size(), QStringLiteral("?")).join(QLatin1Char(',')) + QLatin1Char(')');
        return QStringLiteral("INSERT INTO %1 (%2) VALUES %3")
            .arg(dialect_.ident(table_.name), cols.join(QStringLiteral(", ")), QStringList(rows, one).join(QLatin1Char(',')));
    }
    // Hands over the buffered values and leaves the buffers empty for the next batch. On
    // PostgreSQL that is one value per column, the array text in braces; on SQLite it is the flat
    // list of all rows, moved out by a swap with a fresh list so that nothing is copied.
    QVariantList takeValues() {
        QVariantList out;
        if (dialect_.isPostgres()) {
            for (QString& a : arrays_) {
                out << QStringLiteral("{%1}").arg(a);
                a.clear();
            }
        } else {
            out.swap(values_);
        }
        return out;
    }
    // The element type must accept what arrayElement() writes for the same kind, so the two
    // switches change together. An AutoInc column counts as an integer because the loads supply
    // their own IDs.
    static QString arrayType(ColumnKind k) {
        switch (k) {
        case ColumnKind::Integer:
        case ColumnKind::AutoInc: return QStringLiteral("INTEGER");
        case ColumnKind::Bool: return QStringLiteral("BOOLEAN");
        case ColumnKind::Double: return QStringLiteral("DOUBLE PRECISION");
        case ColumnKind::Money: return QStringLiteral("NUMERIC(19,4)");
        case ColumnKind::Date: return QStringLiteral("DATE");
        case ColumnKind::Time: return QStringLiteral("TIME");
        case ColumnKind::Timestamp: return QStringLiteral("TIMESTAMP");
        default: return QStringLiteral("TEXT");
        }
    }
    // One element of a PostgreSQL array literal.
    static QString arrayElement(ColumnKind k, const QVariant& v) {
        // Without quotes NULL means a missing value in a PostgreSQL array. Text is always quoted
        // below, so a text that happens to read NULL stays a text.
        if (!v.isValid() || v.isNull()) return QStringLiteral("NULL");
        switch (k) {
        case ColumnKind::Integer:
        case ColumnKind::AutoInc: return QString::number(v.toLongLong());
        case ColumnKind::Bool: return v.toBool() ? QStringLiteral("t") : QStringLiteral("f");
        // Seventeen significant digits are enough to read back exactly the same double.
        case ColumnKind::Double: return QString::number(v.toDouble(), 'g', 17);
        // Four decimals, the scale of the NUMERIC(19,4) the array is cast to, so the server has
        // nothing left to round.
        case ColumnKind::Money: return QString::number(v.toDouble(), 'f', 4);
        case ColumnKind::Date: return v.toDate().toString(Qt::ISODate);
        case ColumnKind::Time: return v.toTime().toString(Qt::ISODate);
        case ColumnKind::Timestamp: return v.toDateTime().toString(Qt::ISODateWithMs);
        default: {
            QString t = v.toString();
            // Backslashes are doubled first. In the other order the backslash put before a quote
            // would be doubled too and the quote would end the element early. With this order a"b
            // becomes "a\"b", and commas or braces inside a text are harmless because of the
            // quotes around it.
            t.replace(QLatin1Char('\\'), QStringLiteral("\\\\"));
            t.replace(QLatin1Char('"'), QStringLiteral("\\\""));
            return QLatin1Char('"') + t + QLatin1Char('"');
        }
        }
    }

    QSqlDatabase db_;
    Dialect dialect_;
    // A reference into the catalogue, not a copy; only its name is needed after the constructor.
    const TableDef& table_;
    QStringList columns_;
    std::vector<ColumnKind> kinds_;
    int rowsPerStatement_ = 1;
    int pending_ = 0;
    int sinceCommit_ = 0;
    qint64 rows_ = 0;
    // The SQLite buffer: the values of all pending rows one after the other. It stays empty on
    // PostgreSQL, which uses arrays_ instead, one growing text per column.
    QVariantList values_;
    std::vector<QString> arrays_;
    std::unique_ptr<PreparedStatement> full_;
    // Empty whenever there is nothing uncommitted: before the first row, after an intermediate
    // commit and after finish().
    std::unique_ptr<Transaction> tx_;
};

// What later tables need to know of a member, kept in memory so that the load never has to read
// its own rows back. A member's number is his index in the vector plus one. The four inscription
// lists are appended together and run parallel; the restart list is filled without retention data
// too, with false. Start days rise along each list, and the searches for the inscription or
// membership that had begun by a given day rely on it.
struct Member {
    double weight;
    int firstDay;  // the day he joined, as days after the start of the ten years
    int age;
    int sex;
    QList<int> inscriptions;  // IDs
    QList<int> inscriptionStarts;  // their first days, as days after the start of the ten years
    QList<int> inscriptionTypes;   // their types (InscrTypes.ID)
    QList<bool> inscriptionRestarts;  // whether they renew themselves (retention data only)
    QList<int> memberships, membershipStarts;  // IDs and first days (sales data only)
};

// One row to come of a big table, sorted by its day so the table fills in the order a club
// lives it (a member's rows spread over the whole table, as in a real database).
struct Event {
    // The member's number, from 1, so the index into the members is one less.
    int member;
    int day;
    quint32 draw;  // a number for the row's other choices
};

// Draws how many rows each member has and on which days, then puts all of them in day order. A
// member's rows lie between the day he joined and lastDay, which itself is left out: joined on day
// 100 with lastDay 365, he gets days 100 to 364. The member lists must already be drawn, since
// weight and firstDay decide everything.
std::vector<Event> spread(Rng& rng, const std::vector<Member>& members, double mean, int lastDay) {
    std::vector<Event> out;
    out.reserve(size_t(double(members.size()) * mean * 1.05));
    for (int i = 0; i < int(members.size()); ++i) {
        const Member& m = members[size_t(i)];
        // The fraction is settled by chance, so the average comes out right even for small
        // numbers: a mean of 2 and a weight of 1.15 make 2.3, which gives 2 rows in seven cases of
        // ten and 3 in the others.
        const int n = rng.count(mean, m.weight);
        const int span = std::max(1, lastDay - m.firstDay);
        for (int k = 0; k < n; ++k) out.push_back({i + 1, m.firstDay + rng.below(span), quint32(rng.next())});
    }
    std::sort(out.begin(), out.end(), [](const Event& a, const Event& b) { return a.day < b.day; });
    return out;
}

// The indexes of the tables loaded in bulk are built after the load: one sort per index instead
// of a B-tree insert per row and index.
const char* const kBulkTables[] = {"Members", "Inscriptions", "MonthlyPayments", "MemberShips", "BookedPayments", "Orders",
                                   "OrdersList", "cashreg", "Visits", "ReservDetails", "MinuteCard", "AddFields", "Invoices",
                                   "InvoiceList", "Reservations", "StopPeriods", "Agenda", "AgendaParticipants",
                                   "AgendaProducts", "AgendaWorkHours", "ResAgenda", "ResAgendaCoach"};

// Finds a table that the load cannot do without and turns its absence into an error naming the
// table. The reference points into the catalogue, which makes it fit for BulkInsert to hold.
const TableDef& declared(const Catalogue& cat, const char* name) {
    const TableDef* t = cat.table(QString::fromLatin1(name));
    if (!t) throw DbError(QStringLiteral("the table %1 is not declared").arg(QString::fromLatin1(name)));
    return *t;
}

// Leaves the primary key in place, so a doubled key still fails during the load. The other indexes
// come back through ensureSchema at the end of generateChain; until then lookups on these tables
// may scan them whole.
void dropIndexes(const QSqlDatabase& db, const Dialect& d, const TableDef& t) {
    for (const IndexDef& ix : t.indexes)
        if (!ix.primaryKey) execSql(db, QStringLiteral("DROP INDEX IF EXISTS ") + d.indexName(t.name, ix.name));
}

// A row, unless one with that key is there already (the fixed payment methods and the first
// user may be written when the database is opened).
void insertMissing(const QSqlDatabase& db, const Dialect& d, const QString& table, const QString& key, const QStringList& columns,
                   const QVariantList& values) {
    // The key column must be the first of the columns, because the first value is bound a second
    // time at the end, for the WHERE NOT EXISTS. For user 3 the parameters are 3, user3, his name,
    // his level and again 3. A row that is there already keeps all its values; callers that need
    // certain values in it follow with an UPDATE.
    QStringList cols;
    for (const QString& c : columns) cols << d.ident(c);
    QVariantList params = values;
    params << values.first();
    execSql(db, QStringLiteral("INSERT INTO %1 (%2) SELECT %3 WHERE NOT EXISTS (SELECT 1 FROM %1 WHERE %4 = ?)")
                    .arg(d.ident(table), cols.join(QStringLiteral(", ")), QStringList(columns.size(), QStringLiteral("?")).join(QStringLiteral(", ")),
                         d.ident(key)),
            params);
}

// The settings the sales statistics read: bookkeeping numbers (the club card's and the basket's
// are credit numbers, Type 1, as are those of every fifth product type), the payment methods
// with the numbers that record them, users, return reasons, membership types, the types' VAT
// rates, price parts and numbers, day-pass types, the resources' rates and number.
void writeSalesSettings(const QSqlDatabase& db, const Dialect& d) {
    // Runs inside generateChain's first transaction, after the resources and inscription types
    // have been inserted, because it updates both. The numbers it writes are repeated in the sales
    // rows, so a rate or price changed here has to change in addSales as well.
    const QString type = d.ident(QStringLiteral("Type")), pos = d.ident(QStringLiteral("Pos"));
    const QString bk = QStringLiteral("INSERT INTO BookedKeepNo (ID, Description, Deleted, %1, %2, UseInDebt, ProdType) VALUES (?, ?, ?, ?, ?, ?, ?)")
                           .arg(type, pos);
    // Types 5 and 10 become credit numbers, the rest ordinary ones. The loop covers the three
    // product types of the bar and the ten of the catalogue, although the catalogue's types are
    // inserted much later.
    for (int t = 1; t <= 13; ++t)
        execSql(db, bk, {kBkProductSales + t, QStringLiteral("Sales of product type %1").arg(t), false, t % 5 == 0 ? 1 : 0, -1, false, t});
    const struct {
        int id;
        const char* name;
        int kind;
    } numbers[] = {{kBkInscriptions, "Inscriptions", 0}, {kBkInscriptionAdvance, "Inscription advances", 0},
                   {kBkInscriptionSecond, "Inscriptions, second part", 0}, {kBkMemberships, "Memberships", 0},
                   {kBkDaySales, "Day passes", 0}, {kBkReservations, "Court hire", 0}, {kBkCash, "Cash", 0},
                   {kBkClubCard, "Club card credit", 1}, {kBkMonthly, "Direct debit", 0}, {kBkBasket, "Baskets", 1},
                   {kBkTerminal, "Card terminal", 0}};
    // These pass -1 for the product type, where the numbers above pass the type they belong to.
    for (const auto& n : numbers) execSql(db, bk, {n.id, QString::fromLatin1(n.name), false, n.kind, -1, false, -1});

    const struct {
        int id;
        const char* name;
        int bkNr;
    } methods[] = {{pmCash, "Cash", kBkCash}, {pmCLUBCARD, "Club card", kBkClubCard}, {pmMONTHLY, "Direct debit", kBkMonthly},
                   {pmBASKET, "Basket", kBkBasket}, {pmCardTerminal, "Card terminal", kBkTerminal}};
    // The insert may find the method present already and then leaves it alone, so the bookkeeping
    // numbers are set by a separate UPDATE that reaches both new and existing rows.
    for (const auto& m : methods) {
        insertMissing(db, d, QStringLiteral("PaymentMethods"), QStringLiteral("ID"), {"ID", "Name", "Type", "deleted"},
                      {m.id, QString::fromLatin1(m.name), m.id == pmCardTerminal ? kUserPayMethodType : kFixedPayMethodType, false});
        execSql(db, QStringLiteral("UPDATE PaymentMethods SET BkNr = ?, BkNrBy = ? WHERE ID = ?"), {m.bkNr, m.bkNr, m.id});
    }
    // Rows inserted with explicit IDs do not move a PostgreSQL identity sequence, and the next ID
    // the server hands out would collide with one of them. The dialect supplies the statement that
    // catches up, or an empty text if there is nothing to run. The same pair of lines follows
    // every load that brings its own IDs.
    const QString syncMethods = d.syncIdentity(QStringLiteral("PaymentMethods"), QStringLiteral("ID"));
    if (!syncMethods.isEmpty()) execSql(db, syncMethods);

    for (int u = 1; u <= kUsers; ++u)
        insertMissing(db, d, QStringLiteral("Users"), QStringLiteral("Number"), {"Number", "UserName", "Name", "AccessLevel"},
                      {u, QStringLiteral("user%1").arg(u), QStringLiteral("%1 %2").arg(QString::fromLatin1(kFirstNames[u]), QString::fromLatin1(kLastNames[u])),
                       u == 1 ? 7 : 3});

    // One reason per number up to kReturnReasons; the loop reads the list by that constant, so the
    // two have to grow together.
    static const char* const kReasons[] = {"Wrong product", "Broken", "Not satisfied", "Double rung up"};
    for (int r = 1; r <= kReturnReasons; ++r)
        execSql(db, QStringLiteral("INSERT INTO %1 (ID, GroupID, Reason) VALUES (?, ?, ?)").arg(d.ident(QStringLiteral("Returns"))),
                {r, 1, QString::fromLatin1(kReasons[r - 1])});
    const QString syncReasons = d.syncIdentity(QStringLiteral("Returns"), QStringLiteral("ID"));
    if (!syncReasons.isEmpty()) execSql(db, syncReasons);

    // Type 3 has the 6 % rate and the others 21 %. The membership rows repeat this: they take type
    // 1 + draw % 3 and use 6 % where draw % 3 is 2, which is type 3.
    for (int t = 1; t <= kMembershipTypes; ++t)
        execSql(db, QStringLiteral("INSERT INTO MShipsTypes (ID, Name, VATPercent, AmountInclVAT, AmountInclVat2, BkNr, Active) VALUES (?, ?, ?, ?, ?, ?, ?)"),
                {t, QStringLiteral("Membership %1").arg(t), t == 3 ? 6.0 : 21.0, money(45), money(45), kBkMemberships, true});
    const QString syncMemberships = d.syncIdentity(QStringLiteral("MShipsTypes"), QStringLiteral("ID"));
    if (!syncMemberships.isEmpty()) execSql(db, syncMemberships);

    // The inscription types: the main part at 21 %, the second part at 6 %; a third of them take
    // an advance.
    // (The constants of a CASE are written out: PostgreSQL types a bound value there as text.)
    execSql(db, QStringLiteral("UPDATE InscrTypes SET VATPercent = ?, VAT2 = ?, VAT3 = ?, VAT4 = ?, "
                               "AdvancedPayment = CASE WHEN ID % 3 = 0 THEN 50 ELSE 0 END, AdvancedPayment1 = ?, "
                               "AmountInclVat1 = CASE WHEN ID % 2 = 0 THEN AmountInclVAT / 4 ELSE 0 END, AmountInclVat2 = AmountInclVAT, "
                               "BkNr = ?, BookNr2 = ?, BookNr3 = ?"),
            {21.0, 6.0, 21.0, 21.0, money(0), kBkInscriptions, kBkInscriptionAdvance, kBkInscriptionSecond});
    // The names, prices and rates appear again in addSales, which writes the payments of these
    // types in the same order. These rows are inserted after the UPDATE above, which has no WHERE
    // and would otherwise overwrite their rates and bookkeeping number.
    const struct {
        const char* name;
        double price;
        double vat;
    } dayTypes[kDayTypes] = {{"Day pass", 10, 6}, {"Day pass with sauna", 18, 21}, {"Free trial", 0, 21}};
    for (int k = 0; k < kDayTypes; ++k)
        execSql(db, QStringLiteral("INSERT INTO InscrTypes (ID, Name, MaxVisits, PaymentPeriod, AmountInclVAT, AmountInclVat2, VATPercent, "
                                   "BkNr, Months, Active) VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?)"),
                {kFirstDayType + k, QString::fromLatin1(dayTypes[k].name), 1, 0, money(dayTypes[k].price), money(dayTypes[k].price),
                 dayTypes[k].vat, kBkDaySales, 0, true});
    const QString syncTypes = d.syncIdentity(QStringLiteral("InscrTypes"), QStringLiteral("ID"));
    if (!syncTypes.isEmpty()) execSql(db, syncTypes);

    // The payments for court hire work with the same rule: resource 6 is at 21 %, resource 7 at 6
    // %.
    execSql(db, QStringLiteral("UPDATE Resourses SET VatPercent = CASE WHEN ID % 3 = 0 THEN 21 ELSE 6 END, BookKeepNo = ?"), {kBkReservations});
}

// The agenda's staff: users 1..kStaff over kDepartments departments, every third a coach.
constexpr int kStaff = 60;
constexpr int kDepartments = 6;
constexpr int kStaffParticipant = 4;  // AgendaParticipants.PartType of a staff user
// Gives 20 coaches among the 60 staff users, spread over the departments 3 and 6: user 3 falls in
// department 3, user 6 in department 6, user 9 in department 3 again.
bool staffIsCoach(int number) { return number % 3 == 0; }

// The agenda (ChainSize::agendaData), from a stream of its own: the staff users, their
// appointments of every working day with participants and product lines, their work hours, and
// the coaches' slots on the resources. Written after the catalogue, whose products the lines book.
void writeAgenda(const QSqlDatabase& db, const Dialect& d, const Catalogue& cat, const ChainSize& size, const QDate& first, int days,
                 const std::function<void(const QString&, qint64)>& say) {
    // A generator of its own means that switching the agenda on or off leaves the rows of the
    // other tables unchanged.
    Rng rng(size.seed ^ 0xa9e4dull);
    const QString number = d.ident(QStringLiteral("Number"));
    struct Staff {
        double weight;
        QTime start, end;  // the visible span of his agenda, which his work hours fill
    };
    // Indexed by user number minus one, filled in order of the numbers.
    std::vector<Staff> staff;
    {
        Transaction tx(db);
        for (int u = 1; u <= kStaff; ++u) {
            insertMissing(db, d, QStringLiteral("Users"), QStringLiteral("Number"), {"Number", "UserName", "Name", "AccessLevel"},
                          {u, QStringLiteral("user%1").arg(u),
                           QStringLiteral("%1 %2").arg(QString::fromLatin1(kFirstNames[u % int(std::size(kFirstNames))]),
                                                       QString::fromLatin1(kLastNames[(u * 7) % int(std::size(kLastNames))])),
                           u == 1 ? 7 : 3});
            // The weight lies between 0.5 and 1.5 and averages 1, so busy and quiet agendas
            // balance out and the total stays near the requested number of items. Even users start
            // at 7:00 and odd ones at 8:00; the end is 18:00, 19:00 or 20:00.
            const Staff s{0.5 + rng.real(), QTime(7 + u % 2, 0), QTime(18 + u % 3, 0)};
            // Separate from the insert because the sales settings may have written users 1 to 6
            // before. Those keep their names and get the agenda settings here like everyone else.
            execSql(db, QStringLiteral("UPDATE Users SET Department = ?, MinutesStep = ?, AstartTime = ?, AEndTime = ?, Coach = ?, "
                                       "AgendaAccess = ?, Color = ? WHERE %1 = ?")
                            .arg(number),
                    {1 + (u - 1) % kDepartments, u % 5, s.start, s.end, staffIsCoach(u), u % 3, 0x102030 * (u % 8), u});
            staff.push_back(s);
        }
        tx.commit();
    }
    say(QStringLiteral("Users (staff)"), kStaff);

    // The products the lines book: the catalogue's, else the bar's; its services take a duration
    // and a capacity, as the agenda's busy check reads them.
    struct Product {
        int id;
        bool service;
        QTime time;
    };
    std::vector<Product> products;
    {
        Transaction tx(db);
        execSql(db, QStringLiteral("UPDATE Products SET ServiceTime = ?, ServiceCapacity = 2 WHERE Service = ? AND (ServiceCapacity IS NULL OR ServiceCapacity = 0)"),
                {QTime(0, 30), true});
        // Runs after the UPDATE, so services that had no capacity now carry the half hour. Deleted
        // products are left out; the ones of the bar are as well, since their IDs lie below the
        // first catalogue product.
        QSqlQuery q = execSql(db, QStringLiteral("SELECT ID, Service, ServiceTime FROM Products WHERE ID >= ? AND (Deleted IS NULL OR Deleted = ?) "
                                                 "ORDER BY ID"),
                              {chainFirstCatalogueProduct(), false});
        while (q.next()) products.push_back({q.value(0).toInt(), q.value(1).toBool(), q.value(2).toTime()});
        tx.commit();
        if (products.empty())
            for (int p = 1; p <= kProducts; ++p) products.push_back({p, false, QTime()});
    }

    // Offsets from the first day, Monday to Friday, with today included. Both the appointments and
    // the coaches' slots walk this list, so weekends stay empty in either.
    std::vector<int> workingDays;
    for (int day = 0; day <= days; ++day)
        if (first.addDays(day).dayOfWeek() <= 5) workingDays.push_back(day);
    // Spreads the yearly total evenly over staff and days. With 31200 items a year, 10 years and
    // 2600 working days it is 312000 / (2600 * 60) = 2 appointments per person and day, before the
    // person's weight. The lower bound of one day keeps the division defined for a period without
    // working days.
    const double perStaffAndDay =
        double(size.agendaItemsPerYear) * size.years / (double(std::max<size_t>(1, workingDays.size())) * kStaff);

    static const char* const kCaptions[] = {"Intake", "Training", "Follow-up", "Measurement", "Massage", "Coaching", "Team meeting", "Call back"};
    static const int kLengths[] = {30, 30, 45, 60, 60, 90};
    // One transaction around the four tables, which fill side by side. Had each inserter only its
    // own, the first of them to commit would end the transaction the others are writing in.
    Transaction all(db);
    BulkInsert items(db, d, declared(cat, "Agenda"),
                     {"ID", "UserID", "Date", "StartTime", "EndTime", "CaptionText", "Description", "Color", "FontColor", "CaptionFontColor",
                      "TrackColor", "DBkey", "GroupID", "TaskType", "Remind", "Reminded", "NotModifyDuration", "CreatedBy"});
    BulkInsert parts(db, d, declared(cat, "AgendaParticipants"), {"AgendaID", "PartType", "PartID", "AmountPaid"});
    BulkInsert lines(db, d, declared(cat, "AgendaProducts"), {"AgendaID", "ProductID", "Qty", "FromStock", "Service", "ServiceTime", "QTySold"});
    BulkInsert hours(db, d, declared(cat, "AgendaWorkHours"),
                     {"ID", "UserID", "Date", "StartTime", "EndTime", "CaptionText", "Color", "DBkey", "GroupID", "TaskType", "bAllowRes"});
    // Both counters are the primary keys of their tables and also go into DBkey, so the two
    // columns always agree.
    int id = 0, block = 0;
    for (const int day : workingDays) {
        const QDate when = first.addDays(day);
        for (int u = 1; u <= kStaff; ++u) {
            const Staff& s = staff[size_t(u - 1)];
            // Two blocks a day, the morning's open for reservations.
            for (int b = 0; b < 2; ++b) {
                ++block;
                // The morning block runs from the user's start to 12:00 and the afternoon one from
                // 13:00 to his end, which leaves the hour between them outside the work hours.
                hours.add({block, u, when, b == 0 ? s.start : QTime(13, 0), b == 0 ? QTime(12, 0) : s.end, QString(), 0xC0FFC0, block, 0, 0,
                           b == 0});
            }
            const int n = rng.count(perStaffAndDay, s.weight);
            for (int k = 0; k < n; ++k) {
                ++id;
                // One 64-bit draw decides everything about the appointment, each choice reading
                // bits further up. The number of optional rows an item gets therefore never
                // changes how many draws are taken.
                const quint64 x = rng.next();
                // Starts on a quarter between 8:00 and 16:45.
                const QTime start(8 + int(x % 9), 15 * int((x >> 4) % 4));
                // Cut off at 18:00: a start at 16:45 with 90 minutes would end at 18:15 and
                // becomes 18:00. The latest start lies well before that, so an appointment always
                // has a positive length.
                const QTime end = std::min(start.addSecs(60 * kLengths[(x >> 8) % std::size(kLengths)]), QTime(18, 0));
                items.add({id, u, when, start, end, QString::fromLatin1(kCaptions[(x >> 12) % std::size(kCaptions)]), QString(),
                           0xFFFFFF - int((x >> 16) % 8) * 0x101010, 0, 0, 0x8080FF, id, 0, int((x >> 20) % 4), 0, false, false, u});
                const int members = std::max(1, size.members);
                // Four in five appointments get a member and one in five gets another,
                // independently, so some have none and some have two. The member number is drawn
                // from the size and needs no look-up, as members are numbered without gaps.
                if ((x >> 24) % 10 < 8) parts.add({id, 0, 1 + int((x >> 28) % quint64(members)), money(0)});
                if ((x >> 32) % 10 < 2) parts.add({id, 0, 1 + int((x >> 36) % quint64(members)), money(0)});
                // A second staff member in a quarter of the cases, never the owner himself. The
                // offset is at most 58: for user 60 an offset of 0 gives user 1 and 58 gives user
                // 59; only an offset of 59 would lead back to 60.
                if ((x >> 40) % 4 == 0) parts.add({id, kStaffParticipant, 1 + (u + int((x >> 42) % (kStaff - 1))) % kStaff, money(0)});
                if ((x >> 48) % 10 < 4) {
                    // The shift leaves 14 bits for the choice, so the index drawn is at most 16383
                    // however long the product list is. The list is never empty here, because the
                    // bar's products stand in when the catalogue has none.
                    const Product& p = products[size_t((x >> 50) % products.size())];
                    lines.add({id, p.id, 1.0, 0, p.service, p.service ? QVariant(p.time) : QVariant(), 0});
                }
            }
        }
    }
    // All four must be sent before the identities are set and the outer transaction commits; each
    // may still hold a partial batch.
    items.finish();
    parts.finish();
    lines.finish();
    hours.finish();
    for (const char* t : {"Agenda", "AgendaParticipants", "AgendaProducts", "AgendaWorkHours"}) {
        const QString sync = d.syncIdentity(QString::fromLatin1(t), QStringLiteral("ID"));
        if (!sync.isEmpty()) execSql(db, sync);
    }
    all.commit();
    say(QStringLiteral("Agenda"), items.rows());
    say(QStringLiteral("AgendaParticipants"), parts.rows());
    say(QStringLiteral("AgendaProducts"), lines.rows());
    say(QStringLiteral("AgendaWorkHours"), hours.rows());

    // The coaches' slots on the agenda-mode planner: Tuesdays and Thursdays at 18:00.
    Transaction coached(db);
    BulkInsert slotRows(db, d, declared(cat, "ResAgenda"),
                     {"ID", "ResID", "Date", "StartTime", "EndTime", "Blocked", "Description", "NotModifyDuration", "DBkey", "Cells", "GroupID",
                      "Color", "FontColor", "TrackColor", "captionFontColor", "CaptionText", "AtomID"});
    BulkInsert coaches(db, d, declared(cat, "ResAgendaCoach"), {"AgendaID", "PartType", "PartID", "ResDate", "StartTime", "EndTime", "AmountPaid"});
    int slot = 0;
    for (const int day : workingDays) {
        const QDate when = first.addDays(day);
        // Qt counts the days from Monday as 1, so these are 2 and 4.
        if (when.dayOfWeek() != 2 && when.dayOfWeek() != 4) continue;
        for (int u = 1; u <= kStaff; ++u) {
            if (!staffIsCoach(u)) continue;
            ++slot;
            const QTime start(18, 0), end(19, 0);
            // The slot number serves as the key the coach row refers to as AgendaID, so the two
            // rows of a slot are always added as a pair.
            slotRows.add({slot, 1 + u % kResources, when, start, end, false, QStringLiteral("Group lesson"), false, QString::number(slot), 2, 0,
                       0xFFE0C0, 0, 0x8080FF, 0, QStringLiteral("Group lesson"), -1});
            coaches.add({slot, kStaffParticipant, u, when, start, end, money(0)});
        }
    }
    slotRows.finish();
    coaches.finish();
    const QString sync = d.syncIdentity(QStringLiteral("ResAgenda"), QStringLiteral("ID"));
    if (!sync.isEmpty()) execSql(db, sync);
    coached.commit();
    say(QStringLiteral("ResAgenda"), slotRows.rows());
    say(QStringLiteral("ResAgendaCoach"), coaches.rows());
}

// The agenda-mode planner's groups and the contract inscriptions (ChainSize::contractData), from
// a stream of their own: a group of rooms (an hourly grid from 08:00 to 22:00) and a group of
// activities running from a year ago to a year ahead, each with two or three weekly schedule
// rows in a room; then a contract type and its inscriptions, a quarter ending a week from
// today, each with one or two weekly slots (a room's hour or an activity's schedule row) booked
// on every such day of its period: a slot, a booking line on the inscription and a contract row
// per date.
void writeContracts(const QSqlDatabase& db, const Dialect& d, const Catalogue& cat, const ChainSize& size, const QDate& today,
                    const std::function<void(const QString&, qint64)>& say) {
    // Its own stream again, so the contracts do not disturb other tables. The rooms and activities
    // are drawn from it before the inscriptions, so another number of activities also changes
    // every contract.
    Rng rng(size.seed ^ 0xc0417ac7ull);
    const QTime open(8, 0), close(22, 0);
    const QDate actFrom = today.addYears(-1), actTo = today.addYears(1);
    // A place in the week: a resource, a weekday counted from 0 for Monday and a full hour. The
    // weekday is one less than Qt's dayOfWeek(), and the booking loop further down subtracts that
    // one.
    struct Slot {
        int res;
        int weekday;
        int hour;
    };
    // Filled while the activities are written and drawn from when the contracts choose their
    // slots. It has to hold at least one row by then, as the choice indexes it directly.
    std::vector<Slot> schedule;  // the activities' rows
    {
        Transaction tx(db);
        execSql(db, QStringLiteral("INSERT INTO BookGroupNames (ID, Name, Tick, AgendaMode, ResActGroups) VALUES (?, ?, ?, ?, ?), (?, ?, ?, ?, ?)"),
                {kChainRoomsGroup, QStringLiteral("Rooms"), QStringLiteral("01:00:00"), true, false, kChainActivitiesGroup,
                 QStringLiteral("Activities"), QStringLiteral("01:00:00"), true, true});
        // Four places a room and twenty an activity; the booking loop below uses the same two
        // numbers as the limit of a slot.
        for (int r = 0; r < kChainRooms; ++r)
            execSql(db, QStringLiteral("INSERT INTO Resourses (ID, Name, IDBook, MaxQty, Active, Visible, PriceInclvat, StartTime, EndTime, "
                                       "IsActivity) VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?)"),
                    {kChainFirstRoom + r, QStringLiteral("Room %1").arg(r + 1), kChainRoomsGroup, 4, true, true, money(0),
                     open.toString(QStringLiteral("HH:mm:ss")), close.toString(QStringLiteral("HH:mm:ss")), false});
        for (int a = 0; a < kChainActivities; ++a) {
            const int id = kChainFirstActivity + a;
            // Activities are dealt over the rooms in turn, so several share a room when there are
            // more activities than rooms. The room goes into MappedTo of the activity and of its
            // schedule rows.
            const int room = kChainFirstRoom + a % kChainRooms;
            execSql(db, QStringLiteral("INSERT INTO Resourses (ID, Name, IDBook, MaxQty, Active, Visible, PriceInclvat, StartTime, EndTime, "
                                       "IsActivity, StartDate, EndDate, MappedTo) VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?)"),
                    {id, QStringLiteral("Activity %1").arg(a + 1), kChainActivitiesGroup, 20, true, true, money(0),
                     open.toString(QStringLiteral("HH:mm:ss")), close.toString(QStringLiteral("HH:mm:ss")), true, actFrom, actTo, room});
            const int rows = 2 + rng.below(2);
            std::vector<int> days;
            // Draws weekdays until two or three different ones are found; a repeated day is thrown
            // away and costs a draw. Sorting afterwards makes the schedule rows run from Monday
            // on, and the hours are drawn in that order.
            while (int(days.size()) < rows) {
                const int w = rng.below(7);
                if (std::find(days.begin(), days.end(), w) == days.end()) days.push_back(w);
            }
            std::sort(days.begin(), days.end());
            for (int w : days) {
                // From 9 to 20, so the hour that follows ends at 21:00 at the latest, inside the
                // opening hours written for the resource.
                const int hour = rng.between(9, 20);
                schedule.push_back({id, w, hour});
                execSql(db, QStringLiteral("INSERT INTO ResActShedule (resID, Weekday, StartTime, EndTime, StartDate, EndDate, MappedTo, Access) "
                                           "VALUES (?, ?, ?, ?, ?, ?, ?, 0)"),
                        {id, w, QTime(hour, 0).toString(QStringLiteral("HH:mm:ss")), QTime(hour + 1, 0).toString(QStringLiteral("HH:mm:ss")),
                         actFrom, actTo, room});
            }
        }
        execSql(db, QStringLiteral("INSERT INTO InscrTypes (ID, Name, MaxVisits, PaymentPeriod, AmountInclVAT, Active, Contract, MaxPeriod, "
                                   "PeriodUnits, Expdays, ExpPeriodUnits, Restart) VALUES (?, ?, 0, 1, ?, ?, ?, 3, 0, 7, 1, ?)"),
                {kChainContractType, QStringLiteral("Contract"), money(90), true, true, true});
        execSql(db, QStringLiteral("INSERT INTO InscrTypeReserv (ID, ResID) VALUES (?, ?), (?, ?)"),
                {kChainContractType, kChainRoomsGroup, kChainContractType, kChainActivitiesGroup});
        for (const char* t : {"BookGroupNames", "Resourses", "InscrTypes"}) {
            const QString sync = d.syncIdentity(QString::fromLatin1(t), QStringLiteral("ID"));
            if (!sync.isEmpty()) execSql(db, sync);
        }
        tx.commit();
    }

    // The inscriptions, their slots, lines and contract rows; the keys follow those in use.
    const int firstInscription = scalar(db, QStringLiteral("SELECT COALESCE(MAX(ID), 0) FROM Inscriptions")).toInt() + 1;
    // The highest IDs in use, raised before each use. They are read from the tables because the
    // booking lines of the main load get their IDs from the database. This is why the contracts
    // have to be written after the inscriptions, reservations and booking lines.
    int atomId = scalar(db, QStringLiteral("SELECT COALESCE(MAX(ID), 0) FROM Reservations")).toInt();
    int lineId = scalar(db, QStringLiteral("SELECT COALESCE(MAX(ID), 0) FROM ReservDetails")).toInt();
    // If today is 10 June, the period ends on 17 June and began on 17 March. Most dates are
    // therefore past and about a week is still to come, so both kinds of booking occur.
    const QDate end = today.addDays(7), start = end.addMonths(-3);
    BulkInsert ins(db, d, declared(cat, "Inscriptions"),
                   {"ID", "Type", "TypeDef", "SubscrID", "ClientID", "StartDate", "EndDate", "ExpirDate", "PriceInclVat", "AmountInclVat2",
                    "VATPercent", "Status", "PaymentPeriods", "StartPayDate", "SellDate", "PaymentStatus", "ClubID", "Restart", "Restarted"});
    BulkInsert lines(db, d, declared(cat, "ReservDetails"),
                     {"ID", "AtomID", "ResID", "resDate", "StartTime", "CliType", "CliNum", "QtyBooked", "Qtycame", "Status", "Bookdate",
                      "BookTime", "Price", "BorrMoney", "TopayAfterCancel", "ResType", "SubscrID", "Year", "Month", "WeekNr"});
    BulkInsert rows(db, d, declared(cat, "ContractReserv"), {"InscrID", "ResID", "ResDetID", "GroupID", "ResDate", "StartTime", "Status"});
    // A time slot under construction. An id of 0 means it was only just created by the look-up in
    // the map and still needs its number and limit.
    struct Atom {
        int id = 0;
        int booked = 0;
        int max = 0;
    };
    // Keyed by resource, date and hour, so contracts that choose the same hour meet in one slot
    // and count up its bookings together. The rows are written from it at the very end, ordered by
    // that key.
    std::map<std::tuple<int, QDate, int>, Atom> atoms;
    // One contract a member (a second of the same type would count as his renewal already), spread
    // over half the members at most: the benchmarks that delete members need some with nothing open.
    const int contracts = std::min(kChainContracts, std::max(1, size.members / 2));
    // With 10 members there are at most 5 contracts, and a step of 2 gives them to members 1, 3,
    // 5, 7 and 9. Both lower bounds of 1 keep the division and the step valid for a chain with one
    // member.
    const int step = std::max(1, size.members / contracts);
    for (int i = 0; i < contracts; ++i) {
        const int id = firstInscription + i;
        const int member = 1 + i * step;
        // The expiry date is today, seven days before the end of the contract, the same number as
        // the type's Expdays.
        ins.add({id, 1, 1, kChainContractType, member, start, end, today, money(90), money(90), 21.0, 1, 1, start, start, 0, 1, true, false});
        std::vector<Slot> mine;
        const int wanted = 1 + rng.below(2);
        // One or two different slots. A slot equal to one already chosen is dropped and drawn
        // again; without that check a member would be booked twice at the same hour and take two
        // places.
        while (int(mine.size()) < wanted) {
            // Three in five are a room's hour, freely chosen from 8 to 21, so that the last one
            // ends at closing time. The others are existing schedule rows, since an activity takes
            // place only at its own hours.
            const Slot s = rng.chance(0.6) ? Slot{kChainFirstRoom + rng.below(kChainRooms), rng.below(7), rng.between(8, 21)}
                                           : schedule[size_t(rng.below(int(schedule.size())))];
            if (std::none_of(mine.begin(), mine.end(), [&](const Slot& m) { return m.res == s.res && m.weekday == s.weekday && m.hour == s.hour; }))
                mine.push_back(s);
        }
        for (const Slot& s : mine) {
            // Rests on the activity IDs lying above all room IDs; a room numbered beyond
            // kChainFirstActivity would get twenty places and the wrong group.
            const bool activity = s.res >= kChainFirstActivity;
            // Walks the period day by day and keeps the dates on the slot's weekday. The end date
            // itself is not visited.
            for (QDate day = start; day < end; day = day.addDays(1)) {
                if (day.dayOfWeek() - 1 != s.weekday) continue;
                Atom& a = atoms[{s.res, day, s.hour}];
                if (a.id == 0) {
                    a.id = ++atomId;
                    a.max = activity ? 20 : 4;
                }
                // A full slot is passed over for that date only; the contract keeps its other
                // dates. A newly made slot always has room, so each slot that reaches the table
                // has at least one booking and never more than its limit.
                if (a.booked >= a.max) continue;
                ++a.booked;
                // Today still counts as to come here, so its line is reserved and has nobody come
                // yet.
                const bool past = day < today;
                const QTime t(s.hour, 0);
                lines.add({++lineId, a.id, s.res, day, t.toString(QStringLiteral("HH:mm:ss")), 0, member, 1, past ? 1 : 0,
                           past ? srCAMEINSCR : srRESERVEDINSCR, start, QTime(10, 0), money(0), money(0), 0, 5, id, day.year(),
                           day.month(), day.weekNumber()});
                // The contract row carries the ID the booking line just received, which links the
                // two. It must therefore follow the line and use the counter unchanged.
                rows.add({id, s.res, lineId, activity ? kChainActivitiesGroup : kChainRoomsGroup, day, t.toString(QStringLiteral("HH:mm:ss")), 1});
            }
        }
    }
    ins.finish();
    lines.finish();
    rows.finish();
    // Slots can only be written now: each new contract may still have raised the number booked in
    // one of them.
    BulkInsert atomRows(db, d, declared(cat, "Reservations"), {"ID", "ResID", "resDate", "StartTime", "EndTime", "QtyBooked", "QtyMax", "Status"});
    for (const auto& [key, a] : atoms) {
        const auto& [res, day, hour] = key;
        atomRows.add({a.id, res, day, QTime(hour, 0).toString(QStringLiteral("HH:mm:ss")), QTime(hour + 1, 0).toString(QStringLiteral("HH:mm:ss")),
                   a.booked, a.max, 0});
    }
    atomRows.finish();
    for (const char* t : {"Inscriptions", "ReservDetails", "Reservations"}) {
        const QString sync = d.syncIdentity(QString::fromLatin1(t), QStringLiteral("ID"));
        if (!sync.isEmpty()) execSql(db, sync);
    }
    say(QStringLiteral("contract inscriptions"), ins.rows());
    say(QStringLiteral("contract booking lines"), lines.rows());
    say(QStringLiteral("contract rows"), rows.rows());
}

// The price incl. VAT and the VAT rate of a catalogue product sold in the sales data.
struct CataloguePrice {
    Money incl;
    double vat = 21;
};

// An inscription's visits in the retention data: how many, and the day of the last one (as days
// after the start of the ten years; -1 for none).
struct InscriptionUse {
    int visits = 0;
    int lastDay = -1;
};

// The retention data's second pass over the inscriptions, once their visits are known:
// VisitsDone and LastVisit from the visits, MaxVisits on a part of them (some used up exactly),
// Restarted on the renewed predecessors (those that renew themselves, and those followed within
// two months of their end).
void writeInscriptionUse(const QSqlDatabase& db, const Dialect& d, const std::vector<Member>& members,
                         const std::vector<InscriptionUse>& used, Rng& rng, const QDate& first) {
    // One inscription's update, worked out before any statement runs, so that both engines write
    // exactly the same values from the same draws.
    struct Row {
        int id, visits, maxVisits;
        QDate last;
        bool restarted;
    };
    std::vector<Row> rows;
    for (const Member& m : members) {
        for (int k = 0; k < int(m.inscriptions.size()); ++k) {
            const int id = m.inscriptions.at(k);
            // The visits are indexed by inscription ID, and that list is only as long as the
            // highest ID that had a visit. A later inscription lies beyond its end and counts as
            // unused.
            const InscriptionUse u = size_t(id) < used.size() ? used[size_t(id)] : InscriptionUse{};
            const QDate last = u.lastDay >= 0 ? first.addDays(u.lastDay) : QDate();
            int maxVisits = -1;  // unlimited
            // A quarter of the inscriptions get a limit. Of those with visits two in five have it
            // used up exactly, such as 30 visits of 30; the others keep 5 to 44 visits over, so 30
            // visits get a limit from 35 to 74. An unused inscription skips the second draw and
            // always has some left.
            if (rng.chance(0.25)) maxVisits = u.visits > 0 && rng.chance(0.4) ? u.visits : u.visits + 5 + rng.below(40);
            bool restarted = false;
            if (k + 1 < int(m.inscriptions.size())) {
                // An inscription from 1 January 2020 ends on 31 December 2020, and 61 days later
                // is 2 March 2021: a next one starting by then counts as its renewal. The last
                // inscription of a member has no successor and is never marked.
                const QDate end = first.addDays(m.inscriptionStarts.at(k)).addYears(1).addDays(-1);
                restarted = m.inscriptionRestarts.at(k) || first.addDays(m.inscriptionStarts.at(k + 1)) <= end.addDays(61);
            }
            rows.push_back({id, u.visits, maxVisits, last, restarted});
        }
    }
    Transaction tx(db);
    if (d.isPostgres()) {
        // In chunks, one statement each, the rows as arrays.
        PreparedStatement upd(db, QStringLiteral(
            "UPDATE Inscriptions AS i SET VisitsDone = u.n, LastVisit = u.l, MaxVisits = u.m, Restarted = u.r "
            "FROM (SELECT unnest(CAST(? AS integer[])) AS id, unnest(CAST(? AS integer[])) AS n, unnest(CAST(? AS date[])) AS l, "
            "unnest(CAST(? AS integer[])) AS m, unnest(CAST(? AS boolean[])) AS r) AS u WHERE i.ID = u.id"));
        // No quoting is needed, since the elements are only digits, ISO dates, t, f and NULL.
        auto array = [](const QStringList& l) { return QVariant(QLatin1Char('{') + l.join(QLatin1Char(',')) + QLatin1Char('}')); };
        // The five lists of a chunk have the same length, which keeps the parallel unnest calls in
        // step. 12000 rows make three statements, of 5000, 5000 and 2000 rows.
        for (size_t from = 0; from < rows.size(); from += 5000) {
            QStringList ids, ns, ls, ms, rs;
            for (size_t i = from; i < std::min(rows.size(), from + 5000); ++i) {
                const Row& r = rows[i];
                ids << QString::number(r.id);
                ns << QString::number(r.visits);
                ls << (r.last.isValid() ? r.last.toString(Qt::ISODate) : QStringLiteral("NULL"));
                ms << (r.maxVisits < 0 ? QStringLiteral("NULL") : QString::number(r.maxVisits));
                rs << (r.restarted ? QStringLiteral("t") : QStringLiteral("f"));
            }
            upd.exec({array(ids), array(ns), array(ls), array(ms), array(rs)});
        }
    } else {
        // SQLite runs in the process, so a prepared statement per row is cheap. Missing dates and
        // limits are bound as nulls with a type, not as untyped ones.
        PreparedStatement upd(db, QStringLiteral("UPDATE Inscriptions SET VisitsDone = ?, LastVisit = ?, MaxVisits = ?, Restarted = ? WHERE ID = ?"));
        for (const Row& r : rows)
            upd.exec({r.visits, r.last.isValid() ? QVariant(r.last) : QVariant(QMetaType(QMetaType::QDate)),
                      r.maxVisits < 0 ? QVariant(QMetaType(QMetaType::Int)) : QVariant(r.maxVisits), r.restarted, r.id});
    }
    tx.commit();
}


// Staff clocking (ChainSize::staffData), from a stream of its own: the staff users and their
// departments, and a year of clocking rows up to today.
void writeStaffClocking(const QSqlDatabase& db, const Dialect& d, const Catalogue& cat, const ChainSize& size, const QDate& today,
                        const std::function<void(const QString&, qint64)>& say) {
    // A separate stream, so the clocking rows can be added without changing other tables.
    Rng rng(size.seed ^ 0x5affc10cull);
    {
        Transaction tx(db);
        for (int k = 0; k < kChainClockingDepartments; ++k)
            insertMissing(db, d, QStringLiteral("Departments"), QStringLiteral("ID"), {"ID", "Name"},
                          {kChainFirstClockingDepartment + k, QStringLiteral("Department %1").arg(k + 1)});
        for (int u = 0; u < kChainClockingStaff; ++u) {
            // These staff users have a number range of their own. If one is present already,
            // insertMissing leaves it untouched, department included.
            const int number = kChainFirstClockingUser + u;
            insertMissing(db, d, QStringLiteral("Users"), QStringLiteral("Number"), {"Number", "UserName", "Name", "AccessLevel", "Department", "code"},
                          {number, QStringLiteral("staff%1").arg(number),
                           QStringLiteral("%1 %2").arg(QString::fromLatin1(kFirstNames[u % int(std::size(kFirstNames))]),
                                                       QString::fromLatin1(kLastNames[(u * 11) % int(std::size(kLastNames))])),
                           1, u % 7 == 0 ? 0 : kChainFirstClockingDepartment + u % kChainClockingDepartments,
                           QStringLiteral("S%1").arg(number)});
        }
        tx.commit();
    }
    say(QStringLiteral("Users (clocking staff)"), kChainClockingStaff);
    // 364 days back plus today makes 365 days.
    const QDate first = today.addDays(-364);
    // Continues after the highest ID in the table; an empty table starts at 1.
    qint64 id = scalar(db, QStringLiteral("SELECT COALESCE(MAX(ID), 0) FROM StaffClocking")).toLongLong();
    {
        Transaction all(db);
        BulkInsert rows(db, d, declared(cat, "StaffClocking"),
                        {"ID", "UserID", "WeekNo", "Weekday", "Month", "Year", "CheckinDate", "CheckinTime", "CheckoutDate", "CheckoutTime",
                         "WHours", "OvertIme", "Department"});
        for (QDate day = first; day <= today; day = day.addDays(1)) {
            if (day.dayOfWeek() > 5) continue;
            for (int u = 0; u < kChainClockingStaff; ++u) {
                if (rng.chance(0.08)) continue;  // a day off
                // Usually a mix of two departments: the one that belongs to the user's place in
                // the sequence or the next, wrapping round to the first. The department on a
                // clocking row can thus differ from the one on the user.
                const int department = kChainFirstClockingDepartment + (u + rng.below(2)) % kChainClockingDepartments;
                // Writes one clocking row from a start and a length. It is shared by the normal
                // shift and the overtime, so both treat an open row and the date of leaving in the
                // same way.
                const auto add = [&](QTime in, int minutes, bool overtime) {
                    // The end is worked out as date and time together, so a length that passed
                    // midnight would also move the check-out date to the next day.
                    const QDateTime out = QDateTime(day, in).addSecs(qint64(minutes) * 60);
                    // Whoever clocked in today has not left: the check-out and the hours stay
                    // null.
                    const bool open = day == today;
                    // Hours are stored as a time of day, which cannot express 24 hours or more, so
                    // such a length would be left null. The lengths drawn below stay under nine
                    // hours.
                    rows.add({++id, kChainFirstClockingUser + u, day.weekNumber(), day.dayOfWeek() - 1, day.month(), day.year(), day, in,
                              open ? QVariant() : QVariant(out.date()), open ? QVariant() : QVariant(out.time()),
                              open || minutes >= 24 * 60 ? QVariant() : QVariant(QTime(0, 0).addSecs(minutes * 60)), overtime, department});
                };
                // A shift of 6 hours to 8 hours and 59 minutes that begins between 7:00 and 9:59.
                // One in twenty of them is followed by a second row of one to three hours, marked
                // as overtime.
                add(QTime(7 + rng.below(3), rng.below(60)), 6 * 60 + rng.below(180), false);
                if (rng.chance(0.05)) add(QTime(18, rng.below(60)), 60 + rng.below(120), true);
            }
        }
        rows.finish();
        const QString sync = d.syncIdentity(QStringLiteral("StaffClocking"), QStringLiteral("ID"));
        if (!sync.isEmpty()) execSql(db, sync);
        all.commit();
        say(QStringLiteral("StaffClocking"), rows.rows());
    }
}

// The nutrition data (ChainSize::nutritionData).
// A food of the catalogue's base list, before its variants: names in the four languages, its
// food group (index into kFoodGroups), its unit, how many units its figures are for (Quan) and
// what they weigh (Gr), protein, carbohydrate and fat of that basis, and a usual quantity on a menu.
struct BaseFood {
    const char* english;
    const char* dutch;
    const char* french;
    const char* german;
    int group;
    const char* unit;
    double quan, grams;
    double prot, carb, fat;
    int usual;
};
// The position decides the food IDs: with 60 entries, food 1 is the first variant of the first
// entry and food 61 its second. The first kChainMasterGroups entries also give the master groups
// their names. Inserting an entry in the middle therefore renumbers everything after it. Each food
// group needs at least one entry, because the menus draw from every group named in the meal plan.
const BaseFood kBaseFoods[] = {
    {"Wholemeal bread", "Volkorenbrood", "Pain complet", "Vollkornbrot", 0, "slice", 1, 35, 3.5, 14, 1.0, 2},
    {"White bread", "Witbrood", "Pain blanc", "Weißbrot", 0, "slice", 1, 30, 2.5, 15, 0.8, 2},
    {"Oatmeal", "Havermout", "Flocons d'avoine", "Haferflocken", 0, "g", 100, 100, 13, 60, 7, 50},
    {"Muesli", "Muesli", "Muesli", "Müsli", 0, "g", 100, 100, 10, 62, 8, 50},
    {"Crispbread", "Knäckebröd", "Pain croustillant", "Knäckebrot", 0, "piece", 1, 10, 1, 7, 0.2, 2},
    {"Semi-skimmed milk", "Halfvolle melk", "Lait demi-écrémé", "Fettarme Milch", 1, "ml", 100, 100, 3.5, 4.8, 1.5, 200},
    {"Low-fat yoghurt", "Magere yoghurt", "Yaourt maigre", "Magerjoghurt", 1, "g", 100, 100, 4, 4, 0.1, 150},
    {"Quark", "Kwark", "Fromage blanc", "Quark", 1, "g", 100, 100, 9, 3.5, 0.2, 150},
    {"Buttermilk", "Karnemelk", "Babeurre", "Buttermilch", 1, "ml", 100, 100, 3, 4, 0.5, 200},
    {"Gouda cheese", "Goudse kaas", "Gouda", "Gouda", 2, "slice", 1, 20, 5, 0, 6, 1},
    {"Cottage cheese", "Cottage cheese", "Cottage cheese", "Hüttenkäse", 2, "g", 100, 100, 12, 3, 4, 100},
    {"Mozzarella", "Mozzarella", "Mozzarella", "Mozzarella", 2, "g", 100, 100, 18, 1, 17, 50},
    {"Chicken breast", "Kipfilet", "Blanc de poulet", "Hähnchenbrust", 3, "g", 100, 100, 23, 0, 1.5, 125},
    {"Lean beef", "Mager rundvlees", "Boeuf maigre", "Mageres Rindfleisch", 3, "g", 100, 100, 22, 0, 5, 125},
    {"Pork tenderloin", "Varkenshaas", "Filet mignon de porc", "Schweinefilet", 3, "g", 100, 100, 21, 0, 3, 125},
    {"Turkey ham", "Kalkoenham", "Jambon de dinde", "Putenschinken", 3, "slice", 1, 15, 3, 0.2, 0.3, 2},
    {"Minced beef", "Rundergehakt", "Haché de boeuf", "Rinderhackfleisch", 3, "g", 100, 100, 20, 0, 12, 100},
    {"Salmon", "Zalm", "Saumon", "Lachs", 4, "g", 100, 100, 20, 0, 13, 125},
    {"Cod", "Kabeljauw", "Cabillaud", "Kabeljau", 4, "g", 100, 100, 18, 0, 0.7, 150},
    {"Tuna in water", "Tonijn op water", "Thon au naturel", "Thunfisch im eigenen Saft", 4, "g", 100, 100, 25, 0, 1, 80},
    {"Shrimps", "Garnalen", "Crevettes", "Garnelen", 4, "g", 100, 100, 20, 0, 1.5, 80},
    {"Boiled egg", "Gekookt ei", "Oeuf dur", "Gekochtes Ei", 5, "piece", 1, 55, 7, 0.3, 5.5, 1},
    {"Egg white", "Eiwit", "Blanc d'oeuf", "Eiweiß", 5, "piece", 1, 33, 3.6, 0.2, 0, 2},
    {"Broccoli", "Broccoli", "Brocoli", "Brokkoli", 6, "g", 100, 100, 3, 4, 0.4, 200},
    {"Spinach", "Spinazie", "Épinards", "Spinat", 6, "g", 100, 100, 2.9, 1.4, 0.4, 200},
    {"Tomato", "Tomaat", "Tomate", "Tomate", 6, "g", 100, 100, 0.9, 3, 0.2, 100},
    {"Lettuce", "Sla", "Laitue", "Kopfsalat", 6, "g", 100, 100, 1.2, 1.5, 0.2, 50},
    {"Carrots", "Wortelen", "Carottes", "Karotten", 6, "g", 100, 100, 0.8, 7, 0.2, 150},
    {"Green beans", "Sperziebonen", "Haricots verts", "Grüne Bohnen", 6, "g", 100, 100, 2, 5, 0.2, 200},
    {"Cucumber", "Komkommer", "Concombre", "Gurke", 6, "g", 100, 100, 0.6, 2, 0.1, 100},
    {"Apple", "Appel", "Pomme", "Apfel", 7, "piece", 1, 150, 0.4, 19, 0.3, 1},
    {"Banana", "Banaan", "Banane", "Banane", 7, "piece", 1, 120, 1.3, 25, 0.4, 1},
    {"Orange", "Sinaasappel", "Orange", "Orange", 7, "piece", 1, 140, 1.3, 13, 0.2, 1},
    {"Strawberries", "Aardbeien", "Fraises", "Erdbeeren", 7, "g", 100, 100, 0.7, 6, 0.3, 150},
    {"Kiwi", "Kiwi", "Kiwi", "Kiwi", 7, "piece", 1, 75, 0.8, 8, 0.4, 1},
    {"Boiled potatoes", "Gekookte aardappelen", "Pommes de terre cuites", "Salzkartoffeln", 8, "g", 100, 100, 2, 17, 0.1, 200},
    {"Brown rice", "Zilvervliesrijst", "Riz complet", "Naturreis", 8, "g", 100, 100, 2.6, 23, 0.9, 150},
    {"Wholemeal pasta", "Volkorenpasta", "Pâtes complètes", "Vollkornnudeln", 8, "g", 100, 100, 5, 26, 1, 150},
    {"Sweet potato", "Zoete aardappel", "Patate douce", "Süßkartoffel", 8, "g", 100, 100, 1.6, 20, 0.1, 200},
    {"Couscous", "Couscous", "Couscous", "Couscous", 8, "g", 100, 100, 3.8, 23, 0.2, 150},
    {"Lentils", "Linzen", "Lentilles", "Linsen", 9, "g", 100, 100, 9, 20, 0.4, 150},
    {"Chickpeas", "Kikkererwten", "Pois chiches", "Kichererbsen", 9, "g", 100, 100, 8.9, 27, 2.6, 150},
    {"Kidney beans", "Kidneybonen", "Haricots rouges", "Kidneybohnen", 9, "g", 100, 100, 8.7, 22, 0.5, 150},
    {"Almonds", "Amandelen", "Amandes", "Mandeln", 10, "g", 100, 100, 21, 22, 49, 25},
    {"Walnuts", "Walnoten", "Noix", "Walnüsse", 10, "g", 100, 100, 15, 14, 65, 25},
    {"Sunflower seeds", "Zonnebloempitten", "Graines de tournesol", "Sonnenblumenkerne", 10, "g", 100, 100, 21, 20, 51, 15},
    {"Olive oil", "Olijfolie", "Huile d'olive", "Olivenöl", 11, "ml", 100, 100, 0, 0, 100, 10},
    {"Low-fat margarine", "Halvarine", "Margarine allégée", "Halbfettmargarine", 11, "g", 100, 100, 0, 0, 40, 10},
    {"Butter", "Roomboter", "Beurre", "Butter", 11, "g", 100, 100, 0.9, 0.1, 81, 10},
    {"Peanut butter", "Pindakaas", "Beurre de cacahuète", "Erdnussbutter", 12, "g", 100, 100, 25, 20, 50, 15},
    {"Jam", "Jam", "Confiture", "Marmelade", 12, "g", 100, 100, 0.4, 60, 0.1, 15},
    {"Honey", "Honing", "Miel", "Honig", 12, "g", 100, 100, 0.3, 82, 0, 10},
    {"Tomato sauce", "Tomatensaus", "Sauce tomate", "Tomatensoße", 12, "g", 100, 100, 1.5, 7, 1.5, 100},
    {"Hummus", "Hummus", "Houmous", "Hummus", 12, "g", 100, 100, 8, 14, 10, 30},
    {"Orange juice", "Sinaasappelsap", "Jus d'orange", "Orangensaft", 13, "ml", 100, 100, 0.7, 10, 0.2, 200},
    {"Tea without sugar", "Thee zonder suiker", "Thé sans sucre", "Tee ohne Zucker", 13, "ml", 100, 100, 0, 0.2, 0, 250},
    {"Coffee with milk", "Koffie met melk", "Café au lait", "Milchkaffee", 13, "ml", 100, 100, 1, 1.5, 0.8, 150},
    {"Water", "Water", "Eau", "Wasser", 13, "ml", 100, 100, 0, 0, 0, 250},
    {"Rice cake", "Rijstwafel", "Galette de riz", "Reiswaffel", 14, "piece", 1, 8, 0.6, 6.3, 0.2, 2},
    {"Dark chocolate", "Pure chocolade", "Chocolat noir", "Zartbitterschokolade", 14, "g", 100, 100, 8, 46, 35, 20},
};
constexpr int kBaseFoodCount = int(std::size(kBaseFoods));
// Foods of the first kChainMasterGroups bases may belong to a master group of their base.
static_assert(kBaseFoodCount >= kChainMasterGroups);

// The columns are English, Dutch, French and German, unlike the menu types below, which have
// German second. The row index is the group number in kBaseFoods, and the ID in the table is one
// higher.
const char* const kFoodGroups[][4] = {
    {"Bread and cereals", "Brood en graanproducten", "Pain et céréales", "Brot und Getreide"},
    {"Dairy", "Zuivel", "Produits laitiers", "Milchprodukte"},
    {"Cheese", "Kaas", "Fromage", "Käse"},
    {"Meat", "Vlees", "Viande", "Fleisch"},
    {"Fish", "Vis", "Poisson", "Fisch"},
    {"Eggs", "Eieren", "Oeufs", "Eier"},
    {"Vegetables", "Groenten", "Légumes", "Gemüse"},
    {"Fruit", "Fruit", "Fruits", "Obst"},
    {"Potatoes, rice and pasta", "Aardappelen, rijst en pasta", "Pommes de terre, riz et pâtes", "Kartoffeln, Reis und Nudeln"},
    {"Legumes", "Peulvruchten", "Légumineuses", "Hülsenfrüchte"},
    {"Nuts and seeds", "Noten en zaden", "Noix et graines", "Nüsse und Samen"},
    {"Fats and oils", "Vetten en oliën", "Matières grasses", "Fette und Öle"},
    {"Spreads and sauces", "Beleg en sauzen", "Garnitures et sauces", "Aufstriche und Soßen"},
    {"Drinks", "Dranken", "Boissons", "Getränke"},
    {"Sweets and snacks", "Snoep en tussendoortjes", "Sucreries et en-cas", "Süßes und Snacks"},
};
// Stops the build if a group is added on one side only; the loop that writes the groups runs to
// the constant and would otherwise read past the list.
static_assert(int(std::size(kFoodGroups)) == kChainFoodGroups);

const char* const kMenuTypeNames[][4] = {  // English, German, Dutch, French
    {"Standard", "Standard", "Standaard", "Standard"},
    {"Vegetarian", "Vegetarisch", "Vegetarisch", "Végétarien"},
    {"Fish", "Fisch", "Vis", "Poisson"},
    {"Low salt", "Salzarm", "Zoutarm", "Pauvre en sel"},
    {"Lactose free", "Laktosefrei", "Lactosevrij", "Sans lactose"},
    {"Gluten free", "Glutenfrei", "Glutenvrij", "Sans gluten"},
    {"High protein", "Eiweißreich", "Eiwitrijk", "Riche en protéines"},
    {"Low carb", "Kohlenhydratarm", "Koolhydraatarm", "Pauvre en glucides"},
    {"Sports", "Sport", "Sport", "Sport"},
    {"Senior", "Senioren", "Senioren", "Seniors"},
    {"Quick", "Schnell", "Snel", "Rapide"},
    {"Budget", "Preiswert", "Voordelig", "Économique"},
};
static_assert(int(std::size(kMenuTypeNames)) == kChainMenuTypes);

// The six meals of a day: when they are eaten, how many of a menu's lines they take at least and
// which food groups they draw from.
struct MealPlan {
    // The plan of one meal. A group listed twice is drawn twice as often, which is how bread leads
    // at breakfast and vegetables at dinner.
    int from, until;  // hours
    int minLines;
    double share;  // of the lines beyond the minimums
    std::vector<int> groups;
};
// The minimum lines add up to 3 + 1 + 3 + 1 + 5 + 2 = 15, which is also the smallest menu drawn
// later, and the shares add up to 1. A change to one meal has to be balanced in the others to keep
// both sums.
const MealPlan kMeals[6] = {
    {7, 8, 3, 0.2, {0, 0, 1, 12, 7, 13}},
    {10, 10, 1, 0.1, {7, 1, 10, 14}},
    {12, 13, 3, 0.2, {0, 2, 3, 6, 5, 12, 13}},
    {15, 16, 1, 0.1, {7, 1, 14, 10}},
    {18, 19, 5, 0.3, {3, 4, 9, 8, 6, 6, 11, 12}},
    {21, 21, 2, 0.1, {1, 7, 13}},
};

// Turns a figure that could not be computed into a database null, so that it does not appear as 0.
QVariant nullable(const std::optional<double>& v) { return v ? QVariant(*v) : QVariant(); }
// Halves go away from zero, so 2.25 becomes 2.3. The figures are rounded before they are stored
// and before they are used in further sums.
double oneDecimal(double x) { return std::round(x * 10) / 10; }

// The nutrition data, from a stream of its own, after every other row: the food and menu
// catalogues, the members' fitness tests with a week of client menus each, and the menu
// rotation's counter row. The test's figures are those the nutrition page computes from its
// entries (nutrition_formulas.h); its calorie group is the web service's, held to the groups the
// catalogue has menus for.
void writeNutrition(const QSqlDatabase& db, const Dialect& d, const Catalogue& cat, const ChainSize& size,
                    const std::vector<Member>& members, const QDate& first, int days, const QDate& today,
                    const std::function<void(const QString&, qint64)>& say) {
    Rng rng(size.seed ^ 0x9e7a11ull);
    // These five tables are not in kBulkTables, so their indexes are dropped here, just before
    // they are filled. The rebuild at the end of generateChain covers them too.
    for (const char* t : {"mesures", "clientmenus", "Menu", "foods", "Masters"}) dropIndexes(db, d, declared(cat, t));
    // The names hold accented letters, so they are read as UTF-8.
    const auto text = [](const char* s) { return QString::fromUtf8(s); };

    // The food catalogue.
    struct Food {
        int group;  // index into kFoodGroups
        QString unit;
        double quan, kcal, prot, carb, fat;
        int usual;
    };
    // Indexed directly by food ID. The second list holds the IDs of each group for the menus to
    // draw from. A draw needs a filled group, so the number of foods must be large enough to reach
    // every entry of the base list at least once.
    std::vector<Food> foods(static_cast<size_t>(kChainFoods) + 1);  // by ID; 0 unused
    std::vector<std::vector<int>> foodsOfGroup(static_cast<size_t>(kChainFoodGroups));
    {
        Transaction tx(db);
        for (int g = 0; g < kChainFoodGroups; ++g)
            execSql(db, QStringLiteral("INSERT INTO Foodsgroups (ID, English, Dutch, French, German) VALUES (?, ?, ?, ?, ?)"),
                    {g + 1, text(kFoodGroups[g][0]), text(kFoodGroups[g][1]), text(kFoodGroups[g][2]), text(kFoodGroups[g][3])});
        for (int g = 0; g < kChainMasterGroups; ++g) {
            const BaseFood& b = kBaseFoods[g];
            // Names are cut to 24 characters after the word in brackets is added, so a long name
            // can lose the end of that bracket.
            const auto all = [&](const char* name, const char* word) { return (text(name) + QStringLiteral(" (%1)").arg(text(word))).left(24); };
            execSql(db, QStringLiteral("INSERT INTO MasterGroupFood (MasterID, English, German, Dutch, French) VALUES (?, ?, ?, ?, ?)"),
                    {kChainFirstMasterGroup + g, all(b.english, "all"), all(b.german, "alle"), all(b.dutch, "alle"), all(b.french, "tous")});
        }
        for (int t = 0; t < kChainMenuTypes; ++t)
            execSql(db, QStringLiteral("INSERT INTO MenuTypes (ID, English, German, Dutch, French) VALUES (?, ?, ?, ?, ?)"),
                    {t + 1, text(kMenuTypeNames[t][0]), text(kMenuTypeNames[t][1]), text(kMenuTypeNames[t][2]), text(kMenuTypeNames[t][3])});
        BulkInsert food(db, d, declared(cat, "foods"),
                        {"ExID", "DescriptionEnglish", "DescriptionDutch", "DescriptionFrench", "Descriptiongerman", "Quan", "Weight", "Gr",
                         "Kcal", "Prot", "Carb", "fatt", "GroupID", "Group", "ID1", "ID", "UseMult", "MasterID"});
        BulkInsert master(db, d, declared(cat, "Masters"), {"ID", "MasterID", "GroupID"});
        for (int id = 1; id <= kChainFoods; ++id) {
            // Walks the base list round by round: with 60 entries, ID 60 is variant 1 of the last
            // entry and ID 61 is variant 2 of the first.
            const int base = (id - 1) % kBaseFoodCount, variant = (id - 1) / kBaseFoodCount + 1;
            const BaseFood& b = kBaseFoods[base];
            // A variant's figures lie within 15 % of its base's; the energy is that of its protein,
            // carbohydrate and fat (4, 4 and 9 kcal a gram).
            const auto vary = [&](double x) { return oneDecimal(x * (0.85 + 0.3 * rng.real())); };
            Food f{b.group, text(b.unit), b.quan, 0, vary(b.prot), vary(b.carb), vary(b.fat), b.usual};
            // Computed from the varied and rounded figures, not varied itself, so the energy
            // always fits the rest of the row. Wholemeal bread unchanged, with 3.5 g protein, 14 g
            // carbohydrate and 1 g fat, gives 14 + 56 + 9 = 79 kcal.
            f.kcal = oneDecimal(4 * f.prot + 4 * f.carb + 9 * f.fat);
            // About three in ten variants of a base with a master group join it; any other food is
            // its own master under its own ID. Bases without a master group take no draw here.
            const int masterId = base < kChainMasterGroups && rng.chance(0.3) ? kChainFirstMasterGroup + base : id;
            const auto name = [&](const char* s) { return QStringLiteral("%1 %2").arg(text(s)).arg(variant).left(60); };
            food.add({10000 + id, name(b.english), name(b.dutch), name(b.french), name(b.german), b.quan, QStringLiteral("%1 g").arg(b.grams),
                      b.grams, f.kcal, f.prot, f.carb, f.fat, b.group + 1, text(kFoodGroups[b.group][0]), id, id, b.quan == 1, masterId});
            master.add({id, masterId, b.group + 1});
            // Kept in memory as well, so that the menus compute with the same rounded figures that
            // went into the table.
            foods[size_t(id)] = f;
            foodsOfGroup[size_t(b.group)].push_back(id);
        }
        food.finish();
        master.finish();
        const QString sync = d.syncIdentity(QStringLiteral("Masters"), QStringLiteral("ID"));
        if (!sync.isEmpty()) execSql(db, sync);
        const QString syncTypes = d.syncIdentity(QStringLiteral("MenuTypes"), QStringLiteral("ID"));
        if (!syncTypes.isEmpty()) execSql(db, syncTypes);
        tx.commit();
        say(QStringLiteral("foods"), food.rows());
    }

    // The menu catalogue: each menu's lines drawn meal by meal, their quantities then scaled so
    // that the day comes to about its calorie group; a line's figures are its food's for its
    // quantity.
    struct MenuEntry {
        int id, type1, type2;
        QVariant type3, type4;
    };
    // Filled together with the menu tables and read when the tests choose their week, so no menu
    // has to be read back. Menu numbers start again at 1 in each calorie group; only the group and
    // the number together name a menu.
    std::map<int, std::vector<MenuEntry>> menusOfGroup;
    {
        Transaction tx(db);
        BulkInsert list(db, d, declared(cat, "menuList"), {"CalGroup", "ID", "Name", "Type1", "Type2", "Type3", "Type4"});
        BulkInsert lines(db, d, declared(cat, "Menu"),
                         {"IDN", "ID", "CalGroup", "Meal", "ProdID", "Qty", "Unit", "Prot", "Carb", "Cal", "Fatt", "mealfrom", "mealuntil", "Coef"});
        int idn = 0;
        for (int group = kChainFirstCalorieGroup; group <= kChainLastCalorieGroup; group += kChainCalorieGroupStep) {
            std::vector<MenuEntry>& entries = menusOfGroup[group];
            for (int m = 1; m <= kChainMenusPerGroup; ++m) {
                // The values in braces are evaluated from left to right, which fixes the order of
                // the draws. The third and fourth type are often missing and are then stored as
                // null.
                const MenuEntry e{m, 1 + rng.below(kChainMenuTypes), 1 + rng.below(3),
                                  rng.chance(0.5) ? QVariant(1 + rng.below(kChainMenuTypes)) : QVariant(),
                                  rng.chance(0.3) ? QVariant(1 + rng.below(kChainMenuTypes)) : QVariant()};
                entries.push_back(e);
                list.add({group, m, QStringLiteral("%1.%2").arg(group).arg(m), e.type1, e.type2, e.type3, e.type4});
                int count[6];
                int total = 0;
                // Every meal begins with its minimum; the lines beyond those are dealt out one at
                // a time below.
                for (int meal = 0; meal < 6; ++meal) total += count[meal] = kMeals[meal].minLines;
                const int wanted = rng.between(15, 25);
                while (total < wanted) {
                    // Finds the meal by taking the shares off one after the other: 0.35 less 0.2
                    // is 0.15, less 0.1 is 0.05, which is under the third share, so the line goes
                    // to the third meal. The limit of 5 in the inner loop gives the last meal
                    // whatever rounding leaves over.
                    double x = rng.real();
                    int meal = 0;
                    while (meal < 5 && x >= kMeals[meal].share) x -= kMeals[meal++].share;
                    ++count[meal];
                    ++total;
                }
                struct Line {
                    int meal, food;
                    double qty;
                };
                std::vector<Line> drawn;
                double energy = 0;
                for (int meal = 0; meal < 6; ++meal)
                    for (int k = 0; k < count[meal]; ++k) {
                        const std::vector<int>& groups = kMeals[meal].groups;
                        const std::vector<int>& pool = foodsOfGroup[size_t(groups[size_t(rng.below(int(groups.size())))])];
                        const int id = pool[size_t(rng.below(int(pool.size())))];
                        const Food& f = foods[size_t(id)];
                        // Between half and one and a half times the usual quantity, still unscaled
                        // and not yet a whole number.
                        const double qty = f.usual * (0.5 + rng.real());
                        drawn.push_back({meal + 1, id, qty});
                        // The food's energy is for its basis quantity, so 150 g of a food with 80
                        // kcal per 100 g counts 80 * 150 / 100 = 120 kcal.
                        energy += f.kcal * qty / f.quan;
                    }
                // Counted foods (slices, pieces) are rounded first, at least one; the foods weighed
                // in grams or millilitres then take up what remains of the calorie group.
                const double scale = energy > 0 ? group / energy : 1;
                double counted = 0, weighed = 0;
                // Splits the day's energy in two. Counted foods get their final whole quantity
                // here, scaled and at least one. Weighed foods keep the quantity as drawn, and
                // only their unscaled energy is summed, because the next factor is applied to
                // that.
                for (Line& l : drawn) {
                    const Food& f = foods[size_t(l.food)];
                    if (f.quan == 1) {
                        l.qty = std::max(1.0, double(std::lround(l.qty * scale)));
                        counted += f.kcal * l.qty;
                    } else {
                        weighed += f.kcal * l.qty / f.quan;
                    }
                }
                // For a group of 2000 kcal with 600 kcal in counted foods and 1000 kcal in
                // unscaled weighed ones, the factor is 1400 / 1000 = 1.4. When the counted foods
                // alone exceed the group the factor is 0, and each weighed line then falls back to
                // a quantity of 1.
                const double rest = weighed > 0 ? std::max(0.0, group - counted) / weighed : 1;
                for (const Line& l : drawn) {
                    const Food& f = foods[size_t(l.food)];
                    const int qty = f.quan == 1 ? int(l.qty) : std::max(1, int(std::lround(l.qty * rest)));
                    // The division is in floating point, as the basis is a double: 150 g on a
                    // basis of 100 gives 1.5 times the food's figures.
                    const double part = qty / f.quan;
                    const MealPlan& plan = kMeals[l.meal - 1];
                    lines.add({++idn, m, group, l.meal, l.food, qty, f.unit, oneDecimal(f.prot * part), oneDecimal(f.carb * part),
                               oneDecimal(f.kcal * part), oneDecimal(f.fat * part), QTime(plan.from, 0), QTime(plan.until, 30), 1.0});
                }
            }
        }
        list.finish();
        lines.finish();
        const QString sync = d.syncIdentity(QStringLiteral("Menu"), QStringLiteral("IDN"));
        if (!sync.isEmpty()) execSql(db, sync);
        tx.commit();
        say(QStringLiteral("menuList"), list.rows());
        say(QStringLiteral("Menu"), lines.rows());
    }

    // The fitness tests of 60 % of the members, one to three each, and each test's week of menus
    // as the menu choice makes it: menus of the test's calorie group, of its composition and its
    // menu types, none the member got in the 70 days before, seven in a row from a start menu
    // (wrapping round). Where those leave fewer than seven, the types go first, then the 70 days,
    // then the composition, so that every test has its week.
    {
        Transaction tx(db);
        BulkInsert tests(db, d, declared(cat, "mesures"),
                         {"ID", "CLIID", "TESTID", "DATE", "TestTime", "LENGTH", "WEIGHT", "BMI", "BICEPS", "TRICEPS", "BELLY", "BACK",
                          "CURBODYFAT", "BODYMASS", "LEANBODYMA", "DESBODYFAT", "DESWEIGHT", "PROFESSION", "ACTIVITIES", "SPORTS",
                          "SORTSPORTS", "STRESS", "RESTPULSE", "TRESHOLDHF", "FATMIN", "FATMAX", "CARDIOMIN", "CARDIOMAX", "CONDIMIN",
                          "CONDIMAX", "LABORRAISEPERC", "BASICMETAB", "SPORTRAISE", "SPECIFICEF", "LABORRAISE", "NEEDENERGY", "KCALGROUP",
                          "TYPECALCUL", "STATUSPREV", "Type1", "Type3", "Type4", "Result", "Age", "BodyType", "Breast", "UpperarmLeft",
                          "UpperarmRIGHT", "UpperleggLeft", "UpperleggRight", "kneeleft", "kneeright", "WASTE", "BELLY1", "HIP", "TotalCm",
                          "TestType"});
        BulkInsert weeks(db, d, declared(cat, "clientmenus"),
                         {"ID", "ClientID", "TestID", "Weekday", "Menu", "MenuID", "Date", "TestNo", "Printed"});
        // Both counters are written as IDs; the week's rows refer to the test through testId, so a
        // test's number must be raised before its week is drawn.
        int testId = 0, weekRow = 0;
        for (int number = 1; number <= int(members.size()); ++number) {
            if (!rng.chance(0.6)) continue;
            const Member& m = members[size_t(number - 1)];
            const bool female = m.sex != 0;
            const int length = female ? rng.between(155, 182) : rng.between(165, 198);
            // Derived from a body mass index between 19 and 32. For 180 cm that is between 19 *
            // 3.24 = 61.6 kg and 32 * 3.24 = 103.7 kg.
            double weight = oneDecimal((19 + rng.real() * 13) * length * length / 10000.0);
            const double firstWeight = weight;
            // Grows over all tests of one member and starts empty for the next, so only his own
            // menus are kept from coming back.
            std::vector<std::pair<int, int>> given;  // the menus he got: day, menu ID
            int day = m.firstDay + rng.below(std::max(1, days - m.firstDay));
            const int count = rng.between(1, 3);
            // The later tests follow 30 to 240 days apart and stop once a date would lie after
            // today, so a member can end up with fewer tests than were drawn for him.
            for (int testNo = 1; testNo <= count && day <= days; ++testNo, day += rng.between(30, 240)) {
                const QDate date = first.addDays(day);
                // The age on the day of the test, from his age this year less the years gone by
                // since. A lower limit of 4 keeps the formulas away from zero or negative ages for
                // tests long ago.
                const int age = std::max(4, m.age - (today.year() - date.year()));
                // The change lies between 3.3 kg less and 2.7 kg more, so weights tend to fall
                // from test to test. They never go under 40 kg.
                if (testNo > 1) weight = oneDecimal(std::max(40.0, weight + (rng.real() - 0.55) * 6));
                const double bodyFat = oneDecimal((female ? 20 : 12) + rng.real() * 18);
                const std::optional<FatAndLean> mass = FatAndLeanMass(weight, bodyFat);
                const double lean = mass ? mass->leanMass : 0;
                const std::optional<double> desiredFat = rng.chance(0.8) ? std::optional<double>(std::max(8.0, bodyFat - rng.between(2, 6)))
                                                                         : std::nullopt;
                const int profession = rng.between(1, 4), activities = rng.between(1, 4), sport = rng.between(1, 4);
                const int sortSports = rng.between(1, 2);
                const int testType = rng.chance(0.05) ? 0 : 1;
                EnergyInputs in;
                in.leanMass = lean;
                // The three codes are dereferenced without a check, so the range drawn above has
                // to stay within the codes ActivityLevelOfCode knows.
                in.profession = *ActivityLevelOfCode(profession);
                in.activities = *ActivityLevelOfCode(activities);
                in.sport = *ActivityLevelOfCode(sport);
                in.aerobic = sortSports == 1;
                in.testType = testType;
                const EnergyNeed need = CalculateEnergyNeed(in);
                // Has to be one of the groups the menu catalogue was written for, because the week
                // is looked up by it further on and a missing group throws.
                const int kcalGroup = WebCalorieGroup(need.needEnergy);
                const int restPulse = rng.between(50, 85);
                const std::optional<HeartRateZones> zones = CalculateHeartRateZones(restPulse, age);
                // The composition: empty, none chosen (1) or one of the three (2-4); the menu
                // types mostly empty.
                const int composition = rng.below(10);
                // The values 0 to 2 leave the field empty and 3 and 4 store 1. From 5 to 9 the
                // result is 4, 2, 3, 4, 2, so each of the three compositions occurs.
                const QVariant typeCalcul = composition < 3 ? QVariant() : QVariant(composition < 5 ? 1 : 2 + composition % 3);
                const QVariant pref1 = rng.chance(0.1) ? QVariant(1 + rng.below(kChainMenuTypes)) : QVariant();
                const QVariant pref3 = rng.chance(0.05) ? QVariant(1 + rng.below(kChainMenuTypes)) : QVariant();
                const QVariant pref4 = rng.chance(0.03) ? QVariant(1 + rng.below(kChainMenuTypes)) : QVariant();
                // Compares with the member's first test, not the previous one: 0 for the first
                // itself, 1 within a kilogram of it, 2 when heavier and 3 when lighter.
                const int result = testNo == 1 ? 0 : std::abs(weight - firstWeight) < 1 ? 1 : weight > firstWeight ? 2 : 3;
                QVariantList circumferences;
                double totalCm = 0;
                // Drawn once per test, so either all ten circumferences are filled or none is. The
                // total stays 0 in the second case.
                const bool measured = rng.chance(0.5);
                for (const double around : {95.0, 30.0, 30.0, 55.0, 55.0, 38.0, 38.0, 85.0, 90.0, 100.0}) {
                    if (!measured) {
                        circumferences << QVariant();
                        continue;
                    }
                    // Scales a typical girth by the weight relative to 75 kg and varies it by up
                    // to a tenth either way. At 75 kg a girth of 95 lies between 85.5 and 104.5
                    // cm.
                    const double cm = oneDecimal(around * weight / 75 * (0.9 + 0.2 * rng.real()));
                    totalCm += cm;
                    circumferences << cm;
                }
                ++testId;
                // The row is built in several pieces that together must match the long column list
                // above, value by value. A column added there needs its value at the same place
                // here, because nothing else ties the two together.
                QVariantList row{testId, number, testNo, date, QTime(8 + rng.below(11), 15 * rng.below(4)), length, weight,
                                 nullable(BodyMassIndex(length, weight)), oneDecimal(3 + rng.real() * 15), oneDecimal(5 + rng.real() * 22),
                                 oneDecimal(8 + rng.real() * 30), oneDecimal(6 + rng.real() * 22), bodyFat,
                                 mass ? QVariant(mass->fatMass) : QVariant(), mass ? QVariant(lean) : QVariant(), nullable(desiredFat),
                                 nullable(DesiredWeight(lean, desiredFat)), profession, activities, sport, sortSports, rng.between(1, 2),
                                 restPulse};
                // Seven columns in either case; leaving them out when there are no zones would
                // move every later value to the wrong column.
                if (zones)
                    row << zones->threshold << zones->fatMin << zones->fatMax << zones->cardioMin << zones->cardioMax << zones->condiMin
                        << zones->condiMax;
                else
                    row << QVariant() << QVariant() << QVariant() << QVariant() << QVariant() << QVariant() << QVariant();
                row << need.labourRaisePercentage << need.basicMetabolism << need.sportRaise << need.specificEffect << need.labourRaise
                    << need.needEnergy << kcalGroup << typeCalcul << rng.between(1, 3) << pref1 << pref3 << pref4 << result << age
                    << rng.between(1, 3);
                // Appending one list to another adds its elements, so this fills ten columns, left
                // breast to hip, and not a single one with a list in it.
                row << circumferences << oneDecimal(totalCm) << testType;
                tests.add(row);

                // The week.
                const std::vector<MenuEntry>& menus = menusOfGroup.at(kcalGroup);
                // The stored code is one higher than the menu's own: 2 to 4 mean the compositions
                // 1 to 3. Both an empty field and a 1 come out as 0, which asks for no composition
                // in particular.
                const int wantedType2 = typeCalcul.isNull() ? 0 : typeCalcul.toInt() - 1;
                const QDate recent = date.addDays(-70);
                // Builds the list of fitting menus under the rules that are switched on. The
                // pointers it returns refer to the catalogue in menusOfGroup, which is no longer
                // changed at this point.
                const auto select = [&](bool types, bool exclusion, bool byComposition) {
                    std::vector<const MenuEntry*> out;
                    for (const MenuEntry& e : menus) {
                        if (byComposition && wantedType2 > 0 && e.type2 != wantedType2) continue;
                        bool fits = true;
                        if (types)
                            for (const QVariant& p : {pref1, pref3, pref4})
                                if (!p.isNull() && e.type1 != p.toInt() && e.type3 != p && e.type4 != p) fits = false;
                        if (!fits) continue;
                        // For a test on day 100 a menu given on day 31 or later is left out, while
                        // one given on day 30, exactly 70 days before, may come back.
                        if (exclusion && std::any_of(given.begin(), given.end(), [&](const std::pair<int, int>& g) {
                                return g.second == e.id && first.addDays(g.first) > recent;
                            }))
                            continue;
                        out.push_back(&e);
                    }
                    return out;
                };
                // Tries the rules from strictest to loosest and stops at the first list with seven
                // menus. The last attempt returns the whole calorie group, so the list is never
                // empty as long as each group has a menu.
                std::vector<const MenuEntry*> choice = select(true, true, true);
                if (choice.size() < 7) choice = select(false, true, true);
                if (choice.size() < 7) choice = select(false, false, true);
                if (choice.size() < 7) choice = select(false, false, false);
                const int start = rng.below(int(choice.size()));
                for (int weekday = 1; weekday <= 7; ++weekday) {
                    // With 8 menus and a start at index 6, the week takes the indexes 6, 7, 0, 1,
                    // 2, 3 and 4. Should the whole group hold fewer than seven, menus repeat
                    // within the week.
                    const MenuEntry& e = *choice[size_t((start + weekday - 1) % int(choice.size()))];
                    weeks.add({++weekRow, number, testId, weekday, QStringLiteral("%1.%2").arg(kcalGroup).arg(e.id), e.id, date, testNo, 0});
                    // Remembered only after the choice is made, so the rule about recent menus
                    // looks at earlier tests and not at the week being written.
                    given.emplace_back(day, e.id);
                }
            }
        }
        tests.finish();
        weeks.finish();
        for (const auto& [table, key] : {std::pair{"mesures", "ID"}, std::pair{"clientmenus", "ID"}}) {
            const QString sync = d.syncIdentity(QString::fromLatin1(table), QString::fromLatin1(key));
            if (!sync.isEmpty()) execSql(db, sync);
        }
        // The menu rotation's counter row, as the first start of today leaves it.
        execSql(db, QStringLiteral("INSERT INTO Bodyfat (%1, LastToday) VALUES (?, ?)").arg(d.ident(QStringLiteral("Today"))), {today, 0});
        tx.commit();
        say(QStringLiteral("mesures"), tests.rows());
        say(QStringLiteral("clientmenus"), weeks.rows());
    }
}

}  // namespace

// The multiplier shares no factor with the modulus, so two members get the same code only if their
// numbers differ by a full 1000000000. Member 1 gets 1000007919. The result stays under 2000000000
// and still fits a signed 32-bit integer.
qint64 chainCardCode(int number) { return 1000000000LL + (qint64(number) * 7919LL) % 1000000000LL; }
QString chainFingerPerson(int number) { return QStringLiteral("P%1").arg(number); }
QString chainFinger(int number, int k) { return QStringLiteral("F%1-%2").arg(number).arg(k); }

// A 2 followed by eleven digits, padded with zeros. Member 1 gets 200000104729. The multiplier has
// no factor in common with the modulus, so the codes do not repeat for the numbers in use.
QString chainBarcode(int number) {
    return QStringLiteral("2%1").arg((quint64(number) * 104729ULL) % 100000000000ULL, 11, 10, QLatin1Char('0'));
}
// The counter row written at the end of generateChain uses the value of the last member, so both
// follow from this one rule.
int chainIdMethod(int number) { return 100000 + number; }
// The bar's products are 1 to 40, so the catalogue begins at 41. The sales subtract this number to
// find a product's place in the price list.
int chainFirstCatalogueProduct() { return kProducts + 1; }

// Product 41 gets P000041. IDs of more than six digits are not cut off, the code just becomes
// longer.
QString chainProductCode(int id) { return QStringLiteral("P%1").arg(id, 6, 10, QLatin1Char('0')); }

// The same idea as the member's barcode: product 41 gives 41 * 7919 = 324679, padded to eleven
// digits after the 54, which makes thirteen in all.
QString chainProductBarcode(int id) { return QStringLiteral("54%1").arg(qint64(id) * 7919 % 10000000000LL, 11, 10, QLatin1Char('0')); }

// Three in ten, spread evenly over the numbers.
bool chainProductDeleted(int id) { return id % 10 < 3; }

// Numbers the cash sessions in order of day and point of sale: day 0 has 1 and 2, day 1 has 3 and
// 4. The payments, orders and order lines compute their session with the same function, so each
// one falls in a session the cash register table has.
int chainSalesDay(int day, int pos) { return day * kPointsOfSale + pos; }

int chainStaffUsers() { return kStaff; }
bool chainStaffIsCoach(int number) { return staffIsCoach(number); }

// Takes the server's address and login out of a connection string of key=value parts; other keys,
// dbname among them, are ignored, and the database comes from the target. For an engine other than
// PostgreSQL only the engine is set.
DatabaseSettings settingsOf(const ChainTarget& target) {
    DatabaseSettings s;
    s.engine = target.engine;
    if (target.engine == Engine::PostgreSQL) {
        // The string is split at spaces, so no value may contain one.
        for (const QString& part : target.conninfo.split(QLatin1Char(' '), Qt::SkipEmptyParts)) {
            // Only the first equals sign separates, so password=a=b gives the value a=b. A part
            // without one, or with nothing before it, is skipped.
            const qsizetype eq = part.indexOf(QLatin1Char('='));
            if (eq <= 0) continue;
            const QString key = part.left(eq), value = part.mid(eq + 1);
            if (key == QLatin1String("host")) s.host = value;
            else if (key == QLatin1String("port")) s.port = value.toInt();
            else if (key == QLatin1String("user")) s.user = value;
            else if (key == QLatin1String("password")) s.password = value;
        }
        s.database = target.database;
    }
    return s;
}

// Runs the caller's work on a connection to the server's maintenance database, because a database
// cannot be dropped or created from a session on itself. The connection exists only during the
// call, so body must not keep a copy of it.
void onPostgresServer(const QString& conninfo, const std::function<void(QSqlDatabase&)>& body) {
    ChainTarget t;
    t.engine = Engine::PostgreSQL;
    t.conninfo = conninfo;
    const DatabaseSettings s = settingsOf(t);
    QString admin = QStringLiteral("postgres");
    // A dbname in the connection string replaces the default maintenance database; the length of
    // "dbname=" is 7.
    for (const QString& part : conninfo.split(QLatin1Char(' '), Qt::SkipEmptyParts))
        if (part.startsWith(QLatin1String("dbname="))) admin = part.mid(7);
    // Qt keeps its connections in a table by name, and opening a second one under the same name
    // would replace the first. The random part lets calls run inside or beside each other.
    const QString name = QStringLiteral("chain-admin-") + QUuid::createUuid().toString(QUuid::Id128);
    {
        // Lives in a block of its own: the handle must be gone before removeDatabase is called, as
        // Qt otherwise reports the connection as still in use.
        QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QPSQL"), name);
        db.setHostName(s.host);
        db.setPort(s.port);
        db.setUserName(s.user);
        db.setPassword(s.password);
        db.setDatabaseName(admin);
        if (!db.open()) throw DbError(db.lastError().text());
        try {
            body(db);
        } catch (...) {
            // Closes the session before the error travels on, so that the server does not keep it
            // open.
            db.close();
            throw;
        }
        db.close();
    }
    QSqlDatabase::removeDatabase(name);
}

// Drops the target if it exists and makes it anew, empty or as a copy of another database.
// Everything in the old one is lost. PostgreSQL refuses these statements inside a transaction, so
// they run one by one without one.
void recreatePostgresDatabase(const ChainTarget& target, const QString& copyOf) {
    onPostgresServer(target.conninfo, [&](QSqlDatabase& db) {
        // The name is the operator's own, given on the command line; it is still kept to a plain
        // identifier.
        const Dialect d(Engine::PostgreSQL);
        // WITH (FORCE) ends the sessions others still have on the database; without it a forgotten
        // connection would make the drop fail.
        execSql(db, QStringLiteral("DROP DATABASE IF EXISTS %1 WITH (FORCE)").arg(d.ident(target.database)));
        if (copyOf.isEmpty()) {
            execSql(db, QStringLiteral("CREATE DATABASE %1").arg(d.ident(target.database)));
            return;
        }
        // A template may have a session on it for a moment (another run copying it).
        for (int attempt = 0;; ++attempt) {
            try {
                // PostgreSQL copies the template's files as they are, which is much quicker than
                // generating the data again, but requires that nobody else is connected to the
                // template meanwhile.
                execSql(db, QStringLiteral("CREATE DATABASE %1 TEMPLATE %2").arg(d.ident(target.database), d.ident(copyOf)));
                return;
            } catch (const DbError&) {
                // Gives up at the 61st failed try, after 60 pauses of 5 seconds, so about five
                // minutes. Every DbError is retried, whatever its cause, which means that a wrong
                // template name is also reported only after that time.
                if (attempt == 60) throw;
                QThread::sleep(5);
            }
        }
    });
}

// Writes the whole chain in a fixed order into a database that has the tables but not yet these
// rows, since most IDs are given explicitly from 1 on. Members come before everything that refers
// to them, the catalogue before the sales documents and the agenda, and the contracts after the
// bookings whose keys they continue. Indexes and statistics close the run. The callback may be
// empty.
void generateChain(TData& data, const ChainSize& size, const QDate& today, const std::function<void(const QString&)>& progress) {
    const QSqlDatabase db = data.database();
    const Dialect& d = data.dialect();
    const Catalogue& cat = data.catalogue();
    // The main stream, shared by all basic tables one after the other. An extra draw anywhere
    // shifts every row after it, which is why the optional data sets use streams of their own.
    Rng rng(size.seed);
    QElapsedTimer clock;
    clock.start();
    auto say = [&](const QString& what, qint64 rows) {
        if (progress) progress(QStringLiteral("%1: %2 rows (%3 s)").arg(what).arg(rows).arg(clock.elapsed() / 1000.0, 0, 'f', 1));
    };

    // Speed in exchange for durability: a crash of the machine during the load can lose or damage
    // data, and the answer to that is to generate again. The settings belong to this connection
    // and are not set back here, so whatever uses it afterwards keeps them.
    if (d.isPostgres()) {
        execSql(db, QStringLiteral("SET synchronous_commit = off"));
        execSql(db, QStringLiteral("SET maintenance_work_mem = '512MB'"));
    } else {
        execSql(db, QStringLiteral("PRAGMA synchronous = OFF"));
        // A negative size counts in kibibytes, so this allows close to one gigabyte of page cache.
        execSql(db, QStringLiteral("PRAGMA cache_size = -1000000"));
        execSql(db, QStringLiteral("PRAGMA temp_store = MEMORY"));
    }
    // A table the catalogue does not declare is passed over here; the inserters further on throw
    // for it if they need it.
    for (const char* t : kBulkTables)
        if (const TableDef* def = cat.table(QString::fromLatin1(t))) dropIndexes(db, d, *def);

    // The overview's rows draw from a stream of their own, so the others stay as they were.
    Rng extra(size.seed ^ 0x0e7e5ull);
    // And the sales statistics' from one of theirs.
    Rng sales(size.seed ^ 0x5a1e5ull);
    // And the retention analyses' from one of theirs.
    Rng retention(size.seed ^ 0x4e7e4710ull);
    const QDate first = today.addYears(-size.years);
    // Counts real days, leap days included, so ten years are 3652 or 3653. Day numbers from 0 to
    // this one are used throughout, and dayOf turns them back into dates.
    const int days = int(first.daysTo(today));
    auto dayOf = [&](int n) { return first.addDays(n); };

    // The club, its resources and inscription types.
    {
        Transaction tx(db);
        execSql(db, QStringLiteral("INSERT INTO Registration (ID, Name, ClubID, CountryCode, Province) VALUES (?, ?, ?, ?, ?)"),
                {1, QStringLiteral("Chain head office"), 1, 32, 1});
        execSql(db, QStringLiteral("INSERT INTO MembStatus (ID, English) VALUES (?, ?), (?, ?)"),
                {1, QStringLiteral("Member"), 2, QStringLiteral("Former member")});
        // The price of 8 to 12 comes back in the payments for court hire, and the number of places
        // in the time slots; all three follow from the resource number.
        for (int r = 1; r <= kResources; ++r)
            execSql(db, QStringLiteral("INSERT INTO Resourses (ID, Name, MaxQty, Active, Visible, PriceInclvat) VALUES (?, ?, ?, ?, ?, ?)"),
                    {r, QStringLiteral("Court %1").arg(r), r % 4 == 0 ? 20 : 4, true, true, money(8 + r % 5)});
        // The price and the number of visits are worked out again from the type number when the
        // inscriptions are written, so both places must keep the same formulas.
        for (int t = 1; t <= kInscriptionTypes; ++t)
            execSql(db, QStringLiteral("INSERT INTO InscrTypes (ID, Name, MaxVisits, PaymentPeriod, AmountInclVAT, Active) VALUES (?, ?, ?, ?, ?, ?)"),
                    {t, QStringLiteral("Subscription %1").arg(t), t * 25, 10, money(250 + 50 * t), true});
        if (size.overviewData) {
            for (int g = 1; g <= kBookingGroups; ++g)
                execSql(db, QStringLiteral("INSERT INTO BookGroupNames (ID, Name) VALUES (?, ?)"), {g, QStringLiteral("Group %1").arg(g)});
            // Deals the resources over the four groups: resource 24 goes to group 1, resource 1 to
            // group 2.
            execSql(db, QStringLiteral("UPDATE Resourses SET IDBook = 1 + ID % ?"), {kBookingGroups});
            const QString syncGroups = d.syncIdentity(QStringLiteral("BookGroupNames"), QStringLiteral("ID"));
            if (!syncGroups.isEmpty()) execSql(db, syncGroups);
        }
        const QString sync = d.syncIdentity(QStringLiteral("Resourses"), QStringLiteral("ID"));
        if (!sync.isEmpty()) execSql(db, sync);
        const QString syncTypes = d.syncIdentity(QStringLiteral("InscrTypes"), QStringLiteral("ID"));
        if (!syncTypes.isEmpty()) execSql(db, syncTypes);
        // Every type runs a year.
        if (size.overviewData || size.salesData) execSql(db, QStringLiteral("UPDATE InscrTypes SET Months = 12"));
        // Comes after the statement that gives every type twelve months, so the day passes
        // inserted in it keep their 0.
        if (size.salesData) writeSalesSettings(db, d);
        if (size.retentionData) {
            // The analysis groups of the types: the fixed ones (0-6), two of the club's own (a
            // third has no type) and one type that never got a group (it counts as group 0).
            execSql(db, QStringLiteral("INSERT INTO AnalytGroups (ID, GrName) VALUES (?, ?), (?, ?), (?, ?)"),
                    {7, QStringLiteral("Fitness plus"), 8, QStringLiteral("Youth"), 9, QStringLiteral("Seniors")});
            // One entry per inscription type. The fourth is a null with an integer type, so that
            // the column is really set to null.
            const QVariant groups[kInscriptionTypes] = {0, 1, 3, QVariant(QMetaType(QMetaType::Int)), 6, 7, 7, 8};
            for (int t = 1; t <= kInscriptionTypes; ++t)
                execSql(db, QStringLiteral("UPDATE InscrTypes SET GroupID = ? WHERE ID = ?"), {groups[t - 1], t});
        }
        tx.commit();
    }

    // Companies: clients of their own with client number 1000000 + number.
    const int companies = std::max(1, size.members / size.membersPerCompany);
    {
        BulkInsert ins(db, d, declared(cat, "Companies"), {"Number", "ID", "Company", "Name", "City", "Client", "CreatDate"});
        for (int c = 1; c <= companies; ++c)
            ins.add({c, c, QStringLiteral("Company %1").arg(c), QString::fromLatin1(pick(rng, kLastNames)),
                     QString::fromLatin1(pick(rng, kCities)), true, dayOf(rng.below(days))});
        ins.finish();
        say(QStringLiteral("Companies"), ins.rows());
    }

    // Members.
    std::vector<Member> members(size_t(size.members));
    {
        // The optional column stands last, and the row below appends its value under the same
        // condition.
        BulkInsert ins(db, d, declared(cat, "Members"),
                       QStringList{"Number", "Lastname", "Name", "Sex", "Address", "ZipCode", "City", "Phone", "BirthDate", "EMail",
                        "CreationDate", "EditDate", "IDMethod", "FSNo", "Par2", "BarCode", "Status", "ClubID", "Amount",
                        "Minutes", "UserName", "Password", "Picture", "NativeLang", "BlockMess", "ClubTS", "Province"}
                           + (size.salesData ? QStringList{QStringLiteral("SalesPerson")} : QStringList()));
        // Portal passwords are stored as hashes; one hash for all, since hashing each would take
        // the generator minutes.
        const QString portalPassword = hashPassword(QStringLiteral("SECRET"));
        // The loop runs in order of the member number, which is also the key, and fills both the
        // table and the list in memory. Later tables read only that list.
        for (int i = 1; i <= size.members; ++i) {
            Member& m = members[size_t(i - 1)];
            m.weight = rng.weight();
            // Members join over the ten years, a few more in the later ones.
            m.firstDay = int(double(days) * std::pow(rng.real(), 0.8));
            m.sex = rng.below(2);
            // Days stop at 28 so that each date exists in each month.
            const QDate birth(rng.between(1945, 2012), rng.between(1, 12), rng.between(1, 28));
            m.age = today.year() - birth.year();
            const QString name = QString::fromLatin1(pick(rng, kFirstNames));
            const QString last = QString::fromLatin1(pick(rng, kLastNames));
            const bool hasEmail = rng.chance(0.85);
            // The member number in the address keeps it unique even when two members share both
            // names.
            const QString email = hasEmail ? QStringLiteral("%1.%2%3@mail%4.example").arg(name.toLower(), QString(last).remove(QLatin1Char(' ')).toLower())
                                                 .arg(i).arg(rng.below(9))
                                           : QString();
            const bool portal = hasEmail && rng.chance(0.3);
            const bool debt = rng.chance(0.05);
            // Values are drawn from left to right, as the language prescribes inside braces, so
            // the order of the columns is also the order of the draws. Moving a column that draws
            // changes the rows after it.
            QVariantList row{i, last, name, m.sex, QStringLiteral("Street %1").arg(rng.between(1, 300)),
                     QString::number(rng.between(1000, 9999)), QString::fromLatin1(pick(rng, kCities)),
                     QStringLiteral("04%1").arg(rng.between(10000000, 99999999)), birth, hasEmail ? QVariant(email) : QVariant(),
                     dayOf(m.firstDay), dayOf(m.firstDay + rng.below(std::max(1, days - m.firstDay))), chainIdMethod(i),
                     chainCardCode(i), rng.chance(0.1) ? QVariant(2000000000 + i % 100000000) : QVariant(), chainBarcode(i),
                     rng.chance(0.9) ? 1 : 2, 1, money(debt ? -rng.between(1, 80) : 0), money(rng.chance(0.02) ? -rng.between(1, 30) : 0),
                     portal ? QVariant(email) : QVariant(), portal ? QVariant(portalPassword) : QVariant(), 0, 0,
                     false, 1, 1};
            if (size.salesData) row << 1 + i % kUsers;
            ins.add(row);
        }
        ins.finish();
        say(QStringLiteral("Members"), ins.rows());
    }

    // Inscriptions, one after the other for each member, and their instalments.
    {
        BulkInsert ins(db, d, declared(cat, "Inscriptions"),
                       QStringList{"ID", "Type", "SubscrID", "ClientID", "StartDate", "EndDate", "ExpirDate", "MaxVisits", "VisitsDone",
                        "PriceInclVat", "Status", "PaymentPeriods", "StartPayDate", "SellDate", "PaymentStatus", "ClubID"}
                           + (size.salesData ? QStringList{QStringLiteral("VATPercent"), QStringLiteral("AmountInclVat1"),
                                                           QStringLiteral("AdvancedPayment")}
                                             : QStringList())
                           + (size.retentionData ? QStringList{QStringLiteral("Restart")} : QStringList()));
        BulkInsert pay(db, d, declared(cat, "MonthlyPayments"),
                       {"Type", "OrderNoSubscrID", "ClientID", "Name", "PeriodVisit", "ActDate", "AmountExclvat", "AmountVAT",
                        "AmountInclVAT", "Booked", "DateAfter", "BPID", "UserID", "Pos", "AmountPaid", "ClubTS"});
        // Exists only when a data set asks for stop periods; the null pointer also serves as the
        // switch in the loop, so without it no number is taken from the extra stream.
        std::unique_ptr<BulkInsert> stops;
        if (size.overviewData || size.retentionData)
            stops = std::make_unique<BulkInsert>(db, d, declared(cat, "StopPeriods"), QStringList{"ClientNo", "DateFrom", "DateUntil", "Method"});
        int id = 0;
        for (int i = 1; i <= size.members; ++i) {
            Member& m = members[size_t(i - 1)];
            const int n = rng.count(size.inscriptionsPerMember, m.weight);
            int start = m.firstDay;
            // Inscriptions follow each other until the drawn number is reached or the next would
            // begin today or later. Members who joined late therefore often have fewer than their
            // weight suggests.
            for (int k = 0; k < n && start < days; ++k) {
                ++id;
                m.inscriptions << id;
                m.inscriptionStarts << start;
                // One inscription in twenty is stopped for two to six weeks somewhere in its year.
                if (stops && extra.chance(0.05)) {
                    const QDate from = dayOf(start + extra.below(300));
                    // 13 to 42 days are added to the first day, so a stop covers 14 to 43 days
                    // with both ends counted.
                    stops->add({i, from, from.addDays(13 + extra.below(30)), 0});
                }
                const int type = rng.between(1, kInscriptionTypes);
                m.inscriptionTypes << type;
                // Without retention data this is false and nothing is drawn.
                const bool restart = size.retentionData && retention.chance(0.35);
                m.inscriptionRestarts << restart;
                const double price = 250 + 50 * type;
                // The last day is the one before the anniversary: an inscription from 1 March 2023
                // ends on 29 February 2024.
                const QDate s = dayOf(start), e = s.addYears(1).addDays(-1);
                // Visits already done are always fewer than the type allows. The status is 2 once
                // the last day lies before today and 1 otherwise. With retention data the two
                // visit columns are rewritten later from the visits themselves.
                QVariantList row{id, 1, type, i, s, e, e, type * 25, rng.below(type * 25), money(price), e < today ? 2 : 1,
                                 size.instalmentsPerInscription, s, s, 1, 1};
                // Half the types have a second price part at the lower rate, a third an advance.
                if (size.salesData) row << 21.0 << money(type % 2 == 0 ? price / 4 : 0) << money(type % 3 == 0 ? 50 : 0);
                if (size.retentionData) row << restart;
                ins.add(row);
                // The number of instalments must be at least one. The instalments fall due a month
                // apart, the first on the starting day.
                const double part = price / size.instalmentsPerInscription;
                for (int p = 1; p <= size.instalmentsPerInscription; ++p) {
                    const QDate due = s.addMonths(p - 1);
                    // What fell due is booked, bar a few instalments still open; nothing later is.
                    const bool booked = due <= today && rng.chance(0.97);
                    // The VAT is what remains of the instalment after the net part, so it needs no
                    // rate of its own and the two belong to the same total.
                    pay.add({1, id, i, QStringLiteral("Subscription %1").arg(type), p, due, money(part / 1.21),
                             money(part - part / 1.21), money(part), booked, false, 0, 1, 1, money(booked ? part : 0), 1});
                }
                // Drawn in every round, including those where the inscription renews itself and
                // the gap is not used.
                const int gap = rng.below(200);
                // An inscription that renews itself is followed the day after it ends.
                start = restart ? int(first.daysTo(s.addYears(1))) : start + 365 + gap;
            }
        }
        ins.finish();
        pay.finish();
        if (stops) {
            stops->finish();
            say(QStringLiteral("StopPeriods"), stops->rows());
        }
        const QString sync = d.syncIdentity(QStringLiteral("Inscriptions"), QStringLiteral("ID"));
        if (!sync.isEmpty()) execSql(db, sync);
        say(QStringLiteral("Inscriptions"), ins.rows());
        say(QStringLiteral("MonthlyPayments"), pay.rows());
    }

    // Memberships (a yearly fee).
    {
        BulkInsert ins(db, d, declared(cat, "MemberShips"),
                       QStringList{"Type", "MShipID", "ClientID", "StartDate", "EndDate", "PriceInclVat", "AmountInclVat2", "StartPayDate",
                                   "Amountpaid", "Status", "SellDate"}
                           + (size.salesData ? QStringList{QStringLiteral("ID"), QStringLiteral("VATPercent")} : QStringList()));
        int id = 0;
        // Goes through the events in day order, so the IDs rise with the starting dates and each
        // member's list of memberships is sorted as the payments need it.
        for (const Event& e : spread(rng, members, size.membershipsPerMember, days)) {
            const QDate s = dayOf(e.day);
            const bool paid = e.draw % 10 != 0;
            // The rows get their IDs in the order they go in.
            ++id;
            if (size.salesData) {
                members[size_t(e.member - 1)].memberships << id;
                members[size_t(e.member - 1)].membershipStarts << e.day;
            }
            // One in ten has no amount paid. That is stored as null, not as 0.
            QVariantList row{3, 1 + int(e.draw % 3), e.member, s, s.addYears(1).addDays(-1), money(45), money(45), s,
                             paid ? money(45) : QVariant(), 1, s};
            if (size.salesData) row << id << (e.draw % 3 == 2 ? 6.0 : 21.0);
            ins.add(row);
        }
        ins.finish();
        if (size.salesData) {
            const QString sync = d.syncIdentity(QStringLiteral("MemberShips"), QStringLiteral("ID"));
            if (!sync.isEmpty()) execSql(db, sync);
        }
        say(QStringLiteral("MemberShips"), ins.rows());
    }

    // The cash sessions: the desk (point of sale 1) and the bar (2) open one each day and close
    // it with its Z; the sales day of a row is its session's number.
    {
        Transaction tx(db);
        execSql(db, QStringLiteral("INSERT INTO PointsOfSales (Pos, Name, Maingate) VALUES (?, ?, ?), (?, ?, ?)"),
                {1, QStringLiteral("Desk"), true, 2, QStringLiteral("Bar"), false});
        const QString sync = d.syncIdentity(QStringLiteral("PointsOfSales"), QStringLiteral("Pos"));
        if (!sync.isEmpty()) execSql(db, sync);
        tx.commit();
        BulkInsert ins(db, d, declared(cat, "cashreg"),
                       {"Pos", "SalesDay", "DateIn", "TimeIn", "DateOut", "TimeOut", "CashIn", "CashOut", "Accumulated", "Registered",
                        "UserIDOpen", "UserIDClose", "Status", "ZDay"});
        // Includes today, so there are two sessions for each of days + 1 days, and a payment on
        // any day finds its session.
        for (int day = 0; day <= days; ++day)
            for (int pos = 1; pos <= kPointsOfSale; ++pos) {
                const int session = chainSalesDay(day, pos);
                ins.add({pos, session, dayOf(day), QTime(7, 0), dayOf(day), QTime(22, 30), money(100), money(100), money(0), money(0), 1, 1,
                         0, session});
            }
        ins.finish();
        const QString syncSessions = d.syncIdentity(QStringLiteral("cashreg"), QStringLiteral("SalesDay"));
        if (!syncSessions.isEmpty()) execSql(db, syncSessions);
        say(QStringLiteral("cashreg"), ins.rows());
    }

    // The bar's and the desk's products.
    {
        Transaction tx(db);
        const QString type = d.ident(QStringLiteral("Type"));
        execSql(db, QStringLiteral("INSERT INTO prodType (%1, Name) VALUES (1, 'Drinks'), (2, 'Food'), (3, 'Shop')").arg(type));
        // Prices run from 1.50 to 7.00 and repeat every twelve products. The product's type
        // follows from its number, and the order lines repeat the rule for dishes.
        for (int p = 1; p <= kProducts; ++p)
            execSql(db, QStringLiteral("INSERT INTO Products (ID, %1, Name, Price, Vat, PriceInclVAT, Dish, KitchenGroup) VALUES (?, ?, ?, ?, ?, ?, ?, ?)")
                            .arg(type),
                    {p, 1 + p % 3, QStringLiteral("Product %1").arg(p), money(productPrice(p) / 1.21), 21.0, money(productPrice(p)),
                     p % 3 == 2, p % 3 == 2 ? 1 : 0});
        const QString syncTypes = d.syncIdentity(QStringLiteral("prodType"), QStringLiteral("Type"));
        if (!syncTypes.isEmpty()) execSql(db, syncTypes);
        const QString syncProducts = d.syncIdentity(QStringLiteral("Products"), QStringLiteral("ID"));
        if (!syncProducts.isEmpty()) execSql(db, syncProducts);
        // Sets 7001 to 7003 on the bar's products. The catalogue's products do not exist yet and
        // get their number when they are inserted.
        if (size.salesData) execSql(db, QStringLiteral("UPDATE Products SET BkNr = ? + %1").arg(type), {kBkProductSales});
        tx.commit();
    }

    // The catalogue's prices and rates, when the sales sell from it: drawn before the sales, and
    // the catalogue below is written with them.
    std::vector<CataloguePrice> cataloguePrices;
    if (size.salesData) {
        // The same rounding as the size of the catalogue further down; the two must stay equal,
        // because the catalogue reads one price from this list for each product it writes.
        cataloguePrices.resize(size_t(std::lround(size.members * size.catalogueProductsPerMember)));
        for (CataloguePrice& p : cataloguePrices) {
            // From 0.50 to 99.99, in whole cents.
            p.incl = Money::fromCents(50 + sales.below(9950));
            p.vat = sales.chance(0.3) ? 6.0 : 21.0;
        }
    }

    // Booked payments: sales at the bar and the desk (each with its order and lines),
    // inscription and booking payments at the desk; a few still open.
    {
        // One transaction for the three tables: a guard of one of them committing the engine's
        // transaction would leave the others' rows to commit one statement at a time.
        Transaction all(db);
        const QStringList salesColumns = size.salesData ? QStringList{QStringLiteral("BkNr"), QStringLiteral("PeriodVisit")} : QStringList();
        BulkInsert ins(db, d, declared(cat, "BookedPayments"),
                       QStringList{"Name", "PersNo", "Date", "Type", "SubsOrderNo", "AmountExclVat", "AmountVAT", "AmountInclVat", "AmountPaid",
                                   "PaymentStatus", "PaymentMethod", "Salesday", "UserID", "Pos", "Invoice", "ClubTS"}
                           + salesColumns);
        BulkInsert orders(db, d, declared(cat, "Orders"),
                          QStringList{"OrderNo", "PersNo", "SaleDate", "AmountExclVAT", "AmountVAT", "AmountInclVAT", "Booked", "UserID", "POS",
                                      "PaymentMethod", "SalesDay", "Position", "TakeAway"}
                              + (size.salesData ? QStringList{QStringLiteral("Return")} : QStringList()));
        BulkInsert lines(db, d, declared(cat, "OrdersList"),
                         {"OrderNo", "PersNo", "ProductsNo", "ProductName", "Amount", "PriceExclVAT", "VATproc", "VAT", "PriceInclVAT",
                          "Price", "Dish", "KitchenGroup", "Pos", "SalesDay"});
        static const int kTypes[] = {ptPRODUCT, ptPRODUCT, ptPRODUCT, ptPRODUCT, ptPRODUCT, ptPRODUCT,
                                     ptINSCRIPTION, ptINSCRIPTION, ptRESERVATION, ptMEMBERSHIP};
        static const int kMethods[] = {pmCash, pmCash, pmCash, pmCLUBCARD, pmMONTHLY};
        // Counts the orders of members and companies together. Its value is both the order's key
        // and the reference in the payment row.
        int orderNo = 0;
        // Decides a whole payment from the one number of its event and takes nothing from a
        // stream. The choices read different but partly overlapping bits, so some of them go
        // together, which matters little for load figures.
        auto add = [&](int client, int day, quint32 draw) {
            const bool open = (draw >> 12) % 33 == 0;
            const QDate when = dayOf(day);
            const int type = kTypes[(draw >> 4) % 10];
            const int method = kMethods[(draw >> 8) % 5];
            if (type != ptPRODUCT) {
                const double amount = 1.5 + double(draw % 4000) / 100.0;
                // An inscription payment pays the member's inscription that had begun by then.
                int paysFor = 0;
                if (size.overviewData && type == ptINSCRIPTION && client >= 1 && client <= size.members) {
                    const Member& m = members[size_t(client - 1)];
                    // The starting days rise, so the loop ends on the latest inscription begun by
                    // that day. A payment dated before the first falls back to the first, and a
                    // member without any keeps 0.
                    for (int k = 0; k < m.inscriptions.size() && m.inscriptionStarts.at(k) <= day; ++k) paysFor = m.inscriptions.at(k);
                    if (paysFor == 0 && !m.inscriptions.isEmpty()) paysFor = m.inscriptions.first();
                }
                ins.add({QStringLiteral("Sale"), client, when, type, paysFor, money(amount / 1.21), money(amount - amount / 1.21), money(amount),
                         money(open ? 0 : amount), open ? psOPENED : psCLOSED, method, chainSalesDay(day, 1), 1, 1, 0, 1});
                return;
            }
            // A sale of one to three products: the order, its lines, the payment of its total.
            const int pos = 1 + int((draw >> 20) % kPointsOfSale);
            const int salesDay = chainSalesDay(day, pos);
            ++orderNo;
            Money excl, vat, incl;
            const int count = 1 + int((draw >> 22) % 3);
            for (int k = 0; k < count; ++k) {
                // Each line reads the draw two bits further up. The third line has only four bits
                // left and so chooses among the products 1 to 16.
                const int product = 1 + int((draw >> (24 + 2 * k)) % quint32(kProducts));
                const int qty = 1 + int((draw >> (2 * k)) % 2);
                const Money lineIncl = Money::fromDouble(productPrice(product) * qty);
                // The net amount is rounded to the cent and the VAT is the remainder, so the two
                // always add up to the price. Product 1 costs 2.00: 2 / 1.21 = 1.6529 becomes
                // 1.65, with 0.35 VAT.
                const Money lineExcl = RoundToCents(Money::fromDouble(lineIncl.toDouble() / 1.21));
                // The order's totals are sums of rounded lines. Dividing the total by 1.21 instead
                // could differ by some cents from the lines it belongs to.
                excl += lineExcl;
                vat += lineIncl - lineExcl;
                incl += lineIncl;
                lines.add({orderNo, client, product, QStringLiteral("Product %1").arg(product), double(qty), lineExcl.toVariant(), 21.0,
                           (lineIncl - lineExcl).toVariant(), lineIncl.toVariant(), money(productPrice(product)), product % 3 == 2,
                           product % 3 == 2 ? 1 : 0, pos, salesDay});
            }
            orders.add({orderNo, client, when, excl.toVariant(), vat.toVariant(), incl.toVariant(), true, 1, pos, method, salesDay, client % 21,
                        (draw >> 30) % 2});
            ins.add({QStringLiteral("Sale"), client, when, ptPRODUCT, orderNo, excl.toVariant(), vat.toVariant(), incl.toVariant(),
                     open ? money(0) : incl.toVariant(), open ? psOPENED : psCLOSED, method, salesDay, 1, pos, 0, 1});
        };
        // With the sales data: the payments of every kind the sales statistics list, each sale of
        // three lines on the whole catalogue.
        static const int kSalesTypes[20] = {ptPRODUCT, ptPRODUCT, ptPRODUCT, ptPRODUCT, ptPRODUCT, ptPRODUCT, ptPRODUCT,
                                            ptPRODUCT, ptPRODUCT, ptPRODUCT, ptPRODUCT, ptINSCRIPTION, ptINSCRIPTION, ptINSCRIPTION,
                                            ptRESERVATION, ptRESERVATION, ptMEMBERSHIP, cCARD, ptDAYSALE, cMINCARD};
        static const int kSalesMethods[] = {pmCash, pmCash, pmCash, pmCLUBCARD, pmMONTHLY, pmCardTerminal};
        // The counterpart of add() for the sales data. It takes the kind of payment from the
        // event's draw, and user, method, products and amounts from the sales stream, which keeps
        // the main stream as it is without sales data.
        auto addSales = [&](int client, int day, quint32 draw) {
            const bool open = (draw >> 12) % 33 == 0;
            const QDate when = dayOf(day);
            const int type = kSalesTypes[(draw >> 4) % 20];
            const int user = 1 + sales.below(kUsers);
            int method = kSalesMethods[sales.below(int(std::size(kSalesMethods)))];
            // Companies pay under client numbers outside the members' range. They have no
            // inscriptions or memberships to look up, so paysFor stays 0 for those kinds.
            const bool member = client >= 1 && client <= size.members;
            // Every payment row of the sales data goes through here, so the columns are in one
            // place. The last two values belong to the columns that exist only with sales data.
            auto pay = [&](const QString& name, int t, int paysFor, Money excl, Money incl, Money paid, bool isOpen, int m, int salesDay,
                           int pos, int bkNr, int period) {
                ins.add({name, client, when, t, paysFor, excl.toVariant(), (incl - excl).toVariant(), incl.toVariant(), paid.toVariant(),
                         isOpen ? psOPENED : psCLOSED, m, salesDay, user, pos, 0, 1, bkNr, period});
            };
            if (type != ptPRODUCT) {
                Money amount = Money::fromCents(150 + draw % 4000);
                QString name;
                int paysFor = 0, bkNr = 0, period = 0;
                double rate = 21;
                switch (type) {
                case ptINSCRIPTION:
                    // The member's inscription that had begun by then; the period paid, 0 the advance.
                    if (member) {
                        const Member& m = members[size_t(client - 1)];
                        for (int k = 0; k < m.inscriptions.size() && m.inscriptionStarts.at(k) <= day; ++k) paysFor = m.inscriptions.at(k);
                        if (paysFor == 0 && !m.inscriptions.isEmpty()) paysFor = m.inscriptions.first();
                    }
                    name = QStringLiteral("Inscription");
                    bkNr = kBkInscriptions;
                    // Periods 1 to 10 and 0, equally often.
                    period = sales.below(11);
                    break;
                case ptMEMBERSHIP:
                    if (member) {
                        const Member& m = members[size_t(client - 1)];
                        // Works like the search for the inscription above and needs the
                        // memberships sorted by starting day.
                        for (int k = 0; k < m.memberships.size() && m.membershipStarts.at(k) <= day; ++k) paysFor = m.memberships.at(k);
                        if (paysFor == 0 && !m.memberships.isEmpty()) paysFor = m.memberships.first();
                    }
                    name = QStringLiteral("Membership");
                    amount = Money::fromCents(4500);
                    bkNr = kBkMemberships;
                    break;
                case ptRESERVATION:
                    paysFor = 1 + sales.below(kResources);
                    name = QStringLiteral("Court %1").arg(paysFor);
                    // In cents, and equal to the price the resource was given: resource 7 costs 8
                    // + 7 % 5 = 10.
                    amount = Money::fromCents(800 + 100 * (paysFor % 5));
                    rate = paysFor % 3 == 0 ? 21 : 6;
                    bkNr = kBkReservations;
                    break;
                case ptDAYSALE: {
                    // Mostly the day pass, now and then with the sauna, a few free trials (a type
                    // without a price, paid all the same).
                    const int pick = sales.below(10);
                    // Six in ten are plain day passes, three are passes with sauna and one is a
                    // trial. Type and rate follow from this index as they were written in the
                    // settings.
                    const int k = pick < 6 ? 0 : pick < 9 ? 1 : 2;
                    static const qint64 kDayPrices[kDayTypes] = {1000, 1800, 0};
                    static const char* const kDayNames[kDayTypes] = {"Day pass", "Day pass with sauna", "Free trial"};
                    paysFor = kFirstDayType + k;
                    name = QString::fromLatin1(kDayNames[k]);
                    // One or two passes at the fixed price. The trial has no price to multiply and
                    // is paid with a flat 5.00.
                    amount = k == 2 ? Money::fromCents(500) : Money::fromCents(kDayPrices[k] * (1 + sales.below(2)));
                    rate = k == 0 ? 6 : 21;
                    bkNr = kBkDaySales;
                    break;
                }
                default: {  // a club card or minutes card topped up, never from the club card itself
                    static const qint64 kTopUps[] = {2000, 2500, 5000, 10000};
                    amount = Money::fromCents(kTopUps[sales.below(4)]);
                    name = type == cCARD ? QStringLiteral("Club card") : QStringLiteral("Minutes card");
                    // Paying a top-up from the club card would take credit from the card to put it
                    // on the same card, so such a draw becomes cash.
                    if (method == pmCLUBCARD) method = pmCash;
                    rate = 0;
                    break;
                }
                }
                // The one formula serves all rates: 10.00 at 6 % gives 9.43 net, and at the rate 0
                // of a top-up the net amount equals the gross.
                const Money excl = RoundToCents(Money::fromDouble(amount.toDouble() / (1 + rate / 100)));
                pay(name, type, paysFor, excl, amount, open ? Money() : amount, open, method, chainSalesDay(day, 1), 1, bkNr, period);
                return;
            }
            // A sale of three products (a few of them taken back with a reason): the order, its
            // lines, the payment of its total, now and then in two payments, a few on the basket.
            const int pos = 1 + int((draw >> 20) % kPointsOfSale);
            const int salesDay = chainSalesDay(day, pos);
            ++orderNo;
            // The three special cases exclude each other in this order. A return is neither put on
            // the basket nor split, and an open sale is not split, because both parts are written
            // as paid.
            const bool taken = sales.chance(0.01);
            const bool basket = !taken && sales.chance(0.025);
            const bool split = !taken && !basket && !open && sales.chance(0.125);
            if (basket) method = pmBASKET;
            Money excl, incl;
            for (int k = 0; k < 3; ++k) {
                // One range over both product lists: 1 to 40 are the bar's, and 41 is the first
                // entry of the price list.
                const int product = 1 + sales.below(kProducts + int(cataloguePrices.size()));
                const bool bar = product <= kProducts;
                const Money unit = bar ? Money::fromDouble(productPrice(product)) : cataloguePrices[size_t(product - chainFirstCatalogueProduct())].incl;
                const double rate = bar ? 21.0 : cataloguePrices[size_t(product - chainFirstCatalogueProduct())].vat;
                // A return has one piece of each product with a negative quantity, so the lines,
                // the totals and the payment all come out negative without further handling.
                const int qty = taken ? -1 : 1 + sales.below(2);
                const Money lineIncl = unit * qty;
                const Money lineExcl = RoundToCents(Money::fromDouble(lineIncl.toDouble() / (1 + rate / 100)));
                excl += lineExcl;
                incl += lineIncl;
                lines.add({orderNo, client, product, QStringLiteral("Product %1").arg(product), double(qty), lineExcl.toVariant(), rate,
                           (lineIncl - lineExcl).toVariant(), lineIncl.toVariant(), unit.toVariant(), bar && product % 3 == 2,
                           bar && product % 3 == 2 ? 1 : 0, pos, salesDay});
            }
            orders.add({orderNo, client, when, excl.toVariant(), (incl - excl).toVariant(), incl.toVariant(), true, user, pos, method, salesDay,
                        client % 21, (draw >> 30) % 2, taken ? 1 + sales.below(kReturnReasons) : 0});
            const QString name = QStringLiteral("Sale");
            if (split) {
                // Between 30 % and 70 % of the total, rounded to cents.
                const Money first = RoundToCents(Money::fromDouble(incl.toDouble() * (0.3 + 0.4 * sales.real())));
                // Both payments carry the full totals of the order and differ in the amount paid.
                // For 20.00 split at 0.4 the rows show 8.00 and 12.00, which add up to the total
                // because the second is computed as the remainder.
                pay(name, ptPRODUCT, orderNo, excl, incl, first, false, pmCash, salesDay, pos, 0, 0);
                pay(name, ptPRODUCT, orderNo, excl, incl, incl - first, false, sales.chance(0.5) ? pmCLUBCARD : pmCardTerminal, salesDay, pos, 0, 0);
            } else {
                pay(name, ptPRODUCT, orderNo, excl, incl, open ? Money() : incl, open, method, salesDay, pos, 0, 0);
            }
        };
        // Picks the writer by the size settings, so that members and companies go through the same
        // one.
        auto any = [&](int client, int day, quint32 draw) {
            if (size.salesData) addSales(client, day, draw);
            else add(client, day, draw);
        };
        // Members first, in day order; then twenty payments for each company, whose days are drawn
        // freely and stand at the end of the tables.
        for (const Event& e : spread(rng, members, size.bookedPaymentsPerMember, days)) any(e.member, e.day, e.draw);
        for (int c = 1; c <= companies; ++c)
            for (int k = 0; k < 20; ++k) any(CompanyClientNumber(c), rng.below(days), quint32(rng.next()));
        // The three inserters share the transaction around them, so all are emptied before the
        // identity is set and the transaction commits.
        ins.finish();
        orders.finish();
        lines.finish();
        const QString sync = d.syncIdentity(QStringLiteral("Orders"), QStringLiteral("OrderNo"));
        if (!sync.isEmpty()) execSql(db, sync);
        all.commit();
        say(QStringLiteral("BookedPayments"), ins.rows());
        say(QStringLiteral("Orders"), orders.rows());
        say(QStringLiteral("OrdersList"), lines.rows());
    }

    // Visits.
    {
        QStringList columns{"ClientID", "SubscrID", "VisitDate", "Checkin", "CheckOut", "Status", "Age", "Gender", "InscrID",
                                         "VisitType", "ClubID", "Year", "Month", "Week"};
        if (size.overviewData) columns << QStringLiteral("ResID");
        BulkInsert ins(db, d, declared(cat, "Visits"), columns);
        // Retention data: each inscription's visits (how many, the last day), by inscription ID.
        std::vector<InscriptionUse> used;
        for (const Event& e : spread(rng, members, size.visitsPerMember, days)) {
            const Member& m = members[size_t(e.member - 1)];
            // The draw picks one of the member's inscriptions, or -1 for a member without any.
            // With retention data it is only a proposal that the visit's day can overrule.
            int at = m.inscriptions.isEmpty() ? -1 : int(e.draw % quint32(m.inscriptions.size()));
            int day = e.day;
            if (size.retentionData) {
                // The desk lets a member in only on an inscription running that day: a visit drawn
                // between two of his inscriptions moves into the one the draw picks, so the chain
                // keeps its number of visits.
                if (at < 0) continue;
                // Looks from the latest inscription back to the first that had begun by that day.
                // Only that one is tested for having ended, as the earlier ones began at least a
                // year before it.
                int running = -1;
                for (int k = int(m.inscriptionStarts.size()) - 1; k >= 0; --k)
                    if (m.inscriptionStarts.at(k) <= day) {
                        if (dayOf(day) < dayOf(m.inscriptionStarts.at(k)).addYears(1)) running = k;
                        break;
                    }
                if (running < 0) {
                    const int startDay = m.inscriptionStarts.at(at);
                    // The length of the inscription in days, cut off at today and at least one.
                    // Begun 100 days ago, it takes visits on its first 100 days only, so none lies
                    // in the future.
                    const int length = std::max(1, std::min(int(dayOf(startDay).daysTo(dayOf(startDay).addYears(1))), days - startDay));
                    day = startDay + int((e.draw >> 8) % quint32(length));
                } else {
                    at = running;
                }
                const int id = m.inscriptions.at(at);
                // Grows as higher IDs turn up, with empty entries between them. The later pass
                // treats an ID beyond the end as one without visits.
                if (used.size() <= size_t(id)) used.resize(size_t(id) + 1);
                used[size_t(id)].visits += 1;
                // The maximum is needed even though the events come in day order, because a moved
                // visit can lie on an earlier or later day than its event.
                used[size_t(id)].lastDay = std::max(used[size_t(id)].lastDay, day);
            }
            const int inscription = at < 0 ? 0 : m.inscriptions.at(at);
            const int type = at < 0 ? 0 : m.inscriptionTypes.at(at);
            const QDate when = dayOf(day);
            const QTime in(7 + int(e.draw % 14), int((e.draw >> 5) % 60));
            // As the desk writes it: the inscription in SubscrID, its type in InscrID.
            QVariantList row{e.member, inscription, when, in, in.addSecs(3600 + int((e.draw >> 11) % 3600)), 1, m.age, m.sex,
                             type, 0, 1, when.year(), when.month(), when.weekNumber()};
            if (size.overviewData) row << 1 + int((e.draw >> 17) % quint32(kResources));
            ins.add(row);
        }
        ins.finish();
        say(QStringLiteral("Visits"), ins.rows());
        if (size.retentionData) {
            // Only now are the visits of all inscriptions known. The inscriptions were inserted
            // long before, so their figures are corrected with an update.
            writeInscriptionUse(db, d, members, used, retention, first);
            say(QStringLiteral("Inscriptions' visits"), qint64(used.size()));
        }
    }

    // Booking lines, with a few weeks of bookings still to come.
    {
        BulkInsert ins(db, d, declared(cat, "ReservDetails"),
                       {"AtomID", "ResID", "resDate", "StartTime", "CliType", "CliNum", "Cliname", "QtyBooked", "Qtycame",
                        "Status", "Bookdate", "BookTime", "Price", "BorrMoney", "TopayAfterCancel", "ResType", "Year", "Month",
                        "WeekNr"});
        // The period runs three weeks past today, which gives the bookings still to come. Members'
        // firstDay is unchanged, so recent members have proportionally more of them.
        for (const Event& e : spread(rng, members, size.bookingLinesPerMember, days + 21)) {
            const QDate when = dayOf(e.day);
            const bool past = when <= today;
            const quint32 x = e.draw;
            // Most lines are free (on an inscription); of the paid ones in the past nearly all are
            // booked (paid); some were cancelled, a few came and are still to pay.
            const bool paid = x % 10 < 3;
            // The order of the tests decides. One past line in twenty is cancelled, paid or not;
            // then one paid line in 25 came without paying; any other unpaid line came on an
            // inscription. What is left keeps the first value: booked when past, reserved when
            // still to come.
            int status = past ? srBOOKED : srRESERVED;
            if (past && (x >> 4) % 20 == 0) status = srCANCELED;
            else if (past && paid && (x >> 8) % 25 == 0) status = srCAME;
            else if (past && !paid) status = srCAMEINSCR;
            const QTime start(8 + int((x >> 12) % 13), ((x >> 16) % 2) * 30);
            // The booking date lies up to six days before the day itself. Amounts to pay after
            // cancelling occur only on cancelled lines, a quarter of them.
            ins.add({int(x % 100000), 1 + int((x >> 20) % kResources), when, start, 0, e.member, QString(), 1, past ? 1 : 0, status,
                     when.addDays(-int((x >> 24) % 7)), start, money(paid ? 8 + (x >> 26) % 10 : 0), money(0),
                     status == srCANCELED && (x >> 28) % 4 == 0 ? 1 : 0, 0, when.year(), when.month(), when.weekNumber()});
        }
        ins.finish();
        say(QStringLiteral("ReservDetails"), ins.rows());
    }

    // The time slots: four a day on every resource, each with the places booked in it.
    if (size.overviewData) {
        BulkInsert ins(db, d, declared(cat, "Reservations"), {"ResID", "resDate", "StartTime", "EndTime", "QtyBooked", "QtyMax", "Status"});
        static const int kSlotHours[] = {9, 12, 17, 19};
        for (int day = 0; day <= days; ++day)
            for (int r = 1; r <= kResources; ++r)
                for (const int hour : kSlotHours) {
                    // The same rule as the resources' number of places. Drawing below places + 1
                    // lets a slot be empty, full or anything between.
                    const int places = r % 4 == 0 ? 20 : 4;
                    ins.add({r, dayOf(day), QTime(hour, 0), QTime(hour + 1, 0), extra.below(places + 1), places, 0});
                }
        ins.finish();
        say(QStringLiteral("Reservations"), ins.rows());
    }

    // Minutes-card rows.
    {
        BulkInsert ins(db, d, declared(cat, "MinuteCard"), {"ClientID", "idresdet", "Date", "Time", "Before", "Change", "After", "Reason", "ResDate"});
        for (const Event& e : spread(rng, members, size.minuteCardRowsPerMember, days)) {
            // One row in three adds 50 and the others take off 5 to 24. Every row starts from a
            // balance of 20, so the rows of a member do not continue each other.
            const double change = (e.draw % 3 == 0) ? 50.0 : -double(5 + e.draw % 20);
            ins.add({e.member, 0, dayOf(e.day), QTime(9 + int(e.draw % 10), 0), money(20), money(change), money(20 + change),
                     QStringLiteral("minutes"), dayOf(e.day)});
        }
        ins.finish();
        say(QStringLiteral("MinuteCard"), ins.rows());
    }

    // Additional fields of a part of the members (a member detail table the delete walks).
    {
        BulkInsert ins(db, d, declared(cat, "AddFields"), {"PersNo", "ID1", "Add1"});
        // One draw for each member, and a second only for the fifth that gets a row.
        for (int i = 1; i <= size.members; ++i)
            if (rng.chance(0.2)) ins.add({i, 1, QStringLiteral("shirt %1").arg(rng.between(1, 5))});
        ins.finish();
        say(QStringLiteral("AddFields"), ins.rows());
    }

    // The catalogue: products with codes, names, barcodes and types, some counted with a stock,
    // 30 % deleted. Written after every other table, so the rows before stay as they were.
    const int catalogue = int(std::lround(size.members * size.catalogueProductsPerMember));
    if (catalogue > 0) {
        static const char* const kKinds[] = {"Protein bar", "Shake", "Energy drink", "Towel", "Gloves", "Shirt", "Cap", "Bottle",
                                             "Socks", "Water", "Juice", "Tea", "Coffee", "Snack", "Vitamins", "Band"};
        static const char* const kTypeNames[] = {"Supplements", "Clothing", "Accessories", "Hot drinks", "Cold drinks", "Snacks",
                                                 "Wellness", "Rentals", "Shop", "Services"};
        // Together with the ten names below this gives the types 4 to 13, the range for which the
        // sales settings wrote bookkeeping numbers. An eleventh name would need a number there
        // too.
        const int firstType = 4;  // after the bar's three
        {
            Transaction tx(db);
            const QString type = d.ident(QStringLiteral("Type"));
            for (int t = 0; t < int(std::size(kTypeNames)); ++t)
                execSql(db, QStringLiteral("INSERT INTO prodType (%1, Name) VALUES (?, ?)").arg(type), {firstType + t, QString::fromLatin1(kTypeNames[t])});
            const QString syncTypes = d.syncIdentity(QStringLiteral("prodType"), QStringLiteral("Type"));
            if (!syncTypes.isEmpty()) execSql(db, syncTypes);
            tx.commit();
        }
        BulkInsert ins(db, d, declared(cat, "Products"),
                       QStringList{"ID", "Type", "Name", "Code", "Barcode", "Price", "Vat", "PriceInclVAT", "PricePur", "VatPur", "IsCounted",
                                   "Stock", "StockMin", "Supplier", "AddOnGroup", "Service", "Blocked", "Deleted", "DeletedAt", "DelUser"}
                           + (size.salesData ? QStringList{QStringLiteral("BkNr")} : QStringList()));
        for (int k = 0; k < catalogue; ++k) {
            const int id = chainFirstCatalogueProduct() + k;
            // Price and rate are drawn even when the sales data replaces them just after. The main
            // stream thus takes the same draws either way, and the other columns of the catalogue
            // do not change.
            double incl = 0.5 + double(rng.below(9950)) / 100.0;
            double vat = rng.chance(0.3) ? 6.0 : 21.0;
            // Sold in the sales data at the price and rate drawn for the sales.
            if (size.salesData) {
                incl = cataloguePrices[size_t(k)].incl.toDouble();
                vat = cataloguePrices[size_t(k)].vat;
            }
            const bool counted = rng.chance(0.4);
            const bool deleted = chainProductDeleted(id);
            const int productType = firstType + rng.below(int(std::size(kTypeNames)));
            // Stock figures exist only for counted products and a deletion date only for deleted
            // ones; the others get nulls and take no draw. Which products are deleted follows from
            // the ID alone, so a benchmark can tell without asking the database.
            QVariantList row{id, productType,
                     QStringLiteral("%1 %2").arg(QString::fromLatin1(pick(rng, kKinds))).arg(id), chainProductCode(id),
                     chainProductBarcode(id), money(incl / (1 + vat / 100)), vat, money(incl), money(incl / (1 + vat / 100) * 0.55), vat,
                     counted, counted ? QVariant(rng.below(200)) : QVariant(), counted ? QVariant(rng.below(10)) : QVariant(),
                     1 + rng.below(companies), rng.chance(0.05), rng.chance(0.05), false, deleted,
                     deleted ? QVariant(QDateTime(dayOf(rng.below(days)), QTime(12, 0))) : QVariant(), deleted ? QVariant(1) : QVariant()};
            if (size.salesData) row << kBkProductSales + productType;
            ins.add(row);
        }
        ins.finish();
        const QString syncProducts = d.syncIdentity(QStringLiteral("Products"), QStringLiteral("ID"));
        if (!syncProducts.isEmpty()) execSql(db, syncProducts);
        say(QStringLiteral("Products"), ins.rows());
    }

    // Sales documents of members (offers, orders, invoices, credit notes) over the ten years,
    // one to seven lines each selling catalogue products.
    if (catalogue > 0 && size.salesDocumentLinesPerMember > 0) {
        // Documents and their lines fill side by side, so one transaction spans both tables.
        Transaction all(db);
        BulkInsert docs(db, d, declared(cat, "Invoices"),
                        {"ID", "InvNo", "Year", "InvType", "InvNoStr", "CliType", "ClientID", "RegDate", "PayDate", "Status", "Amount",
                         "Exclvat", "vat", "AmountPaid"});
        BulkInsert lines(db, d, declared(cat, "InvoiceList"),
                         {"InvoiceNo", "ProdNo", "ProdType", "ProdName", "PricePerUnitExcl", "PricePerUnitIncl", "Qty", "VatPercent",
                          "PriceExclVat", "PriceInclVat", "PriceExclvatTot", "PriceInclVatTot", "VatTot"});
        // Six of ten documents are of type 2, two of type 1, and one each of types 0 and 3.
        static const int kDocTypes[] = {2, 2, 2, 2, 2, 2, 1, 1, 0, 3};
        int doc = 0;
        QHash<int, int> numberInType;
        // A document has one to seven lines, four on average, so a quarter of the wanted number of
        // lines gives the number of documents.
        for (const Event& e : spread(rng, members, size.salesDocumentLinesPerMember / 4.0, days)) {
            ++doc;
            const int invType = kDocTypes[e.draw % 10];
            const QDate when = dayOf(e.day);
            const int count = 1 + int((e.draw >> 4) % 7);
            Money excl, incl;
            for (int k = 0; k < count; ++k) {
                const quint32 pick = quint32(rng.next());
                const int product = chainFirstCatalogueProduct() + int(pick % quint32(catalogue));
                const int qty = 1 + int((pick >> 20) % 3);
                const Money unitIncl = Money::fromCents(50 + qint64((pick >> 8) % 5000));
                const Money unitExcl = RoundToCents(Money::fromDouble(unitIncl.toDouble() / 1.21));
                // The unit prices are rounded first and then multiplied, so three times the
                // printed unit price is exactly the line's amount, net and gross.
                const Money lineIncl = unitIncl * qty, lineExcl = unitExcl * qty;
                excl += lineExcl;
                incl += lineIncl;
                lines.add({doc, product, 0, QStringLiteral("Product %1").arg(product), unitExcl.toVariant(), unitIncl.toVariant(), qty, 21.0,
                           lineExcl.toVariant(), lineIncl.toVariant(), lineExcl.toVariant(), lineIncl.toVariant(),
                           (lineIncl - lineExcl).toVariant()});
            }
            // Each type counts on its own from 1 and runs on over the years. As the documents come
            // in day order, a higher number never has an earlier date within a type.
            const int number = ++numberInType[invType];
            // Only type 2 is ever paid, nine times in ten; the others have status 0 and nothing
            // paid.
            const bool paid = invType == 2 && (e.draw >> 8) % 10 != 0;
            docs.add({doc, number, when.year(), invType, QStringLiteral("%1/%2").arg(when.year()).arg(number), 0, e.member, when,
                      when.addDays(30), paid ? 1 : 0, incl.toVariant(), excl.toVariant(), (incl - excl).toVariant(),
                      paid ? incl.toVariant() : money(0)});
        }
        docs.finish();
        lines.finish();
        const QString sync = d.syncIdentity(QStringLiteral("Invoices"), QStringLiteral("ID"));
        if (!sync.isEmpty()) execSql(db, sync);
        all.commit();
        say(QStringLiteral("Invoices"), docs.rows());
        say(QStringLiteral("InvoiceList"), lines.rows());
    }

    // The agenda reads the products back from the table, so it has to follow the catalogue.
    if (size.agendaData) writeAgenda(db, d, cat, size, first, days, say);
    // Reads the highest IDs of the inscriptions, reservations and booking lines, so it has to
    // follow all three.
    if (size.contractData) writeContracts(db, d, cat, size, today, say);
    if (size.nutritionData) writeNutrition(db, d, cat, size, members, first, days, today, say);
    if (size.fingerData) {
        BulkInsert fingers(db, d, declared(cat, "KELVO"), {"Number", "KELVOID", "FINGER"});
        for (int m = 1; m <= size.members; ++m) {
            // Every member has one row, and each third member a second one for the same person
            // with another finger.
            fingers.add({m, chainFingerPerson(m), chainFinger(m)});
            if (m % 3 == 0) fingers.add({m, chainFingerPerson(m), chainFinger(m, 1)});
        }
        fingers.finish();
        say(QStringLiteral("KELVO"), fingers.rows());
    }
    if (size.staffData) writeStaffClocking(db, d, cat, size, today, say);

    // The counters stand where the numbers in use end.
    execSql(db, QStringLiteral("UPDATE IDS SET membNumber = ?, maxNo = ?, CmaxNo = ?, CompNumber = ?"),
            {size.members, chainIdMethod(size.members), companies, companies});

    // The indexes of the loaded tables, then the planner statistics.
    const SchemaReport report = ensureSchema(db, d, cat, false, catalogueVersion(), clubDataSteps());
    say(QStringLiteral("indexes built"), report.indexesCreated);
    // Last of all, because the statistics should describe the final rows and indexes. Gathered
    // earlier, they would lead the query planner by the sizes of half-filled tables.
    gatherPlannerStatistics(db, d, today);
    say(QStringLiteral("planner statistics"), 0);
}

}  // namespace vd::bench
