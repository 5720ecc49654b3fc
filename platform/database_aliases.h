#pragma once
// The named database folders ("aliases") of the desktop database engine through which older
// fitness programs published their members tables ("SportDB", "FitSys"). Linux has no such
// engine, so the system's list is empty and only a folder given in the settings links such a
// program; tests plug in a list of their own.
#include <QHash>
#include <QString>

namespace vd {

class DatabaseAliases {
public:
    virtual ~DatabaseAliases() = default;
    // The folder an alias points at; empty for an alias that is not defined.
    virtual QString pathOf(const QString& alias) const = 0;
};

// The aliases of this computer.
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
