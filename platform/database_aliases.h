#pragma once
// The named data sources through which the external fitness-test programs publish their tables
// ("SPortDB", "FitSys"). On this system they are ODBC data sources: the user's ($ODBCINI, else
// ~/.odbc.ini) and the system's ($ODBCSYSINI/odbc.ini, else /etc/odbc.ini), as unixODBC reads
// them; tests plug in a list of their own.
#include <QHash>
#include <QString>

namespace vd {

class DatabaseAliases {
public:
    virtual ~DatabaseAliases() = default;
    // What a defined source points at (its database, else its own name); empty for a source that
    // is not defined.
    virtual QString pathOf(const QString& alias) const = 0;
};

// The ODBC data sources of this computer, read from their files at each question.
const DatabaseAliases& systemDatabaseAliases();

// Aliases held in memory.
class SimulatedDatabaseAliases : public DatabaseAliases {
public:
    void define(const QString& alias, const QString& path) { paths_.insert(alias.toLower(), path); }
    QString pathOf(const QString& alias) const override { return paths_.value(alias.toLower()); }

private:
    QHash<QString, QString> paths_;
};

}  // namespace vd
