#include "reservations/res_agenda_sale.h"

#include "core/db/columns.h"
#include "core/db/data_module.h"
#include "core/db/sql.h"
#include "core/db/table_rows.h"

#include <QSqlQuery>
#include <set>

namespace vd {

namespace rp = tbl::ResAgendaParticipants;

namespace {

constexpr int kPartMember = 0, kPartDayVisitor = 1;
constexpr int kLineMember = 0, kLineDayVisitor = 2;

}  // namespace

int SyncSlotParticipants(TData& data, int slotId) {
    const QSqlDatabase db = data.database();
    Transaction tx(db);
    // The slot is held while its participants are compared, so two desks opening its sale add
    // each missing participant once.
    if (!lockStoredRow(data, tbl::ResAgenda::TABLE, data.dialect().ident(tbl::ResAgenda::ID) + QStringLiteral(" = ?"), {slotId}))
        return 0;
    std::set<std::pair<int, int>> booked;  // participant kind and number of each booking line
    QSqlQuery lines = execSql(db,
                              QStringLiteral("SELECT D.CliType, D.CliNum, D.DayVisNo FROM ReservDetails D "
                                             "JOIN Reservations R ON R.ID = D.AtomID "
                                             "WHERE R.AgendaID = ? AND COALESCE(D.Status, 0) <> 2 AND COALESCE(D.Status, 0) <> 6"),
                              {slotId});
    while (lines.next()) {
        const int cliType = lines.value(0).toInt();
        if (cliType == kLineMember) booked.insert({kPartMember, lines.value(1).toInt()});
        else if (cliType == kLineDayVisitor) booked.insert({kPartDayVisitor, lines.value(2).toInt()});
    }
    lines.finish();
    std::set<std::pair<int, int>> present;
    std::vector<int> gone;
    QSqlQuery parts = execSql(db, QStringLiteral("SELECT ID, PartType, PartID, AmountPaid FROM ResAgendaParticipants WHERE AgendaID = ?"),
                              {slotId});
    while (parts.next()) {
        const std::pair<int, int> who{parts.value(1).toInt(), parts.value(2).toInt()};
        const bool lined = who.first == kPartMember || who.first == kPartDayVisitor;
        if (lined && Money::fromVariant(parts.value(3)) <= Money() && !booked.contains(who)) gone.push_back(parts.value(0).toInt());
        else present.insert(who);
    }
    parts.finish();
    for (const int id : gone) deleteRows(data, rp::TABLE, QStringLiteral("ID = ?"), {id});
    bool added = false;
    for (const auto& who : booked) {
        if (present.contains(who)) continue;
        const int id = insertRowWithNextNumber(data, rp::TABLE, QString(rp::ID), 1);
        updateRows(data, rp::TABLE,
                   {{QString(rp::AgendaID), slotId}, {QString(rp::PartType), who.first}, {QString(rp::PartID), who.second},
                    {QString(rp::AmountPaid), 0}},
                   QStringLiteral("ID = ?"), {id});
        added = true;
    }
    if (added || !gone.empty()) data.notifyChanged(QString(rp::TABLE));
    const int count = scalar(db, QStringLiteral("SELECT COUNT(*) FROM ResAgendaParticipants WHERE AgendaID = ?"), {slotId}).toInt();
    tx.commit();
    return count;
}

bool BookSlotSale(TData& data, int participantId, const std::vector<std::pair<int, int>>& lineUnits, Money amount) {
    const QSqlDatabase db = data.database();
    Transaction tx(db);
    for (const auto& [lineId, units] : lineUnits) {
        if (units <= 0) continue;
        QSqlQuery q = execSql(db,
                              QStringLiteral("UPDATE ResAgendaproducts SET QTySold = COALESCE(QTySold, 0) + ? "
                                             "WHERE ID = ? AND COALESCE(QTySold, 0) + ? <= Qty"),
                              {units, lineId, units});
        if (q.numRowsAffected() != 1) return false;
    }
    QSqlQuery paid = execSql(db, QStringLiteral("UPDATE ResAgendaParticipants SET AmountPaid = COALESCE(AmountPaid, 0) + ? WHERE ID = ?"),
                             {RoundToCents(amount).toVariant(), participantId});
    if (paid.numRowsAffected() != 1) return false;
    data.notifyChanged(QString(tbl::ResAgendaproducts::TABLE));
    data.notifyChanged(QString(rp::TABLE));
    tx.commit();
    return true;
}

}  // namespace vd
