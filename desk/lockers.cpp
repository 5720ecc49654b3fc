#include "desk/lockers.h"

#include "core/db/data_module.h"
#include "core/db/sql.h"
#include "core/settings/workstation_settings.h"
#include "core/texts/captions.h"
#include "desk/key_links.h"

#include <cmath>

namespace vd {

namespace {

const char* const kColumns = "ID, Nr, Status, Gender, POS, ADDRESS, MODULE, LINE, PORT, CLINUM, LINKEDID";

LockerRow rowOf(const QSqlQuery& q) {
    LockerRow r;
    r.id = q.value(0).toInt();
    r.nr = q.value(1).toInt();
    r.status = q.value(2).toInt();
    r.gender = q.value(3).toInt();
    r.pos = q.value(4).toInt();
    r.address = q.value(5).toString();
    r.module = q.value(6).toString();
    r.line = q.value(7).toInt();
    r.port = q.value(8).toInt();
    r.cliNum = q.value(9).toInt();
    r.linkedId = q.value(10).toInt();
    return r;
}

std::vector<LockerRow> lockers(const TData& data, const QString& where, const QVariantList& params, const QString& order) {
    QSqlQuery q = execSql(data.database(),
                          QStringLiteral("SELECT %1 FROM Lockers1 WHERE %2 ORDER BY %3").arg(QLatin1String(kColumns), where, order), params);
    std::vector<LockerRow> out;
    while (q.next()) out.push_back(rowOf(q));
    return out;
}

std::optional<LockerRow> first(std::vector<LockerRow> rows) {
    if (rows.empty()) return std::nullopt;
    return rows.front();
}

void notifyLockers(TData& data) { data.notifyChanged(QStringLiteral("Lockers1")); }

}  // namespace

std::optional<LockerRow> FindLocker(const TData& data, int id) {
    return first(lockers(data, QStringLiteral("ID = ?"), {id}, QStringLiteral("ID")));
}

std::optional<LockerRow> FindLockerByNumber(const TData& data, int pos, int gender, int nr) {
    return first(lockers(data, QStringLiteral("POS = ? AND Gender = ? AND Nr = ?"), {pos, gender, nr}, QStringLiteral("ID")));
}

std::optional<LockerRow> HeldLocker(const TData& data, int pos, int memberNumber) {
    return first(lockers(data, QStringLiteral("POS = ? AND Status = 1 AND CLITYPE = 0 AND CLINUM = ?"), {pos, memberNumber},
                         QStringLiteral("Gender, Nr")));
}

std::vector<LockerRow> ListLockers(const TData& data, int gender, int pos) {
    if (pos > 0) return lockers(data, QStringLiteral("Gender = ? AND POS = ?"), {gender, pos}, QStringLiteral("POS, Nr"));
    return lockers(data, QStringLiteral("Gender = ?"), {gender}, QStringLiteral("POS, Nr"));
}

std::vector<LockerRow> FreeLockersOfGender(const TData& data, int gender) {
    return lockers(data, QStringLiteral("Status = 0 AND Gender = ?"), {gender}, QStringLiteral("Nr, POS"));
}

bool ClaimLocker(TData& data, int lockerId, int memberNumber) {
    QSqlQuery q = execSql(data.database(),
                          QStringLiteral("UPDATE Lockers1 SET Status = 1, CLITYPE = 0, CLINUM = ? WHERE ID = ? AND Status = 0"),
                          {memberNumber, lockerId});
    const bool taken = q.numRowsAffected() == 1;
    if (taken) notifyLockers(data);
    return taken;
}

void FreeLocker(TData& data, int lockerId) {
    execSql(data.database(), QStringLiteral("UPDATE Lockers1 SET Status = 0, CLITYPE = NULL, CLINUM = NULL WHERE ID = ?"), {lockerId});
    notifyLockers(data);
}

std::optional<LockerRow> AssignNextFreeLocker(TData& data, int pos, int gender, int memberNumber, int step, bool noGender) {
    const bool men = gender == 0 || noGender;
    const QString lastColumn = men ? QStringLiteral("MaxM") : QStringLiteral("MaxF");
    // One statement finds the locker through the (POS, Gender, Nr) index: the start is the locker
    // `step` places after the last one given (that one itself for step 0), none when the last one
    // is gone or the step runs past the end; the first free locker from the start, else the first
    // free one of the range (the search wraps).
    const QString last = QStringLiteral("(SELECT MAX(%1) FROM MaxLockers WHERE POS = ?)").arg(lastColumn);
    const QString range = QStringLiteral("POS = ? AND Gender = ?");
    const QString start =
        step <= 0 ? QStringLiteral("(SELECT MIN(s.Nr) FROM Lockers1 s WHERE s.POS = ? AND s.Gender = ? AND s.Nr = %1)").arg(last)
                  : QStringLiteral("(SELECT s.Nr FROM Lockers1 s WHERE s.POS = ? AND s.Gender = ? AND s.Nr > %1 AND EXISTS "
                                   "(SELECT 1 FROM Lockers1 e WHERE e.POS = ? AND e.Gender = ? AND e.Nr = %1) "
                                   "ORDER BY s.Nr, s.ID LIMIT 1 OFFSET ?)")
                        .arg(last);
    const QString columns = QLatin1String(kColumns);
    const QString find = QStringLiteral("SELECT * FROM (SELECT 0 AS k, %1 FROM Lockers1 WHERE %2 AND Status = 0 AND Nr >= %3 "
                                        "ORDER BY Nr, ID LIMIT 1) a "
                                        "UNION ALL SELECT * FROM (SELECT 1 AS k, %1 FROM Lockers1 WHERE %2 AND Status = 0 "
                                        "ORDER BY Nr, ID LIMIT 1) b ORDER BY k")
                             .arg(columns, range, start);
    QVariantList params{pos, gender};
    if (step > 0)
        params << pos << gender << pos << pos << gender << pos << step - 1;
    else
        params << pos << gender << pos;
    params << pos << gender;
    Transaction tx(data.database());
    // A locker another desk takes between the search and the claim is searched past.
    for (int round = 0; round < 100; ++round) {
        QSqlQuery q = execSql(data.database(), find, params);
        if (!q.next()) return std::nullopt;
        LockerRow locker;
        locker.id = q.value(1).toInt();
        locker.nr = q.value(2).toInt();
        locker.status = 1;
        locker.gender = q.value(4).toInt();
        locker.pos = q.value(5).toInt();
        locker.address = q.value(6).toString();
        locker.module = q.value(7).toString();
        locker.line = q.value(8).toInt();
        locker.port = q.value(9).toInt();
        locker.cliNum = memberNumber;
        locker.linkedId = q.value(11).toInt();
        q = QSqlQuery();
        if (!ClaimLocker(data, locker.id, memberNumber)) continue;
        QSqlQuery upd = execSql(data.database(), QStringLiteral("UPDATE MaxLockers SET %1 = ? WHERE POS = ?").arg(lastColumn),
                                {locker.nr, pos});
        if (upd.numRowsAffected() == 0)
            execSql(data.database(),
                    data.dialect().upsert(QStringLiteral("MaxLockers"), {QStringLiteral("POS"), lastColumn}, {QStringLiteral("POS")}),
                    {pos, locker.nr});
        tx.commit();
        return locker;
    }
    return std::nullopt;
}

int PickLocker(TData& data, int pos, int gender, int nr, int memberNumber, int* lockerId) {
    const std::optional<LockerRow> locker = FindLockerByNumber(data, pos, gender, nr);
    if (!locker) return 284;
    if (locker->status == 1 || !ClaimLocker(data, locker->id, memberNumber)) return 285;
    if (lockerId) *lockerId = locker->id;
    return 0;
}

bool ReleaseLockersOfDay(TData& data, int pos, const QDate& today) {
    if (pos < 0) return false;
    {
        // The minute's tick after the day's release: nothing to do, and nothing locked.
        QSqlQuery done = execSql(data.database(), QStringLiteral("SELECT EmptyDate FROM MaxLockers WHERE POS = ?"), {pos});
        if (done.next() && !done.value(0).isNull() && done.value(0).toDate() >= today) return false;
    }
    Transaction tx(data.database());
    // The lockers are taken before the point of sale's MaxLockers row, as a locker given at
    // check-in takes its locker before it records it there: the two never wait for each other
    // in a circle. When another desk released meanwhile, this transaction rolls back.
    execSql(data.database(), QStringLiteral("UPDATE Lockers1 SET Status = 0, CLITYPE = NULL, CLINUM = NULL WHERE POS = ?"), {pos});
    QSqlQuery claim = execSql(data.database(),
                              QStringLiteral("UPDATE MaxLockers SET EmptyDate = ?, MaxM = NULL, MaxF = NULL "
                                             "WHERE POS = ? AND (EmptyDate IS NULL OR EmptyDate < ?)"),
                              {today, pos, today});
    if (claim.numRowsAffected() != 1) {
        // No row yet: the first desk to add it releases; one added by another desk meanwhile stays.
        QSqlQuery add = execSql(data.database(),
                                QStringLiteral("INSERT INTO MaxLockers (POS, EmptyDate) VALUES (?, ?) ON CONFLICT (POS) DO NOTHING"),
                                {pos, today});
        if (add.numRowsAffected() != 1) return false;
    }
    tx.commit();
    data.notifyChanged(QStringLiteral("MaxLockers"));
    notifyLockers(data);
    return true;
}

int AddLockerRange(TData& data, int from, int until, int gender, int pos) {
    if (until < from) return 0;
    Transaction tx(data.database());
    for (int nr = from; nr <= until; ++nr) {
        QSqlQuery upd = execSql(data.database(),
                                QStringLiteral("UPDATE Lockers1 SET Status = 0, CLITYPE = NULL, CLINUM = NULL "
                                               "WHERE POS = ? AND Gender = ? AND Nr = ?"),
                                {pos, gender, nr});
        // A number another desk adds at the same moment is there, free, as this one asks.
        if (upd.numRowsAffected() == 0)
            execSql(data.database(),
                    QStringLiteral("INSERT INTO Lockers1 (Nr, Gender, Status, POS) VALUES (?, ?, 0, ?) ON CONFLICT DO NOTHING"),
                    {nr, gender, pos});
    }
    tx.commit();
    notifyLockers(data);
    return until - from + 1;
}

int SaveLockerEdit(TData& data, int lockerId, const LockerEdit& e) {
    // Written only while no other locker has its number at the point of sale and gender it moves
    // to; the unique (POS, Gender, Nr) index stops a move another desk makes at the same moment.
    QSqlQuery q = execSql(data.database(),
                          QStringLiteral("UPDATE Lockers1 SET ADDRESS = ?, PORT = ?, MODULE = ?, LINE = ?, LINKEDID = ?, Gender = ?, "
                                         "POS = ?, Status = 0, CLITYPE = NULL, CLINUM = NULL WHERE ID = ? AND NOT EXISTS "
                                         "(SELECT 1 FROM Lockers1 o WHERE o.POS = ? AND o.Gender = ? AND o.Nr = Lockers1.Nr "
                                         "AND o.ID <> Lockers1.ID)"),
                          {e.address, e.port, e.module, e.line, e.linkedId > 0 ? QVariant(e.linkedId) : QVariant(), e.gender, e.pos,
                           lockerId, e.pos, e.gender});
    if (q.numRowsAffected() == 1) {
        notifyLockers(data);
        return 0;
    }
    q = QSqlQuery();
    return FindLocker(data, lockerId) ? kMsgLockerNumberTaken : 0;
}

void DeleteLocker(TData& data, int lockerId) {
    execSql(data.database(), QStringLiteral("DELETE FROM Lockers1 WHERE ID = ?"), {lockerId});
    notifyLockers(data);
}

int GiveKey(TData& data, int lockerId, int memberNumber, const QString& fullName, int* idLink) {
    Transaction tx(data.database());
    const std::optional<LockerRow> locker = FindLocker(data, lockerId);
    if (!locker) return 154;
    QSqlQuery taken = execSql(data.database(), QStringLiteral("SELECT 1 FROM Lockers1 WHERE Nr = ? AND Gender = ? AND Status = 1"),
                              {locker->nr, locker->gender});
    if (taken.next()) return 154;
    taken = QSqlQuery();
    if (!ClaimLocker(data, lockerId, memberNumber)) return 154;
    KeyLinkValues v;
    v.trNo = QString::number(locker->nr);
    v.clientId = memberNumber;
    v.name = fullName;
    const int id = AddKeyLink(data, v);
    tx.commit();
    if (idLink) *idLink = id;
    return 0;
}

void FreeLockerOfKeyLink(TData& data, const QString& trNo, int memberNumber) {
    bool ok = false;
    const int nr = trNo.trimmed().toInt(&ok);
    if (!ok || memberNumber <= 0) return;
    // A member without a gender (or no member at all) has no section: the comparison with the
    // empty gender matches no locker.
    const int freed = execSql(data.database(),
                              QStringLiteral("UPDATE Lockers1 SET Status = 0, CLITYPE = NULL, CLINUM = NULL "
                                             "WHERE Nr = ? AND Status = 1 AND (CLINUM IS NULL OR CLINUM = ?) "
                                             "AND Gender = (SELECT MAX(Sex) FROM Members WHERE Number = ?)"),
                              {nr, memberNumber, memberNumber})
                          .numRowsAffected();
    if (freed > 0) notifyLockers(data);
}

int LockerTerminal::HandleLockerAtCheckin(int memberNumber, int gender) {
    const WorkstationSettings& s = ws();
    finish(false);  // a step left unfinished holds nothing any longer
    if (s.ODBCNoGender) gender = 0;
    if (gender != s.checkinGender) return s.checkinGender == 0 ? 3 : 2;
    const int pos = s.Pos;
    if (const std::optional<LockerRow> own = HeldLocker(data_, pos, memberNumber)) {
        if (hooks_.show) hooks_.show(own->nr);
        if (hooks_.askFreeOwn && hooks_.askFreeOwn(own->nr)) {
            FreeLocker(data_, own->id);
            if (hooks_.show) hooks_.show(0);
        }
        // Opened, like a locker given, only once the pass is registered; a refused pass leaves
        // it as it is (still his, or freed when he asked so).
        pending_ = own;
        pendingMember_ = memberNumber;
        pendingOwn_ = true;
        return 4;
    }
    {
        const QString where = s.ODBCNoGender ? QStringLiteral("POS = ? AND Status = 0") : QStringLiteral("POS = ? AND Status = 0 AND Gender = ?");
        const QVariantList params = s.ODBCNoGender ? QVariantList{pos} : QVariantList{pos, gender};
        QSqlQuery any = execSql(data_.database(), data_.dialect().limit(QStringLiteral("SELECT ID FROM Lockers1 WHERE ") + where, 1), params);
        if (!any.next()) return 1;
    }
    std::optional<LockerRow> given;
    if (s.FreelockersSelection) {
        const int id = hooks_.pickLocker ? hooks_.pickLocker(gender) : 0;
        if (id <= 0) return 0;
        given = FindLocker(data_, id);
        if (!given) return 0;
    } else {
        given = AssignNextFreeLocker(data_, pos, gender, memberNumber, s.LockersNumberStep, s.ODBCNoGender);
        if (!given) return 1;
    }
    if (hooks_.show) hooks_.show(given->nr);
    pending_ = given;
    pendingMember_ = memberNumber;
    pendingOwn_ = false;
    return 0;
}

void LockerTerminal::finish(bool accepted) {
    if (!pending_) return;
    const LockerRow locker = *pending_;
    const bool own = pendingOwn_;
    pending_.reset();
    pendingOwn_ = false;
    if (accepted) {
        if (hooks_.open) hooks_.open(locker);
        return;
    }
    if (own) return;  // his own locker was not claimed by this step: nothing to undo
    // Only the claim of this step is undone: a locker another desk changed meanwhile stays.
    execSql(data_.database(),
            QStringLiteral("UPDATE Lockers1 SET Status = 0, CLITYPE = NULL, CLINUM = NULL WHERE ID = ? AND Status = 1 AND CLINUM = ?"),
            {locker.id, pendingMember_});
    notifyLockers(data_);
    if (hooks_.show) hooks_.show(0);
}

std::vector<std::pair<int, QString>> LockerPointsOfSale(const TData& data) {
    std::vector<std::pair<int, QString>> out;
    QSqlQuery q = execSql(data.database(), QStringLiteral("SELECT Pos, Name FROM PointsOfSales ORDER BY Pos"));
    while (q.next()) out.emplace_back(q.value(0).toInt(), q.value(1).toString());
    return out;
}

QString LockerStatusText(int status) { return GetCaption(status == 1 ? 693 : 827); }

QString KeyBatteryText(int level) {
    return QString::number(static_cast<int>(std::lround(level / 255.0 * 100.0))) + QLatin1Char('%');
}

}  // namespace vd
