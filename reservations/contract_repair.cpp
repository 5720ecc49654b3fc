/*
 * Finds the slots where a contract client has more than one booking line, cancels the surplus
 * lines and then has the missing contract rows added. RepairContractReservations drives the run:
 * it checks the right and the confirmation first, takes the list of slots once, and hands them one
 * by one to RemoveDuplicateContractLines. That function opens a transaction per slot and reads the
 * lines again itself, because the list may be out of date by the time a slot's turn comes. The
 * outcome it ends with is turned into a process exit status by ContractRepairExitStatus.
 */
#include "reservations/contract_repair.h"

#include "core/base/shared_codes.h"
#include "core/db/data_module.h"
#include "core/db/sql.h"
#include "core/users/login.h"
#include "core/users/rights.h"
#include "memberships/contract_reservations.h"
#include "resources/booking_lines.h"
#include "resources/slot_places.h"

#include <QSqlQuery>
#include <algorithm>

namespace vd {

Q_LOGGING_CATEGORY(lcContractRepair, "veldesk.reservations.contractrepair")

namespace {

// The lines of a client as a contract names him: his own lines, not those of a client group, a
// day visitor or a prospect that share his number.
constexpr char kClientLines[] = "CliNum = ? AND ResID = ? AND resDate = ? AND StartTime = ? AND COALESCE(CliType, 0) NOT IN (?, ?, ?)";
constexpr int kProspect = 4;

// The values stand in the order of the placeholders in kClientLines; a change to the clause needs
// the same change here, since both reads of a slot's lines bind this list.
QVariantList slotParams(const DuplicateContractSlot& s) {
    return {s.client, s.resId, s.date, slotTimeValue(s.start), rtGROUP, rtDAYVISITOR, kProspect};
}

// The callers read a null status as 0, so a line without a status counts as active.
bool isActive(int status) { return status != srCANCELED && status != srREPLACED; }

struct SlotLine {
    int id = 0;
    int status = 0;
};

}  // namespace

// Cancelled and replaced lines are counted too, so a slot with one active and one cancelled line
// is listed. A slot whose lines are all inactive is listed as well, on each run, because the
// removal leaves it untouched.
std::vector<DuplicateContractSlot> FindDuplicateContractLines(const TData& data) {
    // Driven by the contract rows, each counting its client's lines on the slot through the
    // lines' client index; a client with two inscriptions on one slot is one slot.
    QSqlQuery q = execSql(data.database(),
                          QStringLiteral("SELECT DISTINCT I.ClientID, C.ResID, C.ResDate, C.StartTime "
                                         "FROM ContractReserv C JOIN Inscriptions I ON I.ID = C.InscrID "
                                         "WHERE I.ClientID > 0 AND (SELECT COUNT(*) FROM ReservDetails D "
                                         "WHERE D.CliNum = I.ClientID AND D.resDate = C.ResDate AND D.ResID = C.ResID "
                                         "AND D.StartTime = C.StartTime AND COALESCE(D.CliType, 0) NOT IN (?, ?, ?)) > 1 "
                                         "ORDER BY I.ClientID, C.ResID, C.ResDate, C.StartTime"),
                          {rtGROUP, rtDAYVISITOR, kProspect});
    std::vector<DuplicateContractSlot> out;
    while (q.next())
        out.push_back({q.value(0).toInt(), q.value(1).toInt(), q.value(2).toDate(), q.value(3).toTime()});
    return out;
}

int RemoveDuplicateContractLines(TData& data, const DuplicateContractSlot& slot, const GiveBackHooks& hooks,
                                 const QDateTime& now) {
    Transaction tx(data.database());
    const QString where = QString::fromLatin1(kClientLines);
    std::vector<int> ids;
    {
        QSqlQuery q = execSql(data.database(), QStringLiteral("SELECT ID FROM ReservDetails WHERE %1 ORDER BY ID").arg(where),
                              slotParams(slot));
        while (q.next()) ids.push_back(q.value(0).toInt());
    }
    // The IDs come from an unlocked read that serves only to know what to lock; the decisions
    // below use the second read.
    LockBookingLinesInIdOrder(data, ids);
    // Read again under the locks: another desk may have cancelled or removed one meanwhile.
    std::vector<SlotLine> lines;
    {
        QSqlQuery q = execSql(data.database(),
                              QStringLiteral("SELECT ID, COALESCE(Status, 0) FROM ReservDetails WHERE %1 ORDER BY ID").arg(where),
                              slotParams(slot));
        while (q.next()) lines.push_back({q.value(0).toInt(), q.value(1).toInt()});
    }
    // Zero means that there is nothing to keep and so nothing to remove: fewer than two lines are
    // left, or none of them is active.
    int keep = 0;
    if (lines.size() > 1) {
        QVariantList linked;
        QStringList marks;
        for (const SlotLine& l : lines)
            if (isActive(l.status)) {
                linked << l.id;
                marks << QStringLiteral("?");
            }
        if (!linked.isEmpty()) {
            const QVariant named = scalar(
                data.database(),
                QStringLiteral("SELECT MIN(ResDetID) FROM ContractReserv WHERE ResDetID IN (%1)").arg(marks.join(QLatin1Char(','))),
                linked);
            keep = named.isNull() ? linked.front().toInt() : named.toInt();
        }
    }
    int removed = 0;
    if (keep > 0) {
        // Inactive lines go through the removal as well, so only the kept line should remain.
        for (const SlotLine& l : lines) {
            if (l.id == keep) continue;
            const SecondPlayerCancel c = CancelSecondPlayers(data, l.id, false, 0, hooks, now, false);
            // A line that could not be cancelled is not counted, and its contract row goes on
            // naming it.
            if (!c.done) continue;
            ++removed;
            MoveContractReservationLink(data, l.id, keep);
            qCInfo(lcContractRepair).noquote()
                << QStringLiteral("removed booking line %1 (status %2) of contract client %3 on resource %4, %5 %6; line %7 kept")
                       .arg(l.id)
                       .arg(l.status)
                       .arg(slot.client)
                       .arg(slot.resId)
                       .arg(slot.date.toString(Qt::ISODate), slot.start.toString(QStringLiteral("hh:mm")))
                       .arg(keep);
        }
    }
    tx.commit();
    return removed;
}

ContractRepairResult RepairContractReservations(TData& data, const TUser& user, const ContractRepairHooks& hooks,
                                                const QDateTime& now) {
    ContractRepairResult r;
    if (!HasManagementRight(user, kRightContractRepair)) {
        r.outcome = ContractRepairOutcome::NoRight;
        qCWarning(lcContractRepair).noquote() << QStringLiteral("the repair was refused to user %1: no right").arg(user.Number);
        return r;
    }
    if (!hooks.confirm || !hooks.confirm()) {
        r.outcome = ContractRepairOutcome::NotConfirmed;
        return r;
    }
    qCInfo(lcContractRepair).noquote() << QStringLiteral("the repair starts for user %1 (%2)").arg(user.Number).arg(user.Name);
    const std::vector<DuplicateContractSlot> found = FindDuplicateContractLines(data);
    const int total = int(found.size());
    for (int i = 0; i < total; ++i) {
        // Zero is a normal result here, for instance when another desk has already settled the
        // slot; it is then not counted as repaired.
        const int n = RemoveDuplicateContractLines(data, found[size_t(i)], hooks.giveBack, now);
        if (n > 0) ++r.slotsRepaired;
        r.linesRemoved += n;
        // The question comes after the slot's own commit, so stopping never leaves a slot half
        // done. A stop also skips the missing contract rows below, even after the last slot.
        if (hooks.progress && !hooks.progress(i + 1, total)) {
            r.outcome = ContractRepairOutcome::Stopped;
            qCInfo(lcContractRepair).noquote()
                << QStringLiteral("the repair was stopped after %1 of %2 slots: %3 lines removed").arg(i + 1).arg(total).arg(r.linesRemoved);
            return r;
        }
    }
    // This comes after the duplicates are gone, so that it works on the lines that remain.
    r.rowsAdded = AddMissingContractReservations(data);
    r.outcome = ContractRepairOutcome::Done;
    qCInfo(lcContractRepair).noquote()
        << QStringLiteral("the repair is done: %1 lines removed on %2 slots, %3 contract rows added")
               .arg(r.linesRemoved)
               .arg(r.slotsRepaired)
               .arg(r.rowsAdded);
    return r;
}

int ContractRepairExitStatus(ContractRepairOutcome outcome) {
    switch (outcome) {
    case ContractRepairOutcome::Done: return kRepairExitDone;
    case ContractRepairOutcome::NoRight: return kRepairExitNoRight;
    case ContractRepairOutcome::NotConfirmed: return kRepairExitNotConfirmed;
    case ContractRepairOutcome::Stopped: return kRepairExitStopped;
    }
    // Reached only by a value outside the enumerators; with no default label, a compiler can warn
    // when a new outcome is not handled above.
    return kRepairExitFailed;
}

}  // namespace vd
