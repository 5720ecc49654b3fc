#include "reservations/series_booking.h"

#include "core/base/shared_codes.h"
#include "core/db/data_module.h"
#include "core/db/savepoint.h"
#include "core/db/sql.h"
#include "core/db/transaction_serial.h"
#include "core/settings/workstation_settings.h"
#include "core/texts/captions.h"
#include "core/texts/lookups.h"
#include "core/texts/messages.h"
#include "desk/booking_entitlement.h"
#include "desk/checkin_support.h"
#include "members/client_groups.h"
#include "memberships/contract_reservations.h"
#include "reservations/cancel_giveback.h"
#include "reservations/group_lines.h"
#include "reservations/waiting_list.h"
#include "resources/booking_lines.h"
#include "resources/save_outcome.h"
#include "resources/slot_places.h"
#include "resources/slot_routines.h"

#include <QSqlRecord>
#include <algorithm>
#include <exception>
#include <map>
#include <set>
#include <memory>

namespace vd {

namespace {

int weekdayIndex(const QDate& d) { return d.dayOfWeek() - 1; }

// The member's first line on the slot that is not cancelled, 0 when he holds none.
int memberLineOn(const TData& data, int atomId, int memberNumber) {
    return scalar(data.database(),
                  QStringLiteral("SELECT MIN(ID) FROM ReservDetails WHERE AtomID = ? AND CliType = 0 AND CliNum = ? AND COALESCE(Status, 0) <> ?"),
                  {atomId, memberNumber, srCANCELED})
        .toInt();
}

// Which of the slots `atomIds` the member holds a line on that is not cancelled (memberLineOn's
// rule), every one of them answered, in one read.
QHash<int, bool> memberLinesOn(const TData& data, const std::vector<int>& atomIds, int memberNumber) {
    QHash<int, bool> out;
    if (atomIds.empty()) return out;
    QVariantList params{memberNumber, srCANCELED};
    QStringList marks;
    for (const int id : atomIds) {
        out.insert(id, false);
        marks << QStringLiteral("?");
        params << id;
    }
    QSqlQuery q = execSql(data.database(),
                          QStringLiteral("SELECT DISTINCT AtomID FROM ReservDetails WHERE CliType = 0 AND CliNum = ? AND COALESCE(Status, 0) <> ? "
                                         "AND AtomID IN (%1)")
                              .arg(marks.join(QStringLiteral(", "))),
                          params);
    while (q.next()) out[q.value(0).toInt()] = true;
    return out;
}

// What a renewal's series read of their resources, kept for the rest of the transaction they
// run in on SQLite: its write lock lets no other connection write until it ends, and a renewal
// writes no resource, price row or holiday. The resource, its booking reads and the holidays of
// a period; a renewal books the same few resources over the same quarter for many members.
struct RenewalSeriesReads {
    QString connection;
    quint64 transaction = 0;
    std::map<int, std::optional<SeriesResource>> resources;
    std::map<int, GroupBookingReads> bookingReads;
    std::map<std::pair<QDate, QDate>, std::set<QDate>> holidays;

