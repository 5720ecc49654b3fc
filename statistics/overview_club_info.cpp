#include "statistics/overview_club_info.h"

#include "core/base/date_routines.h"
#include "core/base/money.h"
#include "core/db/sql.h"
#include "core/texts/captions.h"
#include "ledger/payment_sums.h"
#include "statistics/overview_valid_rows.h"

#include <QHash>
#include <QSqlQuery>
#include <QStringList>
#include <algorithm>
#include <map>

namespace vd {

namespace {

constexpr int kCaptionTheme = 73;
constexpr int kCaptionMale = 10, kCaptionFemale = 11;
constexpr int kCaptionCities = 1680, kCaptionProfile = 1681, kCaptionAverageAge = 1682, kCaptionEmail = 1683,
              kCaptionPicture = 1684, kCaptionInscriptions = 1685, kCaptionBank = 1686, kCaptionCash = 1687,
              kCaptionComfortCard = 1688, kCaptionPerVisit = 1689, kCaptionSalesPersons = 1690;
constexpr int kBands = 9;

// A member with a valid inscription in one or more columns (bit k - 1 for column k).
struct ValidMember {
    unsigned columns = 0;
    QString city;
    int sex = 0;
    QDate birthDate;
    bool picture = false, email = false;
    std::optional<int> salesPerson;  // a user's number
    QString salesPersonName;
};

struct ClubRows {
    QHash<int, ValidMember> members;
    std::array<qint64, 3> inscriptions{}, bank{}, cash{}, comfortCard{};
};

// Every inscription valid at the end of a compared month, with its member and his sales
// person: one statement for the whole theme but the amount per visit. The rows are found along
// the EndDate range; the key test is written +i.ID so that no planner takes "ID > 0" as a way
// in, which would walk every inscription.
ClubRows readValidRows(const OverviewBuild& build) {
    const OverviewValidRows valid = ValidAtAnyMonthEnd(build, QStringLiteral("i"));
    const QString sql = QStringLiteral(
                            "SELECT i.PaymentPeriods, %1, %2, %3, m.Number, m.City, m.Sex, m.BirthDate, m.Picture, "
                            "CASE WHEN m.EMail <> '' THEN 1 ELSE 0 END, u.Number, u.Name "
                            "FROM Inscriptions i LEFT JOIN Members m ON m.Number = i.ClientID "
                            "LEFT JOIN Users u ON u.Number = m.SalesPerson "
                            "WHERE +i.ID > 0 AND %4")
                            .arg(valid.flags[0], valid.flags[1], valid.flags[2], valid.condition);
    ClubRows out;
    QSqlQuery q = execSql(build.db, sql, valid.params);
    while (q.next()) {
        unsigned columns = 0;
        for (int c = 0; c < 3; ++c)
            if (q.value(1 + c).toInt() != 0) columns |= 1u << c;
        const int periods = q.value(0).toInt();
        for (size_t c = 0; c < 3; ++c) {
            if (!(columns & (1u << c))) continue;
            // Every valid inscription counts here, also one of a company or of no member.
            ++out.inscriptions[c];
            if (periods == 0 || periods == 1 || periods == 4) ++out.bank[c];
            else if (periods == 2) ++out.cash[c];
            else if (periods == 3) ++out.comfortCard[c];
        }
        if (columns == 0 || q.value(4).isNull()) continue;
        // A member with two valid inscriptions is one member.
        ValidMember& m = out.members[q.value(4).toInt()];
        if (m.columns == 0) {
            m.city = q.value(5).toString();
            m.sex = q.value(6).toInt();
            m.birthDate = q.value(7).toDate();
            m.picture = q.value(8).toInt() == 1;
            m.email = q.value(9).toInt() != 0;
            if (!q.value(10).isNull()) {
                m.salesPerson = q.value(10).toInt();
                m.salesPersonName = q.value(11).toString();
            }
        }
        m.columns |= columns;
    }
    return out;
}

bool nameBefore(const QString& a, int aKey, const QString& b, int bKey) {
    if (const int c = QString::localeAwareCompare(a, b); c != 0) return c < 0;
    if (const int c = a.compare(b); c != 0) return c < 0;
    return aKey < bKey;
}

// Column c's count as a cell; empty for a column that is not used.
QString countCell(const OverviewBuild& build, size_t c, qint64 count) {
    return build.months.record(int(c) + 1).used ? QString::number(count) : QString();
}

void addCities(OverviewTable& table, const OverviewBuild& build, const ClubRows& rows) {
    table.append(GetCaption(kCaptionCities)).strkey = QStringLiteral(".");
    const size_t first = table.rows.size();
    for (size_t c = 0; c < 3; ++c) {
        if (!build.months.record(int(c) + 1).used) continue;
        std::map<QString, qint64> counts;
        for (const ValidMember& m : rows.members)
            if (m.columns & (1u << c)) ++counts[m.city];
        std::vector<std::pair<QString, qint64>> sorted(counts.begin(), counts.end());
        std::sort(sorted.begin(), sorted.end(), [](const auto& a, const auto& b) { return nameBefore(a.first, 0, b.first, 0); });
        // The whole name is the key: two cities that differ only after their 20th letter are two rows.
        for (const auto& [city, count] : sorted) table.byStrKey(city, first).m[c] = QString::number(count);
    }
}

void addProfile(OverviewTable& table, const OverviewBuild& build, const ClubRows& rows) {
    table.append(GetCaption(kCaptionProfile));
    std::array<std::array<qint64, 3>, kBands> male{}, other{};
    std::array<qint64, 3> ageSum{}, ageCount{}, pictures{}, emails{};
    for (const ValidMember& m : rows.members) {
        for (size_t c = 0; c < 3; ++c) {
            if (!(m.columns & (1u << c))) continue;
            if (m.birthDate.isValid()) {
                const int age = GetAgeOn(m.birthDate, build.months.record(int(c) + 1).endDate);
                auto& band = m.sex == 0 ? male : other;
                ++band[size_t(AgeBand(age) - 1)][c];
                if (age > 0 && age < 100) {
                    ageSum[c] += age;
                    ++ageCount[c];
                }
            }
            if (m.picture) ++pictures[c];
            if (m.email) ++emails[c];
        }
    }
    const auto bandRows = [&](int caption, const std::array<std::array<qint64, 3>, kBands>& counts) {
        for (int b = 1; b <= kBands; ++b) {
            OverviewRow& r = table.append(GetCaption(caption) + QLatin1Char(' ') + AgeBandName(b));
            for (size_t c = 0; c < 3; ++c) r.m[c] = countCell(build, c, counts[size_t(b - 1)][c]);
        }
    };
    bandRows(kCaptionMale, male);
    table.addEmptyLine();
    bandRows(kCaptionFemale, other);
    table.addEmptyLine();
    OverviewRow& average = table.append(GetCaption(kCaptionAverageAge));
    for (size_t c = 0; c < 3; ++c)
        if (build.months.record(int(c) + 1).used)
            average.m[c] = FormatOneDecimal(ageCount[c] > 0 ? double(ageSum[c]) / double(ageCount[c]) : 0.0);
    table.addEmptyLine();
    OverviewRow& email = table.append(GetCaption(kCaptionEmail));
    for (size_t c = 0; c < 3; ++c) email.m[c] = countCell(build, c, emails[c]);
    table.addEmptyLine();
    OverviewRow& picture = table.append(GetCaption(kCaptionPicture));
    for (size_t c = 0; c < 3; ++c) picture.m[c] = countCell(build, c, pictures[c]);
}

void addPaymentPeriods(OverviewTable& table, const OverviewBuild& build, const ClubRows& rows) {
    const std::pair<int, const std::array<qint64, 3>*> lines[] = {
        {kCaptionInscriptions, &rows.inscriptions}, {kCaptionBank, &rows.bank}, {kCaptionCash, &rows.cash}, {kCaptionComfortCard, &rows.comfortCard}};
    for (const auto& [caption, counts] : lines) {
        OverviewRow& r = table.append(GetCaption(caption));
        for (size_t c = 0; c < 3; ++c) r.m[c] = countCell(build, c, (*counts)[c]);
    }
}

// What was booked in the month divided by the month's visits; every payment counts.
void addTurnoverPerVisit(OverviewTable& table, const OverviewBuild& build) {
    OverviewRow& row = table.append(GetCaption(kCaptionPerVisit));
    std::vector<std::pair<QDate, QDate>> periods;
    std::vector<size_t> columns;
    QStringList parts;
    QVariantList params;
    for (size_t c = 0; c < 3; ++c) {
        const OverviewMonth& month = build.months.record(int(c) + 1);
        if (!month.used) continue;
        columns.push_back(c);
        periods.emplace_back(month.startDate, month.endDate);
        parts << QStringLiteral("SELECT %1, COUNT(*) FROM Visits WHERE VisitDate >= ? AND VisitDate <= ?").arg(c);
        params << month.startDate << month.endDate;
    }
    if (columns.empty()) return;
    const std::vector<Money> paid = SumBookedPaymentsInPeriods(build.db, periods);
    std::array<qint64, 3> visits{};
    QSqlQuery q = execSql(build.db, parts.join(QStringLiteral(" UNION ALL ")), params);
    while (q.next()) visits[size_t(q.value(0).toInt())] = q.value(1).toLongLong();
    for (size_t i = 0; i < columns.size(); ++i) {
        const size_t c = columns[i];
        if (visits[c] > 0) row.m[c] = FormatMoneyPer(paid[i], visits[c]);
    }
}

void addSalesPersons(OverviewTable& table, const OverviewBuild& build, const ClubRows& rows) {
    table.append(GetCaption(kCaptionSalesPersons)).strkey = QStringLiteral(".");
    const size_t first = table.rows.size();
    for (size_t c = 0; c < 3; ++c) {
        if (!build.months.record(int(c) + 1).used) continue;
        std::map<int, std::pair<QString, qint64>> counts;  // user number -> name, members
        for (const ValidMember& m : rows.members) {
            // A sales person who is no user counts nowhere.
            if (!(m.columns & (1u << c)) || !m.salesPerson) continue;
            auto& entry = counts[*m.salesPerson];
            entry.first = m.salesPersonName;
            ++entry.second;
        }
        std::vector<std::pair<int, std::pair<QString, qint64>>> sorted(counts.begin(), counts.end());
        std::sort(sorted.begin(), sorted.end(),
                  [](const auto& a, const auto& b) { return nameBefore(a.second.first, a.first, b.second.first, b.first); });
        for (const auto& [user, entry] : sorted) table.byKey(user, entry.first, first).m[c] = QString::number(entry.second);
    }
}

}  // namespace

int AgeBand(int age) {
    static constexpr int kLowerBounds[] = {12, 16, 18, 30, 40, 50, 60, 70};
    int band = 1;
    for (const int bound : kLowerBounds)
        if (age >= bound) ++band;
    return band;
}

QString AgeBandName(int band) {
    static const char* const kNames[] = {"< 12", ">= 12  < 16", ">= 16  < 18", ">= 18  < 30", ">= 30  < 40",
                                         ">= 40  < 50", ">= 50  < 60", ">= 60  < 70"};
    if (band < 1 || band > 8) return QStringLiteral(">=70");
    return QString::fromLatin1(kNames[band - 1]);
}

OverviewTable BuildOverClubInfo(OverviewBuild& build) {
    build.setStatusTable(GetCaption(kCaptionTheme));
    OverviewTable table;
    build.setStatusStep(GetCaption(kCaptionCities));
    const ClubRows rows = build.months.anyColumn() ? readValidRows(build) : ClubRows{};
    addCities(table, build, rows);
    table.addEmptyLine();
    build.setStatusStep(GetCaption(kCaptionProfile));
    addProfile(table, build, rows);
    table.addEmptyLine();
    build.setStatusStep(GetCaption(kCaptionInscriptions));
    addPaymentPeriods(table, build, rows);
    table.addEmptyLine();
    build.setStatusStep(GetCaption(kCaptionPerVisit));
    addTurnoverPerVisit(table, build);
    table.addEmptyLine();
    table.addEmptyLine();
    build.setStatusStep(GetCaption(kCaptionSalesPersons));
    addSalesPersons(table, build, rows);
    return table;
}

}  // namespace vd
