#pragma once
// What the support site may ask of the installation: its command list turned into down tasks
// (rows of DownTasks, one command for one workstation's agent), the down tasks carried out by
// each workstation's own agent, the rewrite of the local ini file with the text kept at the
// support site, and the fixed reports the site may ask for. A statement the site sends is never
// run: its title names a report built here or the request is refused.
#include <QByteArray>
#include <QString>
#include <QStringList>

#include <optional>
#include <vector>

namespace vd::support {

struct AgentContext;

// The command of a down task.
enum DownTaskCommand { kRewriteIni = 1, kCloseMainProgram = 2, kStartMainProgram = 3 };

// One item of a command list: its action and the workstation it names at the support site.
struct CommandListItem {
    QString action;
    QString computerId;
};
// The items of a command list answer, in order: item N runs from "N": up to "N+1": (the last
// one up to "error":"); the list ends at the first number missing, and nothing after an error
// key that stands before an item counts, so a list whose error comes first has no items.
std::vector<CommandListItem> ReadCommandListItems(const QString& answer);

// The down tasks an action creates for one workstation (shutdown_computer, reboot_velmora,
// start_velm, update_vlini) or for each workstation (stop_all_velmora, start_all_velmora,
// reboot_all_velmora), in the order they are carried out; nothing for any other action. The
// names are matched exactly, case included.
std::vector<int> DownTaskCommandsOfAction(const QString& action);
bool IsActionForAllWorkstations(const QString& action);

// Fetches the command list (the communicator, every 60th cycle) and runs it; true when the
// support site gave a valid answer.
bool GetCommandList(AgentContext& ctx);
// Runs a command list answer: a report the site asks for first, then every item's down tasks,
// written in one transaction; nothing without a database.
void RunCommandList(AgentContext& ctx, const QString& answer);
// Fetches the ini text the support site keeps for the workstation with that id and stores it in
// the workstation's SuppComp.IniIn; true when there was nothing to do or the site answered.
bool GetVlini(AgentContext& ctx, const QString& computerId);
// Carries out this workstation's down tasks in ascending ID (every agent, every cycle); a task
// whose RequestedAt is 30 minutes or more before the database's clock is deleted instead (one
// without a moment, or one created in the future, is never too old). May set
// ctx.startRequested and ctx.startParameters.
void ProcessDownTasks(AgentContext& ctx);

// The new text of the ini file from the text received (`received`) and the local file
// (`local`): the received keys the workstation settings know, with the local barcode lines
// directly under its "[Settings]" line (in the reverse of their local order; without that line
// they are lost). What identifies and opens this workstation stays local: the [Database],
// [ServiceLogins] and [OverviewCode] sections, DBPath, CompNo and every secret; a received value
// for any of those is dropped.
QString RewrittenIniText(const QString& received, const QString& local);
// Replaces the local ini file with RewrittenIniText of this workstation's IniIn: written 0600
// under a temporary name and renamed over the old file, which is kept beside it as
// "<file>.bak" (0600). Nothing is written without a SuppComp row or a received text, or when the
// backup cannot be written. True when the file was rewritten.
bool RewriteLocalIni(AgentContext& ctx);

// The reports the support site may ask for by title.
inline constexpr char kReportTableCounts[] = "TableCounts";          // rows of each club table
inline constexpr char kReportCatalogueVersion[] = "CatalogueVersion";  // of the program and the database
inline constexpr char kReportUploadQueue[] = "UploadQueue";          // queued uploads by command
QStringList RemoteReportTitles();
// A report's CSV text (UTF-8, CR LF lines, a heading line first); nothing for a title that is
// not on the list, or without a database. Only counts and versions: no column of any row is read.
std::optional<QByteArray> BuildRemoteReport(AgentContext& ctx, const QString& title);
// A remote statement: the statement itself is only logged by its length and never run. A title
// on the list gives its report as <title>.csv with <title>.txt ("Success" or the error) in the
// folder SupportSQLS of the program folder (0600), both packed into <title>.zip and posted to the
// support site; any other title is logged as "Refused" and nothing is run, written or sent.
// When the report cannot be read, the .txt holds the error, no .csv is written and an earlier one
// is removed. True when the report was sent and the site answered that it took it (error "0").
bool RunRemoteReport(AgentContext& ctx, const QString& statementBase64, const QString& title);

}  // namespace vd::support
