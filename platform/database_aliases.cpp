#include "platform/database_aliases.h"

#include <QDir>
#include <QFile>
#include <QStringList>

namespace vd {

namespace {

// The section of a data source in an odbc.ini file (names matched without regard to case):
// its Database entry, else the name itself; empty when the file has no such section.
QString sourceIn(const QString& file, const QString& alias) {
    QFile f(file);
    if (!f.open(QIODevice::ReadOnly | QIODevice::Text)) return QString();
    bool inSection = false;
    bool found = false;
    QString database;
    while (!f.atEnd()) {
        const QString line = QString::fromUtf8(f.readLine()).trimmed();
        if (line.startsWith(QLatin1Char('[')) && line.endsWith(QLatin1Char(']'))) {
            if (found) break;
            inSection = line.mid(1, line.size() - 2).trimmed().compare(alias, Qt::CaseInsensitive) == 0;
            found = inSection;
            continue;
        }
        if (!inSection) continue;
        const qsizetype eq = line.indexOf(QLatin1Char('='));
        if (eq > 0 && line.left(eq).trimmed().compare(QLatin1String("Database"), Qt::CaseInsensitive) == 0)
            database = line.mid(eq + 1).trimmed();
    }
    if (!found) return QString();
    return database.isEmpty() ? alias : database;
}

class OdbcDataSources : public DatabaseAliases {
public:
    QString pathOf(const QString& alias) const override {
        if (alias.trimmed().isEmpty()) return QString();
        const QString user = qEnvironmentVariableIsSet("ODBCINI") ? qEnvironmentVariable("ODBCINI")
                                                                  : QDir::homePath() + QStringLiteral("/.odbc.ini");
        const QString system = (qEnvironmentVariableIsSet("ODBCSYSINI") ? qEnvironmentVariable("ODBCSYSINI") : QStringLiteral("/etc")) +
                               QStringLiteral("/odbc.ini");
        for (const QString& file : {user, system}) {
            const QString path = sourceIn(file, alias);
            if (!path.isEmpty()) return path;
        }
        return QString();
    }
};

}  // namespace

const DatabaseAliases& systemDatabaseAliases() {
    static const OdbcDataSources sources;
    return sources;
}

}  // namespace vd
