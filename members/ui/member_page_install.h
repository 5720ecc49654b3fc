#pragma once
// Puts the member page into the main window: the Clients page shows it, the page's toolbar
// commands of the main window run its edit cycle, the main window's state switch follows its
// edits, and a change of page gives up an edit in progress.
namespace vd {

class TfrmMain;
class TMemberPage;

TMemberPage* installMemberPage(TfrmMain& frmMain);

}  // namespace vd
