/*
 * Declares the tables for agendas, follow-ups, mailings, nutrition tests and menus by appending
 * table definitions to a shared vector. An entry gives the table's name, its folder, its purpose,
 * the columns with kind and text length, the primary key, the indexes and a flag that is true for
 * the scratch tables. Two tables are derived from ones declared earlier in the function, so the
 * order of the entries matters. The owners are assigned last, when the tables they name are in the
 * vector.
 */
#include "core/db/schema.h"

namespace vd {

// Entries are appended to what the caller already has in the vector. Agenda must come before
// AgendaWorkHours and mesures before MesuresCorr, because sameLayoutAs looks the source table up
// in the vector built so far.
void declareAgendaTables(std::vector<TableDef>& out) {
    using K = ColumnKind;
    // USERID matches the search in one user's agenda: the user is fixed, the date is a range and
    // the result is sorted by date, start and key, which is the order of the index. DAY serves
    // lookups by day across users. ID is numbered by the database, while DBkey is made from the
    // clock and may be null in a row the search reads. GroupID 0 means a single item, which is why
    // a new series avoids 0 as its number.
    out.push_back({"Agenda", "agenda", "one appointment in a staff user's agenda", {
        {"ID", K::AutoInc, 0, "", "item key"},
        {"UserID", K::Integer, 0, "", "owner (Users.Number)"},
        {"Date", K::Date, 0, "", "day of the item"},
        {"StartTime", K::Time, 0, "", "start time"},
        {"EndTime", K::Time, 0, "", "end time"},
        {"CaptionText", K::Text, 100, "", "title of the item"},
        {"Description", K::Memo, 0, "", "body text"},
        {"Color", K::Integer, 0, "", "background colour"},
        {"FontColor", K::Integer, 0, "", "body text colour"},
        {"CaptionFontColor", K::Integer, 0, "", "caption text colour"},
        {"TrackColor", K::Integer, 0, "", "track bar colour"},
        {"DBkey", K::Integer, 0, "", "clock-made key of the item"},
        {"GroupID", K::Integer, 0, "", "periodic series number; 0 single"},
        {"TaskType", K::Integer, 0, "", "task type (AgendaTaskTypes.ID)"},
        {"Remind", K::Integer, 0, "", "0 none,1 15min,2 30min,3 1h,4 2h before"},
        {"RemindTime", K::Time, 0, "", "derived reminder time; null when none"},
        {"Reminded", K::Bool, 0, "", "reminder has been shown"},
        {"NotModifyDuration", K::Bool, 0, "", "services do not lengthen the item"},
        {"Created", K::Timestamp, 0, "", "creation stamp"},
        {"LastModified", K::Timestamp, 0, "", "last save stamp"},
        {"CreatedBy", K::Integer, 0, "", "user who created (Users.Number)"},
        {"ModifiedBy", K::Integer, 0, "", "user who last saved (Users.Number)"},
    }, {"ID"}, {{"USERID", {"UserID", "Date", "StartTime", "DBkey"}}, {"USERKEY", {"UserID", "DBkey"}}, {"DAY", {"Date", "StartTime"}}}, false});
    // PartID means nothing without PartType, since member 12 and company 12 are different
    // participants; PARTICIPANT therefore holds both columns. The sale leaves out rows of type 4,
    // staff, when it counts buyers.
    out.push_back({"AgendaParticipants", "agenda", "one participant of an agenda item", {
        {"ID", K::AutoInc, 0, "", "row key"},
        {"AgendaID", K::Integer, 0, "", "agenda item (Agenda.ID)"},
        {"PartType", K::Integer, 0, "", "0 member,1 day visitor,2 company,3 prospect,4 staff"},
        {"PartID", K::Integer, 0, "", "participant number in the table PartType names"},
        {"AmountPaid", K::Money, 0, "", "paid for products of the item"},
    }, {"ID"}, {{"AGENDAID", {"AgendaID"}}, {"PARTICIPANT", {"PartType", "PartID"}}}, false});
    // What can still be sold is Qty less QTySold: 10 booked with 4 sold leaves 6. Qty allows
    // fractions but QTySold does not, and the sale cuts Qty to whole units before subtracting.
    out.push_back({"AgendaProducts", "agenda", "one product or service line of an agenda item", {
        {"ID", K::AutoInc, 0, "", "line key"},
        {"AgendaID", K::Integer, 0, "", "agenda item (Agenda.ID)"},
        {"ProductID", K::Integer, 0, "", "product (Products.ID)"},
        {"Qty", K::Double, 0, "", "units booked on the item"},
        {"FromStock", K::Integer, 0, "", "units taken from stock, not given back"},
        {"Service", K::Bool, 0, "", "line is a service"},
        {"ServiceTime", K::Time, 0, "", "total service time of the line"},
        {"Timeblocks", K::Integer, 0, "", "not used"},
        {"QTySold", K::Integer, 0, "", "units already sold to participants"},
    }, {"ID"}, {{"AGENDAID", {"AgendaID"}}, {"PRODUCTID", {"ProductID"}}}, false});
    // ID is a plain integer, not numbered by the database, so whoever inserts a type has to supply
    // a free number. Appointments keep just this number, and the search shows an empty name when
    // it finds no row for it.
    out.push_back({"AgendaTaskTypes", "agenda", "one agenda task type", {
        {"ID", K::Integer, 0, "", "task type key"},
        {"Name", K::Text, 40, "", "task type name"},
        {"Color", K::Integer, 0, "", "colour (Windows colour value)"},
    }, {"ID"}, {}, false});
    {
        // Work-hours blocks are agenda items of their own table, with one switch more.
        TableDef hours = sameLayoutAs(out, "Agenda", "AgendaWorkHours", "one work-hours block of a staff user", false);
        // Added to the copy, so Agenda itself does not get the switch. A column added to Agenda
        // above reaches the work-hours table as well.
        hours.columns.push_back({"bAllowRes", K::Bool, 0, "", "reservations may be booked in this block"});
        out.push_back(std::move(hours));
    }
    // Despite its name it holds no measurements, just the point where menu rotation goes on. With
    // a single row it needs neither key nor index.
    out.push_back({"Bodyfat", "agenda", "one-row menu-rotation counter", {
        {"Today", K::Date, 0, "", "day of the counter"},
        {"LastToday", K::Integer, 0, "", "menu ID where next new member's menus start"},
    }, {}, {}, false});
    // TestID here is mesures.ID, the key of the test, while the column called TESTID in mesures is
    // the member's own sequence number, kept here as TestNo. Joining the two tables on the equal
    // names would pair wrong tests. The TESTID index gives the menus of one test in weekday order.
    out.push_back({"clientmenus", "agenda", "one day menu chosen for a member's test", {
        {"ID", K::AutoInc, 0, "", "key"},
        {"ClientID", K::Integer, 0, "", "member number"},
        {"TestID", K::Integer, 0, "", "test (mesures.ID)"},
        {"Weekday", K::Integer, 0, "", "1 to 7"},
        {"Menu", K::Text, 16, "", "menu name"},
        {"MenuID", K::Integer, 0, "", "menu ID"},
        {"Date", K::Date, 0, "", "date of generation"},
        {"TestNo", K::Integer, 0, "", "member's test number"},
        {"Printed", K::Integer, 0, "", "always 0"},
    }, {"ID"}, {{"TESTID", {"TestID", "Weekday"}}, {"CLIENTDATE", {"ClientID", "Date"}}}, false});
    // The row holds a file name, not the document, so the row and the file in the folder have to
    // be kept in step. RELID_ finds the documents of one follow-up.
    out.push_back({"DocsRel", "agenda", "one document linked to a follow-up", {
        {"IDs", K::AutoInc, 0, "", "key"},
        {"LinkDate", K::Date, 0, "", "date linked"},
        {"RelID", K::Integer, 0, "", "follow-up (Relations.ID)"},
        {"fname", K::Text, 128, "", "file name in LinkedDocsRel folder"},
    }, {"IDs"}, {{"RELID_", {"RelID"}}}, false});
    // A lookup table: GENDER and SUM__MM pick the row and the age picks the column, so a woman of
    // 34 reads 30-39 in a 'Female' row. The sum is that of the four skin folds in mesures: BICEPS,
    // TRICEPS, BELLY and BACK. Names such as 17-29 and 50+ must be quoted in SQL, where they would
    // otherwise be read as arithmetic. The percentages are text and need converting.
    out.push_back({"durninwomersley", "agenda", "body-fat percentages by sex, skin-fold sum and age band", {
        {"GENDER", K::Text, 9, "", "'Male' or 'Female'"},
        {"SUM__MM", K::Double, 0, "", "sum of the four skin folds, mm"},
        {"17-29", K::Text, 9, "", "body fat % for ages 17-29 (read as number)"},
        {"30-39", K::Text, 9, "", "body fat % for ages 30-39"},
        {"40-49", K::Text, 9, "", "body fat % for ages 40-49"},
        {"50+", K::Text, 9, "", "body fat % for ages 50 and over"},
    }, {}, {{"GENDERSUM", {"GENDER", "SUM__MM"}}}, false});
    // Holds a measure as one row with its first and last test side by side, where mesures has a
    // column per measure and a row per test. Values are there both as numbers and as text of up to
    // 8 characters. The closing true marks it as a scratch table.
    out.push_back({"ExtraMeas", "agenda", "one measure of the extra-measurement report", {
        {"BodyType", K::Text, 32, "", "field name of the measure"},
        {"BodyTypeStr", K::Text, 32, "", "caption of the measure"},
        {"MeasUnit", K::Text, 12, "", "unit"},
        {"FirstTest", K::Double, 0, "", "value in the first test"},
        {"LastTest", K::Double, 0, "", "value in the last test"},
        {"FirstTestStr", K::Text, 8, "", "first value as text"},
        {"LastTestStr", K::Text, 8, "", "last value as text"},
    }, {}, {}, true});
    // Of the three number columns, ID is the key that Menu.ProdID and Masters.ID refer to; ID1 and
    // ExID do not replace it in joins. Group repeats the name that GroupID leads to in
    // Foodsgroups, so renaming a group there does not change it here. Group is also an SQL keyword
    // and needs quoting.
    out.push_back({"foods", "agenda", "one food of the nutrition catalogue", {
        {"ExID", K::Integer, 0, "", "external ID"},
        {"DescriptionEnglish", K::Text, 60, "", "English description"},
        {"DescriptionDutch", K::Text, 60, "", "Dutch description"},
        {"DescriptionFrench", K::Text, 60, "", "French description"},
        {"Descriptiongerman", K::Text, 60, "", "German description"},
        {"Quan", K::Double, 0, "", "quantity"},
        {"Weight", K::Text, 10, "", "weight"},
        {"Gr", K::Double, 0, "", "grams"},
        {"Kcal", K::Double, 0, "", "energy, kcal"},
        {"Prot", K::Double, 0, "", "protein"},
        {"Carb", K::Double, 0, "", "carbohydrate"},
        {"fatt", K::Double, 0, "", "fat"},
        {"GroupID", K::Integer, 0, "", "food group (Foodsgroups.ID)"},
        {"Group", K::Text, 40, "", "food group name"},
        {"ID1", K::Integer, 0, "", "unique ID"},
        {"ID", K::Integer, 0, "", "food key (Menu.ProdID, Masters.ID)"},
        {"UseMult", K::Bool, 0, "", "use multiplier"},
        {"MasterID", K::Integer, 0, "", "product master"},
    }, {"ID"}, {{"DESCRIPTIONENGLISH", {"DescriptionEnglish"}}, keyIndex("ID", {"ID"})}, false});
    // A name column per language, so another language means another column. The number is not made
    // by the database and is stored in foods and Masters as GroupID.
    out.push_back({"Foodsgroups", "agenda", "one food group", {
        {"ID", K::Integer, 0, "", "food group key"},
        {"English", K::Text, 40, "", "English name"},
        {"Dutch", K::Text, 40, "", "Dutch name"},
        {"French", K::Text, 40, "", "French name"},
        {"German", K::Text, 40, "", "German name"},
    }, {"ID"}, {}, false});
    // CliType 0 means a member here but a company in Relations, so the value cannot be copied from
    // one table to the other unchanged. AgendaID is 0 or null while the task is not planned, and a
    // test for unplanned tasks must accept both. Year goes with WeekNo because the year of a week
    // can differ from that of the date around New Year.
    out.push_back({"GeneratedTasks", "agenda", "one follow-up task written by the outside task generator", {
        {"ID", K::AutoInc, 0, "", "task key"},
        {"UserID", K::Integer, 0, "", "staff user who has to do it"},
        {"Date", K::Date, 0, "", "day the task falls due"},
        {"Year", K::Integer, 0, "", "year of the task's week"},
        {"WeekNo", K::Integer, 0, "", "week number"},
        {"ClientID", K::Integer, 0, "", "member (Members.Number)"},
        {"CliType", K::Integer, 0, "", "client type; 0 member"},
        {"IType", K::Integer, 0, "", "inscription type of the follow-up plan"},
        {"FollowID", K::Integer, 0, "", "step number (Nr) in the plan"},
        {"InscrID", K::Integer, 0, "", "inscription followed up"},
        {"Done", K::Bool, 0, "", "task done"},
        {"AgendaID", K::Integer, 0, "", "agenda item planned on; 0/empty none"},
    }, {"ID"}, {{"USERID", {"UserID", "Date"}}, {"AGENDAID", {"AgendaID"}}, keyIndex("ID", {"ID"})}, false});
    // Status is a bit set: 1 is e-mailed, 2 is printed and 3 is both, so a writer must add its bit
    // to the stored value instead of overwriting it. The attachment's name starts with the row's
    // ID, as in 12_letter.rtf for document 12, so it can be formed once the database has numbered
    // the row.
    out.push_back({"maildocs", "agenda", "one mail document of a mail group", {
        {"ID", K::AutoInc, 0, "", "document key"},
        {"Group", K::Integer, 0, "", "mail group (mailgroups.ID)"},
        {"Subject", K::Text, 255, "", "e-mail subject"},
        {"Body", K::Memo, 0, "", "letter/e-mail body template"},
        {"attachment", K::Text, 255, "", "file name in MailDocs: ID_filename"},
        {"printBody", K::Bool, 0, "", "print the body as a letter"},
        {"printAttachment", K::Bool, 0, "", "print the attachment (RTF only)"},
        {"StopSending", K::Bool, 0, "", "may no longer be printed or e-mailed"},
        {"Status", K::Integer, 0, "", "bit 0 e-mailed, bit 1 printed"},
        {"Date", K::Timestamp, 0, "", "creation stamp"},
        {"printed", K::Integer, 0, "", "defined; not used"},
        {"Emailed", K::Integer, 0, "", "defined; not used"},
    }, {"ID"}, {keyIndex("ID", {"ID"}), {"GROUP", {"Group"}}}, false});
    // GROUPCLI answers whether a member is in a group, and CLIENTID finds the groups of one
    // member, which an index starting with the group cannot do. TaskID links the row to the agenda
    // task it came from, if it came from one.
    out.push_back({"mailgrmembers", "agenda", "one member of a mail group", {
        {"ID", K::AutoInc, 0, "", "row key"},
        {"Group", K::Integer, 0, "", "mail group (mailgroups.ID)"},
        {"ClientID", K::Integer, 0, "", "member (Members.Number)"},
        {"TaskID", K::Integer, 0, "", "generated task when from an agenda task"},
        {"Status", K::Integer, 0, "", "user mode: 1 = handled"},
        {"IDSent", K::Integer, 0, "", "indexed; not used by mailing"},
    }, {"ID"}, {{"GROUP", {"Group"}}, {"CLIENTID", {"ClientID"}}, {"IDSENT", {"IDSent"}}, {"GROUPCLI", {"Group", "ClientID"}}}, false});
    // A general group has UserID 0 or null, so a filter for one user's groups plus the general
    // ones has to test for both. NAME supports listing and finding groups by name.
    out.push_back({"mailgroups", "agenda", "one mail group (named list of members)", {
        {"ID", K::AutoInc, 0, "", "group key"},
        {"Name", K::Text, 80, "", "group name"},
        {"date", K::Timestamp, 0, "", "creation stamp"},
        {"Comment", K::Memo, 0, "", "free comment"},
        {"UserID", K::Integer, 0, "", "owning staff user; empty/0 general"},
        {"ShowOnline", K::Bool, 0, "", "offered through online member services"},
    }, {"ID"}, {keyIndex("ID", {"ID"}), {"NAME", {"Name"}}}, false});
    // A plain link table without a key of its own. Its index starts with the member, so it serves
    // the question whether a member has had a document, but not a search for the recipients of one
    // document.
    out.push_back({"mailmembdoc", "agenda", "one member who received one mail document", {
        {"ClientID", K::Integer, 0, "", "member (Members.Number)"},
        {"DocID", K::Integer, 0, "", "document (maildocs.ID)"},
        {"Status", K::Integer, 0, "", "left empty by the runs"},
    }, {}, {{"CLIENTID", {"ClientID", "DocID"}}}, false});
    // Subject and body are stored already merged, so a later change to the document in maildocs
    // does not alter queued mail. SENDSTATE lets a sender pick the waiting rows, state 0, in
    // queueing order. Claiming a row records who holds it and since when, so that two senders can
    // tell their rows apart. State 4 is separate from 3 because the outcome is unknown, and
    // sending again could deliver the mail twice.
    out.push_back({"mailqueue", "agenda", "one queued e-mail for the outside mail sender", {
        {"ID", K::AutoInc, 0, "", "row key, queueing order"},
        {"email", K::Text, 128, "", "member's e-mail address"},
        {"Subject", K::Text, 128, "", "subject"},
        {"Body", K::Memo, 0, "", "merged body"},
        {"Fname", K::Text, 255, "", "attachment name (user mode: ';;'+Docname)"},
        {"parsed", K::Bool, 0, "", "attachment is RTF and merged"},
        {"attachment", K::Memo, 0, "", "merged RTF attachment text"},
        {"MemberNo", K::Integer, 0, "", "member the e-mail goes to (Members.Number)"},
        {"DocID", K::Integer, 0, "", "mail document sent (maildocs.ID); 0 user mode"},
        {"SendState", K::Integer, 0, "", "sender: 0 waiting, 1 claimed, 2 sent, 3 failed, 4 uncertain"},
        {"ClaimedBy", K::Text, 80, "", "sender that claimed the row (workstation and run)"},
        {"ClaimedAt", K::Timestamp, 0, "", "when the row was claimed"},
        {"SentAt", K::Timestamp, 0, "", "when the server took the message"},
        {"Tries", K::Integer, 0, "", "sending attempts"},
        {"LastAnswer", K::Text, 255, "", "the server's last answer"},
    }, {"ID"}, {keyIndex("ID", {"ID"}), {"SENDSTATE", {"SendState", "ID"}}}, false});
    // Gives the names of a master group per language, 24 characters at most. No primary key is
    // declared; rows are found through MASTERID.
    out.push_back({"MasterGroupFood", "agenda", "names of one product master group", {
        {"MasterID", K::Integer, 0, "", "master group"},
        {"English", K::Text, 24, "", "English name"},
        {"German", K::Text, 24, "", "German name"},
        {"Dutch", K::Text, 24, "", "Dutch name"},
        {"French", K::Text, 24, "", "French name"},
    }, {}, {{"MASTERID", {"MasterID"}}}, false});
    // MasterID holds two kinds of number, told apart by size: 250 is a food ID, while 1000250 is a
    // master group. Code that follows it must compare with 1000000 before choosing the table.
    out.push_back({"Masters", "agenda", "one food with its product master and food group", {
        {"ID", K::AutoInc, 0, "", "key (= food ID in Menu.ProdID)"},
        {"MasterID", K::Integer, 0, "", "food ID or master group above 1000000"},
        {"GroupID", K::Integer, 0, "", "food group (Foodsgroups.ID)"},
    }, {"ID"}, {}, false});
    // One row is one food line, so the key is IDN. ID repeats over the lines of a menu and again
    // in other calorie groups, and a menu is therefore named by CalGroup and ID together, as in
    // the index UNI_. Reading by ID alone would mix menus of different groups.
    out.push_back({"Menu", "agenda", "one line of a catalogue menu", {
        {"IDN", K::AutoInc, 0, "", "line key"},
        {"ID", K::Integer, 0, "", "menu number within the calorie group"},
        {"CalGroup", K::Integer, 0, "", "calorie group"},
        {"Meal", K::Integer, 0, "", "meal number 1-8"},
        {"ProdID", K::Integer, 0, "", "food (foods.ID)"},
        {"Qty", K::Integer, 0, "", "quantity"},
        {"Unit", K::Text, 8, "", "unit"},
        {"Prot", K::Double, 0, "", "protein"},
        {"Carb", K::Double, 0, "", "carbohydrate"},
        {"Cal", K::Double, 0, "", "calories"},
        {"Fatt", K::Double, 0, "", "fat"},
        {"mealfrom", K::Time, 0, "", "meal from"},
        {"mealuntil", K::Time, 0, "", "meal until"},
        {"Coef", K::Double, 0, "", "coefficient"},
    }, {"IDN"}, {{"MEALID", {"Meal", "IDN"}}, {"ID_", {"ID"}}, keyIndex("IDN_", {"IDN"}), {"CALGROUP_", {"CalGroup"}}, {"UNI_", {"CalGroup", "ID"}}, {"MEAL_", {"Meal"}}, {"PRODID", {"ProdID"}}}, false});
    // The heading of a menu whose lines are in Menu, found by the same pair of CalGroup and ID.
    // Name is built from that pair, so menu 3 of group 1800 is called 1800.3, and it has to change
    // when either part does.
    out.push_back({"menuList", "agenda", "one menu of the menu catalogue", {
        {"CalGroup", K::Integer, 0, "", "calorie group"},
        {"ID", K::Integer, 0, "", "menu ID"},
        {"Name", K::Text, 20, "", "calorie group '.' menu ID"},
        {"Type1", K::Integer, 0, "", "menu type"},
        {"Type2", K::Integer, 0, "", "composition 1-3"},
        {"Type3", K::Integer, 0, "", "client type"},
        {"Type4", K::Integer, 0, "", "client type"},
    }, {}, {{"CALGROUPID", {"CalGroup", "ID"}}, {"NAME", {"Name"}}}, false});
    // Type1, Type3 and Type4 of a test in mesures hold numbers from this table as the member's
    // preferences, so a deleted type leaves those tests pointing at nothing.
    out.push_back({"MenuTypes", "agenda", "one menu type", {
        {"ID", K::AutoInc, 0, "", "menu type key"},
        {"English", K::Text, 32, "", "English name"},
        {"German", K::Text, 32, "", "German name"},
        {"Dutch", K::Text, 32, "", "Dutch name"},
        {"French", K::Text, 32, "", "French name"},
    }, {"ID"}, {}, false});
    // ID identifies the test, whereas TESTID counts the tests of one member. Calculated values are
    // stored beside the measured ones, so changing one input leaves the others stale until they
    // are worked out again: 81 kg at 180 cm is a BMI of 25.0. Age is kept as it was at saving.
    // Some names mislead: BODYMASS is fat mass, BELLY is a skin fold and BELLY1 a circumference.
    // STRESS uses 1 and 2, so testing it for nonzero would read no as yes. Columns added here also
    // reach MesuresCorr.
    out.push_back({"mesures", "agenda", "one fitness/nutrition test of a member", {
        {"ID", K::AutoInc, 0, "", "key of the test"},
        {"CLIID", K::Integer, 0, "", "member number"},
        {"TESTID", K::Integer, 0, "", "sequence number of the member's test"},
        {"DATE", K::Date, 0, "", "test date"},
        {"TestTime", K::Time, 0, "", "test time"},
        {"LENGTH", K::Integer, 0, "", "body length, cm"},
        {"WEIGHT", K::Double, 0, "", "weight, kg"},
        {"BMI", K::Double, 0, "", "body-mass index"},
        {"BICEPS", K::Double, 0, "", "biceps skin fold, mm"},
        {"TRICEPS", K::Double, 0, "", "triceps skin fold, mm"},
        {"BELLY", K::Double, 0, "", "belly skin fold, mm"},
        {"BACK", K::Double, 0, "", "back skin fold, mm"},
        {"CURBODYFAT", K::Double, 0, "", "current body fat, %"},
        {"BODYMASS", K::Double, 0, "", "fat mass, kg"},
        {"LEANBODYMA", K::Double, 0, "", "lean body mass, kg"},
        {"WATER", K::Double, 0, "", "body water (typed)"},
        {"WATERPERCENT", K::Double, 0, "", "body water, percent (the web service's water)"},
        {"DESBODYFAT", K::Double, 0, "", "desired body fat, %"},
        {"DESWEIGHT", K::Double, 0, "", "desired weight, kg"},
        {"PROFESSION", K::Integer, 0, "", "profession level 1-4"},
        {"ACTIVITIES", K::Integer, 0, "", "activities level 1-4"},
        {"SPORTS", K::Integer, 0, "", "sport level 1-4"},
        {"SORTSPORTS", K::Integer, 0, "", "1 aerobic, 2 non-aerobic"},
        {"STRESS", K::Integer, 0, "", "1 yes, 2 no"},
        {"BODYINJURY", K::Memo, 0, "", "injuries"},
        {"DETAILS", K::Memo, 0, "", "free details"},
        {"RESTPULSE", K::Integer, 0, "", "rest pulse, bpm"},
        {"TRESHOLDHF", K::Integer, 0, "", "threshold heart rate"},
        {"FATMIN", K::Double, 0, "", "fat-burning zone low"},
        {"FATMAX", K::Double, 0, "", "fat-burning zone high"},
        {"CARDIOMIN", K::Integer, 0, "", "cardio zone low"},
        {"CARDIOMAX", K::Integer, 0, "", "cardio zone high"},
        {"CONDIMIN", K::Integer, 0, "", "condition zone low"},
        {"CONDIMAX", K::Integer, 0, "", "condition zone high"},
        {"LABORRAISEPERC", K::Double, 0, "", "labour raise, percent"},
        {"BASICMETAB", K::Double, 0, "", "basic metabolism, kcal"},
        {"SPORTRAISE", K::Double, 0, "", "sport raise, kcal"},
        {"SPECIFICEF", K::Double, 0, "", "specific dynamic effect, kcal"},
        {"LABORRAISE", K::Double, 0, "", "labour raise, kcal"},
        {"NEEDENERGY", K::Double, 0, "", "total energy need, kcal"},
        {"KCALGROUP", K::Integer, 0, "", "calorie group of the menus"},
        {"TYPECALCUL", K::Integer, 0, "", "menu composition index + 1"},
        {"Weighttarget", K::Integer, 0, "", "present; not written"},
        {"STATUSPREV", K::Integer, 0, "", "weight goal 1-3"},
        {"Type1", K::Integer, 0, "", "menu-type preference 1 (MenuTypes)"},
        {"Type3", K::Integer, 0, "", "menu-type preference 2 (MenuTypes)"},
        {"Type4", K::Integer, 0, "", "menu-type preference 3 (MenuTypes)"},
        {"Result", K::Integer, 0, "", "0 first,1 stable,2 gained,3 lost"},
        {"Age", K::Integer, 0, "", "member's age at save"},
        {"BodyType", K::Integer, 0, "", "body type 1-3"},
        {"Breast", K::Double, 0, "", "breast circumference, cm"},
        {"UpperarmLeft", K::Double, 0, "", "left upper-arm circumference, cm"},
        {"UpperarmRIGHT", K::Double, 0, "", "right upper-arm circumference, cm"},
        {"UpperleggLeft", K::Double, 0, "", "left upper-leg circumference, cm"},
        {"UpperleggRight", K::Double, 0, "", "right upper-leg circumference, cm"},
        {"kneeleft", K::Double, 0, "", "left knee circumference, cm"},
        {"kneeright", K::Double, 0, "", "right knee circumference, cm"},
        {"WASTE", K::Double, 0, "", "waist circumference, cm"},
        {"BELLY1", K::Double, 0, "", "belly circumference, cm"},
        {"HIP", K::Double, 0, "", "hip circumference, cm"},
        {"TotalCm", K::Double, 0, "", "sum of the ten circumferences"},
        {"Billen", K::Double, 0, "", "buttocks circumference, cm"},
        {"Onderbillen", K::Double, 0, "", "lower buttocks circumference, cm"},
        {"BbnietLinks", K::Double, 0, "", "further left circumference, cm"},
        {"Bbnietrechts", K::Double, 0, "", "further right circumference, cm"},
        {"KuitLinks", K::Double, 0, "", "left calf circumference, cm"},
        {"KuitRechts", K::Double, 0, "", "right calf circumference, cm"},
        {"BloeddrukOnder", K::Double, 0, "", "lower blood pressure"},
        {"BloeddrukBoven", K::Double, 0, "", "upper blood pressure"},
        {"AstrandL", K::Double, 0, "", "Astrand test result, l/min"},
        {"AstrandMl", K::Double, 0, "", "Astrand test result, ml/kg/min"},
        {"HFtest", K::Double, 0, "", "heart frequency during test"},
        {"HFtrain", K::Double, 0, "", "heart frequency for training"},
        {"NiveauTrain", K::Integer, 0, "", "training level"},
        {"BodyGem", K::Double, 0, "", "present; not written"},
        {"Stamp", K::Timestamp, 0, "", "reserved"},
        {"TestType", K::Integer, 0, "", "0 no choice, 1 standard, 2 Bodygem"},
        {"AnamnesisPrinted", K::Bool, 0, "", "printed as the anamnesis report: no full print offered"},
    }, {"ID"}, {{"CLIID", {"CLIID", "ID"}}, {"STAMP", {"Stamp"}}}, false});
    {
        // The reports' copy of the current member's tests: the test's columns without its stamp, type
        // and print mark, numbered in test order.
        TableDef corr = sameLayoutAs(out, "mesures", "MesuresCorr", "scratch copy of one test of the current member for reports", true);
        // Columns are matched by name. If one of the three were renamed in mesures but not here,
        // it would stay in the copy without an error.
        std::erase_if(corr.columns, [](const ColumnDef& c) {
            return c.name == "Stamp" || c.name == "TestType" || c.name == "AnamnesisPrinted";
        });
        // Unlike TESTID, which may have gaps, this numbering is continuous: tests 2, 5 and 6 get
        // positions 1, 2 and 3.
        corr.columns.push_back({"IDch", K::Integer, 0, "", "row position 1..n in TESTID order"});
        // Replaces the index list as a whole, since an index on Stamp, as mesures has, would name
        // a column just removed.
        corr.indexes = {{"TESTID_", {"TESTID"}}};
        out.push_back(std::move(corr));
    }
    // Filled by AddProductToList, with one row per product. ProdName has the 40 characters to
    // which the sale cuts the name, so the two lengths have to change together. AmountExclvat and
    // Amountvat add up to Amount: 24.79 and 5.21 make 30.00. The row numbers also give the order
    // in which the list is shown. The closing true marks a scratch table, which the sale empties
    // freely.
    out.push_back({"prlist", "agenda", "one product line to sell to the current agenda participant", {
        {"ID", K::AutoInc, 0, "", "row key"},
        {"productID", K::Integer, 0, "", "product"},
        {"ProdName", K::Text, 40, "", "product name"},
        {"Qty", K::Integer, 0, "", "quantity to sell"},
        {"AmountExclvat", K::Money, 0, "", "amount excl. VAT"},
        {"Amountvat", K::Money, 0, "", "VAT part of Amount"},
        {"vatProc", K::Double, 0, "", "VAT percentage"},
        {"Amount", K::Money, 0, "", "line total incl. VAT"},
        {"Price", K::Money, 0, "", "unit price incl. VAT for this participant"},
        {"AmountPaid", K::Money, 0, "", "set when the sale is booked"},
        {"QtySold", K::Double, 0, "", "set when the sale is booked"},
    }, {"ID"}, {}, true});
    // IDComp can be read only with CliType: 0 makes it a company number, 1 a member number. The
    // IDCOMP index covers the number alone, so a query must also filter on CliType or it mixes
    // both kinds. A follow-up without an agenda item has 0 or null in AgendaID. User is a keyword
    // in several databases and needs quoting.
    out.push_back({"Relations", "agenda", "one follow-up of a member or company", {
        {"ID", K::AutoInc, 0, "", "key"},
        {"IDComp", K::Integer, 0, "", "company Number (CliType 0) or member Number"},
        {"RelType", K::Text, 18, "", "follow-up type"},
        {"Subject", K::Text, 128, "", "subject"},
        {"InOut", K::Integer, 0, "", "0 incoming, 1 outgoing"},
        {"bUrgent", K::Bool, 0, "", "urgent"},
        {"bDone", K::Bool, 0, "", "done"},
        {"PlanStDate", K::Date, 0, "", "planned start"},
        {"PlanExpDate", K::Date, 0, "", "planned expiry (due date)"},
        {"PlanDetail", K::Memo, 0, "", "plan text"},
        {"FollowDate", K::Date, 0, "", "date the task was done"},
        {"FollowUser", K::Integer, 0, "", "staff user who did it"},
        {"FollowDetail", K::Memo, 0, "", "report text"},
        {"LinkDoc", K::Integer, 0, "", "not written"},
        {"User", K::Integer, 0, "", "responsible staff user"},
        {"Created", K::Timestamp, 0, "", "creation time"},
        {"CliType", K::Integer, 0, "", "0 company, 1 member"},
        {"AgendaID", K::Integer, 0, "", "linked agenda item; 0/null none"},
    }, {"ID"}, {{"IDCOMP", {"IDComp"}}, {"AGENDAID", {"AgendaID"}}, {"USER", {"User"}}}, false});
    // The text itself is the value: Relations stores it in its own RelType column of the same 18
    // characters, not a number. Renaming or deleting a type here therefore leaves existing
    // follow-ups with the old text.
    out.push_back({"RelType", "agenda", "one follow-up type offered in the editor", {
        {"RelType", K::Text, 18, "", "follow-up type text"},
    }, {}, {}, false});
    // Who writes each table: the file of its write path; the others are written by this folder's
    // code once their write paths exist.
    assignOwners(out, "agenda", {
        {"Agenda", "agenda/agenda_items.cpp"},
        {"AgendaWorkHours", "agenda/agenda_items.cpp"},
        {"AgendaParticipants", "agenda/agenda_bookings.cpp"},
        {"AgendaProducts", "agenda/agenda_bookings.cpp"},
        {"Relations", "agenda/follow_ups.cpp"},
        {"DocsRel", "agenda/follow_ups.cpp"},
        {"RelType", "agenda/follow_up_types.cpp"},
        {"AgendaTaskTypes", "agenda/task_types.cpp"},
        {"GeneratedTasks", "agenda/generated_tasks.cpp"},
        {"prlist", "agenda/agenda_sale.cpp"},
        {"mailgroups", "agenda/mail_groups.cpp"},
        {"mailgrmembers", "agenda/mail_groups.cpp"},
        {"maildocs", "agenda/mail_groups.cpp"},
        {"mailmembdoc", "agenda/mail_groups.cpp"},
        {"mailqueue", "agenda/mail_queue.cpp"},
        {"mesures", "agenda/nutrition_tests.cpp"},
        {"Bodyfat", "agenda/nutrition_tests.cpp"},
        {"clientmenus", "agenda/client_menus.cpp"},
    });
}

}  // namespace vd
