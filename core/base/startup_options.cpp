#include "core/base/startup_options.h"

#include "core/base/app_paths.h"

#include <QDir>
#include <QRegularExpression>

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

namespace {
// The first options whose next parameter names the data sub-folder (exact case): DIR always, a
// missing or empty one meaning the program folder itself; R and C when one follows.
bool takesDataFolder(const QString& first) {
    return first == QLatin1String("DIR") || first == QLatin1String("R") || first == QLatin1String("C");
}

// A first option the desk acts on, by the desk's own reading of it.
bool knownFirstOption(const QString& first) {
    const StartupOptions o = StartupOptions::parse({first});
    return o.reindexAtStart || !o.terminalMode.isEmpty() || o.cashMode || o.contractRepair || takesDataFolder(first);
}

bool isAddress(const QString& text) {
    static const QRegularExpression v4(QStringLiteral("^(\\d{1,3})\\.(\\d{1,3})\\.(\\d{1,3})\\.(\\d{1,3})$"));
    static const QRegularExpression v6(QStringLiteral("^[0-9A-Fa-f:.]{2,45}$"));
    if (const QRegularExpressionMatch m = v4.match(text); m.hasMatch()) {
        for (int i = 1; i <= 4; ++i)
            if (m.captured(i).toInt() > 255) return false;
        return true;
    }
    return text.contains(QLatin1Char(':')) && v6.match(text).hasMatch();
}
}  // namespace

QStringList KnownStartArguments(const QStringList& args, QStringList* dropped) {
    static const QRegularExpression plainName(QStringLiteral("^[A-Za-z0-9_][A-Za-z0-9_.-]{0,63}$"));
    static const QStringList keywords = {QStringLiteral("MULT"), QStringLiteral("IP"), QStringLiteral("PORT")};
    QStringList out;
    auto drop = [&](const QString& a) {
        if (dropped) dropped->append(a);
    };
    for (int i = 0; i < args.size(); ++i) {
        const QString& a = args.at(i);
        if (a == QLatin1String("MULT")) {
            out << a;
        } else if (i == 0 && knownFirstOption(a)) {
            const bool isDir = a == QLatin1String("DIR");
            const bool folderFollows = i + 1 < args.size() && !keywords.contains(args.at(i + 1));
            if (takesDataFolder(a) && folderFollows) {
                const QString& folder = args.at(++i);
                if (plainName.match(folder).hasMatch()) {
                    out << a << folder;
                } else {
                    // Without its folder DIR would open the program folder itself: left out too.
                    if (!isDir) out << a;
                    else drop(a);
                    drop(folder);
                }
            } else if (isDir) {
                // A DIR without its folder (alone, or before another option) would open the
                // program folder itself, or take that option for the folder.
                drop(a);
            } else {
                out << a;
            }
        } else if (a == QLatin1String("IP") && i + 1 < args.size()) {
            const QString& address = args.at(++i);
            if (isAddress(address)) out << a << address;
            else dropped ? dropped->append({a, address}) : void();
        } else if (a == QLatin1String("PORT") && i + 1 < args.size()) {
            const QString& port = args.at(++i);
            bool ok = false;
            const int n = port.toInt(&ok);
            if (ok && n > 0 && n < 65536) out << a << port;
            else dropped ? dropped->append({a, port}) : void();
        } else {
            drop(a);
        }
    }
    return out;
}

QString chooseDataFolder(const QString& programFolder, const QStringList& args, const QString& dbPath) {
    const QString app = withSlash(programFolder);
    QString dir = app + QStringLiteral("Data/");
    const QString first = args.value(0);
    if (takesDataFolder(first) && (first == QLatin1String("DIR") || args.size() > 1)) dir = app + args.value(1);
    if (!dbPath.trimmed().isEmpty()) dir = dbPath.trimmed();
    return withSlash(QDir::cleanPath(dir));
}

}  // namespace vd
