#include "resources/group_editor.h"

#include "core/db/columns.h"
#include "core/db/table_rows.h"
#include "resources/booking_groups.h"

namespace vd {

namespace bg = tbl::BookGroupNames;

GroupCheck CheckGroupEdit(const QString& name, const QTime& tick, bool subscrRes) {
    if (name.trimmed().isEmpty()) return {kMsgGroupNameEmpty, GroupField::Name};
    const bool empty = !tick.isValid() || tick == QTime(0, 0);
    // An empty slot length is shorter than five minutes too. An event group has no slot length:
    // its Tick is hidden in the editor and left empty by the wizard, so asking for it would leave
    // such a group impossible to save.
    if (!subscrRes && (empty || tick < QTime(0, 5))) return {kMsgTickTooShort, GroupField::Tick};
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

GroupSaveResult SaveWizardGroup(TData& data, QVariantMap values) {
    // The pages checked each answer on the way (a name; a slot length outside an event group), so
    // the last page stores what was answered: an event group has no slot length to demand.
    if (valueOf(values, QString(bg::Name)).toString().trimmed().isEmpty())
        return {{kMsgGroupTickEmpty, GroupField::Name}, 0};
    const SaveOutcome saved = SaveBookingGroup(data, 0, values);
    if (!saved.saved()) return {{saved.message, GroupField::None}, 0};
    return {{}, saved.id};
}

GroupWizardMove GroupWizardNext(int page, const QString& name, const QTime& tick, bool subscrRes) {
    switch (page) {
    case 1:
        if (name.trimmed().isEmpty()) return {page, kMsgGroupTickEmpty, GroupField::Name};
        return {2};
    case 3:
        if (subscrRes) return {5};
        if (!tick.isValid() || tick == QTime(0, 0)) return {page, kMsgGroupTickEmpty, GroupField::Tick};
        if (tick < QTime(0, 5)) return {page, kMsgTickTooShort, GroupField::Tick};
        return {4};
    case 5:
        return {subscrRes ? kGroupWizardLastPage : 6};
    case kGroupWizardLastPage:
        return {kGroupWizardFinished};
    default:
        if (page >= kGroupWizardFirstPage && page < kGroupWizardLastPage) return {page + 1};
        return {page};
    }
}

int GroupWizardBack(int page, bool subscrRes) {
    if (page <= kGroupWizardFirstPage || page > kGroupWizardLastPage) return kGroupWizardFirstPage;
    if (subscrRes && page == 5) return 3;
    if (subscrRes && page == kGroupWizardLastPage) return 5;
    return page - 1;
}

int GroupWizardNextCaption(int page) { return page == kGroupWizardLastPage ? kCaptionWizardFinish : kCaptionWizardNext; }

std::vector<int> GroupWizardHelpTexts(int page, bool subscrRes) {
    if (page < kGroupWizardFirstPage || page > kGroupWizardLastPage) return {};
    // Pages 1 and 2 have one text each, page 3 two (slot length, cancellation), then one a page.
    if (page <= 2) return {46 + page};
    if (page == 3) return subscrRes ? std::vector<int>{50} : std::vector<int>{49, 50};
    return {47 + page};
}

}  // namespace vd
