#include "core/base/startup_options.h"

#include "core/base/app_paths.h"

#include <QDir>

namespace vd {

StartupOptions StartupOptions::parse(const QStringList& args) {
    StartupOptions o;
    o.args = args;
    for (int i = 0; i < args.size(); ++i) {
        const QString& a = args.at(i);
        if (a == QLatin1String("MULT")) o.multipleInstances = true;
        if (a == QLatin1String("--print-schema")) o.printSchema = true;
        if (a == QLatin1String("IP") && i + 1 < args.size()) o.listenIp = args.at(i + 1);
        if (a == QLatin1String("PORT") && i + 1 < args.size()) {
            bool ok = false;
            int port = args.at(i + 1).toInt(&ok);
            if (ok) o.listenPort = port;
        }
    }
    const QString first = args.value(0);
    const QString upper = first.toUpper();
    o.reindexAtStart = upper == QLatin1String("R") || upper == QLatin1String("X") || upper == QLatin1String("Y");
    static const QStringList terminals = {QStringLiteral("C"), QStringLiteral("RES"), QStringLiteral("SUNB"),
                                          QStringLiteral("X"), QStringLiteral("Y")};
    if (terminals.contains(first)) o.terminalMode = first;
    o.cashMode = upper == QLatin1String("CASH");
    o.contractRepair = first == QLatin1String("cf");
    return o;
}

QString chooseDataFolder(const QString& programFolder, const QStringList& args, const QString& dbPath) {
    const QString app = withSlash(programFolder);
    QString dir = app + QStringLiteral("Data/");
    const QString first = args.value(0);
    if (first == QLatin1String("DIR")) dir = app + args.value(1);
    else if ((first == QLatin1String("R") || first == QLatin1String("C")) && args.size() > 1) dir = app + args.at(1);
    if (!dbPath.trimmed().isEmpty()) dir = dbPath.trimmed();
    return withSlash(QDir::cleanPath(dir));
}

}  // namespace vd
