/*
 * Turns lists of table declarations into a catalogue that can be searched, checked, printed as a
 * reference and hashed. The subsystems' declaring functions fill one list in a fixed order, the
 * constructor maps the names to places in it, and the lookups hand out pointers into that list,
 * valid as long as the list stands. Declaration order matters throughout: of two equal names the
 * lookups find the first, and the reference and the fingerprint both follow the order.
 * Construction accepts a faulty list; problems come out only when validate() is asked, while a
 * wrong name given to the declaration helpers stops the program at once.
 */
#include "core/db/schema.h"

#include <atomic>

#include <QCryptographicHash>
#include <QSet>

namespace vd {

// The pointer leads into `columns`, so adding or removing columns afterwards may leave it
// dangling.
const ColumnDef* TableDef::column(const QString& n) const {
    // Callers mostly name a column as declared: the exact spelling is looked for first. Names of
    // another length never match (the names are ASCII), so the case-blind pass compares text only
    // where it can match; the row helpers ask this for every column of a wide row.
    for (const ColumnDef& c : columns)
        if (c.name == n) return &c;
    // Asked for "id" where "Id" is declared, the first pass finds nothing and this one matches:
    // both have two characters and differ in case only.
    for (const ColumnDef& c : columns)
        if (c.name.size() == n.size() && c.name.compare(n, Qt::CaseInsensitive) == 0) return &c;
    return nullptr;
}

// One case-blind pass, so the first of two indexes whose names differ only in case is the one
// found. The pointer leads into `indexes` and lasts as long as that vector is unchanged.
const IndexDef* TableDef::index(const QString& n) const {
    for (const IndexDef& i : indexes) if (i.name.compare(n, Qt::CaseInsensitive) == 0) return &i;
    return nullptr;
}

// The columns must be the table's primary key in the same order, which only validate() checks.
// `unique` keeps its default of false here, so the reference marks such an index as the primary
// key and not as unique.
IndexDef keyIndex(const char* name, std::initializer_list<const char*> columns) {
    IndexDef ix;
    ix.name = QString::fromLatin1(name);
    for (const char* c : columns) ix.columns << QString::fromLatin1(c);
    ix.primaryKey = true;
    return ix;
}

// These words go into both the schema reference and the fingerprint, so rewording one changes the
// fingerprint of every catalogue that has a column of that kind. The switch has no default, which
// lets a compiler warn when a new kind is left out.
QString columnKindName(ColumnKind kind) {
    switch (kind) {
    case ColumnKind::Integer: return QStringLiteral("integer");
    case ColumnKind::AutoInc: return QStringLiteral("autoinc");
    case ColumnKind::Bool: return QStringLiteral("bool");
    case ColumnKind::Double: return QStringLiteral("double");
    case ColumnKind::Money: return QStringLiteral("money");
    case ColumnKind::Date: return QStringLiteral("date");
    case ColumnKind::Time: return QStringLiteral("time");
    case ColumnKind::Timestamp: return QStringLiteral("timestamp");
    case ColumnKind::Text: return QStringLiteral("text");
    case ColumnKind::Memo: return QStringLiteral("memo");
    case ColumnKind::Blob: return QStringLiteral("blob");
    }
    // Reached only by a value that none of the cases names.
    return QString();
}

TableDef sameLayoutAs(const std::vector<TableDef>& declared, const QString& base, const QString& name,
                      const QString& description, bool scratch) {
    // The first table with the base's name is taken, whichever database it belongs to.
    for (const TableDef& t : declared) {
        if (t.name.compare(base, Qt::CaseInsensitive) != 0) continue;
        // Whatever is not set below stays as in the base, including its subsystem and, if already
        // assigned, its owner.
        TableDef copy = t;
        copy.name = name;
        copy.description = description;
        copy.scratch = scratch;
        return copy;
    }
    // qFatal ends the program, so no value has to be returned here. The base must already be in
    // the list when the copy is asked for.
    qFatal("sameLayoutAs: %s is not declared before %s", qPrintable(base), qPrintable(name));
}

// Call it once the subsystem's tables are in the list: a table appended later gets no owner from
// it, and the reference then shows "none".
void assignOwners(std::vector<TableDef>& declared, const QString& subsystem,
                  std::initializer_list<std::pair<const char*, const char*>> files) {
    for (const auto& [table, file] : files) {
        bool found = false;
        // The walk goes on after a match, so a name the subsystem declares in both the club and
        // the scratch database gets the same owner in both.
        for (TableDef& t : declared) {
            if (t.subsystem != subsystem || t.name.compare(QLatin1String(table), Qt::CaseInsensitive) != 0) continue;
            t.owner = QString::fromLatin1(file);
            found = true;
        }
        if (!found) qFatal("assignOwners: %s declares no table %s", qPrintable(subsystem), table);
    }
    // Only empty owners are filled, which keeps the files set above and any owner a copied layout
    // brought along.
    for (TableDef& t : declared)
        if (t.subsystem == subsystem && t.owner.isEmpty()) t.owner = subsystem + QLatin1Char('/');
}

Catalogue::Serial::Serial() {
    // Atomic, so catalogues built on different threads still draw different numbers. The first
    // number handed out is 1; 0 is never drawn.
    static std::atomic<quint64> next{0};
    value = ++next;
}

Catalogue::Catalogue(std::vector<TableDef> tables) : tables_(std::move(tables)) {
    // The first declaration of a name in each database, as a walk down the list finds it: under
    // the name in lower case, and under its declared spelling, which most callers use (found
    // without making the lower case of what they ask for).
    for (int i = 0; i < int(tables_.size()); ++i) {
        QHash<QString, int>& byName = tables_[size_t(i)].scratch ? scratch_ : club_;
        const QString& name = tables_[size_t(i)].name;
        const QString key = name.toLower();
        if (!byName.contains(key)) byName.insert(key, i);
        // With "Basket" at place 3, both "basket" and "Basket" lead to 3. A later "BASKET" at
        // place 7 finds the lower-case key taken by 3 and adds nothing, so asking for "BASKET"
        // falls back to the lower case and still gives the first declaration.
        if (byName.value(key) == i && !byName.contains(name)) byName.insert(name, i);
    }
}

// A table is recognised by its address, not its name. The difference of the two pointers counts
// whole elements, which makes it the same place the name maps hold.
int Catalogue::indexOf(const TableDef& table) const {
    if (tables_.empty() || &table < tables_.data() || &table >= tables_.data() + tables_.size()) return -1;
    return int(&table - tables_.data());
}

const Catalogue& Catalogue::standard() {
    // Built on the first call and kept until the program ends; the language makes threads that
    // call meanwhile wait for the finished catalogue.
    static const Catalogue catalogue = [] {
        std::vector<TableDef> t;
        // A subsystem that copies a layout with sameLayoutAs must come after the one declaring the
        // base. Reordering these calls also changes the fingerprint, even when no table changes.
        declareCoreTables(t);
        declareLedgerTables(t);
        declareMembersTables(t);
        declareMembershipsTables(t);
        declareDeskTables(t);
        declareReservationsTables(t);
        declareResourcesTables(t);
        declarePosTables(t);
        declareBillingTables(t);
        declareSettingsTables(t);
        declareStatisticsTables(t);
        declareAgendaTables(t);
        declareOnlineTables(t);
        declareSupporttoolTables(t);
        return Catalogue(std::move(t));
    }();
    return catalogue;
}

const TableDef* Catalogue::table(const QString& name) const {
    if (const TableDef* club = table(name, false)) return club;
    return table(name, true);
}

const TableDef* Catalogue::table(const QString& name, bool scratch) const {
    const QHash<QString, int>& byName = scratch ? scratch_ : club_;
    auto it = byName.constFind(name);
    // Tried only when the spelling asked for is not a key itself, so a name written as declared
    // costs no lower-case copy.
    if (it == byName.constEnd()) it = byName.constFind(name.toLower());
    return it == byName.constEnd() ? nullptr : &tables_[size_t(*it)];
}

QStringList Catalogue::validate() const {
    QStringList problems;
    QSet<QString> names;  // per database: "c:" club, "s:" scratch
    for (const TableDef& t : tables_) {
        const QString key = (t.scratch ? QStringLiteral("s:") : QStringLiteral("c:")) + t.name.toLower();
        if (names.contains(key)) problems << QStringLiteral("table %1 declared twice").arg(t.name);
        names.insert(key);
        QSet<QString> cols;
        int autoIncs = 0;
        for (const ColumnDef& c : t.columns) {
            if (cols.contains(c.name.toLower())) problems << QStringLiteral("%1.%2 declared twice").arg(t.name, c.name);
            cols.insert(c.name.toLower());
            if (c.kind == ColumnKind::AutoInc) ++autoIncs;
            if (c.kind == ColumnKind::Text && c.size <= 0)
                problems << QStringLiteral("%1.%2: text column without a size").arg(t.name, c.name);
            if (c.name.isEmpty()) problems << QStringLiteral("%1: column without a name").arg(t.name);
        }
        if (t.columns.empty()) problems << QStringLiteral("%1 has no columns").arg(t.name);
        if (autoIncs > 1) problems << QStringLiteral("%1 has more than one autoinc column").arg(t.name);
        // With two or more autoinc columns only the problem above is reported; the key is examined
        // when there is exactly one.
        if (autoIncs == 1) {
            // SQLite numbers a row only through its one-column primary key.
            const ColumnDef* key = t.primaryKey.size() == 1 ? t.column(t.primaryKey.first()) : nullptr;
            if (!key || key->kind != ColumnKind::AutoInc)
                problems << QStringLiteral("%1: an autoinc column must be the whole primary key").arg(t.name);
        }
        for (const QString& k : t.primaryKey)
            if (!t.column(k)) problems << QStringLiteral("%1: key column %2 is not declared").arg(t.name, k);
        QSet<QString> ixNames;
        for (const IndexDef& ix : t.indexes) {
            if (ixNames.contains(ix.name.toLower())) problems << QStringLiteral("%1: index %2 declared twice").arg(t.name, ix.name);
            ixNames.insert(ix.name.toLower());
            if (ix.columns.isEmpty()) problems << QStringLiteral("%1: index %2 has no columns").arg(t.name, ix.name);
            for (const QString& c : ix.columns)
                if (!t.column(c)) problems << QStringLiteral("%1: index %2 names undeclared column %3").arg(t.name, ix.name, c);
            // A second index over the key's columns only slows every write.
            const bool sameAsKey = !t.primaryKey.isEmpty() && ix.columns.join(QLatin1Char(',')).toLower() ==
                                                               t.primaryKey.join(QLatin1Char(',')).toLower();
            // The comparison includes the order: for a key of A,B an index on B,A counts as a
            // different one and is allowed, but it would be refused below if declared as the key.
            // On a table without a primary key nothing equals the key, so any index declared as
            // the key is reported.
            if (sameAsKey && !ix.primaryKey)
                problems << QStringLiteral("%1: index %2 repeats the primary key; declare it with keyIndex").arg(t.name, ix.name);
            if (ix.primaryKey && !sameAsKey)
                problems << QStringLiteral("%1: index %2 is declared as the key but has other columns").arg(t.name, ix.name);
        }
    }
    return problems;
}

QString Catalogue::toMarkdown() const {
    QString out;
    out += QStringLiteral("# Schema reference\n\n");
    out += QStringLiteral("Generated from the table declarations by `veldesk --print-schema`; a test keeps it current.\n");
    out += QStringLiteral("Kinds: integer, autoinc, bool, double, money (NUMERIC(19,4)), date, time, timestamp, text(n), memo, blob.\n");
    out += QStringLiteral("Tables marked *scratch* live in the workstation's local scratch database.\n");
    out += QStringLiteral("Each table names its owner: the one file that writes it, or the folder whose files may while its\n"
                          "write path is not written yet; the structure check reports a write anywhere else.\n");
    int columns = 0;
    for (const TableDef& t : tables_) columns += int(t.columns.size());
    out += QStringLiteral("%1 tables, %2 columns.\n").arg(tables_.size()).arg(columns);
    QStringList subsystems;
    // Sections appear in the order in which each subsystem first occurs, and gather its tables
    // even when they are not next to each other in the list.
    for (const TableDef& t : tables_) if (!subsystems.contains(t.subsystem)) subsystems << t.subsystem;
    for (const QString& sub : subsystems) {
        out += QStringLiteral("\n## %1\n").arg(sub);
        for (const TableDef& t : tables_) {
            if (t.subsystem != sub) continue;
            out += QStringLiteral("\n### %1%2\n\n").arg(t.name, t.scratch ? QStringLiteral(" (scratch)") : QString());
            if (!t.description.isEmpty()) out += t.description + QStringLiteral("\n\n");
            out += QStringLiteral("Primary key: %1\n\n").arg(t.primaryKey.isEmpty() ? QStringLiteral("none") : t.primaryKey.join(QStringLiteral(", ")));
            out += QStringLiteral("Owner: %1\n\n").arg(t.owner.isEmpty() ? QStringLiteral("none") : QStringLiteral("`%1`").arg(t.owner));
            out += QStringLiteral("| column | kind | default | meaning |\n|---|---|---|---|\n");
            for (const ColumnDef& c : t.columns) {
                QString kind = columnKindName(c.kind);
                if (c.kind == ColumnKind::Text && c.size > 0) kind += QStringLiteral("(%1)").arg(c.size);
                QString note = c.note;
                // A bare '|' in a note would end the table cell early.
                note.replace(QLatin1Char('|'), QStringLiteral("\\|"));
                QString dflt = c.defaultValue;
                // Shown for the reader only: the fingerprint uses the default as declared, so
                // writing out "false" on a bool column leaves this row alike but changes the
                // fingerprint.
                if (dflt.isEmpty() && c.kind == ColumnKind::Bool) dflt = QStringLiteral("false");
                // All four texts are filled in by one call, so a "%1" inside a note or default is
                // printed as it stands and not taken for a placeholder.
                out += QStringLiteral("| `%1` | %2 | %3 | %4 |\n").arg(c.name, kind, dflt, note);
            }
            if (!t.indexes.empty()) {
                out += QStringLiteral("\nIndexes:\n");
                for (const IndexDef& ix : t.indexes)
                    out += QStringLiteral("- `%1`%2: %3%4\n").arg(ix.name, ix.unique ? QStringLiteral(" (unique)") : QString(),
                                                               ix.columns.join(QStringLiteral(", ")),
                                                               ix.primaryKey ? QStringLiteral(" (the primary key)") : QString());
            }
        }
    }
    return out;
}

QString Catalogue::fingerprint() const {
    // One line per table, column and index, in declaration order; names as spelled.
    QString text;
    for (const TableDef& t : tables_) {
        text += QStringLiteral("T %1 %2 %3\n").arg(t.name, t.scratch ? QStringLiteral("scratch") : QStringLiteral("club"),
                                                   t.primaryKey.join(QLatin1Char(',')));
        // The size is written for every kind, 0 where none is declared: a text column Name of size
        // 40 without a default gives "C Name text 40 " with an empty last place.
        for (const ColumnDef& c : t.columns)
            text += QStringLiteral("C %1 %2 %3 %4\n").arg(c.name, columnKindName(c.kind)).arg(c.size).arg(c.defaultValue);
        for (const IndexDef& ix : t.indexes)
            text += QStringLiteral("I %1 %2 %3%4\n").arg(ix.name, ix.columns.join(QLatin1Char(',')),
                                                        ix.unique ? QStringLiteral("unique") : QString(),
                                                        ix.primaryKey ? QStringLiteral(" key") : QString());
    }
    // SHA-256 gives 64 hex digits, of which the first 16 (8 bytes) are kept. Changing any line
    // format above changes the result for unchanged declarations too.
    return QString::fromLatin1(QCryptographicHash::hash(text.toUtf8(), QCryptographicHash::Sha256).toHex().left(16));
}

}  // namespace vd
