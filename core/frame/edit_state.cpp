#include "core/frame/edit_state.h"

#include "core/texts/captions.h"
#include "core/db/data_module.h"
#include "core/db/sql.h"
#include "core/texts/return_reasons.h"

namespace vd {

StateSwitch stateSwitchFor(EditControlKind kind, int tag) {
    switch (kind) {
    case EditControlKind::DataEdit:
    case EditControlKind::DataLookupCombo:
        if (tag == kTagReadOnlyInEdit) return StateSwitch::LeaveAlone;
        return kind == EditControlKind::DataEdit ? StateSwitch::ReadOnly : StateSwitch::Enabled;
    case EditControlKind::DataMemo: return StateSwitch::ReadOnly;
    case EditControlKind::DataCombo:
    case EditControlKind::DataRadioGroup: return StateSwitch::Enabled;
    case EditControlKind::PlainCombo:
    case EditControlKind::PlainCheckBox:
    case EditControlKind::DataCheckBox:
        return tag == kTagTakesPart ? StateSwitch::Enabled : StateSwitch::LeaveAlone;
    case EditControlKind::PlainEdit:
    case EditControlKind::Grid:
        return tag == kTagTakesPart ? StateSwitch::ReadOnly : StateSwitch::LeaveAlone;
    case EditControlKind::Other: break;
    }
    return StateSwitch::LeaveAlone;
}

bool keepsWindowColourInBrowse(EditControlKind kind) { return kind == EditControlKind::Grid; }

QColor browseHighlightColour() { return QColor(203, 225, 252); }

QStringList EditStateComponents::editButtons() {
    return {QStringLiteral("sbEdProf"), QStringLiteral("sbEdStatus"), QStringLiteral("sbEdCountry")};
}

QStringList EditStateComponents::deleteButtons() {
    return {QStringLiteral("bfdelcoach"), QStringLiteral("bbDelSalesperson")};
}

QStringList EditStateComponents::portalButtons() {
    return {QStringLiteral("btMkStart"), QStringLiteral("btMKPlus"), QStringLiteral("btRegPVL")};
}

PortalButtons portalButtonsInEditState(bool mk, const QDate& mkEnd, const QDate& today) {
    PortalButtons b;
    b.mkStart = !(mkEnd.isValid() && mkEnd > today && mk);
    b.mkPlus = mkEnd.isValid() && mk;
    return b;
}

PortalButtons portalButtonsForMember(TData& data, int member, const QDate& today) {
    QSqlQuery q = execSql(data.database(), QStringLiteral("SELECT MK, MKEnd FROM Parvolomembers WHERE ClientID = ?"), {member});
    if (!q.next()) return portalButtonsInEditState(false, QDate(), today);
    return portalButtonsInEditState(q.value(0).toBool(), q.value(1).toDate(), today);
}

bool identityCardButtonVisible(int countryCode, bool readerPresent, bool membersPageActive) {
    return countryCode == 1 && readerPresent && membersPageActive;
}

int priceEditRefusal(Money amountPaid) { return amountPaid > Money::fromRaw(10) ? 125 : 0; }

QString stopReasonCaption(const QString& reason) { return GetCaption(767) + QStringLiteral(": ") + reason; }

QString stopReasonText(TData& data, int stopReasonId) {
    return stopReasonCaption(commentText(data, stopReasonId));
}

bool inscriptionStopReasonVisible(bool listEmpty, int inscriptionStatus) {
    return !listEmpty && inscriptionStatus == kInscriptionStopped;
}

StateLabel inscriptionStateLabel(bool entitledToday, bool expiring, bool stopPeriodActive) {
    const QColor red(255, 0, 0);
    if (entitledToday) {
        if (stopPeriodActive) return {kCaptionStopped, red};
        return {kCaptionValid, expiring ? QColor(255, 128, 0) : QColor(0, 128, 0)};
    }
    return {stopPeriodActive ? kCaptionStopped : kCaptionNotValid, red};
}

}  // namespace vd
