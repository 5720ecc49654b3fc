/*
 * Decides which wizard page follows or precedes another and which help texts it shows, and passes
 * the wizard's changes to the resource on to the functions of resource_records.h. The page
 * functions are pure: they depend on the page and the answers so far, and keep no state between
 * calls. WizardNextPage and WizardPreviousPage describe the same road in two directions, so a
 * change to one needs its counterpart in the other.
 */
#include "resources/resource_wizard.h"

#include "core/db/columns.h"
#include "core/db/data_module.h"
#include "core/db/sql.h"
#include "core/db/table_rows.h"
#include "resources/resource_editor.h"
#include "resources/resource_records.h"

#include <QTime>
#include <QUrl>

namespace vd {

namespace {

namespace rs = tbl::Resourses;

void setColumn(QVariantMap& values, const ColumnName& column, const QVariant& value) { setValueOf(values, QString(column), value); }

// After the reductions (page 12): the week visit prices, the racket page, the breaks, then the
// booking rules (16).
int afterReductions(const ResourceWizardRoad& r, bool fromModule, bool fromRacket) {
    // The two flags mark the optional pages already passed, so that Next from 13 or 14 cannot lead
    // back to them. With the module on, a racket group and no activity, the road is 12, 13, 14,
    // 15, 16.
    if (!fromModule && r.moduleOn) return 13;
    if (!fromRacket && r.racketGroup) return 14;
    if (!r.activity) return 15;
    return 16;
}

}  // namespace

// Only the forks are listed; other pages go to the next number. An activity goes 2, 5, 6, and
// other resources 2, 3, 4, 6.
int WizardNextPage(int page, const ResourceWizardRoad& r) {
    if (r.eventGroup) {
        // An event is a name, a date and time, a book-keeping number.
        switch (page) {
        case 0: return 2;
        case 2: return 4;
        case 4: return 9;
        case 9: return kWizardLastPage;
        default: return kWizardLastPage;
        }
    }
    switch (page) {
    case 2: return r.activity ? 5 : 3;
    case 3: return 4;
    case 4: return 6;
    case 12: return afterReductions(r, false, false);
    case 13: return afterReductions(r, true, false);
    case 14: return afterReductions(r, true, true);
    case 24: return r.ageLimits ? 25 : 26;
    case 26: return r.tanning ? 27 : 28;
    case kWizardLastPage: return kWizardLastPage;
    default: return page + 1;
    }
}

// Where optional pages were skipped, the nearest one that applies is sought backwards. From 16 an
// activity without racket group goes to 13 with the module on, else to 12.
int WizardPreviousPage(int page, const ResourceWizardRoad& r) {
    if (page <= kWizardFirstPage) return kWizardFirstPage;
    if (r.eventGroup) {
        switch (page) {
        case 2: return 0;
        case 4: return 2;
        case 9: return 4;
        case kWizardLastPage: return 9;
        default: return 0;
        }
    }
    switch (page) {
    case 5: return 2;
    case 6: return r.activity ? 5 : 4;
    case 14: return r.moduleOn ? 13 : 12;
    case 15: return r.racketGroup ? 14 : (r.moduleOn ? 13 : 12);
    case 16: return !r.activity ? 15 : (r.racketGroup ? 14 : (r.moduleOn ? 13 : 12));
    case 26: return r.ageLimits ? 25 : 24;
    case 28: return r.tanning ? 27 : 26;
    default: return page - 1;
    }
}

// An activity with no other answer set gives 0, 1, 2, 5 to 12, 16 to 24, 26, 28, 29, 30. The size
// limit ends the loop should a changed road ever run in a circle.
std::vector<int> WizardPageSequence(const ResourceWizardRoad& road) {
    std::vector<int> pages{kWizardFirstPage};
    while (pages.back() != kWizardLastPage && pages.size() <= kWizardLastPage + 1) pages.push_back(WizardNextPage(pages.back(), road));
    return pages;
}

std::vector<int> WizardHelpTexts(int page, bool eventGroup, bool clubcardRes) {
    if (page < kWizardFirstPage || page > kWizardLastPage) return {};
    switch (page) {
    case 1: return {61, 62};
    case 4: return {eventGroup ? 65 : 66};
    case 5: return {67, 68};
    case 20: return clubcardRes ? std::vector<int>{83, 84} : std::vector<int>{83};
    default: break;
    }
    // One text a page otherwise, in page order: pages 1, 4 and 5 have two numbers and page 20 a
    // second text of its own (84).
    if (page == 0) return {60};
    if (page <= 3) return {61 + page};   // 2: 63, 3: 64
    if (page <= 19) return {63 + page};  // 6: 69 ... 19: 82
    return {64 + page};                  // 21: 85 ... 30: 94
}

// Goes through SaveResource with this one column, so the rules of that write path hold for the
// move too.
SaveOutcome MoveResourceToGroup(TData& data, int resId, int groupId) {
    return SaveResource(data, resId, {{QString(rs::IDBook), groupId}});
}

// The row is read inside the transaction that saves it, so the prices and the activity test work
// from the row as it is then stored. The commit is reached only after a successful save.
SaveOutcome StoreWizardResource(TData& data, int resId, QVariantMap values, bool eventGroup) {
    Transaction tx(data.database());
    const auto rows = selectRows(data, rs::TABLE, QStringLiteral("ID = ?"), {resId});
    if (rows.empty()) return {resId, kMsgRowGone};
    const QVariantMap& stored = rows.front();
    DeriveResourcePrices(values, stored);
    if (!changedOrStored(values, stored, QString(rs::IsActivity)).toBool()) {
        // Explicit typed NULLs are set, replacing whatever the pages collected for these columns,
        // for instance a period entered before the activity box was cleared.
        setColumn(values, rs::Startdate, QVariant(QMetaType(QMetaType::QDate)));
        setColumn(values, rs::MappedTo, QVariant(QMetaType(QMetaType::Int)));
        // An event's date is the event: it stays.
        if (!eventGroup) setColumn(values, rs::EndDate, QVariant(QMetaType(QMetaType::QDate)));
    }
    const SaveOutcome saved = SaveResource(data, resId, values);
    if (!saved.saved()) return saved;
    tx.commit();
    return saved;
}

SaveOutcome DiscardWizardResource(TData& data, int resId) { return DeleteUnfinishedResource(data, resId); }

}  // namespace vd
