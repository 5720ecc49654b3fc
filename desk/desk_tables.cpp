/*
 * Describes the desk's database tables as data: name, subsystem, purpose, columns, key columns,
 * indexes and a closing flag. One function appends the definitions to the caller's list and then
 * names the source file that writes each of the tables it lists as owned. The tables refer to one
 * another by plain numbers, with the link told in the column's text, so code that writes them has
 * to keep those numbers in step. Several column names recur with another meaning from table to
 * table, so read the column's text before joining on a name.
 */
#include "core/db/schema.h"

namespace vd {

// Appends to `out` without looking for a table already there, so a second call on the same list
// would declare the tables twice. In a column the number after the kind is the width of a text;
// the other kinds carry 0.
void declareDeskTables(std::vector<TableDef>& out) {
    using K = ColumnKind;
    // A workstation may have several windows, hence several rows under one CompID and no row key.
    // Turngate takes the same special value -1000 as TgPasses.Turngate, which is how a window and
    // the passes it shows are matched to the reservation console.
    out.push_back({"CheckinScreens", "desk", "one turnstile monitor window of a workstation", {
        {"CompID", K::Integer, 0, "", "workstation's computer number"},
        {"Turngate", K::Integer, 0, "", "relay IDAct shown, or -1000 reservation console"},
        {"Left", K::Integer, 0, "", "window left edge, pixels"},
        {"Top", K::Integer, 0, "", "window top edge, pixels"},
        {"Width", K::Integer, 0, "", "window width, pixels"},
        {"Height", K::Integer, 0, "", "window height, pixels"},
        {"Name", K::Text, 48, "", "name shown in the set-up lists"},
    }, {}, {{"COMPID", {"CompID"}}}, false});
    out.push_back({"CodeTaxes", "desk", "code tax of the contracts page (named by the data module without fields; ID and the edited column Taxe are what its use implies)", {
        {"ID", K::AutoInc, 0, "", "row number"},
        {"Taxe", K::Double, 0, "", "tax value edited on the contracts page"},
    }, {"ID"}, {}, false});
    // The c and e columns count pieces, not money: c50 = 3 and e5 = 2 stand for 1.50 + 10.00 =
    // 11.50. Total is the one column that holds an amount.
    out.push_back({"CoinReader", "desk", "coins and notes taken at one point of sale", {
        {"Pos", K::Integer, 0, "", "point of sale"},
        {"c1", K::Integer, 0, "", "number of 1 cent coins taken"},
        {"c2", K::Integer, 0, "", "number of 2 cent coins taken"},
        {"c5", K::Integer, 0, "", "number of 5 cent coins taken"},
        {"c10", K::Integer, 0, "", "number of 10 cent coins taken"},
        {"c20", K::Integer, 0, "", "number of 20 cent coins taken"},
        {"c50", K::Integer, 0, "", "number of 50 cent coins taken"},
        {"e1", K::Integer, 0, "", "number of 1 euro coins taken"},
        {"e2", K::Integer, 0, "", "number of 2 euro coins taken"},
        {"e5", K::Integer, 0, "", "number of 5 euro notes taken"},
        {"e10", K::Integer, 0, "", "number of 10 euro notes taken"},
        {"e20", K::Integer, 0, "", "number of 20 euro notes taken"},
        {"e50", K::Integer, 0, "", "number of 50 euro notes taken"},
        {"e100", K::Integer, 0, "", "number of 100 euro notes taken"},
        {"e200", K::Integer, 0, "", "number of 200 euro notes taken"},
        {"e500", K::Integer, 0, "", "number of 500 euro notes taken"},
        {"Total", K::Money, 0, "", "amount taken"},
    }, {}, {{"POS", {"Pos"}, true}}, false});
    // Two kinds of row share this table, so a reader has to filter on bContract, and on Deleted,
    // because a deleted contract can still be here as a flagged row. There is no row key: MemberID
    // finds a member's rows but does not single one out.
    out.push_back({"Contracts", "desk", "staff contract or overwork row of a member", {
        {"MemberID", K::Integer, 0, "", "member number"},
        {"bContract", K::Bool, 0, "", "true contract, false overwork"},
        {"Deleted", K::Bool, 0, "", "contract deleted"},
        {"StTime", K::Time, 0, "", "start time"},
        {"EndTime", K::Time, 0, "", "end time"},
        {"StBreak", K::Time, 0, "", "break start (overwork)"},
        {"EndBreak", K::Time, 0, "", "break end (overwork)"},
        {"Hrs", K::Double, 0, "", "hours"},
        {"Tarif", K::Money, 0, "", "pay per hour"},
        {"Wdate", K::Date, 0, "", "work date"},
    }, {}, {{"ID_MEMBER", {"MemberID"}}}, false});
    // PhoneShort is what FindDayVisitorByPhone and SaveDayVisitor search on, hence its index:
    // "0475/12.34.56" is found as 0475123456. SaveDayVisitor cuts its values to the widths given
    // here, so a column made narrower without changing those cuts would receive texts that are too
    // long.
    out.push_back({"DayVisitors", "desk", "a guest who is not a member, known by phone", {
        {"ID", K::AutoInc, 0, "", "day-visitor number"},
        {"Phone", K::Text, 24, "", "phone number as typed"},
        {"PhoneShort", K::Text, 24, "", "digits of the phone number; search key"},
        {"Name", K::Text, 32, "", "first name"},
        {"LastName", K::Text, 32, "", "last name"},
        {"Address", K::Text, 40, "", "street and number"},
        {"City", K::Text, 24, "", "city"},
        {"ZIP", K::Text, 10, "", "postal code"},
    }, {"ID"}, {{"PHONESHORT", {"PhoneShort"}}, keyIndex("ID", {"ID"})}, false});
    // Refusals at the self check-in screen are kept apart from those at a gate, which are TgPasses
    // rows with VisType 1. Reason has the same width in both tables, so one message text fits
    // either.
    out.push_back({"Denied", "desk", "one refusal shown by the self check-in screen", {
        {"ClientID", K::Integer, 0, "", "member number"},
        {"VisitDate", K::Date, 0, "", "day of the attempt"},
        {"VisitTime", K::Time, 0, "", "time of the attempt"},
        {"Reason", K::Text, 128, "", "refusal message shown"},
        {"ID", K::AutoInc, 0, "", "row key"},
    }, {"ID"}, {{"CLIENTID", {"ClientID"}}, {"VISITDATE", {"VisitDate"}}}, false});
    // ID is a plain integer and not numbered by the database, so whoever adds a department must
    // supply a free number. It must not be 0, which StaffClocking.Department uses for no
    // department.
    out.push_back({"Departments", "desk", "a department that staff and clocking rows refer to", {
        {"ID", K::Integer, 0, "", "department key"},
        {"Name", K::Text, 40, "", "department name"},
    }, {"ID"}, {}, false});
    // Workstations share the table, so a run has to limit both its clearing and its reading to its
    // own CompNo, or it would mix with or wipe the figures of another desk. AgeZone holds an hour
    // here, unlike Visits.AgeZone, which holds tens of years.
    out.push_back({"dvisits", "desk", "day-visitor age zones of one statistics run; one table for all workstations: CompNo says whose rows they are", {
        {"CompNo", K::Integer, 0, "", "computer number of the workstation whose rows these are"},
        {"AgeZone", K::Integer, 0, "", "starting hour of a day-visitor booking line"},
    }, {}, {{"COMPNO", {"CompNo"}}}, false});
    // A row belongs to a member, a booking group and a week together, while the index covers the
    // member alone. The week is named by its Monday: an attendance on Thursday the 15th belongs to
    // PayWeekStart the 12th. Each ResID goes with the MonthID of the same number, so the two must
    // be set and cleared as a pair; there is room for two such pairs.
    out.push_back({"InscrVisitAdd", "desk", "pay-per-visit week of a member and booking group", {
        {"ClientID", K::Integer, 0, "", "member number"},
        {"ActGroup", K::Integer, 0, "", "booking group (IDBook)"},
        {"PayWeekStart", K::Date, 0, "", "Monday of the pay week"},
        {"VisitedDays", K::Integer, 0, "", "paid attendances in the pay week"},
        {"LastVisit", K::Date, 0, "", "day of the latest paid attendance"},
        {"ResID1", K::Integer, 0, "", "booking line of the week's 1st paid attendance"},
        {"MonthID1", K::Integer, 0, "", "instalment row of the 1st paid attendance"},
        {"ResID2", K::Integer, 0, "", "booking line of the 2nd paid attendance"},
        {"MonthID2", K::Integer, 0, "", "instalment row of the 2nd paid attendance"},
    }, {}, {{"CLIENTID", {"ClientID"}}}, false});
    // TCPIPDevice refers to TCPIPRelay.ID and not to its IDAct, which for a turnstile is the
    // negative of that ID. Deleting and adding a relay gives it a new ID, and the reader must then
    // be pointed at it again.
    out.push_back({"KELVOReaders", "desk", "one self-service (fingerprint/card) reader", {
        {"ID", K::AutoInc, 0, "", "reader number (numbered automatically)"},
        {"Name", K::Text, 40, "", "reader name in lists"},
        {"ComPort", K::Integer, 0, "", "serial station of the reader's display; read as text"},
        {"Display", K::Bool, 0, "", "the reader has a display"},
        {"Sunbench", K::Bool, 0, "", "the reader gives access to a sun bed"},
        {"Sauna", K::Bool, 0, "", "the reader gives access to a sauna"},
        {"ProductID", K::Integer, 0, "", "product sold at every pass; 0 none"},
        {"TCPIPDevice", K::Integer, 0, "", "TCPIPRelay ID pulsed to open the gate"},
    }, {"ID"}, {}, false});
    // IDAct is the key, so a resource has at most one line on the serial boards. IDComp, Comport
    // and Address together name one board, whose outputs share those three values and differ in
    // Bit, counted from 1. Status is more than on and off: a test for non-zero would take a
    // delayed switch-on for a light that is burning.
    out.push_back({"LightConfig", "desk", "one output line of a serial relay board", {
        {"IDAct", K::Integer, 0, "", "resource whose light this line switches (small int)"},
        {"IDComp", K::Integer, 0, "", "workstation (Pos) driving the board (small int)"},
        {"Comport", K::Integer, 0, "", "COM port 1-16 (small int)"},
        {"Address", K::Integer, 0, "", "board address 0-255 (small int)"},
        {"Bit", K::Integer, 0, "", "board output 1-8 (small int)"},
        {"Status", K::Integer, 0, "", "0 off, 1 on, >1 delayed switch-on (small int)"},
        {"OffTime", K::Timestamp, 0, "", "when last switched off by session control"},
        {"Change", K::Integer, 0, "", "1 = changed since last pass"},
    }, {"IDAct"}, {{"IDCOMPOSITE", {"IDComp", "Comport", "Address"}}, {"IDCOMP_", {"IDComp"}}, keyIndex("IDACT_", {"IDAct"})}, false});
    // A log and not the state of the lockers, which is in Lockers1. Member, age and gender are
    // copied from the visit, so a row can be read without the visit or the link. It has neither
    // key nor index, so a search reads the whole table. Group is a reserved word in SQL and has to
    // be quoted in a statement.
    out.push_back({"Lockers", "desk", "locker log row written at a key check-out", {
        {"ClientID", K::Integer, 0, "", "member number from the visit"},
        {"Visitdate", K::Date, 0, "", "visit date"},
        {"Age", K::Integer, 0, "", "age from the visit"},
        {"gender", K::Integer, 0, "", "gender from the visit"},
        {"Group", K::Integer, 0, "", "key's group number"},
        {"Locker", K::Integer, 0, "", "key's locker number"},
        {"Transactions", K::Bool, 0, "", "the link has consumption lines"},
        {"CliName", K::Text, 32, "", "member name or caption 443"},
    }, {}, {}, false});
    // The same Nr occurs in several changing rooms and for both genders, so a locker is found by
    // POS, Gender and Nr together. CLINUM and CLITYPE have to be emptied, not zeroed, when a
    // locker is released: CLITYPE 0 means that a member holds it. Status changes together with
    // these two, or a free locker would still name a holder.
    out.push_back({"Lockers1", "desk", "one changing-room locker", {
        {"Nr", K::Integer, 0, "", "locker number within point of sale and gender"},
        {"Status", K::Integer, 0, "", "0 free, 1 taken"},
        {"Gender", K::Integer, 0, "", "0 men, 1 women"},
        {"ADDRESS", K::Text, 16, "", "network relay address of the locker output"},
        {"MODULE", K::Text, 16, "", "relay module name"},
        {"LINE", K::Integer, 0, "", "relay line (bit)"},
        {"PORT", K::Integer, 0, "", "relay port"},
        {"POS", K::Integer, 0, "", "point of sale (changing room)"},
        {"CLINUM", K::Integer, 0, "", "holder's member number; empty when free"},
        {"CLITYPE", K::Integer, 0, "", "holder type, 0 member; empty when free"},
        {"LINKEDID", K::Integer, 0, "", "output ID in the locker alarm system"},
        {"ID", K::AutoInc, 0, "", "row key"},
    }, {"ID"}, {{"POSGENDERNR", {"POS", "Gender", "Nr"}, true}, {"STATUS", {"Status"}}, {"CLINUM", {"CLINUM"}}}, false});
    // The moment of switching off is kept as a row instead of a timer in memory, so a waiting
    // output is still known after the program restarts. The index on DueAt serves the search for
    // the outputs whose time has come.
    out.push_back({"LockerAlarmOff", "desk", "an alarm-system locker output waiting to be switched off", {
        {"ID", K::AutoInc, 0, "", "row key"},
        {"AlarmOutputID", K::Integer, 0, "", "ALARMOUTPUTID of the output"},
        {"DueAt", K::Timestamp, 0, "", "when it is switched off"},
    }, {"ID"}, {{"DUEAT", {"DueAt"}}}, false});
    // One row per point of sale, with separate counters because men's and women's lockers are
    // numbered separately in Lockers1. EmptyDate tells whether the daily release has been done:
    // with yesterday's date in it, today's is still to come.
    out.push_back({"MaxLockers", "desk", "last locker given per point of sale and day", {
        {"POS", K::Integer, 0, "", "point of sale"},
        {"MaxM", K::Integer, 0, "", "locker last given to a man"},
        {"MaxF", K::Integer, 0, "", "locker last given to a woman"},
        {"EmptyDate", K::Date, 0, "", "day of the last daily release"},
    }, {}, {{"POS", {"POS"}, true}}, false});
    // Weekday counts from 0 and UsShed.WDay from 1, so a Wednesday is 2 here and 3 there. WeekNo
    // is the ISO week but Year the calendar year: a Friday 1 January is stored as week 53 of the
    // new year, while UsShed files that day under week 53 of the old one. Match the two tables by
    // date around New Year. WHours is a part of a day, so six hours are 0.25.
    out.push_back({"StaffClocking", "desk", "one clocking in (and out) of a staff user", {
        {"ID", K::AutoInc, 0, "", "row key"},
        {"UserID", K::Integer, 0, "", "staff user Number"},
        {"WeekNo", K::Integer, 0, "", "ISO week of the check-in day"},
        {"Weekday", K::Integer, 0, "", "0 Monday .. 6 Sunday"},
        {"Month", K::Integer, 0, "", "month of the check-in day"},
        {"Year", K::Integer, 0, "", "calendar year of the check-in day"},
        {"CheckinDate", K::Date, 0, "", "day of clocking in"},
        {"CheckinTime", K::Time, 0, "", "time of clocking in"},
        {"CheckoutDate", K::Date, 0, "", "day of clocking out; empty while open"},
        {"CheckoutTime", K::Time, 0, "", "time of clocking out"},
        {"WHours", K::Time, 0, "", "worked time as a fraction of a day"},
        {"Hrs", K::Double, 0, "", "present, not used"},
        {"Tarif", K::Money, 0, "", "present, not used"},
        {"StBreak", K::Time, 0, "", "present, not used"},
        {"EndBreak", K::Time, 0, "", "present, not used"},
        {"Deleted", K::Bool, 0, "", "present, not used"},
        {"bContract", K::Bool, 0, "", "present, not used"},
        {"OvertIme", K::Bool, 0, "", "clocking in for overtime"},
        {"Department", K::Integer, 0, "", "department worked for; 0 none"},
    }, {"ID"}, {keyIndex("ID", {"ID"}), {"USERID", {"UserID"}}, {"ID_YEAR", {"Year"}}, {"ID_DELETED", {"Deleted"}}}, false});
    // With no key and no number column, nothing in the definition holds the table to one row; its
    // writer has to update the existing row instead of adding another.
    out.push_back({"Stamp", "desk", "single row: time of the last switch request", {
        {"stamp", K::Timestamp, 0, "", "date and time of the last switch request"},
    }, {}, {}, false});
    // Trigger is a request and Active the state, so a relay can be on with nothing pending. A
    // turnstile's IDAct is minus its own ID, -7 for row 7, which keeps it apart from the resource
    // IDs of lights and activities; as ID is numbered by the database, IDAct can be filled in once
    // that number is known. An empty Address1 means there is no second output and its other three
    // columns do not count. The ADDRESS index covers the first output alone.
    out.push_back({"TCPIPRelay", "desk", "one network relay (light, activity or turnstile)", {
        {"ID", K::AutoInc, 0, "", "row identity; readers name their relay by it"},
        {"StartDate", K::Date, 0, "", "day of the last switch request"},
        {"StartTime", K::Time, 0, "", "carried, not read"},
        {"EndDate", K::Date, 0, "", "carried, not read"},
        {"EndTime", K::Time, 0, "", "time an active relay is switched off"},
        {"Pulse", K::Bool, 0, "", "relay switched by pulses"},
        {"Min10", K::Integer, 0, "", "set to 1 by every switch request"},
        {"Name", K::Text, 32, "", "name of a turnstile relay"},
        {"Active", K::Integer, 0, "", "1 on, 0 off"},
        {"address", K::Text, 16, "", "IPv4 address of the first output's module"},
        {"Module", K::Text, 16, "", "module name of the first output"},
        {"Line", K::Integer, 0, "", "line of the first output"},
        {"Port", K::Integer, 0, "", "UDP port of the first output"},
        {"Trigger", K::Integer, 0, "", "pending switch request: 0 none, 1 do"},
        {"IDAct", K::Integer, 0, "", "resource ID, or minus own ID for a turnstile"},
        {"Turngate", K::Integer, 0, "", "0 light/activity; 1 or 2 turnstile kind"},
        {"MainGate", K::Bool, 0, "", "the turnstile is a main gate"},
        {"Address1", K::Text, 16, "", "address of the second output; empty = none"},
        {"Module1", K::Text, 16, "", "module name of the second output"},
        {"Line1", K::Integer, 0, "", "line of the second output"},
        {"Port1", K::Integer, 0, "", "UDP port of the second output"},
        {"AtomID", K::Integer, 0, "", "time slot whose session switched it on"},
    }, {"ID"}, {{"IDACT", {"IDAct"}}, {"ADDRESS", {"address", "Module", "Line"}}, {"TRIGGER", {"Trigger"}}}, false});
    // The Turngate index orders by time without the day: a pass of 22:00 yesterday would sort
    // after one of 09:00 today. DeskFrameModule therefore has the passes of earlier days cleared
    // before the turnstile screen opens. That clearing may fail and the screen still opens, so a
    // reader that must have today's passes filters on Visitdate too.
    out.push_back({"TgPasses", "desk", "one pass shown at a gate or check-in terminal (kept for the day)", {
        {"ID", K::AutoInc, 0, "", "row key"},
        {"Visitdate", K::Date, 0, "", "day of the pass"},
        {"VisTime", K::Time, 0, "", "time of the pass"},
        {"Turngate", K::Integer, 0, "", "gate number; -1000 = reservation kiosk"},
        {"Birthdate", K::Text, 20, "", "birthday marker (caption 284) or empty"},
        {"CliName", K::Text, 50, "", "member's name"},
        {"VisType", K::Integer, 0, "", "0 accepted pass, 1 refused entry"},
        {"ClientID", K::Integer, 0, "", "member number"},
        {"CliIDMethod", K::Integer, 0, "", "member's identification number"},
        {"camefor", K::Text, 32, "", "not written by any writer"},
        {"Reason", K::Text, 128, "", "Checkout, resource/inscription name or refusal text"},
        {"DueOnCheckin", K::Money, 0, "", "member's total due at the pass"},
    }, {"ID"}, {{"TURNGATE", {"Turngate", "VisTime"}}, {"VISITDATE", {"Visitdate"}}}, false});
    // SubscrID is the inscription type here, whereas Visits.SubscrID is the inscription itself.
    // TrNo is text, so "0042" and "42" are two different keys to a search: write and look up the
    // number in the same form. In a sale to three visitors with links 41, 42 and 43, the later two
    // carry LinkedTo 41, and the group is gathered by that number. VisitID leads to the holder's
    // visit, which ClientID 0 cannot do for somebody who is not a member.
    out.push_back({"TrLink", "desk", "one key, wristband or card handed to a person", {
        {"IDLink", K::AutoInc, 0, "", "row key; consumption lines filed under it"},
        {"TrNo", K::Text, 20, "", "key, tag or locker number as text"},
        {"ClType", K::Integer, 0, "", "0 member, 1 not a member"},
        {"ClientID", K::Integer, 0, "", "member number, 0 for others"},
        {"Name", K::Text, 32, "", "holder's name"},
        {"Linkdate", K::Date, 0, "", "day the key was handed out"},
        {"LinkTime", K::Time, 0, "", "time the key was handed out"},
        {"Status", K::Integer, 0, "", "link state; desk writes the identification kind"},
        {"GroupNo", K::Integer, 0, "", "key's group number"},
        {"Inscription", K::Text, 32, "", "type name the visit was made on"},
        {"VisitID", K::Integer, 0, "", "ID of the visit row at check-in"},
        {"SubscrID", K::Integer, 0, "", "inscription type ID of a day ticket"},
        {"LinkedTo", K::Integer, 0, "", "IDLink of the group's first key"},
    }, {"IDLink"}, {{"TRNO", {"TrNo"}}}, false});
    // One row is one weekday, so a user's week is up to seven rows found by UserID, Year and
    // WeekNo. Year is the ISO year and can differ from the year of WDate around New Year. WDate,
    // WSDate and WEDate follow from year, week and weekday, so a row moved to another week needs
    // them changed as well.
    out.push_back({"UsShed", "desk", "working periods of a staff user on one ISO weekday", {
        {"UserID", K::Integer, 0, "", "staff user Number"},
        {"Year", K::Integer, 0, "", "ISO year of the schedule"},
        {"WeekNo", K::Integer, 0, "", "ISO week number"},
        {"WDay", K::Integer, 0, "", "ISO weekday 1-7"},
        {"WDate", K::Date, 0, "", "date of that weekday"},
        {"WSDate", K::Date, 0, "", "first day of that week"},
        {"WEDate", K::Date, 0, "", "Sunday of that week"},
        {"P1Start", K::Time, 0, "", "first period start"},
        {"P1End", K::Time, 0, "", "first period end"},
        {"P2Start", K::Time, 0, "", "second period start"},
        {"P2End", K::Time, 0, "", "second period end"},
    }, {}, {{"ID_USERWKYR", {"UserID", "Year", "WeekNo"}}}, false});
    // Has a time but no day: the day is the VisitDate of the Visits row that VisitID names, so a
    // detail without its visit cannot be dated.
    out.push_back({"VisitDetails", "desk", "one pass/event belonging to a visit", {
        {"ID", K::AutoInc, 0, "", "row key"},
        {"VisitID", K::Integer, 0, "", "ID of the visit row"},
        {"VTime", K::Time, 0, "", "time of the pass"},
        {"VType", K::Integer, 0, "", "kind of event (the visit type)"},
        {"SubscrID", K::Integer, 0, "", "inscription ID, when above 0"},
        {"ResID", K::Integer, 0, "", "resource ID, when above 0"},
    }, {"ID"}, {{"VISITID", {"VisitID"}}}, false});
    // SubscrID is the inscription and InscrID its type, while ActVisits.InscrID is the
    // inscription. ClientID 0 is shared by the key holders who are not members, so a search by
    // member and day cannot tell them apart; go through TrLink.VisitID. Age 37 gives AgeZone 3,
    // and zone 10 mixes people of 100 or more with those of unknown age. Year, Month and Week
    // repeat VisitDate and must change with it; Year is the calendar year beside an ISO week.
    out.push_back({"Visits", "desk", "one visit (entry) of a member or key holder", {
        {"ID", K::AutoInc, 0, "", "row key; visit-detail rows refer to it"},
        {"ClientID", K::Integer, 0, "", "member number; 0 for a key holder who is no member"},
        {"SubscrID", K::Integer, 0, "", "ID of the inscription the visit was made on"},
        {"VisitDate", K::Date, 0, "", "day of the visit"},
        {"Checkin", K::Time, 0, "", "time of entry"},
        {"LastCheckin", K::Time, 0, "", "time of the latest pass of this visit"},
        {"CheckOut", K::Time, 0, "", "time of leaving"},
        {"Status", K::Integer, 0, "", "1 at entry; 0/2 after check-out (small integer)"},
        {"Age", K::Integer, 0, "", "member's age at the visit; empty when 100 or more"},
        {"Gender", K::Integer, 0, "", "member's Sex (1 female, 0 male)"},
        {"Inscription", K::Text, 32, "", "inscription or membership type name"},
        {"InscrID", K::Integer, 0, "", "ID of the inscription type"},
        {"VisitsDone", K::Integer, 0, "", "inscription's visits done at the visit"},
        {"MaxVisits", K::Integer, 0, "", "inscription's maximum visits at the visit"},
        {"AgeZone", K::Integer, 0, "", "age div 10; 10 when unknown or 100+"},
        {"TimeZone", K::Integer, 0, "", "hour of the entry, 0-23"},
        {"CliName", K::Text, 32, "", "name written by the manual desk (key holders)"},
        {"VisitType", K::Integer, 0, "", "kind of visit: -1 cash register, 0..4"},
        {"UserID", K::Integer, 0, "", "user who registered the visit"},
        {"ResID", K::Integer, 0, "", "resource the visit was made for"},
        {"Points", K::Integer, 0, "", "member's loyalty points at the visit"},
        {"ToUpload", K::Integer, 0, "", "1 = upload to the central club"},
        {"SubstractedFromFitness", K::Integer, 0, "", "mark of per-activity visit counting (1, 2)"},
        {"ClubID", K::Integer, 0, "", "club of the visit; 0 = this club"},
        {"ClubNumber", K::Integer, 0, "", "not written by the check-in paths"},
        {"Year", K::Integer, 0, "", "year of VisitDate, stamped on post"},
        {"Month", K::Integer, 0, "", "month of VisitDate, stamped on post"},
        {"Week", K::Integer, 0, "", "ISO week of VisitDate, stamped on post"},
        {"ClubTs", K::Integer, 0, "", "club's Registration ID, stamped on post"},
        {"Province", K::Integer, 0, "", "club's Registration Province, stamped on post"},
    }, {"ID"}, {{"ID_CLSUBSCR", {"ClientID", "SubscrID", "VisitDate"}}, {"ID_CHECKTIME", {"Checkin", "CheckOut"}}, {"ID_GENDER", {"Gender"}}, {"ID_VISITDATE", {"VisitDate"}}, {"ID_VISITTYPE", {"VisitType"}}, {"ID_TIMEZONE", {"TimeZone"}}, {"ID_AGEZONE", {"AgeZone"}}, {"ID_CLIENT", {"ClientID", "ID"}}, {"ID_AGE", {"Age"}}, keyIndex("ID_ID", {"ID"}), {"VISITDATECH", {"VisitDate", "Checkin"}},
           // Every pass reads the member's visits of the day (the running visit, the latest one).
           {"ID_CLIENTDAY", {"ClientID", "VisitDate", "Checkin"}}}, false});
    // The closing flag is true for this table alone, the one whose rows live on the temporary
    // connection. What TypeNr refers to depends on Type: a resource in a row of type 5, a
    // membership in one of type 3. Read Type first, since equal numbers can mean different things.
    out.push_back({"VisitsCR", "desk", "choice row of the activity check-in window (temp connection)", {
        {"ID", K::AutoInc, 0, "", "row number"},
        {"Type", K::Integer, 0, "", "1 heading, 12 fitness, 5 time slot, 3 membership"},
        {"Name", K::Text, 40, "", "text shown"},
        {"Status", K::Integer, 0, "", "not filled"},
        {"Selected", K::Text, 1, "", "tick mark: empty, p, 0xFE or 0xFC"},
        {"TypeNr", K::Integer, 0, "", "inscription, resource or membership ID"},
        {"IDBook", K::Integer, 0, "", "booking group of a slot's resource"},
        {"SubscrID", K::Integer, 0, "", "inscription a slot would be booked on"},
        {"ResDate", K::Date, 0, "", "slot date (today)"},
        {"StartTime", K::Time, 0, "", "slot start time"},
        {"Result", K::Text, 16, "", "caption 385 done / 1522 refused"},
        {"VisLeft", K::Integer, 0, "", "inscription's visits left"},
    }, {"ID"}, {}, true});
    // Who writes each table: the file of its write path; the others are written by this folder's
    // code once their write paths exist.
    out.push_back({"ActVisits", "desk", "visits of one activity on one inscription", {
        {"ID", K::AutoInc, 0, "", "row id"},
        {"ClientID", K::Integer, 0, "", "member number"},
        {"InscrTypeID", K::Integer, 0, "", "inscription type (not written here)"},
        {"InscrID", K::Integer, 0, "", "inscription (Inscriptions.ID)"},
        {"ActID", K::Integer, 0, "", "activity (resource ID)"},
        {"VisitsDone", K::Integer, 0, "", "visits of this activity on the inscription"},
        {"Checkin", K::Time, 0, "", "check-in time"},
    }, {"ID"}, {{"INSCRID", {"InscrID", "ActID"}}}, false});
    // Runs after the last definition because it works on the finished list. CodeTaxes, CoinReader,
    // Contracts, KELVOReaders, Lockers and VisitsCR get no owner here. LightConfig, Stamp and
    // TCPIPRelay are declared with the desk but written by the resources code, so a change to
    // their columns has to be followed there. A table that is renamed above must be renamed in
    // this list too.
    assignOwners(out, "desk", {
        {"ActVisits", "desk/fitness_window.cpp"},
        {"CheckinScreens", "desk/turnstile_monitors.cpp"},
        {"Lockers1", "desk/lockers.cpp"},
        {"MaxLockers", "desk/lockers.cpp"},
        {"LockerAlarmOff", "desk/locker_outputs.cpp"},
        {"TrLink", "desk/key_links.cpp"},
        {"Denied", "desk/self_checkin.cpp"},
        {"InscrVisitAdd", "desk/reader_billing.cpp"},
        {"DayVisitors", "desk/day_visitors.cpp"},
        {"dvisits", "desk/visitors.cpp"},
        {"LightConfig", "resources/resource_lights.cpp"},
        {"Stamp", "resources/resource_lights.cpp"},
        {"TCPIPRelay", "resources/resource_lights.cpp"},
        {"TgPasses", "desk/gate_passes.cpp"},
        {"StaffClocking", "desk/staff_clocking.cpp"},
        {"UsShed", "desk/staff_schedule.cpp"},
        {"Departments", "desk/staff_schedule.cpp"},
        {"VisitDetails", "desk/visit_details.cpp"},
        {"Visits", "desk/visits.cpp"},
    });
}

}  // namespace vd
