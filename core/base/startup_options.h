#pragma once
// The command line of Veldesk. Parameters are compared as whole strings: "MULT" anywhere in
// exact case; the first parameter chooses reindexing (R, X, Y in any case), a terminal
// (exactly C, RES, SUNB, X, Y), the cash register (Cash in any case) or the one-off contract
// repair (exactly cf); "IP" and "PORT" followed by a value anywhere; "DIR", "R" or "C"
// followed by a data sub-folder.
#include <QString>
#include <QStringList>
#include <optional>

namespace vd {

struct StartupOptions {
    QStringList args;  // without the program name
    bool multipleInstances = false;
    bool reindexAtStart = false;
    QString terminalMode;  // "C", "RES", "SUNB", "X", "Y" or empty
    bool cashMode = false;
    bool contractRepair = false;
    std::optional<QString> listenIp;
    std::optional<int> listenPort;
    bool printSchema = false;  // --print-schema: write the schema reference and end

    static StartupOptions parse(const QStringList& args);
    QString first() const { return args.value(0); }
    // All parameters joined by blanks, as stored in this computer's support row.
    QString joined() const { return args.join(QLatin1Char(' ')); }
};

// The start options this program knows, as another program may pass them on (the support agent
// starting the desk again with its last command line): MULT; a first option R, X, Y, C, RES,
// SUNB, Cash, cf or DIR, where DIR, R and C may be followed by a data sub-folder (a plain name,
// never a path); "IP" followed by an address; "PORT" followed by a port number. Anything else is
// left out and listed in `dropped`.
QStringList KnownStartArguments(const QStringList& args, QStringList* dropped = nullptr);

// The data folder: the program folder + "Data/"; the program folder + the second parameter
// when the first is exactly "DIR" (also when the second is empty), or exactly "R" or "C" and a
// second is given; the ini key DBPath, when not empty, overrides both.
QString chooseDataFolder(const QString& programFolder, const QStringList& args, const QString& dbPath);

}  // namespace vd