    const std::optional<SeriesResource>& resource(const TData& data, int resId) {
        auto it = resources.find(resId);
        if (it == resources.end()) it = resources.emplace(resId, ReadSeriesResource(data, resId)).first;
        return it->second;
    }
    const GroupBookingReads& readsOf(const TData& data, int resId) {
        auto it = bookingReads.find(resId);
        if (it == bookingReads.end()) it = bookingReads.emplace(resId, ReadGroupBookingReads(data, resId)).first;
        return it->second;
    }
    std::set<QDate> holidaysBetween(const TData& data, const QDate& from, const QDate& to) {
        auto it = holidays.find({from, to});
        if (it == holidays.end()) it = holidays.emplace(std::make_pair(from, to), HolidaysBetween(data, from, to)).first;
        return it->second;
    }
};

// The reads kept for a renewal's series in the transaction open on the connection; nothing
// outside a transaction, for another series, or on PostgreSQL (where each is read as it is now).
RenewalSeriesReads* keptRenewalReads(const TData& data, const SeriesRequest& rq) {
    if (!rq.renewal || data.dialect().isPostgres()) return nullptr;
    const QString connection = data.database().connectionName();
    const std::optional<quint64> tx = transactionSerial(connection);
    if (!tx) return nullptr;
    thread_local RenewalSeriesReads kept;
    if (kept.connection != connection || kept.transaction != *tx) {
        kept = RenewalSeriesReads();
        kept.connection = connection;
        kept.transaction = *tx;
    }
    return &kept;
}

bool withinActivity(const SeriesResource& res, const QDate& d) {
    if (!res.isActivity) return true;
    if (res.startDate.isValid() && d < res.startDate) return false;
    if (res.endDate.isValid() && d > res.endDate) return false;
    return true;
}

// The activity's period test of both buttons: the series must meet the activity's dates.
bool outsideActivity(const SeriesResource& res, const QDate& from, const QDate& to) {
    if (!res.isActivity) return false;
    const bool fromAfter = res.startDate.isValid() && res.endDate.isValid() && from > res.startDate && from > res.endDate;
    const bool toBefore = res.startDate.isValid() && res.endDate.isValid() && to < res.startDate && to < res.endDate;
    return fromAfter || toBefore;
}

QStringList texts(const std::vector<SeriesOccurrence>& list) {
    QStringList out;
    for (const SeriesOccurrence& o : list) out << OccurrenceText(o);
    return out;
}

QString refusalText(const SeriesRefusal& r) {
    QString text = GetMessageText(r.message);
    for (const QString& a : r.args) text = text.arg(a);
    return OccurrenceText(r.occurrence) + QLatin1Char(' ') + text;
}

// The members of a client group whom the resource's age or gender limits refuse, in the
// group's order: each would refuse every occurrence of the group, which is booked whole or not
// at all. Each item the member's name and why.
QStringList refusedGroupMembers(const TData& data, int resId, int groupId, const QDate& today, int& firstMessage) {
    QStringList out;
    const std::optional<ActivityLimits> limits = ReadActivityLimits(data, resId);
    if (!limits) return out;
    const std::vector<ClientGroupMember> members = ReadClientGroupMembers(data, groupId);
    std::vector<int> numbers;
    for (const ClientGroupMember& m : members) numbers.push_back(m.clientId);
    const std::map<int, MemberTraits> traits = memberTraitsOf(data, numbers);
    for (const ClientGroupMember& m : members) {
        const auto t = traits.find(m.clientId);
        if (t == traits.end()) continue;
        const int message = ActivityLimitsRefusal(limits, t->second, today);
        if (message == 0) continue;
        if (firstMessage == 0) firstMessage = message;
        out << m.lastname + QLatin1Char(' ') + m.name + QLatin1Char(' ') + GetMessageText(message);
    }
    return out;
}

// The part of both buttons before the series is expanded: 14, the member's limits (a group's
// members' limits, those refused in `refusedNames`), 351.
int preCheck(const TData& data, const SeriesRequest& rq, const std::optional<SeriesResource>& res, int quantity, const QDate& today,
             QStringList& refusedNames, const GroupBookingReads* reads = nullptr) {
    if (!res) return -1;
    if (rq.client.kind == 1 && quantity == 0) return kMsgGroupWithoutMembers;  // a group's quantity is its members
    if (!rq.renewal && quantity <= 0) return kMsgQuantityEmpty;
    if (rq.client.kind == 0) {
        // The limits as the series read them with the resource, when it did.
        const int refused = reads ? (reads->limits ? ActivityLimitsRefusal(reads->limits, memberTraitsOf(data, rq.client.memberNumber), today) : 0)
                                  : MemberLimitsRefusal(data, res->id, rq.client.memberNumber, today);
        if (refused) return refused;
    }
    if (rq.client.kind == 1) {
        int refused = 0;
        refusedNames = refusedGroupMembers(data, res->id, rq.client.groupId, today, refused);
        if (refused) return refused;
    }
    if (outsideActivity(*res, rq.from, rq.to)) return kMsgSeriesOutsideActivity;
    return 0;
}

// Whether booking the occurrences asks 168 of anyone: a member without an inscription on one of
// them where the booking warns about it. Looked at before anything is written, so that the
// question is asked once and never while an occurrence's transaction holds its slot. The
// entitlement is the whole day's, as the occurrence's booking looks it up.
bool asksWithoutInscription(const TData& data, const SlotResource& res, const SeriesRequest& rq, const std::vector<SeriesOccurrence>& occurrences,
                            const QDateTime& now) {
    // Nobody is asked when a member without any inscription would not be.
    if (WithoutInscriptionStepOf(res, BookingEntitlement{}) != WithoutInscriptionStep::Ask) return false;
    if (rq.client.kind == 0) {
        for (const SeriesOccurrence& o : occurrences)
            if (WithoutInscriptionStepOf(res, FindEntitlementWithVIPStudent(data, rq.client.memberNumber, res.bookGroup, o.date, QTime(0, 0), now)) ==
                WithoutInscriptionStep::Ask)
                return true;
        return false;
    }
    if (rq.client.kind != 1) return false;
    std::vector<int> numbers;
    for (const ClientGroupMember& m : ReadClientGroupMembers(data, rq.client.groupId)) numbers.push_back(m.clientId);
    std::sort(numbers.begin(), numbers.end());
    numbers.erase(std::unique(numbers.begin(), numbers.end()), numbers.end());
    if (numbers.empty()) return false;
    for (const SeriesOccurrence& o : occurrences)
        for (const auto& [number, ent] : FindEntitlementsWithVIPStudent(data, numbers, res.bookGroup, o.date, QTime(0, 0), now))
            if (WithoutInscriptionStepOf(res, ent) == WithoutInscriptionStep::Ask) return true;
    return false;
}

std::vector<SeriesOccurrence> occurrencesOf(const SeriesResource& res, const SeriesRequest& rq) {
    return rq.renewal ? ExpandRenewalSeries(res, rq.from, rq.to, rq.renewWeekday, rq.renewStart) : ExpandSeries(res, rq.from, rq.to, rq.selected);
}

int quantityOf(const TData& data, const SeriesRequest& rq, const SeriesResource& res) {
    if (rq.client.kind == 1) return static_cast<int>(ReadClientGroupMembers(data, rq.client.groupId).size());
    if (rq.contractMode && !rq.renewal) return res.resComplete && res.maxQty ? *res.maxQty : 1;
    return SeriesQuantity(rq.quantityText);
}

// A waiting-list entry for the occurrence; the entries made.
int putOnWaitingList(TData& data, const SeriesResource& res, const SeriesRequest& rq, int quantity, const SeriesOccurrence& o,
                     const QDateTime& now) {
    const bool holiday = !IsNotHoliday(data, o.date);
    const int atom = EnsureResourceAtom(data, {res.id, o.date, o.start}, SlotEndAfter(o.start, res.tickSeconds));
    if (atom <= 0) return 0;
    const BookingSlot slot{atom, res.id, o.date, o.start, res.maxQty.value_or(0), false};
    int made = 0;
    try {
        if (rq.client.kind == 1) {
            const std::optional<ClientGroupName> group = ReadClientGroup(data, rq.client.groupId);
            if (!group) return 0;
            Transaction tx(data.database());
            if (!IsOnWaitingList(data, atom, rtGROUP, group->id)) {
                if (InsertWaitingLine(data, {{"AtomID", atom}, {"CliNum", group->id}, {"CliType", rtGROUP}, {"ResID", res.id},
                                             {"resDate", o.date}, {"StartTime", o.start}, {"Cliname", group->name},
                                             {"QtyBooked", QVariant()}, {"Bookdate", now.date()}, {"BookTime", now.time()}}) > 0)
                    ++made;
            }
            if (!holiday) {
                for (const ClientGroupMember& m : ReadClientGroupMembers(data, group->id)) {
                    if (IsOnWaitingList(data, atom, 0, m.clientId)) continue;
                    if (InsertWaitingLine(data, {{"AtomID", atom}, {"CliNum", m.clientId}, {"CliType", 0}, {"ResID", res.id},
                                                 {"resDate", o.date}, {"StartTime", o.start},
                                                 {"Cliname", m.lastname + QLatin1Char(' ') + m.name}, {"QtyBooked", 1},
                                                 {"Bookdate", now.date()}, {"BookTime", now.time()}}) > 0)
                        ++made;
                }
            }
            tx.commit();
            return made;
        }
        if (holiday) return 0;
        if (rq.client.kind == 2) {
            HeldDayVisitor v = rq.client.visitor;
            v.persons = quantity;
            return PutDayVisitorOnWaitingList(data, slot, v, now).waitLineId > 0 ? 1 : 0;
        }
        return PutMemberOnWaitingList(data, slot, rq.client.memberNumber, now).waitLineId > 0 ? 1 : 0;
    } catch (const std::exception&) {
        // One entry that cannot be written keeps no one else off the list.
        return made;
    }
}

BookingClient bookingClientOf(const SeriesRequest& rq, int quantity) {
    if (rq.client.kind == 1) return BookingClient::group(rq.client.groupId);
    if (rq.client.kind == 2) {
        HeldDayVisitor v = rq.client.visitor;
        v.persons = quantity;
        return BookingClient::visitor(v);
    }
    return BookingClient::member(rq.client.memberNumber);
}

// The questions of a series, asked before its first occurrence is written.
struct SeriesAnswers {
    bool withoutInscription = false;  // Yes to 168
    int declined = 0;                 // the question an occurrence's booking answered No, 0 none
};

// Nothing is asked while an occurrence's transaction holds its slot and the members: 168 is
// answered as the user answered it before the run, any other question the booking would ask is
// answered No and the occurrence is listed with it. A series prints no tickets.
MemberBookingHooks seriesHooks(const MemberBookingHooks& hooks, std::shared_ptr<SeriesAnswers> answers) {
    MemberBookingHooks h = hooks;
    h.confirm = [answers](int message, const QStringList&) {
        if (message == kMsgConfirmWithoutInscription && answers->withoutInscription) return true;
        answers->declined = message;
        return false;
    };
    h.printTanningTicket = nullptr;
    h.printReservationTicket = nullptr;
    return h;
}

}  // namespace

std::optional<SeriesResource> ReadSeriesResource(const TData& data, int resId) {
    QSqlQuery q = execSql(data.database(),
                          QStringLiteral("SELECT r.ID, r.Name, r.IDBook, r.MaxQty, r.ResComplete, r.IsActivity, r.StartDate, r.EndDate, "
                                         "r.StartTime, r.EndTime, g.Tick FROM Resourses r LEFT JOIN BookGroupNames g ON g.ID = r.IDBook "
                                         "WHERE r.ID = ?"),
                          {resId});
    if (!q.next()) return std::nullopt;
    SeriesResource r;
    r.id = q.value(0).toInt();
    r.name = q.value(1).toString();
    r.bookGroup = q.value(2).toInt();
    if (!q.value(3).isNull() && !q.value(3).toString().trimmed().isEmpty()) r.maxQty = q.value(3).toInt();
    r.resComplete = q.value(4).toBool();
    r.isActivity = q.value(5).toBool();
    r.startDate = q.value(6).toDate();
    r.endDate = q.value(7).toDate();
    r.start = q.value(8).toTime();
    r.end = q.value(9).toTime();
    r.tickSeconds = TickSecondsOf(q.value(10));
    return r;
}

std::vector<SeriesResourceChoice> ListSeriesResources(const TData& data, const QDate& from, const QDate& to, const QDate& today,
                                                      int bookGroup, int onlyResId) {
    QString sql = QStringLiteral("SELECT ID FROM Resourses WHERE ");
    QVariantList params;
    if (onlyResId > 0) {
        sql += QStringLiteral("ID = ?");
        params << onlyResId;
    } else {
        sql += QStringLiteral("Active = ? AND Visible = ? AND (COALESCE(IsActivity, ?) = ? OR (IsActivity = ? AND EndDate >= ?))");
        params << true << true << false << false << true << today;
        if (bookGroup > 0) {
            sql += QStringLiteral(" AND IDBook = ?");
            params << bookGroup;
        }
    }
    sql += QStringLiteral(" ORDER BY UPPER(Name), ID");
    std::vector<SeriesResourceChoice> out;
    QSqlQuery q = execSql(data.database(), sql, params);
    while (q.next()) {
        const std::optional<SeriesResource> r = ReadSeriesResource(data, q.value(0).toInt());
        if (!r) continue;
        QString text = r->name;
        if (r->isActivity) {
            const bool meets = (from <= r->startDate && r->startDate <= to) || (from <= r->endDate && r->endDate <= to) ||
                               (r->startDate <= from && to <= r->endDate);
            if (!meets && onlyResId == 0) continue;
            text += QLatin1Char(' ') + r->startDate.toString(QStringLiteral("dd.MM.yyyy")) + QLatin1Char('-') +
                    r->endDate.toString(QStringLiteral("dd.MM.yyyy"));
            QStringList days;
            std::vector<int> seen;
            for (const ScheduleRow& row : ScheduleRowsOf(data, r->id)) {
                const int w = row.occurrence.weekday;
                if (w < 0 || w > 6 || std::find(seen.begin(), seen.end(), w) != seen.end()) continue;
                seen.push_back(w);
                days << GetCaption(957 + w);
            }
            if (!days.isEmpty()) text += QLatin1Char(' ') + days.join(QLatin1Char('/'));
        }
        out.push_back({r->id, text});
    }
    return out;
}

std::vector<QTime> OfferedStartTimes(const QTime& open, const QTime& close, int tickSeconds, const std::vector<ResourceBreak>& breaks) {
    std::vector<QTime> out;
    if (tickSeconds <= 0) return out;
    const int from = open.isValid() ? open.msecsSinceStartOfDay() / 1000 : 0;
    const int to = close.isValid() ? SlotEndSeconds(close) : kSecondsOfDay;
    for (int t = from; t < to - 10; t += tickSeconds) {
        bool inBreak = false;
        for (const ResourceBreak& b : breaks) {
            if (!b.start.isValid() || !b.end.isValid()) continue;
            const int bs = b.start.msecsSinceStartOfDay() / 1000;
            const int be = SlotEndSeconds(b.end);
            if (bs <= t && be - 1 > t) inBreak = true;
        }
        if (!inBreak) out.push_back(QTime(0, 0).addSecs(t));
    }
    return out;
}

WeekTimes SeriesGridTimes(const TData& data, const SeriesResource& res) {
    WeekTimes week;
    if (res.isActivity) {
        for (const ScheduleRow& row : ScheduleRowsOf(data, res.id))
            if (row.occurrence.weekday >= 0 && row.occurrence.weekday < 7) week[row.occurrence.weekday].push_back(row.occurrence.start);
        for (std::vector<QTime>& day : week) std::sort(day.begin(), day.end());
        return week;
    }
    const std::vector<QTime> times = OfferedStartTimes(res.start, res.end, res.tickSeconds, BreaksOf(data, res.id));
    for (std::vector<QTime>& day : week) day = times;
    return week;
}

QString OccurrenceText(const SeriesOccurrence& o) {
    return o.date.toString(QStringLiteral("dd.MM.yyyy")) + QLatin1Char(' ') + o.start.toString(QStringLiteral("HH:mm"));
}

std::vector<SeriesOccurrence> ExpandSeries(const SeriesResource& res, const QDate& from, const QDate& to, const WeekTimes& selected) {
    std::vector<SeriesOccurrence> out;
    for (QDate d = from; d.isValid() && d <= to; d = d.addDays(1)) {
        if (!withinActivity(res, d)) continue;
        for (const QTime& t : selected[weekdayIndex(d)]) out.push_back({d, t});
    }
    return out;
}

std::vector<SeriesOccurrence> ExpandRenewalSeries(const SeriesResource& res, const QDate& from, const QDate& to, int weekday,
                                                  const QTime& start) {
    std::vector<SeriesOccurrence> out;
    for (QDate d = from; d.isValid() && d <= to; d = d.addDays(1))
        if (withinActivity(res, d) && weekdayIndex(d) == weekday) out.push_back({d, start});
    return out;
}

namespace {
// The rule of CanBookOccurrence on the slot as read (none yet) and its places taken.
bool occurrenceFits(const SeriesResource& res, int quantity, const AtomRow* atom, int booked) {
    if (atom && atom->status == rsBLOCKED) return false;
    if (!res.maxQty || *res.maxQty <= 0) return true;
    return *res.maxQty >= (atom ? booked : 0) + quantity;
}
}  // namespace

bool CanBookOccurrence(const TData& data, const SeriesResource& res, int quantity, const SeriesOccurrence& o) {
    const std::optional<AtomRow> atom = FindAtom(data, {res.id, o.date, o.start});
    return occurrenceFits(res, quantity, atom ? &*atom : nullptr, atom ? CountBookedPlaces(data, atom->id) : 0);
}

int SeriesQuantity(const QString& text) {
    bool ok = false;
    const int n = text.trimmed().toInt(&ok);
    return ok && n > 0 ? n : 0;
}

SeriesCheck CheckSeries(const TData& data, const SeriesResource& res, int quantity, const std::vector<SeriesOccurrence>& occurrences,
                        bool renewal, const std::function<std::set<QDate>(const QDate&, const QDate&)>& holidaysOf) {
    SeriesCheck c;
    if (occurrences.empty()) return c;
    // The period's holidays, the resource's slots and their places taken, each read once: the
    // same tests as CanBookOccurrence and IsNotHoliday on every occurrence.
    QDate from = occurrences.front().date, to = from;
    for (const SeriesOccurrence& o : occurrences) from = std::min(from, o.date), to = std::max(to, o.date);
    const std::set<QDate> holidays = holidaysOf ? holidaysOf(from, to) : HolidaysBetween(data, from, to);
    std::map<std::pair<QDate, QTime>, AtomRow> atoms;
    // Only the slots at the series' start times (a renewal's: one).
    std::vector<QTime> starts;
    for (const SeriesOccurrence& o : occurrences)
        if (std::find(starts.begin(), starts.end(), o.start) == starts.end()) starts.push_back(o.start);
    for (const AtomRow& a : AtomsOfResource(data, res.id, from, to, starts)) atoms.emplace(std::make_pair(a.date, a.start), a);
    const QHash<int, SlotLinesSummary> places =
        atoms.empty() ? QHash<int, SlotLinesSummary>() : SummariseSlotLinesOfResource(data, res.id, from, to, starts);
    for (const SeriesOccurrence& o : occurrences) {
        const bool holiday = holidays.count(o.date) > 0;
        if (holiday && renewal) continue;
        const auto atom = atoms.find({o.date, o.start});
        const AtomRow* slot = atom != atoms.end() ? &atom->second : nullptr;
        if (!holiday && occurrenceFits(res, quantity, slot, slot ? places.value(slot->id).places : 0)) {
            c.possible.push_back(o);
            if (!slot) c.withoutSlot.insert({o.date, o.start});
            else c.found.emplace(std::make_pair(o.date, o.start), *slot);
        } else {
            c.notPossible.push_back(o);
            if (holiday) c.holidays.push_back(o);
        }
    }
    return c;
}

SeriesRunResult CheckSeriesRun(TData& data, const SeriesRequest& rq, const SeriesUi& ui, const QDate& today) {
    SeriesRunResult r;
    const std::optional<SeriesResource> res = ReadSeriesResource(data, rq.resId);
    const int quantity = res ? quantityOf(data, rq, *res) : 0;
    QStringList refusedNames;
    if (const int stop = preCheck(data, rq, res, quantity, today, refusedNames)) {
        r.stopMessage = stop;
        if (stop > 0 && ui.tell) ui.tell(stop, {});
        if (!refusedNames.isEmpty() && ui.showNotBooked) ui.showNotBooked(refusedNames, false);
        return r;
    }
    r.check = CheckSeries(data, *res, quantity, occurrencesOf(*res, rq), rq.renewal);
    if (ui.tell) ui.tell(kMsgSeriesCounts, {QString::number(r.check.possible.size()), QString::number(r.check.notPossible.size())});
    if (!r.check.notPossible.empty() && ui.showNotBooked) ui.showNotBooked(texts(r.check.notPossible), false);
    return r;
}

SeriesRunResult BookSeriesRun(TData& data, const SeriesRequest& rq, const SeriesUi& ui, const MemberBookingHooks& hooks,
                              const QDateTime& now) {
    SeriesRunResult r;
    RenewalSeriesReads* kept = keptRenewalReads(data, rq);
    const std::optional<SeriesResource> res = kept ? kept->resource(data, rq.resId) : ReadSeriesResource(data, rq.resId);
    QStringList refusedNames;
    auto stop = [&](int message) {
        r.stopMessage = message;
        if (message > 0 && ui.tell) ui.tell(message, {});
        if (!refusedNames.isEmpty() && ui.showNotBooked) ui.showNotBooked(refusedNames, false);
        return r;
    };
    if (!res) return stop(-1);
    if (rq.client.kind == 0 && hooks.addNoShowPenalties && hooks.addNoShowPenalties(data, rq.client.memberNumber))
        return stop(kMsgUnpaidNoShows);
    const int quantity = quantityOf(data, rq, *res);
    // A member's or a group's occurrences read the resource, its limits and its prices once for
    // the series; a member's keep his entitlement today and his inscription's kind between them.
    std::optional<GroupBookingReads> groupReads;
    if (rq.client.kind == 0 || rq.client.kind == 1) groupReads = kept ? kept->readsOf(data, res->id) : ReadGroupBookingReads(data, res->id);
    if (const int refused = preCheck(data, rq, res, quantity, now.date(), refusedNames, groupReads ? &*groupReads : nullptr))
        return stop(refused);

    std::function<std::set<QDate>(const QDate&, const QDate&)> holidaysOf;
    if (kept) holidaysOf = [&](const QDate& from, const QDate& to) { return kept->holidaysBetween(data, from, to); };
    r.check = CheckSeries(data, *res, quantity, occurrencesOf(*res, rq), rq.renewal, holidaysOf);
    if (!rq.renewal) {
        if (ui.tell) ui.tell(kMsgSeriesCounts, {QString::number(r.check.possible.size()), QString::number(r.check.notPossible.size())});
        // Closing the list stops the series; book anyway goes on with what can be booked.
        if (!r.check.notPossible.empty() && !(ui.showNotBooked && ui.showNotBooked(texts(r.check.notPossible), true))) return r;
    }
    r.went = true;
    // Every question before the first occurrence is written.
    // A renewal's 320 was asked before the renewal's transaction.
    const bool toWaitingList = !r.check.notPossible.empty() &&
                               (rq.renewal ? rq.renewalWaitingList : ui.ask && ui.ask(kMsgSeriesWaitingList, {}));
    const bool contract = rq.contractMode && rq.contractInscriptionId > 0 && rq.client.kind == 0;
    auto writeContract = [&](const SeriesOccurrence& o, int lineId) {
        if (!contract) return;
        WriteContractReservation(data, {rq.contractInscriptionId, res->id, res->bookGroup, o.date, o.start, lineId > 0, lineId});
    };

    SeriesLineOptions options;
    options.resType = contract ? 5 : 0;
    options.contractInscriptionId = contract ? rq.contractInscriptionId : 0;
    // A member's line takes the quantity typed.
    options.places = rq.client.kind == 0 ? quantity : 0;
    std::optional<ClientGroupName> group;
    std::vector<ClientGroupMember> groupMembers;
    SeriesLineOptions::MemberReads memberReads;
    if (rq.client.kind == 0) {
        options.reads = &*groupReads;
        options.memberReads = &memberReads;
    }
    if (rq.client.kind == 1) {
        options.reads = &*groupReads;
        // The group and its list once; each occurrence holds the group and its members anew.
        group = ReadClientGroup(data, rq.client.groupId);
        groupMembers = ReadClientGroupMembers(data, rq.client.groupId);
        if (group) options.group = &*group;
        options.members = &groupMembers;
    }
    // 168 once, before anything is written: Yes books every occurrence that needs it without a
    // further word, No leaves those unwritten and listed.
    const auto answers = std::make_shared<SeriesAnswers>();
    if (!rq.renewal && !contract && rq.client.kind != 2 &&
        asksWithoutInscription(data, groupReads ? groupReads->res : ReadSlotResource(data, res->id), rq, r.check.possible, now))
        answers->withoutInscription = ui.ask && ui.ask(kMsgConfirmWithoutInscription, {});

    if (toWaitingList)
        for (const SeriesOccurrence& o : r.check.notPossible) r.waiting += putOnWaitingList(data, *res, rq, quantity, o, now);

    // A date not booked is recorded on its own savepoint: a failing write of that row leaves it
    // out and keeps a caller's transaction (a renewal's) sound, never aborted on PostgreSQL.
    const auto recordNotBooked = [&](const SeriesOccurrence& o, int lineId) {
        try {
            Savepoint sp(data.database());
            writeContract(o, lineId);
            sp.commit();
        } catch (const std::exception&) {
        }
    };
    const MemberBookingHooks h = seriesHooks(hooks, answers);
    const BookingClient client = bookingClientOf(rq, quantity);
    const int total = static_cast<int>(r.check.possible.size());
    const QString connection = data.database().connectionName();
    // A series inside a caller's transaction (a renewal's) holds the member's row from its first
    // booked occurrence to the caller's commit: read once then, unless the client rules may pay
    // from his balance on it, which each occurrence must see as it is.
    const bool inCaller = transactionOpen(connection);
    const bool heldByCaller = inCaller && !ws().UseCliResRules;
    // On SQLite the caller's transaction has held the database's write lock since it began (no
    // other connection writes until it ends), and the check read the slots in it: a member's
    // slot the check found is as it read it (only this series writes it, a date once) and need
    // not be read again, and his lines on those slots are looked for in one read for all dates.
    // PostgreSQL holds each slot and looks for his line on it, date by date.
    const bool checkStands = inCaller && rq.client.kind == 0 && !data.dialect().isPostgres();
    QHash<int, bool> linesOnFound;
    const int waitingBefore = r.waiting;
    // The progress is told once per date, and a stop holds for a second run from the same date.
    int progressed = 0;
    int stoppedAt = -1;
    // Runs the occurrences. Each is whole or nothing of it: its slot, its line (or the group's
    // lines) and its contract reservation; outside a transaction each is a transaction of its
    // own, inside a caller's each is a savepoint of it, so that a refused date is rolled back
    // and the caller's transaction goes on. In `onePart` the occurrences run as one savepoint of
    // the caller's transaction instead, without one each: a date booked, or refused with nothing
    // written and no part of the transaction failed, leaves nothing to roll back. At the first
    // date that would need its own savepoint (a refusal after a write, a failure) the part is
    // rolled back whole and false returned: the caller runs the occurrences again, each on its
    // savepoint, which decides every date as it would have.
    auto runOccurrences = [&](bool onePart) -> bool {
        r.lineIds.clear();
        r.refused.clear();
        r.waiting = waitingBefore;
        r.cancelled = false;
        // What the member's dates share is looked up anew: a part rolled back took with it what
        // its dates wrote (a renewal that entitled him).
        memberReads = SeriesLineOptions::MemberReads();
        // His lines on the slots found, as stored when the dates begin (a part rolled back took
        // the lines it wrote with it).
        linesOnFound.clear();
        options.memberLinesOnSlots = nullptr;
        if (checkStands && !r.check.found.empty() && r.check.found.size() <= 500) {
            std::vector<int> atoms;
            for (const auto& [key, row] : r.check.found) atoms.push_back(row.id);
            linesOnFound = memberLinesOn(data, atoms, rq.client.memberNumber);
            options.memberLinesOnSlots = &linesOnFound;
        }
        std::optional<QVariantMap> member;
        std::optional<Savepoint> part;
        if (onePart) part.emplace(data.database());
        for (int i = 0; i < total; ++i) {
            const SeriesOccurrence& o = r.check.possible[size_t(i)];
            if (stoppedAt < 0 && i >= progressed && ui.progress) {
                progressed = i + 1;
                if (!ui.progress(i, total)) stoppedAt = i;
            }
            r.cancelled = stoppedAt >= 0 && i >= stoppedAt;
            if (r.cancelled) {
                // Stopped: this occurrence and those after it are not booked, and are listed (a
                // contract's recorded as not booked) rather than left silent.
                r.refused.push_back({o, kMsgSeriesStopped, {}});
                recordNotBooked(o, 0);
                continue;
            }
            SeriesRefusal refusal{o, 0, {}};
            answers->declined = 0;
            int heldLine = 0;  // a renewal's date the member holds a line on already
            const std::optional<TransactionProgress> before = onePart ? transactionProgress(connection) : std::nullopt;
            try {
                std::optional<Savepoint> tx;
                if (!onePart) tx.emplace(data.database());
                const QTime end = SlotEndAfter(o.start, res->tickSeconds);
                // A member's row first, then his slot, held until the commit (the order every
                // booking and cancel takes them in): the booking neither reads nor holds them again.
                if (rq.client.kind == 0) {
                    if (!member || !heldByCaller) member = LockBookingMember(data, rq.client.memberNumber).value_or(QVariantMap());
                    options.heldMember = &*member;
                }
                // The resource's capacity as the series read it; the slot as found or made (held
                // for a member's booking; a group's or a visitor's holds it and decides).
                // A member's slot that the check found missing is made first, with his places on
                // it when they fit: the line then claims them no more.
                bool made = false;
                HeldAtomRequest held;
                held.likelyMissing = r.check.withoutSlot.count({o.date, o.start}) > 0;
                held.places = options.places;
                const auto checked = checkStands ? r.check.found.find({o.date, o.start}) : r.check.found.end();
                const AtomRow row = checked != r.check.found.end() ? checked->second
                                    : rq.client.kind == 0 ? EnsureHeldAtomRow(data, {res->id, o.date, o.start}, end, res->maxQty, &made, held)
                                                          : EnsureAtomRow(data, {res->id, o.date, o.start}, end, res->maxQty);
                options.slotMadeHere = made;
                options.placesTakenWithSlot = made ? row.qtyBooked : 0;
                const int atom = row.id;
                if (atom <= 0) {
                    refusal.message = kMsgRowGone;
                } else if (row.status == rsBLOCKED) {
                    refusal.message = kMsgSlotBlocked;
                } else {
                    const BookingSlot slot{atom, res->id, o.date, o.start, row.qtyMax, false};
                    const MemberBookingOutcome out = BookClient(data, slot, client, options, h, now);
                    if (out.booked()) {
                        writeContract(o, out.lineId);
                        if (tx) tx->commit();
                        r.lineIds.push_back(out.lineId);
                        continue;
                    }
                    // A booking refused without a message of its own is one whose question was
                    // answered No (168 unless another was put).
                    refusal.message = out.message ? out.message : answers->declined ? answers->declined : kMsgConfirmWithoutInscription;
                    refusal.args = out.args;
                    // His own line (booked by hand, or by another contract of his) holds the date.
                    if (rq.renewal && rq.client.kind == 0 && out.message == kMsgAlreadyBooked)
                        heldLine = memberLineOn(data, atom, rq.client.memberNumber);
                }
            } catch (const std::exception& e) {
                if (onePart) return false;
                refusal.message = kMsgSeriesOccurrenceFailed;
                refusal.args = {QString::fromUtf8(e.what())};
            }
            if (onePart) {
                const std::optional<TransactionProgress> after = transactionProgress(connection);
                if (!before || !after || after->changes != before->changes || after->failed != before->failed) return false;
            }
            r.refused.push_back(refusal);
            // A refused date's part was rolled back to its savepoint, and with it (on PostgreSQL)
            // the hold on the member's row taken there: the next date holds it again.
            member.reset();
            // A 168 answered No asks nothing more of this occurrence; it is not booked.
            if (refusal.message == kMsgSlotFull && toWaitingList) r.waiting += putOnWaitingList(data, *res, rq, quantity, o, now);
            recordNotBooked(o, heldLine);
        }
        if (part) part->commit();
        return true;
    };
    if (!inCaller || !runOccurrences(true)) runOccurrences(false);
    for (const SeriesOccurrence& o : r.check.notPossible) writeContract(o, 0);

    if (!rq.renewal && ui.tell) ui.tell(kMsgSeriesBooked, {QString::number(r.lineIds.size())});
    if (!r.refused.empty() && ui.showNotBooked) {
        QStringList items;
        for (const SeriesRefusal& x : r.refused) items << refusalText(x);
        ui.showNotBooked(items, false);
    }
    return r;
}

bool UnbookClientOccurrence(TData& data, const SeriesResource& res, const SeriesClient& client, const SeriesOccurrence& o,
                            const QDateTime& now) {
    const std::optional<AtomRow> atom = FindAtom(data, {res.id, o.date, o.start});
    if (!atom) return false;
    const bool visitor = client.kind == 2;
    QSqlQuery q = visitor
                      ? execSql(data.database(),
                                QStringLiteral("SELECT ID, DayVisNo, Cliname FROM ReservDetails WHERE AtomID = ? AND CliType = ? "
                                               "AND COALESCE(Status, 0) <> ? ORDER BY ID"),
                                {atom->id, rtDAYVISITOR, srCANCELED})
                      : execSql(data.database(),
                                QStringLiteral("SELECT ID, 0, '' FROM ReservDetails WHERE AtomID = ? AND CliType = 0 AND CliNum = ? "
                                               "AND COALESCE(Status, 0) <> ? ORDER BY ID"),
                                {atom->id, client.memberNumber, srCANCELED});
    int lineId = 0;
    while (q.next() && lineId == 0) {
        if (!visitor) {
            lineId = q.value(0).toInt();
        } else if (client.visitor.number > 0 ? q.value(1).toInt() == client.visitor.number
                                             : q.value(2).toString().compare(client.visitor.name, Qt::CaseInsensitive) == 0) {
            lineId = q.value(0).toInt();
        }
    }
    if (lineId == 0) return false;
    // A member's line stays, cancelled; a day visitor's goes. Both give back what they borrowed
    // and have the slot's places counted again.
    return CancelSecondPlayers(data, lineId, !visitor, 0, standardGiveBackHooks(), now).done;
}

bool UnbookGroupOccurrence(TData& data, const SeriesResource& res, int groupId, const SeriesOccurrence& o) {
    const std::optional<AtomRow> atom = FindAtom(data, {res.id, o.date, o.start});
    if (!atom) return false;
    // A cancelled line of the group is history: it stays.
    return DeleteGroupLines(data, atom->id, groupId, standardGiveBackHooks(), GroupLinesToDelete::NotCancelled) > 0;
}

bool UnbookWaitingEntry(TData& data, const SeriesResource& res, const SeriesClient& client, const SeriesOccurrence& o) {
    const std::optional<AtomRow> atom = FindAtom(data, {res.id, o.date, o.start});
    if (!atom) return false;
    for (const WaitingLine& w : ReadWaitingLines(data, atom->id)) {
        const bool match = client.kind == 2 ? w.cliType == rtDAYVISITOR &&
                                                  (client.visitor.number > 0 ? w.dayVisNo == client.visitor.number
                                                                             : w.cliName.compare(client.visitor.name, Qt::CaseInsensitive) == 0)
                                            : w.cliType == 0 && w.cliNum == client.memberNumber;
        if (match) return DeleteWaitingLine(data, w.id);
    }
    return false;
}

int UnbookSeriesRun(TData& data, const SeriesRequest& rq, const SeriesUi& ui, const QDateTime& now) {
    if (!ui.ask || !ui.ask(kMsgSeriesConfirmUnbook, {})) return 0;
    const std::optional<SeriesResource> res = ReadSeriesResource(data, rq.resId);
    const std::vector<SeriesOccurrence> occurrences = res ? occurrencesOf(*res, rq) : std::vector<SeriesOccurrence>{};
    int count = 0;
    for (const SeriesOccurrence& o : occurrences) {
        const bool done = rq.client.kind == 1 ? UnbookGroupOccurrence(data, *res, rq.client.groupId, o)
                                              : UnbookClientOccurrence(data, *res, rq.client, o, now);
        count += done ? 1 : 0;
    }
    if (ui.tell) ui.tell(kMsgSeriesUnbookingsDone, {QString::number(count)});
    if (rq.client.kind == 1 || !ui.ask(kMsgSeriesUnbookWaiting, {})) return count;
    int waiting = 0;
    for (const SeriesOccurrence& o : occurrences) waiting += UnbookWaitingEntry(data, *res, rq.client, o) ? 1 : 0;
    if (ui.tell) ui.tell(kMsgSeriesUnbookingsDone, {QString::number(waiting)});
    return count + waiting;
}

}  // namespace vd
