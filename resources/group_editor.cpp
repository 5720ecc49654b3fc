#include "resources/group_editor.h"

#include "core/db/columns.h"
#include "core/db/table_rows.h"
#include "resources/booking_groups.h"

namespace vd {

namespace bg = tbl::BookGroupNames;

GroupCheck CheckGroupEdit(const QString& name, const QTime& tick, bool subscrRes) {
    if (name.trimmed().isEmpty()) return {kMsgGroupNameEmpty, GroupField::Name};
    const bool empty = !tick.isValid() || tick == QTime(0, 0);
    // An empty slot length is shorter than five minutes too.
    if (!subscrRes && (empty || tick < QTime(0, 5))) return {kMsgTickTooShort, GroupField::Tick};
    if (empty) return {kMsgGroupTickEmpty, GroupField::Tick};
    return {};
}

GroupEditorLayout GroupEditorLayoutFor(bool subscrRes, bool agendaMode, bool showMinCardFromStat) {
    GroupEditorLayout l;
    l.tickVisible = !subscrRes;
    l.withoutInscrVisible = subscrRes;
    l.verticalVisible = !subscrRes;
    l.forceVertical = subscrRes;
    l.resActGroupsVisible = agendaMode;
    l.priceVisible = showMinCardFromStat;
    return l;
}

GroupSaveResult SaveEditedGroup(TData& data, int groupId, QVariantMap values) {
    const QVariant tick = valueOf(values, QString(bg::Tick));
    const GroupCheck check =
        CheckGroupEdit(valueOf(values, QString(bg::Name)).toString(),
                       tick.typeId() == QMetaType::QTime ? tick.toTime() : QTime::fromString(tick.toString().left(8), Qt::ISODate),
                       valueOf(values, QString(bg::SubscrRes)).toBool());
    if (!check.passed()) return {check, groupId};
    const SaveOutcome saved = SaveBookingGroup(data, groupId, values);
    if (!saved.saved()) return {{saved.message, GroupField::None}, groupId};
    return {{}, saved.id};
}

}  // namespace vd
