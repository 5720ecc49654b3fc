/*
 * Runs the commands of the court grid against the booking tables: making a slot, moving lines
 * singly or as a block, cancelling, registering visits, switching lights and listing who waits. A
 * move finds or makes its slots, locks the booking lines, then the slots, checks everything, and
 * only then writes, all inside one transaction that is committed at the very end. Refusals return
 * a message number before the commit. The helpers at the top hold the shared rules for places,
 * prices and what may move, so that the single move and the block move decide alike. Cancelling
 * and visiting leave the real work to hooks.
 */
#include "reservations/court_grid_actions.h"

#include "core/base/money.h"
#include "core/db/data_module.h"
#include "core/db/sql.h"
#include "core/db/table_rows.h"
#include "resources/booking_lines.h"
#include "resources/slot_places.h"
#include "resources/slot_routines.h"

#include <QHash>
#include <algorithm>
#include <map>
#include <set>

namespace vd {

namespace {

// The first three are values of a line's Status, the last belongs to the separate ExtStatus scale:
// a 2 means cancelled in one column and started in the other.
constexpr int kLineCancelled = 2;
constexpr int kLineReplaced = 6;
constexpr int kLinePaid = 5;
constexpr int kSessionStarted = 2;

// Start times are written with seconds, so 14:30 is bound as "14:30:00".
QVariant timeText(const QTime& t) { return t.toString(QStringLiteral("HH:mm:ss")); }
// A null that still carries its type, used to empty a column when a slot gives up its memo and
// manual status.
QVariant nullInt() { return QVariant(QMetaType(QMetaType::Int)); }
QVariant nullText() { return QVariant(QMetaType(QMetaType::QString)); }

// The slot as it stood once locked. The last four values stay variants so that a NULL reaches the
// target as NULL; an int would turn it into 0.
struct SlotRow {
    int id = 0;
    int qtyBooked = 0;
    int qtyMax = 0;
    int status = 0;
    QVariant memo, rStatus, qtyCame, extStatus;
};

// Fills SlotRow by position, so the select list and the fields must keep the same order.
std::optional<SlotRow> readSlot(const QSqlDatabase& db, int atomId) {
    QSqlQuery q = execSql(db, QStringLiteral("SELECT ID, QtyBooked, QtyMax, Status, Memo, RStatus, QTYCame, ExtStatus FROM Reservations WHERE ID = ?"), {atomId});
    if (!q.next()) return std::nullopt;
    return SlotRow{q.value(0).toInt(), q.value(1).toInt(), q.value(2).toInt(), q.value(3).toInt(), q.value(4), q.value(5), q.value(6), q.value(7)};
}

// A line as read under its lock. The checks compare its stored price and statuses, and the later
// write needs only its ID.
struct MoveLine {
    int id = 0;
    int cliType = 0;
    int cliNum = 0;
    bool vip = false;
    int status = 0;
    int extStatus = 0;
    int qtyBooked = 0;
    Money price;
    // What the line takes of its slot: nothing for a client group's line (its members have lines
    // of their own) or a replaced one.
    int places() const { return LineTakesPlaces(status, cliType) ? qtyBooked : 0; }
};

// The lines of a slot that move with it, every line but the cancelled ones, locked until the
// move commits: a desk cancelling one of them meanwhile waits, or is waited for.
std::vector<MoveLine> lockMovingLines(TData& data, int atomId) {
    std::vector<MoveLine> out;
    // Braces fill MoveLine by position: a field added in the middle of the struct must be added
    // here at the same place.
    for (const QVariantMap& r : LockBookingLinesOfAtom(data, atomId))
        out.push_back({valueOf(r, QStringLiteral("ID")).toInt(), valueOf(r, QStringLiteral("CliType")).toInt(),
                       valueOf(r, QStringLiteral("CliNum")).toInt(), valueOf(r, QStringLiteral("VIP")).toBool(),
                       valueOf(r, QStringLiteral("Status")).toInt(), valueOf(r, QStringLiteral("ExtStatus")).toInt(),
                       valueOf(r, QStringLiteral("QtyBooked")).toInt(), Money::fromVariant(valueOf(r, QStringLiteral("Price")))});
    return out;
}

// With a client group's line for 4 and four member lines for 1 each, the sum is 4, since the
// group's own line counts nothing.
int placesOf(const std::vector<MoveLine>& lines) {
    int places = 0;
    for (const MoveLine& l : lines) places += l.places();
    return places;
}

// The slots of a move locked after their lines, in the order of their IDs, so that two moves
// between the same slots in opposite directions never hold one each; then read as stored.
// Nothing when one of them is gone.
std::optional<std::map<int, SlotRow>> lockSlots(TData& data, const std::set<int>& ids) {
    // A std::set runs in ascending order, which gives the locking order. All locks are taken
    // before the first read, so the counts read below belong to slots that are already held.
    for (int id : ids)
        if (!LockAtom(data, id)) return std::nullopt;
    std::map<int, SlotRow> rows;
    for (int id : ids) {
        const std::optional<SlotRow> row = readSlot(data.database(), id);
        if (!row) return std::nullopt;
        rows[id] = *row;
    }
    return rows;
}

// What the line costs at the target: a member at the member's (or VIP) price, anyone else at
// the non-member price.
Money priceAt(const TData& data, const MoveLine& line, const CourtSlotKey& target) {
    // Client type 0 is the member case, the only one where the client's number goes into the
    // price; others are priced with number 0.
    if (line.cliType == 0)
        return GetReservationPrice(data, line.vip ? kPriceVIP : kPriceMember, target.resId, line.cliNum, target.start, target.date, false);
    return GetReservationPrice(data, kPriceNonMember, target.resId, 0, target.start, target.date, false);
}

// A paid line may move only at an unchanged price: paid at 20 and costing 25 at the target, it
// stays, while an unpaid one moves and takes the 25. An ExtStatus of 0 or 1 lets the line go; from
// 2 on it is held.
bool canMove(const MoveLine& line, const Money& price) { return (line.status != kLinePaid || price == line.price) && line.extStatus < kSessionStarted; }

// Rewrites the line alone. The place counts of both slots are left to the caller, which claims and
// releases them for all lines together.
void moveLine(TData& data, const MoveLine& line, const CourtSlotKey& target, int targetAtom, const Money& price) {
    UpdateBookingLine(data, line.id,
                      {{QStringLiteral("ResID"), target.resId},
                       {QStringLiteral("resDate"), target.date},
                       {QStringLiteral("StartTime"), timeText(target.start)},
                       {QStringLiteral("Price"), price.toVariant()},
                       {QStringLiteral("AtomID"), targetAtom}});
}

}  // namespace

int EnsureCourtSlot(TData& data, const CourtSlotKey& key, const QTime& tick) {
    // The tick is a length kept as a time of day: 00:30 gives 1800 seconds, so a slot starting at
    // 14:00 ends at 14:30. An invalid or zero tick falls back to one hour.
    const int tickSecs = tick.isValid() ? tick.msecsSinceStartOfDay() / 1000 : 0;
    const QTime end = key.start.addSecs(tickSecs > 0 ? tickSecs : 3600);
    return EnsureResourceAtom(data, {key.resId, key.date, key.start}, end);
}

// Checks and prices every line before the first one is written. The results with message 0 and 0
// lines moved cover the quiet cases: no mode, no source slot, source equal to target, or no line
// to move.
CourtMoveResult MoveCourtSlot(TData& data, const CourtSlotKey& source, CourtMoveMode mode, int lineId, const CourtSlotKey& target,
                              const QTime& tick) {
    if (mode == CourtMoveMode::None) return {};
    Transaction t(data.database());
    const std::optional<AtomRow> found = FindAtom(data, {source.resId, source.date, source.start});
    if (!found) return {};
    // Made inside the transaction, so a later refusal returns without committing a freshly made
    // target slot.
    const int targetId = EnsureCourtSlot(data, target, tick);
    if (targetId == found->id) return {};
    std::vector<MoveLine> lines = lockMovingLines(data, found->id);
    // All lines of the slot are locked even when one moves; the others are dropped from the list
    // here. An ID that is not among them leaves the list empty and ends the move quietly.
    if (mode == CourtMoveMode::Line)
        lines.erase(std::remove_if(lines.begin(), lines.end(), [lineId](const MoveLine& l) { return l.id != lineId; }), lines.end());
    if (lines.empty()) return {};
    const std::optional<std::map<int, SlotRow>> rows = lockSlots(data, {found->id, targetId});
    if (!rows) return {};
    const SlotRow& src = rows->at(found->id);
    const SlotRow& tgt = rows->at(targetId);
    if (tgt.status == 1) return {kMsgSlotBlocked, 0};
    // The places that move: those the moving lines take, counted by the one rule.
    const int places = placesOf(lines);
    if (IsSlotFull(tgt.qtyMax, tgt.qtyBooked, places)) return {kMsgSlotFull, 0};
    // Holds one price per line, in line order. The write pass below uses these same prices, so
    // what was checked is what is stored.
    std::vector<Money> prices;
    for (const MoveLine& l : lines) {
        prices.push_back(priceAt(data, l, target));
        if (!canMove(l, prices.back())) return {kMsgLineCannotMove, 0};
    }
    // The claim can still refuse after the check above, so it comes before the first line is
    // rewritten. Lines that take no places skip both claim and release.
    if (places > 0 && !ClaimSlotPlaces(data, targetId, places)) return {kMsgSlotFull, 0};
    for (std::size_t i = 0; i < lines.size(); ++i) moveLine(data, lines[i], target, targetId, prices[i]);
    if (places > 0) ReleaseSlotPlaces(data, src.id, places);
    // The source is emptied first; src is a copy read earlier, so its memo and manual status are
    // still at hand for the target.
    UpdateAtom(data, src.id, {{QStringLiteral("Memo"), nullText()}, {QStringLiteral("RStatus"), nullInt()}});
    UpdateAtom(data, targetId, {{QStringLiteral("QTYCame"), src.qtyCame},
                                {QStringLiteral("ExtStatus"), src.extStatus},
                                {QStringLiteral("Memo"), src.memo},
                                {QStringLiteral("RStatus"), src.rStatus}});
    t.commit();
    return {0, static_cast<int>(lines.size())};
}

// Shifts the selection by the distance from its first cell to the clicked one. With (2,3) and
// (3,4) selected and (5,3) clicked, the shift is 3 columns and 0 rows, giving (5,3) and (6,4). The
// result keeps the order of the selection, so source and target pair up by index; an empty
// selection gives an empty block, not a refusal.
std::optional<std::vector<CourtCellPos>> FitCourtBlock(const CourtPanel& panel, const std::vector<CourtCellPos>& selected, CourtCellPos clicked) {
    if (selected.empty()) return std::vector<CourtCellPos>{};
    const int dc = clicked.col - selected.front().col;
    const int dr = clicked.row - selected.front().row;
    std::vector<CourtCellPos> out;
    for (const CourtCellPos& s : selected) {
        const CourtCellPos to{s.col + dc, s.row + dr};
        const CourtCell* c = panel.cell(to.col, to.row);
        if (!c || !c->exists) return std::nullopt;
        out.push_back(to);
    }
    return out;
}

// Works in passes over the whole block: resolve slots, lock lines, lock slots, sum the places,
// check, then write. A pass must finish for all steps before the next begins, because one slot may
// be the source of one step and the target of another. A single source without a slot ends the
// whole move with nothing moved.
CourtMoveResult MoveCourtBlock(TData& data, const std::vector<std::pair<CourtSlotKey, CourtSlotKey>>& moves, const QTime& tick) {
    Transaction t(data.database());
    struct Step {
        int sourceId = 0;
        int targetId = 0;
        CourtSlotKey target;
        std::vector<MoveLine> lines;
        std::vector<Money> prices;
        int places = 0;
    };
    std::vector<Step> steps;
    // Also takes in slots that are moved onto themselves: they are locked with the rest though
    // they get no step.
    std::set<int> involved;  // every slot of the block
    for (const auto& [from, to] : moves) {
        const std::optional<AtomRow> found = FindAtom(data, {from.resId, from.date, from.start});
        if (!found) return {};
        Step s;
        s.sourceId = found->id;
        s.targetId = EnsureCourtSlot(data, to, tick);
        s.target = to;
        involved.insert(s.sourceId);
        involved.insert(s.targetId);
        if (s.targetId == s.sourceId) continue;  // a slot onto itself stays as it is
        steps.push_back(std::move(s));
    }
    // The lines first, slot by slot in the order of their IDs, then the slots.
    std::vector<Step*> bySource;
    // These pointers look into steps, which must not grow or be reordered from here on. Sorting
    // the pointers leaves the steps in the order of the moves.
    for (Step& s : steps) bySource.push_back(&s);
    std::sort(bySource.begin(), bySource.end(), [](const Step* a, const Step* b) { return a->sourceId < b->sourceId; });
    for (Step* s : bySource) {
        s->lines = lockMovingLines(data, s->sourceId);
        s->places = placesOf(s->lines);
    }
    const std::optional<std::map<int, SlotRow>> rows = lockSlots(data, involved);
    if (!rows) return {};
    // For a chain A to B to C with 2 places each, A ends at -2, B at 0 and C at +2.
    std::map<int, int> delta;  // places each slot gains (or loses)
    for (const Step& s : steps) {
        delta[s.sourceId] -= s.places;
        delta[s.targetId] += s.places;
    }
    for (Step& s : steps) {
        const SlotRow& target = rows->at(s.targetId);
        if (target.status == 1) return {kMsgSlotBlocked, 0};
        // Takes the final count of the slot without this step's places, then asks whether those
        // places fit. In the chain above, with B holding 2 of 2, this is 2 + 0 - 2 = 0 booked, and
        // the 2 arriving fit.
        if (IsSlotFull(target.qtyMax, target.qtyBooked + delta[s.targetId] - s.places, s.places)) return {kMsgSlotFull, 0};
        for (const MoveLine& l : s.lines) {
            s.prices.push_back(priceAt(data, l, s.target));
            if (!canMove(l, s.prices.back())) return {kMsgLineCannotMove, 0};
        }
    }
    // What leaves a slot is given back before what arrives is claimed, so that a block shifted
    // onto itself fits as it did.
    for (const auto& [atomId, d] : delta)
        if (d < 0) ReleaseSlotPlaces(data, atomId, -d);
    // A slot whose gains and losses cancel out is neither released nor claimed.
    for (const auto& [atomId, d] : delta)
        if (d > 0 && !ClaimSlotPlaces(data, atomId, d)) return {kMsgSlotFull, 0};
    int moved = 0;
    for (const Step& s : steps) {
        for (std::size_t i = 0; i < s.lines.size(); ++i) moveLine(data, s.lines[i], s.target, s.targetId, s.prices[i]);
        moved += static_cast<int>(s.lines.size());
    }
    // Sources lose their memo and manual status before the targets take theirs, so a slot that
    // is both keeps what arrived.
    for (const Step& s : steps)
        UpdateAtom(data, s.sourceId, {{QStringLiteral("Memo"), nullText()}, {QStringLiteral("RStatus"), nullInt()}});
    for (const Step& s : steps) {
        // Read before the writes began, so a source that has just been emptied, or overwritten as
        // another step's target, still hands on its own values.
        const SlotRow& source = rows->at(s.sourceId);
        UpdateAtom(data, s.targetId, {{QStringLiteral("QTYCame"), source.qtyCame},
                                      {QStringLiteral("ExtStatus"), source.extStatus},
                                      {QStringLiteral("Memo"), source.memo},
                                      {QStringLiteral("RStatus"), source.rStatus}});
    }
    t.commit();
    return {0, moved};
}

// The result counts the calls of the hook: a second player's line that went with its main line is
// not counted again. Keys without a slot are skipped.
int CancelCourtSlots(TData& data, const std::vector<CourtSlotKey>& slotKeys, const CourtGridHooks& hooks) {
    if (!hooks.cancelLine) return -1;
    const QSqlDatabase db = data.database();
    Transaction t(db);
    int cancelled = 0;
    for (const CourtSlotKey& key : slotKeys) {
        const std::optional<AtomRow> atom = FindAtom(data, {key.resId, key.date, key.start});
        if (!atom) continue;
        std::vector<int> ids;
        // COALESCE keeps lines whose Status is NULL; a bare comparison with NULL would drop them.
        // The IDs are collected first because the hook changes these rows while the loop runs.
        QSqlQuery q = execSql(db, QStringLiteral("SELECT ID FROM ReservDetails WHERE AtomID = ? AND COALESCE(Status, 0) <> ? AND COALESCE(Status, 0) <> ? "
                                                 "ORDER BY Bookdate, BookTime, ID"),
                              {atom->id, kLineCancelled, kLineReplaced});
        while (q.next()) ids.push_back(q.value(0).toInt());
        for (int id : ids) {
            // A second player's line may have gone with its main line's cancel.
            const QVariant status = scalar(db, QStringLiteral("SELECT COALESCE(Status, 0) FROM ReservDetails WHERE ID = ?"), {id});
            // The COALESCE above makes a found row give a number, so an invalid value means that
            // the row is gone.
            if (!status.isValid() || status.toInt() == kLineCancelled) continue;
            hooks.cancelLine(data, id);
            ++cancelled;
        }
    }
    t.commit();
    return cancelled;
}

// Opens no transaction of its own, unlike the cancel. The lines come as a finished list, the one
// shown under the grid, so the hook may write while the loop goes on.
int VisitCourtSlots(TData& data, const std::vector<CourtSlotKey>& slotKeys, const CourtGridHooks& hooks) {
    if (!hooks.visitLine) return -1;
    int visits = 0;
    for (const CourtSlotKey& key : slotKeys) {
        const std::optional<AtomRow> atom = FindAtom(data, {key.resId, key.date, key.start});
        if (!atom) continue;
        for (const CourtListLine& l : CourtSlotListLines(data, atom->id)) {
            hooks.visitLine(data, atom->id, l.id);
            ++visits;
        }
    }
    return visits;
}

bool SwitchCourtLight(TData& data, int resId, const std::function<bool()>& confirmSunBed, const ResourceLightHooks& hooks) {
    const QSqlDatabase db = data.database();
    // The inner join gives no row for an unknown court or one without a booking group, and nothing
    // is switched.
    QSqlQuery g = execSql(db, QStringLiteral("SELECT G.Tanning FROM Resourses R JOIN BookGroupNames G ON G.ID = R.IDBook WHERE R.ID = ?"), {resId});
    if (!g.next()) return false;
    const bool tanning = g.value(0).toBool();
    const int act = LightActivityId(data, resId);
    if (act == 0) return false;
    // A serial line is looked for first; the relay table is asked only when the activity has none.
    const QVariant serial = scalar(db, QStringLiteral("SELECT Status FROM LightConfig WHERE IDAct = ?"), {act});
    if (serial.isValid()) {
        const bool on = serial.toInt() >= 1;
        // The question is put only when a sun bed is off and about to go on. A missing callback
        // counts as a no.
        if (tanning && !on && !(confirmSunBed && confirmSunBed())) return false;
        SwitchResource(data, resId, on ? kLightOff : kLightOn, 0, false, false, hooks);
        return true;
    }
    // With several relays for the activity, the one with the lowest ID decides both the present
    // state and the turnstile flag.
    QSqlQuery relay = execSql(db, QStringLiteral("SELECT Active, Turngate FROM TCPIPRelay WHERE IDAct = ? ORDER BY ID"), {act});
    if (!relay.next()) return false;
    if (relay.value(0).toInt() == 1) SwitchResource(data, resId, kLightOff, 0, false, false, hooks);
    else SwitchResource(data, resId, kLightOn, 0, relay.value(1).toInt() > 0, false, hooks);
    return true;
}

// Builds one placeholder per slot, "?,?,?" for three, and binds the IDs in the same order. The
// early return avoids an empty IN list. The order runs across all slots, so lines of different
// courts mix by the time they were added.
std::vector<int> CourtRowWaitingLines(const TData& data, const std::vector<int>& atomIds) {
    std::vector<int> out;
    if (atomIds.empty()) return out;
    QStringList marks;
    QVariantList params;
    for (int id : atomIds) {
        marks << QStringLiteral("?");
        params << id;
    }
    QSqlQuery q = execSql(data.database(), QStringLiteral("SELECT ID FROM ReservWaitList WHERE AtomID IN (%1) ORDER BY Bookdate, BookTime, ID").arg(marks.join(QLatin1Char(','))),
                          params);
    while (q.next()) out.push_back(q.value(0).toInt());
    return out;
}

}  // namespace vd
