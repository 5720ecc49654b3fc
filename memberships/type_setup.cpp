/*
 * Turns screen choices into the stored fields of an inscription type and back, and steers the
 * wizard between its pages. ApplyDerivedFields fills the dependent fields just before a save, with
 * the help of TypePeriodMonths and BuildSeasonsList. The grid and season texts each have a writer
 * and a reader that must agree on the format, and WizardBackPage has to mirror WizardNextPage for
 * the same answers. No function keeps state between calls.
 */
#include "memberships/type_setup.h"

#include "core/base/money.h"

#include <QDir>
#include <QFileInfo>
#include <algorithm>

namespace vd {


// Integer division drops the rest: 100 days give 3 months, while 20 days give 0, which the lower
// bound lifts to 1.
int TypePeriodMonths(int periodUnits, int maxPeriod) {
    switch (periodUnits) {
    case kUnitMonths: return maxPeriod;
    case kUnitDays: return std::max(1, maxPeriod / 30);
    case kUnitWeeks: return std::max(1, WeeksToMonths(maxPeriod));
    case kUnitYears: return maxPeriod * 12;
    default: return 0;
    }
}

InscriptionTypeRecord NewInscrTypeDefaults(double vatPercent) {
    InscriptionTypeRecord t;
    t.Deleted = false;
    t.Type = -1;
    t.VATPercent = vatPercent;
    t.Active = true;
    t.FitnAct = true;
    t.RecalcSeason = true;
    t.ClubID = 0;
    t.ToUpload = 0;
    return t;
}

QString WeekCellText(const QString& from, const QString& to) { return from + kWeekCellSeparator + to; }

std::optional<std::pair<QTime, QTime>> ParseWeekCell(const QString& cell) {
    const WeekCellReading r = ReadWeekCell(cell);
    if (r.kind != WeekCellKind::Window) return std::nullopt;
    return std::make_pair(r.from, r.to);
}

std::optional<std::vector<WeekWindow>> WeekWindowsFromGrid(const WeekGrid& grid, std::pair<int, int>* badCell) {
    std::vector<WeekWindow> windows;
    for (int day = 1; day <= 7; ++day) {
        for (int visit = 1; visit <= 2; ++visit) {
            const QString& text = grid.cell(day, visit);
            // A blank cell is simply no window. Any other text must parse, and the first one that
            // does not ends the loop; `badCell` is written only then.
            if (text.trimmed().isEmpty()) continue;
            const auto times = ParseWeekCell(text);
            if (!times) {
                if (badCell) *badCell = {day, visit};
                return std::nullopt;
            }
            windows.push_back({day, visit, times->first, times->second});
        }
    }
    return windows;
}

WeekGrid WeekGridFromWindows(const std::vector<WeekWindow>& windows) {
    WeekGrid grid;
    for (const WeekWindow& w : windows) {
        // WeekGrid::cell indexes with at(), which throws outside the grid, so the ranges are
        // tested first. Of two windows for the same day and visit the later one in the list wins.
        if (w.WeekDay < 1 || w.WeekDay > 7 || w.Visit < 1 || w.Visit > 2 || !w.StartTime.isValid() ||
            !w.EndTime.isValid())
            continue;
        grid.cell(w.WeekDay, w.Visit) = WeekCellOf(w.StartTime, w.EndTime);
    }
    return grid;
}

QString BuildSeasonsList(const std::vector<int>& seasonIds) {
    QString text;
    // The fixed width stands in for a separator: IDs 5 and 12 become "  5 12", which
    // SeasonIdsOfList cuts back into 5 and 12. As 30 is a multiple of 3, the limit below never
    // splits a group.
    for (int id : seasonIds) text += QString::number(id).rightJustified(3, QLatin1Char(' '), true);
    return text.left(30);
}

std::vector<int> SeasonIdsOfList(const QString& seasonsList) {
    std::vector<int> ids;
    for (int k = 0; k + 3 <= seasonsList.size(); k += 3) ids.push_back(seasonsList.mid(k, 3).trimmed().toInt());
    return ids;
}

bool AddSeasonItem(std::vector<SeasonItem>& items, const SeasonItem& season) {
    for (const SeasonItem& s : items)
        if (s.Description.compare(season.Description, Qt::CaseInsensitive) == 0) return false;
    items.push_back(season);
    return true;
}

int VisitDurationFromEdits(const QString& hours, const QString& minutes) {
    return hours.trimmed().toInt() * 60 + minutes.trimmed().toInt();
}

std::pair<int, int> SplitVisitDuration(int minutes) { return {minutes / 60, minutes % 60}; }

std::vector<int> PaymentListCaptions(int countryCode) {
    std::vector<int> list{0, 1140, 1141, 142, -1};
    // Appended last because ApplyDerivedFields stores the list position + 1: this entry gets code
    // 6, and the codes of the five before it do not depend on the country.
    if (countryCode == 3 || countryCode == 13) list.push_back(1610);
    return list;
}

std::optional<int> ActivityLimit(const QString& text) {
    bool ok = false;
    const int n = text.trimmed().toInt(&ok);
    if (!ok) return std::nullopt;
    return n;
}

void ApplyDerivedFields(InscriptionTypeRecord& type, const TypeChoices& c) {
    type.Type = c.typePosition;
    if (c.visitDuration) type.VisitDuration = *c.visitDuration;
    type.AmountInclVat2 = RoundToCents(type.AmountInclVAT + type.AmountInclVat1);
    type.PeriodUnits = c.unitPosition;
    type.ExpPeriodUnits = c.expUnitPosition;
    type.Restart = c.restart;
    type.FitnAct = c.fitnessTicked;
    type.PaymentMethod = c.paymentPosition + 1;
    if (c.groupId) type.GroupID = *c.groupId;
    if (type.ClubID.value_or(0) == 0) type.ToUpload = 1;
    // Has to follow the PeriodUnits assignment above. MaxPeriod is not among the choices, so the
    // caller must have set it in the row already.
    type.Months = TypePeriodMonths(type.PeriodUnits, type.MaxPeriod);
    if (c.paymentPeriod) type.PaymentPeriod = *c.paymentPeriod;
    type.SeasonsList = BuildSeasonsList(c.seasonIds);
}

int CheckNumberOfPayments(int payments, int maxPeriod, int periodUnits) {
    if (payments <= 0) return kMsgFieldRequired;
    switch (periodUnits) {
    case kUnitMonths: return maxPeriod % payments == 0 ? 0 : kMsgPaymentsDontDivide;
    case kUnitYears: return (maxPeriod * 12) % payments == 0 ? 0 : kMsgPaymentsDontDivide;
    default: return payments == 1 ? 0 : kMsgPaymentsDontDivide;
    }
}

// One year in 4 payments gives 12 / 4 = 3 months each. The division is exact for a count that
// CheckNumberOfPayments accepted; 0 or less returns early instead of dividing by zero.
int WizardPaymentPeriod(int maxPeriod, int periodUnits, int payments) {
    if (payments <= 0) return 0;
    int months = 1;
    if (periodUnits == kUnitMonths) months = maxPeriod;
    else if (periodUnits == kUnitYears) months = maxPeriod * 12;
    return months / payments;
}

namespace {
int afterVisitsOrReservations(const WizardAnswers& a) { return a.pointsOnPurchase ? 25 : 26; }
}  // namespace

// Lists only the pages that branch or skip; the others go to page + 1. With `restart` set and no
// maximum of visits the path is 15, 16, 18, and WizardBackPage returns 18, 16, 15. A branch
// changed here needs its counterpart there.
int WizardNextPage(int page, const WizardAnswers& a) {
    switch (page) {
    case 2: return a.seasonType ? 3 : 5;
    case 3: return 4;
    case 4: return 6;
    case 8: return a.kind == 1 ? 10 : 9;
    case 11: return a.hasCompanies ? 12 : 14;
    case 12: return a.companyChosen ? 13 : 14;
    case 15: return a.restart ? 16 : 18;
    case 16: return a.hasMaxVisits ? 17 : 18;
    case 18: return a.useMembership ? 19 : 20;
    case 20: return a.useWithReservations ? 21 : afterVisitsOrReservations(a);
    case 23: return a.hasMaxVisits ? afterVisitsOrReservations(a) : 24;
    case 24: return afterVisitsOrReservations(a);
    case 30: return -1;
    default: return page >= 0 && page < 30 ? page + 1 : -1;
    }
}

int WizardBackPage(int page, const WizardAnswers& a) {
    switch (page) {
    case 0: return -1;
    case 5: return 2;
    case 6: return a.seasonType ? 4 : 5;
    case 10: return a.kind == 1 ? 8 : 9;
    case 14: return a.companyChosen ? 13 : (a.hasCompanies ? 12 : 11);
    case 18: return a.restart ? (a.hasMaxVisits ? 17 : 16) : 15;
    case 20: return a.useMembership ? 19 : 18;
    case 25: return a.useWithReservations ? (a.hasMaxVisits ? 23 : 24) : 20;
    // Without the points page, 26 was reached from where 25 would have been, so the answer for 25
    // is reused; that case does not recurse further.
    case 26: return a.pointsOnPurchase ? 25 : WizardBackPage(25, a);
    default: return page > 0 && page <= 30 ? page - 1 : -1;
    }
}

// Pages with several texts push the numbering on, hence the growing offsets: page 15 has text 26,
// page 16 takes 27 to 29, and page 18 continues at 31.
std::vector<int> WizardHelpTexts(int page, bool hasMaxVisits) {
    switch (page) {
    case 16: return {27, 28, 29};
    case 17: return {30, 46};
    case 22: return hasMaxVisits ? std::vector<int>{36} : std::vector<int>{35, 36};
    case 26: return {40, 41};
    default: break;
    }
    if (page >= 0 && page <= 15) return {page + 11};
    if (page >= 18 && page <= 21) return {page + 13};
    if (page >= 23 && page <= 25) return {page + 14};
    if (page >= 27 && page <= 30) return {page + 15};
    return {};
}

int WizardHelpLink(int page) {
    static const int links[kWizardPageCount] = {11, 12, 13, 14, 15, 16, 17, 18, 19, 20, 20, 22, 23, 24, 25, 26,
                                                27, 30, 31, 32, 33, 34, 35, 37, 38, 39, 39, 39, 43, 44, 45};
    return page >= 0 && page < kWizardPageCount ? links[page] : 0;
}

QString FollowUpDocumentPath(const QString& mailDocsFolder, const QString& docname) {
    const QString name = docname.trimmed();
    if (name.isEmpty() || mailDocsFolder.isEmpty() || name.contains(QLatin1Char('/')) ||
        name.contains(QLatin1Char('\\')) || name.contains(QLatin1Char(':')) || name == QLatin1String(".") ||
        name == QLatin1String(".."))
        return {};
    const QString path = QDir(mailDocsFolder).filePath(name);
    const QFileInfo info(path);
    if (!info.isFile()) return {};
    // A link in the folder that points out of it is no document of the folder.
    const QString canonicalFolder = QFileInfo(mailDocsFolder).canonicalFilePath();
    // Both sides are resolved through links, so a mail-documents folder that is itself a link
    // still matches. The file must lie directly in the folder; the path returned is the unresolved
    // one.
    if (QFileInfo(info.canonicalFilePath()).absolutePath() != canonicalFolder) return {};
    return info.absoluteFilePath();
}

}  // namespace vd
