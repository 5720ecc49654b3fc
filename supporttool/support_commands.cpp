#include "supporttool/support_commands.h"

#include "supporttool/agent_context.h"
#include "supporttool/stored_zip.h"

#include "core/base/cp1252.h"
#include "core/db/data_module.h"
#include "core/db/schema_builder.h"
#include "core/db/sql.h"
#include "core/db/table_rows.h"
#include "core/settings/workstation_settings.h"
#include "core/users/login.h"
#include "online/support_requests.h"
#include "platform/private_files.h"

#include <QDateTime>
#include <QFile>
#include <QFileDevice>
#include <QLoggingCategory>
#include <QSet>
#include <QSqlQuery>

#include <algorithm>

namespace vd::support {

namespace {

Q_LOGGING_CATEGORY(lcCommands, "veldesk.supporttool.commands")

using online::JsonValue;

const QString kDownTasks = QStringLiteral("DownTasks");

// A log line of a task: the date and the time, then the text (which begins with a blank).
void logLine(AgentContext& ctx, const QString& text) {
    if (ctx.log) ctx.log(QDateTime::currentDateTime().toString(QStringLiteral("dd-MM-yyyy hh:mm:ss")) + text);
}

bool mainProgramRunning(const AgentContext& ctx) { return ctx.mainProgramRunning && ctx.mainProgramRunning(); }

// A down task is carried out only within this time of its creation.
constexpr int kDownTaskLifeMs = 30 * 60 * 1000;

// Posts a request to the support site: shown, posted, its answer logged; nothing when it was not
// posted or the answer is not one to read.
std::optional<QString> postToSupport(AgentContext& ctx, const QString& request) {
    if (ctx.showRequest) ctx.showRequest(online::MaskedRequestText(request));
    const QString url = online::ReadServiceAddresses(*ctx.data).supportPage;
    if (url.isEmpty() || !ctx.post || (ctx.terminating && ctx.terminating())) return std::nullopt;
    const QString answer = ctx.post(url, online::SupportBody(request));
    if (ctx.log) ctx.log(online::MaskedRequestText(answer));
    const bool valid = ctx.validAnswer ? ctx.validAnswer(url, answer) : online::IsValidServerAnswer(answer);
    if (!valid) return std::nullopt;
    return answer;
}

struct Workstation {
    int idVelm = 0;
    QString name;
    QString idCentral;
};

std::vector<Workstation> readWorkstations(TData& data) {
    std::vector<Workstation> out;
    QSqlQuery q = execSql(data.database(), QStringLiteral("SELECT IdVelm, Name, IDCentral FROM SuppComp ORDER BY IdVelm"));
    while (q.next()) out.push_back({q.value(0).toInt(), q.value(1).toString(), q.value(2).toString().trimmed()});
    return out;
}

const Workstation* workstationOf(const std::vector<Workstation>& rows, const QString& computerId) {
    if (computerId.isEmpty()) return nullptr;
    for (const Workstation& w : rows)
        if (w.idCentral == computerId) return &w;
    return nullptr;
}

struct IniFetch {
    bool ok = false;      // nothing to do, or the site answered
    bool stored = false;  // a new text is in the workstation's IniIn
};

IniFetch fetchIni(AgentContext& ctx, const QString& computerId) {
    const std::vector<Workstation> rows = readWorkstations(*ctx.data);
    const Workstation* w = workstationOf(rows, computerId);
    if (!w) return {true, false};
    const std::optional<QString> supNo = online::ReadSupportNumberOf(*ctx.data, ctx.registrationId);
    if (!supNo) return {};
    logLine(ctx, QStringLiteral(" Geting ini file .PC:%1; %2").arg(w->idVelm).arg(w->name));
    const std::optional<QString> answer = postToSupport(ctx, online::GetVlIniRequest(*supNo, computerId));
    if (!answer) return {};
    if (JsonValue(QStringLiteral("error"), *answer) != QLatin1String("0")) return {true, false};
    const QString ini = online::ReadVlIni(*answer);
    // An empty text would leave the workstation without its settings.
    if (ini.trimmed().isEmpty()) {
        logLine(ctx, QStringLiteral(" The ini file received for PC:%1 is empty and was not kept").arg(w->idVelm));
        return {true, false};
    }
    return {true, StoreReceivedIniInSupportRow(*ctx.data, w->idVelm, ini)};
}

void deleteTask(AgentContext& ctx, int id) {
    // A task another agent deleted meanwhile, or one that cannot be deleted, is passed over.
    try {
        execSql(ctx.data->database(), QStringLiteral("DELETE FROM DownTasks WHERE ID = ?"), {id});
    } catch (const DbError& e) {
        qCWarning(lcCommands).noquote() << "a down task could not be deleted:" << e.logText();
    }
}

// The start of the main program claimed: Counter goes from 0 to 1 in the statement that checks
// it, so two cycles or two agents never start it for one task twice.
bool claimStart(AgentContext& ctx, int id) {
    return execSql(ctx.data->database(),
                   QStringLiteral("UPDATE DownTasks SET Counter = 1 WHERE ID = ? AND PC = ? AND COALESCE(Counter, 0) = 0"),
                   {id, ctx.computerNumber})
               .numRowsAffected() == 1;
}

QStringList lastParameters(TData& data, int computerNumber) {
    const QString pars =
        scalar(data.database(), QStringLiteral("SELECT LastPars FROM SuppComp WHERE IdVelm = ?"), {computerNumber}).toString();
    return pars.split(QLatin1Char(' '), Qt::SkipEmptyParts);
}

// ---- The ini file

bool headerName(const QString& line, QString* name) {
    const QString t = line.trimmed();
    if (t.size() < 2 || !t.startsWith(QLatin1Char('[')) || !t.endsWith(QLatin1Char(']'))) return false;
    *name = t.mid(1, t.size() - 2).trimmed();
    return true;
}

// The key of a line as the ini reader takes it (blanks included); empty for a line without one.
QString keyOf(const QString& line) {
    if (line.trimmed().startsWith(QLatin1Char(';'))) return {};
    const qsizetype eq = line.indexOf(QLatin1Char('='));
    return eq > 0 ? line.left(eq) : QString();
}

QStringList linesOf(const QString& text) {
    QString t = text;
    t.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    t.replace(QLatin1Char('\r'), QLatin1Char('\n'));
    QStringList lines = t.split(QLatin1Char('\n'));
    while (!lines.isEmpty() && lines.last().trimmed().isEmpty()) lines.removeLast();
    return lines;
}

QString slot(const QString& section, const QString& key) { return section.toUpper() + QLatin1Char('/') + key.toUpper(); }

// What the workstation reads of its ini file: the settings' keys, and the few keys other parts
// of the program read themselves.
struct IniRules {
    QSet<QString> known;     // section/key as the reader matches them
    QSet<QString> secret;    // section/key, trimmed: passwords and key hashes
    QSet<QString> sections;  // the sections those keys stand in
    IniRules() {
        for (const SettingKey& k : workstationSettingKeys()) {
            const QString section = QString::fromUtf8(k.section), key = QString::fromUtf8(k.key);
            known.insert(slot(section, key));
            sections.insert(section.toUpper());
            if (IsKeptOutOfCopies(k)) secret.insert(slot(section, key.trimmed()));
        }
        for (const char* key : {"Language", "cntMultiInit"}) known.insert(slot(QStringLiteral("Settings"), QString::fromLatin1(key)));
    }
    // The sections and [Settings] keys that only the local file gives: how the club database is
    // opened, the service log-ins and the rule of the overview's access code.
    static bool localSection(const QString& section) {
        for (const char* name : {"Database", "ServiceLogins", "OverviewCode"})
            if (section.compare(QLatin1String(name), Qt::CaseInsensitive) == 0) return true;
        return false;
    }
    static bool localKey(const QString& section, const QString& key) {
        if (section.compare(QLatin1String("Settings"), Qt::CaseInsensitive) != 0) return false;
        const QString k = key.trimmed();
        return k.compare(QLatin1String("DBPath"), Qt::CaseInsensitive) == 0 || k.compare(QLatin1String("CompNo"), Qt::CaseInsensitive) == 0;
    }
    bool isSecret(const QString& section, const QString& key) const { return secret.contains(slot(section, key.trimmed())); }
};

const IniRules& iniRules() {
    static const IniRules rules;
    return rules;
}

// The index after the last line of `section` that is not blank; -1 when the text has no such
// section.
int sectionEndOf(const QStringList& lines, const QString& section) {
    int end = -1;
    QString name;
    bool inside = false;
    for (int i = 0; i < lines.size(); ++i) {
        if (headerName(lines[i], &name)) {
            inside = name.compare(section, Qt::CaseInsensitive) == 0;
            if (inside) end = i + 1;
            continue;
        }
        if (inside && !lines[i].trimmed().isEmpty()) end = i + 1;
    }
    return end;
}

// The lines with every section that stands more than once made one: a later section's lines
// join the first of its name (names compared as the reader compares them), in their order. The
// reader looks a key up in the first section of a name only, so a line put at the end of a
// later one would never be read.
QStringList mergedSections(const QStringList& lines) {
    QStringList preamble;
    std::vector<std::pair<QString, QStringList>> sections;  // name, header and lines
    QStringList* current = &preamble;
    QString name;
    for (const QString& line : lines) {
        if (headerName(line, &name)) {
            const auto same = std::find_if(sections.begin(), sections.end(), [&](const auto& s) {
                return s.first.compare(name, Qt::CaseInsensitive) == 0;
            });
            if (same == sections.end()) {
                sections.push_back({name, {line}});
                current = &sections.back().second;
            } else {
                current = &same->second;
                while (current->size() > 1 && current->last().trimmed().isEmpty()) current->removeLast();
            }
            continue;
        }
        current->append(line);
    }
    QStringList out = preamble;
    for (const auto& s : sections) out += s.second;
    return out;
}

void appendBlock(QStringList& lines, const QStringList& block) {
    if (block.isEmpty()) return;
    if (!lines.isEmpty() && !lines.last().trimmed().isEmpty()) lines.append(QString());
    lines.append(block);
}

// ---- Files

bool writePrivately(const QString& path, const QByteArray& bytes, QString* reason) {
    // The new file takes over the mode of the one it replaces: that one is made the user's alone
    // first, since what the file holds now is for the user alone.
    if (QFile::exists(path)) QFile::setPermissions(path, QFileDevice::ReadOwner | QFileDevice::WriteOwner);
    return writeFileAtomically(path, bytes, reason);
}

QString shownTitle(const QString& title) {
    QString out;
    for (const QChar c : title.left(40))
        if (c.isLetterOrNumber() || c == QLatin1Char('_') || c == QLatin1Char('-') || c == QLatin1Char('.')) out += c;
    return out.isEmpty() ? QStringLiteral("(none)") : out;
}

QByteArray csvLines(const QStringList& lines) { return (lines.join(QStringLiteral("\r\n")) + QStringLiteral("\r\n")).toUtf8(); }

}  // namespace

// ---- The command list

std::vector<CommandListItem> ReadCommandListItems(const QString& answer) {
    std::vector<CommandListItem> out;
    auto marker = [](int n) { return QLatin1Char('"') + QString::number(n) + QStringLiteral("\":"); };
    const qsizetype error = answer.indexOf(QLatin1String("\"error\":\""));
    for (int n = 1;; ++n) {
        const qsizetype start = answer.indexOf(marker(n));
        if (start < 0) break;
        const qsizetype next = answer.indexOf(marker(n + 1));
        const qsizetype end = next >= 0 ? next : error;
        // The items stand before the error key; an end before the item's start ends the list.
        if (end < start || error < start) break;
        const QString item = answer.mid(start, end - start);
        out.push_back({JsonValue(QStringLiteral("action"), item), JsonValue(QStringLiteral("computer_id"), item)});
    }
    return out;
}

std::vector<int> DownTaskCommandsOfAction(const QString& action) {
    static const std::pair<const char*, std::vector<int>> actions[] = {
        {"shutdown_computer", {kCloseMainProgram}},
        {"reboot_velmora", {kCloseMainProgram, kStartMainProgram}},
        {"start_velm", {kStartMainProgram}},
        {"stop_all_velmora", {kCloseMainProgram}},
        {"start_all_velmora", {kStartMainProgram}},
        {"reboot_all_velmora", {kCloseMainProgram, kStartMainProgram}},
        {"update_vlini", {kRewriteIni}},
    };
    for (const auto& [name, commands] : actions)
        if (action == QLatin1String(name)) return commands;
    return {};
}

bool IsActionForAllWorkstations(const QString& action) {
    return action == QLatin1String("stop_all_velmora") || action == QLatin1String("start_all_velmora") ||
           action == QLatin1String("reboot_all_velmora");
}

bool GetCommandList(AgentContext& ctx) {
    if (!ctx.data) return false;
    try {
        const std::optional<QString> supNo = online::ReadSupportNumberOf(*ctx.data, ctx.registrationId);
        if (!supNo) return false;
        logLine(ctx, QStringLiteral(" Geting commandslist"));
        const std::optional<QString> answer = postToSupport(ctx, online::GetCommandListRequest(*supNo));
        if (!answer) return false;
        if (JsonValue(QStringLiteral("error"), *answer) == QLatin1String("0")) RunCommandList(ctx, *answer);
        return true;
    } catch (const DbError& e) {
        qCWarning(lcCommands).noquote() << "the command list could not be fetched:" << e.logText();
        logLine(ctx, QStringLiteral(" Command list: ") + e.text());
        return false;
    }
}

void RunCommandList(AgentContext& ctx, const QString& answer) {
    if (!ctx.data) return;
    const QString statement = JsonValue(QStringLiteral("sql"), answer);
    const QString title = JsonValue(QStringLiteral("sqltitle"), answer);
    if (!statement.isEmpty() && !title.isEmpty()) RunRemoteReport(ctx, statement, title);

    struct Planned {
        int pc, command;
    };
    std::vector<Planned> planned;
    try {
        std::vector<Workstation> rows = readWorkstations(*ctx.data);
        for (const CommandListItem& item : ReadCommandListItems(answer)) {
            const std::vector<int> commands = DownTaskCommandsOfAction(item.action);
            if (commands.empty()) continue;
            if (IsActionForAllWorkstations(item.action)) {
                for (const Workstation& w : rows)
                    for (int c : commands) planned.push_back({w.idVelm, c});
                continue;
            }
            const Workstation* w = workstationOf(rows, item.computerId);
            if (!w) continue;
            const int pc = w->idVelm;
            // The ini is rewritten only with a text that was received for it now.
            if (commands.front() == kRewriteIni && !fetchIni(ctx, item.computerId).stored) continue;
            for (int c : commands) planned.push_back({pc, c});
        }
        if (planned.empty()) return;
        TData& data = *ctx.data;
        // The moment is the database's clock, written by the statement itself: a date-time bound
        // from here would be moved by the driver's time zone conversion, which the expiry, judged
        // against the same clock in SQL, does not undo.
        const QString fill = QStringLiteral("UPDATE DownTasks SET PC = ?, Command = ?, RequestedAt = %1, Counter = 0 WHERE ID = ?")
                                 .arg(data.dialect().clockTimestamp());
        Transaction tx(data.database());
        for (const Planned& p : planned) {
            const int id = insertRowWithNextNumber(data, kDownTasks, QStringLiteral("ID"), 1);
            execSql(data.database(), fill, {p.pc, p.command, id});
        }
        tx.commit();
        data.notifyChanged(kDownTasks);
    } catch (const DbError& e) {
        qCWarning(lcCommands).noquote() << "the down tasks of a command list were not written:" << e.logText();
        logLine(ctx, QStringLiteral(" Command list not carried out: ") + e.text());
    }
}

bool GetVlini(AgentContext& ctx, const QString& computerId) {
    if (!ctx.data) return false;
    try {
        return fetchIni(ctx, computerId).ok;
    } catch (const DbError& e) {
        qCWarning(lcCommands).noquote() << "the ini file could not be fetched:" << e.logText();
        return false;
    }
}

// ---- The down tasks

void ProcessDownTasks(AgentContext& ctx) {
    if (!ctx.data || ctx.computerNumber <= 0) return;
    TData& data = *ctx.data;
    try {
        struct Task {
            int id, command;
            bool expired;
        };
        std::vector<Task> tasks;
        {
            // The age is judged by the database against the clock the moment was written with, so
            // no date-time passes through the driver; one without a moment, or one created in the
            // future, is never too old.
            const Dialect& d = data.dialect();
            const QString expired = QStringLiteral("CASE WHEN RequestedAt IS NOT NULL AND RequestedAt <= %1 THEN 1 ELSE 0 END")
                                        .arg(d.addMilliseconds(d.clockTimestamp(), -kDownTaskLifeMs));
            QSqlQuery q = execSql(data.database(),
                                  QStringLiteral("SELECT ID, Command, %1 FROM DownTasks WHERE PC = ? ORDER BY ID").arg(expired),
                                  {ctx.computerNumber});
            while (q.next()) tasks.push_back({q.value(0).toInt(), q.value(1).toInt(), q.value(2).toInt() != 0});
        }
        for (const Task& t : tasks) {
            if (t.expired) {
                deleteTask(ctx, t.id);
                continue;
            }
            switch (t.command) {
            case kCloseMainProgram:
                if (mainProgramRunning(ctx)) {
                    logLine(ctx, QStringLiteral(" Velmora shutdown"));
                    if (ctx.closeMainProgram) ctx.closeMainProgram();
                }
                // Still running: the task stays and blocks those behind it until it expires.
                if (mainProgramRunning(ctx)) return;
                logLine(ctx, QStringLiteral(" Velmora shutdown completed"));
                deleteTask(ctx, t.id);
                break;
            case kStartMainProgram:
                if (!mainProgramRunning(ctx) && claimStart(ctx, t.id)) {
                    logLine(ctx, QStringLiteral(" Velmora starting..."));
                    ctx.startRequested = true;
                    ctx.startParameters = lastParameters(data, ctx.computerNumber);
                }
                // Started once; the task waits until the program is seen running or expires.
                if (!mainProgramRunning(ctx)) return;
                logLine(ctx, QStringLiteral(" Velmora is running "));
                deleteTask(ctx, t.id);
                break;
            case kRewriteIni:
                RewriteLocalIni(ctx);
                deleteTask(ctx, t.id);
                break;
            default:
                logLine(ctx, QStringLiteral(" Unknown down task %1 deleted").arg(t.command));
                deleteTask(ctx, t.id);
                break;
            }
        }
    } catch (const DbError& e) {
        qCWarning(lcCommands).noquote() << "the down tasks could not be carried out:" << e.logText();
        logLine(ctx, QStringLiteral(" Down tasks: ") + e.text());
    }
}

// ---- The ini file

QString RewrittenIniText(const QString& received, const QString& local) {
    const IniRules& rules = iniRules();
    const QStringList localLines = linesOf(local);

    // What only the local file gives, in its order: the barcode lines, the [Settings] keys that
    // identify the workstation and every secret, with the sections they stand in; and the
    // local sections whole.
    QStringList barcodes;
    QSet<QString> barcodeKeys;
    std::vector<std::pair<QString, QString>> keptLines;  // section, line
    QStringList localBlock;
    {
        QString section, name;
        bool localSection = false;
        for (const QString& line : localLines) {
            if (headerName(line, &name)) {
                section = name;
                localSection = IniRules::localSection(name);
                if (localSection) appendBlock(localBlock, {line});
                continue;
            }
            if (localSection) {
                if (!line.trimmed().isEmpty()) localBlock.append(line);
                continue;
            }
            if (online::IsBarcodeIniLine(line)) {
                barcodes.append(line);
                barcodeKeys.insert(keyOf(line).trimmed().toUpper());
                continue;
            }
            const QString key = keyOf(line);
            if (!key.isEmpty() && (IniRules::localKey(section, key) || rules.isSecret(section, key)))
                keptLines.emplace_back(section, line);
        }
    }

    // The received text: the keys the workstation knows, nothing of what stays local.
    QStringList out;
    {
        QString section, name;
        bool keep = false;
        for (const QString& line : linesOf(received)) {
            if (headerName(line, &name)) {
                section = name;
                keep = !IniRules::localSection(name) && rules.sections.contains(name.toUpper());
                if (keep) out.append(line);
                continue;
            }
            if (!keep) continue;
            const QString key = keyOf(line);
            if (key.isEmpty()) {
                if (line.trimmed().isEmpty() || line.trimmed().startsWith(QLatin1Char(';'))) out.append(line);
                continue;
            }
            if (!rules.known.contains(slot(section, key)) || rules.isSecret(section, key) || IniRules::localKey(section, key)) continue;
            if (online::IsBarcodeIniLine(line) && barcodeKeys.contains(key.trimmed().toUpper())) continue;
            out.append(line);
        }
    }

    // A section the received text has twice is one before the local lines go in, so that they
    // stand where the reader looks.
    out = mergedSections(out);

    // Each local barcode line directly under "[Settings]", one after the other at the same place.
    for (int i = 0; i < out.size(); ++i) {
        QString name;
        if (!headerName(out[i], &name) || name.compare(QLatin1String("Settings"), Qt::CaseInsensitive) != 0) continue;
        for (const QString& line : barcodes) out.insert(i + 1, line);
        break;
    }

    for (const auto& [section, line] : keptLines) {
        const int end = sectionEndOf(out, section);
        if (end >= 0) out.insert(end, line);
        else appendBlock(out, {QLatin1Char('[') + section + QLatin1Char(']'), line});
    }
    appendBlock(out, localBlock);
    return out.join(QStringLiteral("\r\n")) + QStringLiteral("\r\n");
}

bool RewriteLocalIni(AgentContext& ctx) {
    if (!ctx.data || ctx.iniPath.isEmpty()) return false;
    QSqlQuery q = execSql(ctx.data->database(), QStringLiteral("SELECT IdVelm, Name, IniIn FROM SuppComp WHERE IdVelm = ?"),
                          {ctx.computerNumber});
    if (!q.next()) return false;
    const QString received = q.value(2).toString();
    if (received.trimmed().isEmpty()) return false;

    QByteArray old;
    const bool exists = QFile::exists(ctx.iniPath);
    if (exists) {
        QFile f(ctx.iniPath);
        if (!f.open(QIODevice::ReadOnly)) {
            logLine(ctx, QStringLiteral(" The ini file %1 cannot be read; it was not updated").arg(ctx.iniPath));
            return false;
        }
        old = f.readAll();
    }
    const QString text = RewrittenIniText(received, exists ? decodeTextFile(old) : QString());
    logLine(ctx, QStringLiteral(" Updating ini file .PC:%1; %2").arg(q.value(0).toInt()).arg(q.value(1).toString()));
    QString reason;
    if (exists && !writePrivately(ctx.iniPath + QStringLiteral(".bak"), old, &reason)) {
        logLine(ctx, QLatin1Char(' ') + reason + QStringLiteral(" The ini file was not updated."));
        return false;
    }
    if (!writePrivately(ctx.iniPath, text.toUtf8(), &reason)) {
        logLine(ctx, QLatin1Char(' ') + reason);
        return false;
    }
    return true;
}

// ---- Remote reports

QStringList RemoteReportTitles() {
    return {QString::fromLatin1(kReportTableCounts), QString::fromLatin1(kReportCatalogueVersion),
            QString::fromLatin1(kReportUploadQueue)};
}

std::optional<QByteArray> BuildRemoteReport(AgentContext& ctx, const QString& title) {
    if (!ctx.data) return std::nullopt;
    TData& data = *ctx.data;
    const QSqlDatabase db = data.database();
    const Dialect& d = data.dialect();
    if (title == QLatin1String(kReportTableCounts)) {
        QStringList names;
        for (const TableDef& t : data.catalogue().tables())
            if (!t.scratch) names << t.name;
        names.sort(Qt::CaseInsensitive);
        QStringList lines{QStringLiteral("table,rows")};
        // The names come from the catalogue; only the count of each table is read.
        for (const QString& name : names)
            lines << name + QLatin1Char(',') + scalar(db, QStringLiteral("SELECT COUNT(*) FROM ") + d.ident(name)).toString();
        return csvLines(lines);
    }
    if (title == QLatin1String(kReportCatalogueVersion)) {
        const QString stored = scalar(db, QStringLiteral("SELECT %1 FROM %2 WHERE %3 = ?")
                                              .arg(d.ident(QStringLiteral("Value")), d.ident(QStringLiteral("SchemaInfo")),
                                                   d.ident(QStringLiteral("Name"))),
                                      {QStringLiteral("catalogue_version")})
                                   .toString();
        return csvLines({QStringLiteral("name,value"), QStringLiteral("program,%1").arg(catalogueVersion()),
                         QStringLiteral("database,") + stored});
    }
    if (title == QLatin1String(kReportUploadQueue)) {
        QStringList lines{QStringLiteral("command,rows")};
        int all = 0;
        QSqlQuery q = execSql(db, QStringLiteral("SELECT command, COUNT(*) FROM uploadtasks GROUP BY command ORDER BY command"));
        while (q.next()) {
            lines << q.value(0).toString() + QLatin1Char(',') + q.value(1).toString();
            all += q.value(1).toInt();
        }
        lines << QStringLiteral("all,%1").arg(all);
        return csvLines(lines);
    }
    return std::nullopt;
}

bool RunRemoteReport(AgentContext& ctx, const QString& statementBase64, const QString& title) {
    if (!ctx.data) return false;
    const QByteArray statement = online::Base64Decode(statementBase64);
    const QString shown = shownTitle(title);
    logLine(ctx, QStringLiteral(" Remote statement \"%1\" of %2 characters received; statements are never run")
                     .arg(shown)
                     .arg(statement.isEmpty() ? statementBase64.size() : QString::fromUtf8(statement).size()));
    if (!RemoteReportTitles().contains(title)) {
        logLine(ctx, QStringLiteral(" Remote report \"%1\": Refused").arg(shown));
        qCWarning(lcCommands).noquote() << "a remote statement titled" << shown << "was refused: no report has that title";
        return false;
    }
    // The title is one of the fixed list: it names the files.
    const QString folder = ctx.programFolder + QStringLiteral("/SupportSQLS");
    QString reason;
    if (!makePrivateFolders(folder, &reason)) {
        logLine(ctx, QLatin1Char(' ') + reason);
        return false;
    }
    std::optional<QByteArray> csv;
    QString result = QStringLiteral("Success");
    try {
        csv = BuildRemoteReport(ctx, title);
    } catch (const DbError& e) {
        qCWarning(lcCommands).noquote() << "the remote report" << title << "failed:" << e.logText();
        result = e.text();
    }
    const QByteArray report = csvLines({title, result});
    std::vector<ZipMember> members{{title + QStringLiteral(".txt"), report}};
    if (csv) members.push_back({title + QStringLiteral(".csv"), *csv});
    // A report that failed leaves no earlier one's rows beside its error.
    else QFile::remove(folder + QLatin1Char('/') + title + QStringLiteral(".csv"));
    const QByteArray zip = StoredZip(members, QDateTime::currentDateTime());
    for (const ZipMember& m : members)
        if (!writePrivately(folder + QLatin1Char('/') + m.name, m.bytes, &reason)) logLine(ctx, QLatin1Char(' ') + reason);
    const QString zipName = title + QStringLiteral(".zip");
    if (!writePrivately(folder + QLatin1Char('/') + zipName, zip, &reason)) logLine(ctx, QLatin1Char(' ') + reason);

    try {
        const std::optional<QString> supNo = online::ReadSupportNumberOf(*ctx.data, ctx.registrationId);
        if (!supNo || supNo->isEmpty() || *supNo == QLatin1String("0")) return false;
        logLine(ctx, QStringLiteral(" Uploading ") + folder + QLatin1Char('/') + zipName);
        const std::optional<QString> answer = postToSupport(ctx, online::PostReportRequest(*supNo, title, zipName, zip));
        if (!answer) {
            logLine(ctx, QStringLiteral(" Upload failed"));
            return false;
        }
        // A valid answer may still say that the site did not take the report.
        const QString error = JsonValue(QStringLiteral("error"), *answer);
        if (error != QLatin1String("0")) {
            logLine(ctx, QStringLiteral(" Upload failed: the support site answered error %1").arg(error.isEmpty() ? QStringLiteral("(none)") : error.left(40)));
            return false;
        }
        logLine(ctx, QStringLiteral(" Upload completed"));
        return true;
    } catch (const DbError& e) {
        qCWarning(lcCommands).noquote() << "the remote report could not be sent:" << e.logText();
        return false;
    }
}

}  // namespace vd::support
