#pragma once
// The schema as data: one declaration per table. DDL for each engine is generated from it
// and the data module creates what is missing at start.
#include <QHash>
#include <QString>
#include <QStringList>
#include <initializer_list>
#include <utility>
#include <vector>

namespace vd {

enum class ColumnKind { Integer, AutoInc, Bool, Double, Money, Date, Time, Timestamp, Text, Memo, Blob };

struct ColumnDef {
    QString name;
    ColumnKind kind = ColumnKind::Integer;
    int size = 0;           // characters, for Text
    QString defaultValue;   // SQL literal as written in the declaration ("0", "false", "'EUR'"); empty: none
    QString note;           // what the column holds, for the schema reference
};

struct IndexDef {
    QString name;           // the index name of the declaration (ID_NUMBER, ...)
    QStringList columns;
    bool unique = false;
    // The primary key under the name the screens know it by (their resting order, the link of a
    // detail to its master): the key's own index serves it, so no second index is built.
    bool primaryKey = false;
};

// The declaration of an index that is the table's primary key (see IndexDef::primaryKey).
IndexDef keyIndex(const char* name, std::initializer_list<const char*> columns);

struct TableDef {
    QString name;           // stored spelling (Resourses, ReservDetails)
    QString subsystem;      // folder of the owning subsystem
    QString description;
    std::vector<ColumnDef> columns;
    QStringList primaryKey;
    std::vector<IndexDef> indexes;
    bool scratch = false;   // lives in the local scratch database, not the club database
    // The one file that writes the table (its write path), or a folder ending in '/' whose files
    // may, for a table whose writer is not written yet. Not part of the fingerprint: it says who
    // writes, not what is stored. The structure check reports a write anywhere else.
    QString owner;

    const ColumnDef* column(const QString& name) const;  // case-insensitive; nullptr when absent
    const IndexDef* index(const QString& name) const;
};

QString columnKindName(ColumnKind kind);

// A table laid out exactly like one declared before it (a copy kept for offers, a workstation's
// working copy): the same columns, keys and indexes under its own name and description.
TableDef sameLayoutAs(const std::vector<TableDef>& declared, const QString& base, const QString& name,
                      const QString& description, bool scratch);

// Sets the owner of each table that `subsystem` declared in `declared`: the file given for it in
// `files`, else the subsystem's folder ("members/"). A name in `files` that the subsystem did not
// declare is a mistake in the declarations and stops the program.
void assignOwners(std::vector<TableDef>& declared, const QString& subsystem,
                  std::initializer_list<std::pair<const char*, const char*>> files);

// The whole catalogue of the club database and the scratch database.
class Catalogue {
public:
    explicit Catalogue(std::vector<TableDef> tables);
    // Every table of the system, gathered from the subsystems' declarations.
    static const Catalogue& standard();

    const std::vector<TableDef>& tables() const { return tables_; }
    // Case-insensitive. A name may be declared once in the club database and once in the
    // scratch database (basket): table() prefers the club table, scratchTable() finds only
    // scratch tables, table(name, scratch) the one of that database.
    const TableDef* table(const QString& name) const;
    const TableDef* table(const QString& name, bool scratch) const;
    const TableDef* scratchTable(const QString& name) const { return table(name, true); }
    // The place of `table` among tables(), or -1 when it is not one of this catalogue's own
    // declarations (a copy held elsewhere).
    int indexOf(const TableDef& table) const;
    // A number no other catalogue of the process has (a copy gets its own): what is derived from
    // a catalogue's declarations once is kept under it and its tables' places.
    quint64 serial() const { return serial_.value; }
    // Empty when the declarations are sound; else one line per problem. Sound means: each
    // name once per database, every table has columns, no column or index name twice in a
    // table, an autoinc column is the whole primary key, key and index columns are declared,
    // every text column has a size, and an index has the columns of the primary key exactly
    // when it is declared as the key (keyIndex).
    QStringList validate() const;
    // The schema reference in Markdown.
    QString toMarkdown() const;
    // A stable hash of what the databases are built from (names, kinds, sizes, defaults,
    // keys, indexes, scratch flags; not the descriptions and notes): 16 hex digits.
    QString fingerprint() const;

private:
    struct Serial {
        Serial();
        Serial(const Serial&) : Serial() {}
        Serial& operator=(const Serial&) {
            value = Serial().value;
            return *this;
        }
        Serial(Serial&&) = default;
        Serial& operator=(Serial&&) = default;
        quint64 value = 0;
    };
    std::vector<TableDef> tables_;
    // The places of the tables by their names in lower case, per database.
    QHash<QString, int> club_, scratch_;
    Serial serial_;
};

// The fingerprint of the standard catalogue that catalogueVersion() was last raised for. A
// test compares it with Catalogue::standard().fingerprint(): when the declarations change,
// raise catalogueVersion() and set this to the new value (both in catalogue_version.cpp).
extern const char* const kCatalogueFingerprint;

// Each subsystem declares its own tables in its own file.
void declareCoreTables(std::vector<TableDef>& out);
void declareMembersTables(std::vector<TableDef>& out);
void declareMembershipsTables(std::vector<TableDef>& out);
void declareDeskTables(std::vector<TableDef>& out);
void declareReservationsTables(std::vector<TableDef>& out);
void declareResourcesTables(std::vector<TableDef>& out);
void declarePosTables(std::vector<TableDef>& out);
void declareLedgerTables(std::vector<TableDef>& out);
void declareBillingTables(std::vector<TableDef>& out);
void declareSettingsTables(std::vector<TableDef>& out);
void declareStatisticsTables(std::vector<TableDef>& out);
void declareAgendaTables(std::vector<TableDef>& out);
void declareOnlineTables(std::vector<TableDef>& out);
void declareSupporttoolTables(std::vector<TableDef>& out);

}  // namespace vd
