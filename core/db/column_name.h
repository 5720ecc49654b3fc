#pragma once
// Table and column names as constants the compiler checks. The build makes one constant per
// declared table and column from the catalogue (core/db/columns.h, namespace vd::tbl):
//   tbl::Members::TABLE, tbl::Members::Lastname, tbl::scratch::basket::TABLE, ...
// A name that is misspelt in code then fails to compile instead of being found at run time.
// Both types are tiny literals; they turn into the stored spelling as a QString wherever a
// name is taken (row maps, Dialect::ident, valueOf).
#include <QString>

namespace vd {

class TableName {
public:
    enum Database { Club, Scratch };
    constexpr explicit TableName(const char* name, Database database = Club) : name_(name), database_(database) {}

    constexpr const char* name() const { return name_; }
    constexpr bool isScratch() const { return database_ == Scratch; }
    QString toString() const { return QString::fromUtf8(name_); }
    operator QString() const { return toString(); }

private:
    const char* name_;
    Database database_;
};

class ColumnName {
public:
    constexpr ColumnName(TableName table, const char* name) : table_(table), name_(name) {}

    constexpr TableName table() const { return table_; }
    constexpr const char* name() const { return name_; }
    QString toString() const { return QString::fromUtf8(name_); }
    operator QString() const { return toString(); }

private:
    TableName table_;
    const char* name_;
};

}  // namespace vd
