#pragma once
// The browse and edit states of the main window's member and company pages, and the small
// member-page commands that belong to the frame. The window (TfrmMain::SetEditState and
// SetBrowseState) walks its controls and asks these rules how to treat each one.
//
// How a page marks its controls (dynamic properties of the widgets):
//   "Tag" (int)        10: a data edit or look-up combo that stays read-only in the edit
//                      state; 1: a plain combo, check box, edit, data check box or grid that
//                      takes part in the switch. Controls of those kinds with another Tag are
//                      left alone.
//   "DataField" (text) the control shows a field of the record (a data-aware control).
//   "LookupField" (text) a data combo that picks its value from a list of another table.
#include "core/base/money.h"

#include <QColor>
#include <QDate>
#include <QString>
#include <QStringList>

namespace vd {

class TData;

constexpr int kTagReadOnlyInEdit = 10;
constexpr int kTagTakesPart = 1;

enum class EditControlKind {
    DataEdit,         // data-aware line and date edits
    DataMemo,         // data-aware multi-line text
    DataLookupCombo,  // data-aware combo over another table's list
    DataCombo,        // data-aware combo over a fixed list
    DataRadioGroup,
    DataCheckBox,
    PlainCombo,
    PlainCheckBox,
    PlainEdit,
    Grid,
    Other,
};

// How the switch treats a control.
enum class StateSwitch {
    LeaveAlone,
    ReadOnly,  // editable in the edit state, read-only in the browse state
    Enabled,   // enabled in the edit state, disabled in the browse state
};

StateSwitch stateSwitchFor(EditControlKind kind, int tag);
// Browse state colour: the parent's colour, except grids, which keep the window colour.
bool keepsWindowColourInBrowse(EditControlKind kind);

// Light blue of the creation date and the club combo in the browse state.
QColor browseHighlightColour();  // red 203, green 225, blue 252

// Named controls of the member page that the switch treats besides the walk.
struct EditStateComponents {
    static QStringList editButtons();         // profession, status and country edit buttons
    static QStringList deleteButtons();       // coach and salesperson clear buttons
    static QString clubCombo() { return QStringLiteral("DBCBClubs"); }
    static QString clubClearButton() { return QStringLiteral("bbProvClear"); }
    static QString coachNameEdit() { return QStringLiteral("edCoach"); }
    static QString coachLookup() { return QStringLiteral("dbCbCoach"); }
    static QString importGrid() { return QStringLiteral("dbgImport"); }
    static QString creationDate() { return QStringLiteral("dbeCreaDate"); }
    static QString identityCardButton() { return QStringLiteral("sbBelgcard"); }
    static QStringList portalButtons();       // btMkStart, btMKPlus, btRegPVL
};

// The member-portal buttons in the edit state, from the member's portal row.
struct PortalButtons {
    bool mkStart = false;
    bool mkPlus = false;
};
PortalButtons portalButtonsInEditState(bool mk, const QDate& mkEnd, const QDate& today);
// The member's portal row (Parvolomembers); a member without one has Mk off and no end date.
PortalButtons portalButtonsForMember(TData& data, int member, const QDate& today);

// The Belgian identity-card button: Belgian clubs (country code 1) with a chip-card reader of
// the smart-card service, while the members page is the active page.
bool identityCardButtonVisible(int countryCode, bool readerPresent, bool membersPageActive);

// The price editor opens only for a payment row nothing has been paid on (paid not above 0.001);
// otherwise the message to show (125).
int priceEditRefusal(Money amountPaid);

// The text of a stop-reason item: caption 767, ": " and the reason's text (empty when the
// reason row is missing).
QString stopReasonCaption(const QString& reason);
QString stopReasonText(TData& data, int stopReasonId);
// The inscriptions grid offers the item only for a stopped inscription (status 4).
constexpr int kInscriptionStopped = 4;
bool inscriptionStopReasonVisible(bool listEmpty, int inscriptionStatus);

// The inscription state label of the member header.
struct StateLabel {
    int caption = 0;
    QColor colour;
};
constexpr int kCaptionValid = 14;
constexpr int kCaptionStopped = 1177;
constexpr int kCaptionNotValid = 125;
StateLabel inscriptionStateLabel(bool entitledToday, bool expiring, bool stopPeriodActive);

}  // namespace vd
