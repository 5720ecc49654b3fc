/*
 * Connects the main window's export commands to the export functions and keeps the menu entries in
 * line with the settings. A command takes the current member from the frame, runs the export
 * inside guarded, and turns the returned outcome into an information or error box. ApplyExportMenu
 * works separately from this: it recomputes visibility from ws() whenever one of the connected
 * signals or after-steps fires.
 */
#include "settings/ui/member_exports_module.h"

#include "core/frame/app_context.h"
#include "core/frame/frame_commands.h"
#include "core/frame/member_context.h"
#include "core/settings/workstation_settings.h"
#include "core/texts/captions.h"
#include "core/ui/error_boundary.h"
#include "core/ui/main_window.h"
#include "core/ui/message_boxes.h"
#include "members/fitness_links.h"
#include "settings/fitness_test_link.h"
#include "settings/member_export_files.h"
#include "settings/settings_log.h"

#include <QAction>
#include <QMenu>

namespace vd {

namespace {

// Each marker is filled only if the text has it, because QString::arg warns when there is nothing
// to replace. %1 goes first, as arg always replaces the lowest marker: a text with both gets arg1,
// then arg2.
void showError(int number, const QString& arg1 = QString(), const QString& arg2 = QString()) {
    MessageBoxPlan plan = planErrorMessage(number);
    if (plan.text.contains(QLatin1String("%1"))) plan.text = plan.text.arg(arg1);
    if (plan.text.contains(QLatin1String("%2"))) plan.text = plan.text.arg(arg2);
    ShowMessagePlan(plan);
}

void exportToFitnessTest(TfrmMain* frame, TData& data, int kind) {
    const int member = frame->memberContext() ? frame->memberContext()->current() : 0;
    // Without a member context, or with no member shown, the number is 0 and the command does
    // nothing.
    if (member <= 0) return;
    FitnessLinkOutcome r;
    // When guarded reports failure the outcome was never filled in, so neither the messages nor
    // the refresh below may run.
    if (!guarded([&] { r = ExportMemberToFitnessTest(data, kind, member, ws()); }, kMsgSaveFailed, lcSettings())) return;
    if (r.ok()) ShowMessagePlan({true, MessageBoxKind::Information, GetCaption(r.caption)});
    else showError(r.message, r.arg1, r.arg2);
    // The header shows the new link at once.
    frame->ShowMember(member);
}

void exportToFile(TfrmMain* frame, TData& data, MemberExportEntry entry) {
    const int member = frame->memberContext() ? frame->memberContext()->current() : 0;
    if (member <= 0) return;
    MemberExportOutcome r;
    if (!guarded([&] { r = ExportMemberToFile(data, entry, member, ws()); }, kMsgReadFailed, lcSettings())) return;
    // Must come before the message test: without a target there is nothing to report, and the code
    // below would otherwise announce a successful export.
    if (!r.targetSet) return;  // no file named: nothing at all
    if (r.message != 0) showError(r.message, r.file);
    else ShowMessagePlan({true, MessageBoxKind::Information, GetCaption(kCaptionMemberExported)});
}

}  // namespace

void ApplyExportMenu(TfrmMain& frame) {
    const ExportMenuState state = ExportMenuStateOf(ws());
    const std::pair<const char*, bool> entries[] = {
        {"PS1", state.ps1}, {"FS1", state.fs1}, {"HS1", state.hs1}, {"FC1", state.fc1}, {"FL1", state.fl1},
    };
    // A command the frame does not have is skipped, so the menu may lack entries.
    for (const auto& [name, shown] : entries)
        if (QAction* a = frame.command(QLatin1String(name))) a->setVisible(shown);
    if (QAction* fl = frame.command(QStringLiteral("FL1"))) fl->setText(state.fl1Text);
    if (auto* menu = frame.findChild<QMenu*>(QStringLiteral("mExport"))) menu->menuAction()->setVisible(state.menu());
}

void MemberExportsFrameModule::installWindow(TfrmMain& frame, AppContext& context) {
    // Refers to the context's own object, so the handlers below can hold it after this method
    // returns; it must live as long as the commands do.
    TData& data = context.data;
    TfrmMain* frm = &frame;
    // The two fitness-test entries share one function and differ only in the kind: 0 for PS1, 1
    // for FS1.
    context.commands.setHandler(QStringLiteral("PS1"), [frm, &data] { exportToFitnessTest(frm, data, 0); });
    context.commands.setHandler(QStringLiteral("FS1"), [frm, &data] { exportToFitnessTest(frm, data, 1); });
    context.commands.setHandler(QStringLiteral("HS1"), [frm, &data] { exportToFile(frm, data, MemberExportEntry::HS1); });
    context.commands.setHandler(QStringLiteral("FC1"), [frm, &data] { exportToFile(frm, data, MemberExportEntry::FC1); });
    context.commands.setHandler(QStringLiteral("FL1"), [frm, &data] { exportToFile(frm, data, MemberExportEntry::FL1); });
    // The entries follow the settings: at each activation (every login ends with one), each
    // member shown, and after the settings forms that hold the links.
    QObject::connect(frm, &TfrmMain::activated, frm, [frm] { ApplyExportMenu(*frm); });
    // The frame is also the connection's context object, so Qt drops these connections when the
    // window is destroyed. The member number is ignored because the state depends on ws() alone.
    QObject::connect(frm, &TfrmMain::memberRefreshRequested, frm, [frm](int) { ApplyExportMenu(*frm); });
    for (const char* entry : {"gsExports", "gsOld"}) context.commands.addAfter(QLatin1String(entry), [frm] { ApplyExportMenu(*frm); });
    // Texts come back with a translation; FL1 keeps its own.
    QObject::connect(frm, &TfrmMain::translated, frm, [frm] { ApplyExportMenu(*frm); });
    // Sets the first state, before any of the signals above has come.
    ApplyExportMenu(frame);
}

}  // namespace vd
