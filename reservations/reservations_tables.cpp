/*
 * Declares the tables of the agenda planner, the waiting list and the launched sessions as
 * TableDef entries: columns with kind, text length and description, then the primary key, then the
 * indexes. The definitions are appended to the caller's vector, and assignOwners comes last
 * because it names tables already in it. Rows are tied together by plain integer columns such as
 * AgendaID and AtomID, so the code that writes them has to keep those links right.
 */
#include "core/db/schema.h"

namespace vd {

void declareReservationsTables(std::vector<TableDef>& out) {
    using K = ColumnKind;
    // Planner items and schedule rows share this table; DBkey tells them apart, being empty for a
    // schedule row. The index leads with ResID and Date, so it serves reading one resource's day
    // in start order, not a search by date alone. Cells follows from the span and the slot length:
    // 10:00 to 11:00 in slots of 15 minutes is 4, so a change to either time calls for a new
    // count.
    out.push_back({"ResAgenda", "reservations", "one item of the agenda-mode planner", {
        {"ID", K::AutoInc, 0, "", "row id; slots and coach rows point to it"},
        {"ResID", K::Integer, 0, "", "resource (Resourses.ID)"},
        {"Date", K::Date, 0, "", "day of the row"},
        {"StartTime", K::Time, 0, "", "start of the span"},
        {"EndTime", K::Time, 0, "", "end of the span"},
        {"Blocked", K::Bool, 0, "", "blocked by the slot editor; shown as full"},
        {"Description", K::Memo, 0, "", "item's text lines"},
        {"NotModifyDuration", K::Bool, 0, "", "written false on creation"},
        {"DBkey", K::Text, 20, "", "planner item key; empty for schedule rows"},
        {"Cells", K::Integer, 0, "", "number of slot lengths the span covers"},
        {"GroupID", K::Integer, 0, "", "written 0 on creation"},
        {"Created", K::Timestamp, 0, "", "moment of creation"},
        {"CreatedBy", K::Integer, 0, "", "user who created the row"},
        {"LastModified", K::Timestamp, 0, "", "moment of the last save"},
        {"ModifiedBy", K::Integer, 0, "", "user of the last save"},
        {"Color", K::Integer, 0, "", "item fill colour"},
        {"FontColor", K::Integer, 0, "", "item text colour"},
        {"TrackColor", K::Integer, 0, "", "item side-track colour"},
        {"captionFontColor", K::Integer, 0, "", "item caption text colour"},
        {"CaptionText", K::Text, 255, "", "caption string shown on the item"},
        {"AtomID", K::Integer, 0, "", "group-activities view: its slot; -1 unlinked"},
    }, {"ID"}, {{"RESID", {"ResID", "Date", "StartTime", "DBkey"}}}, false});
    // No primary key is declared, so a row is found by its item and participant. The item's date
    // and times are repeated here, which lets PARTIDDATE find a coach's day without a join, but
    // they must be rewritten when the item moves. PartID is unique only together with PartType:
    // number 12 may be a member and also a staff participant, so a search by number has to test
    // the type as well.
    out.push_back({"ResAgendaCoach", "reservations", "one coach (staff participant) of an agenda item", {
        {"AgendaID", K::Integer, 0, "", "agenda item"},
        {"PartType", K::Integer, 0, "", "0 member, 1 day visitor, 2 company, 3 prospect, 4 staff"},
        {"PartID", K::Integer, 0, "", "participant number"},
        {"ResDate", K::Date, 0, "", "date of the item"},
        {"StartTime", K::Time, 0, "", "start of the item"},
        {"EndTime", K::Time, 0, "", "end of the item"},
        {"AmountPaid", K::Money, 0, "", "amount paid"},
    }, {}, {{"PARTIDDATE", {"PartID", "ResDate"}}, {"AGENDAID", {"AgendaID"}}}, false});
    // ID is a plain integer here, not an AutoInc one, so the code that inserts a row has to supply
    // the key. The PartType codes are not the CliType codes of ReservDetails: a company is 2 here
    // and 3 there, a prospect 3 here and 4 there, so a value must be translated, not copied,
    // between the two.
    out.push_back({"ResAgendaParticipants", "reservations", "a participant booked on an agenda row", {
        {"AgendaID", K::Integer, 0, "", "agenda row (ResAgenda.ID)"},
        {"ID", K::Integer, 0, "", "row key"},
        {"PartType", K::Integer, 0, "", "0 member, 1 day visitor, 2 company, 3 prospect"},
        {"PartID", K::Integer, 0, "", "participant number"},
        {"AmountPaid", K::Money, 0, "", "paid for the slot's products"},
    }, {"ID"}, {}, false});
    // Quantities and times are totals for the item, while Price is for one unit: three units of a
    // 20-minute service have a ServiceTime of 1:00. QTySold counts against Qty, so 5 units with 2
    // sold leave 3 for other participants.
    out.push_back({"ResAgendaproducts", "reservations", "one product or service on one agenda item", {
        {"AgendaID", K::Integer, 0, "", "agenda item (ResAgenda.ID)"},
        {"ID", K::AutoInc, 0, "", "key"},
        {"ProductID", K::Integer, 0, "", "product (Products.ID)"},
        {"Qty", K::Double, 0, "", "units on the item"},
        {"FromStock", K::Integer, 0, "", "units taken from product stock"},
        {"ServiceTime", K::Time, 0, "", "total service time of the units"},
        {"Service", K::Bool, 0, "", "the product is a service"},
        {"Timeblocks", K::Integer, 0, "", "kept; not written by the panel"},
        {"QTySold", K::Integer, 0, "", "units already sold to participants"},
        {"Price", K::Money, 0, "", "unit price shown"},
    }, {"ID"}, {{"AGENDAID", {"AgendaID"}}}, false});
    // ID_ATOMID orders a slot's lines by the day and time they were put on the list, which gives
    // the queue. CliType can also be rtGROUP: a series booking for a group writes one line for the
    // group with QtyBooked empty, then one line of 1 place per member, so a group of three makes
    // up to four lines. Day visitors share CliNum 0; they are told apart by DayVisNo, or by
    // Cliname when they have no number.
    out.push_back({"ReservWaitList", "reservations", "one waiting-list line: one client waiting for one slot", {
        {"ID", K::AutoInc, 0, "", "key of the waiting line"},
        {"AtomID", K::Integer, 0, "", "slot (Reservations.ID)"},
        {"ResID", K::Integer, 0, "", "resource of the slot (16-bit)"},
        {"resDate", K::Date, 0, "", "date of the slot"},
        {"StartTime", K::Time, 0, "", "start of the slot (sun bed: computed start)"},
        {"CliType", K::Integer, 0, "", "0 member, 2 day visitor"},
        {"CliNum", K::Integer, 0, "", "member number; 0 for a day visitor"},
        {"Cliname", K::Text, 32, "", "client name shown"},
        {"QtyBooked", K::Integer, 0, "", "places wanted"},
        {"Qtycame", K::Integer, 0, "", "always 0"},
        {"Status", K::Integer, 0, "", "normally left empty"},
        {"Bookdate", K::Date, 0, "", "day put on the list"},
        {"BookTime", K::Time, 0, "", "time put on the list"},
        {"PhoneNo", K::Text, 20, "", "client phone"},
        {"EndOfSession", K::Time, 0, "", "sun bed: end of session incl. cool-down"},
        {"FinishTime", K::Time, 0, "", "sun bed: end of tanning time"},
        {"ActTime", K::Time, 0, "", "sun bed: the slot's own start"},
        {"Tanning", K::Bool, 0, "", "sun-bed flag (series booking writes it)"},
        {"DayVisNo", K::Integer, 0, "", "day visitor (DayVisitors.ID)"},
    }, {"ID"}, {{"ID_ATOMID", {"AtomID", "Bookdate", "BookTime"}}, {"ID_CLIENT", {"CliType", "CliNum"}}, keyIndex("ID_ID", {"ID"}), {"ID_RESDATE", {"resDate"}}, {"ID_RESID", {"ResID"}}, {"ID_STARTTIME", {"StartTime"}}, {"ID_STATUS", {"Status"}}, {"ID_CLINAME", {"Cliname"}}, {"ID_QTYBOOKED", {"QtyBooked"}}, {"ID_QTYCAME", {"Qtycame"}}}, false});
    // Session has two meanings, so Tanning must be looked at first: it is a count within the slot
    // for an ordinary session and a booking line's ID for a tanning one. ToStart and ToFinish hold
    // the plan, StartTime and EndTime what happened; a session with a StartTime and no EndTime is
    // running.
    out.push_back({"ResSessions", "reservations", "one launched session of a slot (or of a sun-bed line)", {
        {"ID", K::AutoInc, 0, "", "row key"},
        {"AtomID", K::Integer, 0, "", "slot the session belongs to"},
        {"ResID", K::Integer, 0, "", "resource"},
        {"ResDate", K::Date, 0, "", "day of the session"},
        {"ToStart", K::Time, 0, "", "planned start"},
        {"ToFinish", K::Time, 0, "", "planned end"},
        {"StartTime", K::Time, 0, "", "actual start; empty until started"},
        {"EndTime", K::Time, 0, "", "actual end; empty while open"},
        {"Session", K::Integer, 0, "", "session number in slot; tanning: line ID (32-bit)"},
        {"ExtStatus", K::Integer, 0, "", "session state 0..5"},
        {"QTYmax", K::Integer, 0, "", "copy of slot's maximum quantity (short)"},
        {"QTYcame", K::Integer, 0, "", "not written by the session control (short)"},
        {"Reservee", K::Integer, 0, "", "client code of the booker; -1 none"},
        {"CheckoutInTime", K::Integer, 0, "", "sum of lines' CheckoutInTime; 1 tanning"},
        {"CheckoutStatus", K::Integer, 0, "", "kiosk check-out state"},
        {"Tanning", K::Bool, 0, "", "session launched from a tanning line"},
    }, {"ID"}, {keyIndex("ID", {"ID"}), {"ATOMID", {"AtomID"}}, {"ID_SESSION", {"Session"}}, {"ID_RESID", {"ResID"}}, {"ID_EXTSTATUS", {"ExtStatus"}}, {"TOSTART", {"ToStart"}}, {"TOFINISH", {"ToFinish"}}, {"RESTOFINISH", {"ResID", "ToFinish"}}, {"KEY_ATOMID_SESSION", {"AtomID", "Session"}}, {"RESDATE_EXTSTATUS", {"ResDate", "ExtStatus"}}}, false});
    // The tables named here have their one write path in the file given; the others are written
    // by this folder's code.
    assignOwners(out, "reservations", {
        {"ResAgenda", "reservations/agenda_rows.cpp"},
        {"ResAgendaproducts", "reservations/res_agenda_sale.cpp"},
        {"ReservWaitList", "reservations/waiting_list.cpp"},
        {"ResSessions", "reservations/res_sessions.cpp"},
    });
}

}  // namespace vd
