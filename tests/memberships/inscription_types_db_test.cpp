// The write path of inscription types and their detail rows on both engines.
#include "core/db/sql.h"
#include "memberships/inscription_types.h"
#include "tests/support/test_db.h"

#include <QDir>
#include <QMutex>
#include <latch>
#include <QFile>
#include <QTemporaryDir>

using namespace vd;
using namespace vd::test;

namespace {

// Each test makes a type with AppendNewInscrType, passes it through the save, list or delete
// functions, and reads the result back through the loaders or with plain SQL, so a wrong write
// can't hide behind its own reader. Edits start from editOf, which gives the saver the row as it
// was loaded beside the row as it should become. A direct UPDATE between that load and the save
// plays the part of a second desk. The cases are parameterized and run through the instantiation
// at the end of the file.
class InscriptionTypesTest : public DataTest {
protected:
    int count(const char* sql, const QVariantList& params = {}) { return scalar(d(), sql, params).toInt(); }
    // The type must exist, because the result of the load is dereferenced unchecked. Both copies
    // start equal, so a test's own assignments to edited are the only differences. The week grid
    // and the rights are not loaded: saving with the grid as it stands removes the type's stored
    // windows.
    InscrTypeSave editOf(int id) {
        InscrTypeSave save;
        save.loaded = *loadInscriptionType(*data_, id);
        save.edited = save.loaded;
        return save;
    }
};

TEST_P(InscriptionTypesTest, NewTypeIsStoredWithItsDefaults) {
    const int id = AppendNewInscrType(*data_, 21);
    const auto t = loadInscriptionType(*data_, id);
    ASSERT_TRUE(t);
    // -1 is what a Qt combo box reports for no selection, so a new type has no kind yet.
    EXPECT_EQ(t->Type, -1);
    EXPECT_TRUE(t->Active);
    EXPECT_FALSE(t->Deleted);
    EXPECT_TRUE(t->FitnAct);
    EXPECT_TRUE(t->RecalcSeason);
    EXPECT_EQ(t->VATPercent, 21);
    // The fallback of -1 keeps a NULL club apart from a stored 0; only the stored 0 passes.
    EXPECT_EQ(t->ClubID.value_or(-1), 0);
    EXPECT_FALSE(t->MaxVisits);
    EXPECT_FALSE(t->CompanyID);
}

TEST_P(InscriptionTypesTest, SaveReplacesWindowsAndRightsInOneGo) {
    // The numbers deliberately differ from the name order: sorted by name the list is Aerobics
    // (2), Squash (1), Tennis (3), so a mix-up of position and number shows.
    execSql(d(), "INSERT INTO BookGroupNames (ID, Name) VALUES (1, 'Squash'), (2, 'Aerobics'), (3, 'Tennis')");
    const int id = AppendNewInscrType(*data_, 21);
    InscrTypeSave save = editOf(id);
    save.edited.Name = "Gold";
    save.weekGrid.cell(1, 1) = WeekCellText("07:30", "12:00");
    // The cell is addressed by weekday and visit, both counted from 1: this one comes back as
    // WeekDay 7, Visit 2.
    save.weekGrid.cell(7, 2) = WeekCellText("18:00", "22:00");
    save.rights = loadTypeActivityRights(*data_, id, true, true);
    // Three groups give four entries: one stands at index 0 ahead of the groups, so index 1 is the
    // first group by name.
    ASSERT_EQ(save.rights.size(), 4u);
    EXPECT_EQ(save.rights[1].Name, "Aerobics");  // by name
    save.rights[1].Ticked = true;                  // no limits: unlimited
    save.rights[2].Ticked = true;
    save.rights[2].Visits = "10";
    save.rights[2].VisitsPerWeek = "2";
    save.rights[3].Visits = "5";  // not ticked: not stored
    ASSERT_TRUE(saveInscriptionType(*data_, save).saved);

    const auto windows = loadTypeWeekWindows(*data_, id);
    ASSERT_EQ(windows.size(), 2u);
    EXPECT_EQ(windows[0].WeekDay, 1);
    EXPECT_EQ(windows[0].StartTime, QTime(7, 30));
    EXPECT_EQ(windows[1].WeekDay, 7);
    EXPECT_EQ(windows[1].Visit, 2);
    EXPECT_EQ(windows[1].EndTime, QTime(22, 0));
    EXPECT_EQ(count("SELECT COUNT(*) FROM InscrTypeReserv WHERE ID = ?", {id}), 2);
    // ResID 2 is Aerobics, ticked without limits. Unlimited is stored as NULL, which keeps it
    // apart from a limit of zero visits.
    EXPECT_EQ(count("SELECT COUNT(*) FROM InscrTypeReserv WHERE ID = ? AND ResID = 2 AND Visits IS NULL "
                    "AND VisitsPerDay IS NULL", {id}), 1);
    const auto reread = loadTypeActivityRights(*data_, id, false, true);
    EXPECT_TRUE(reread[2].Ticked);
    EXPECT_EQ(reread[2].Visits, "10");
    EXPECT_EQ(reread[2].VisitsPerWeek, "2");
    // A limit left blank comes back as empty text and not as "0", so saving the reread rights
    // again does not turn unlimited into none.
    EXPECT_TRUE(reread[2].VisitsPerMonth.isEmpty());
    EXPECT_FALSE(reread[3].Ticked);
    EXPECT_EQ(loadInscriptionType(*data_, id)->Name, "Gold");

    // An empty grid leaves the type without windows.
    InscrTypeSave again = editOf(id);
    // The rights just read are handed back, so the grid is the one part left empty in this save.
    again.rights = reread;
    ASSERT_TRUE(saveInscriptionType(*data_, again).saved);
    EXPECT_TRUE(loadTypeWeekWindows(*data_, id).empty());
}

// The refused save carries a new name, a valid new window and one half-filled window. None of the
// three may reach the database, so the cells have to be checked before old windows are removed or
// fields written.
TEST_P(InscriptionTypesTest, BadWeekCellKeepsTheStoredWindowsAndFields) {
    const int id = AppendNewInscrType(*data_, 21);
    InscrTypeSave save = editOf(id);
    save.weekGrid.cell(2, 1) = WeekCellText("09:00", "12:00");
    ASSERT_TRUE(saveInscriptionType(*data_, save).saved);

    InscrTypeSave bad = editOf(id);
    bad.edited.Name = "Changed";
    bad.weekGrid.cell(2, 1) = WeekCellText("10:00", "12:00");
    // A start with no digits beside a real end time is neither an empty cell nor a complete
    // window, so the save is refused.
    bad.weekGrid.cell(5, 2) = WeekCellText("  :  ", "21:30");
    const InscrTypeSaveResult r = saveInscriptionType(*data_, bad);
    EXPECT_FALSE(r.saved);
    ASSERT_TRUE(r.badWeekCell);
    // The pair is weekday and visit, the same order as the arguments of cell(), so a caller can
    // point at the cell to correct.
    EXPECT_EQ(*r.badWeekCell, std::make_pair(5, 2));
    const auto windows = loadTypeWeekWindows(*data_, id);
    ASSERT_EQ(windows.size(), 1u);
    EXPECT_EQ(windows[0].StartTime, QTime(9, 0));
    EXPECT_NE(loadInscriptionType(*data_, id)->Name, "Changed");
}

TEST_P(InscriptionTypesTest, FieldChangedOnAnotherDeskIsNotOverwritten) {
    const int id = AppendNewInscrType(*data_, 21);
    InscrTypeSave mine = editOf(id);
    // The row changes after editOf has loaded it. Name now differs in all three places: loaded,
    // stored and edited. MaxStop differs only between loaded and stored.
    execSql(d(), "UPDATE InscrTypes SET Name = 'Theirs', MaxStop = 9 WHERE ID = ?", {id});
    mine.edited.Name = "Mine";
    const InscrTypeSaveResult r = saveInscriptionType(*data_, mine);
    EXPECT_FALSE(r.saved);
    // Only a column that both desks changed is a conflict. MaxStop went to 9 on the other desk but
    // was not edited here, so it is not reported.
    ASSERT_EQ(r.conflicts.size(), 1u);
    EXPECT_EQ(r.conflicts[0].column, "Name");
    // A field this desk left alone keeps the other desk's value.
    InscrTypeSave other = editOf(id);
    execSql(d(), "UPDATE InscrTypes SET MaxStop = 11 WHERE ID = ?", {id});
    other.edited.CODE = "G1";
    ASSERT_TRUE(saveInscriptionType(*data_, other).saved);
    // This desk loaded 9 and saved only CODE. Writing back the whole loaded row would have put 9
    // over the other desk's 11.
    EXPECT_EQ(count("SELECT MaxStop FROM InscrTypes WHERE ID = ?", {id}), 11);
}

TEST_P(InscriptionTypesTest, DiscardedNewTypeLeavesNoDetailRows) {
    // The second type gets the same detail rows and must keep them, which shows that the discard
    // is limited to one type's number.
    const int keep = AppendNewInscrType(*data_, 21);
    const int id = AppendNewInscrType(*data_, 21);
    for (int type : {keep, id}) {
        saveMonthReduction(*data_, {type, 3, 10});
        // The last argument is the status the row had before the edit; nullopt means there is none
        // to move from.
        saveStatusReduction(*data_, {type, 2, 5.0, {}, {}, {}}, std::nullopt);
        FollowUp f;
        f.IType = type;
        f.Descr = "Call";
        saveFollowUp(*data_, f);
        addTypeService(*data_, type, 7);
    }
    discardNewInscrType(*data_, id);
    EXPECT_FALSE(loadInscriptionType(*data_, id));
    for (const char* sql : {"SELECT COUNT(*) FROM InsMonthRed WHERE InsType = ?",
                            "SELECT COUNT(*) FROM InsTypeStatusReductions WHERE InsID = ?",
                            "SELECT COUNT(*) FROM InsTypeFollowUps WHERE IType = ?",
                            "SELECT COUNT(*) FROM InsTypeServices WHERE InsTypeID = ?"}) {
        EXPECT_EQ(count(sql, {id}), 0) << sql;
        EXPECT_EQ(count(sql, {keep}), 1) << sql;
    }
}

TEST_P(InscriptionTypesTest, ListFiltersNeverShowDeletedTypes) {
    execSql(d(), "INSERT INTO clubs (ID, Name) VALUES (2, 'North'), (5, 'South')");
    // The rows cover the less obvious values too: F north has a NULL Deleted, which counts as not
    // deleted, and B own inactive has a NULL ClubID, which counts like 0.
    execSql(d(), "INSERT INTO InscrTypes (Name, Active, Deleted, ClubID) VALUES "
                 "('A own active', true, false, 0), ('B own inactive', false, false, NULL), "
                 "('C gone', true, true, 0), ('D south', true, false, 5), ('E south off', false, false, 5), "
                 "('F north', true, NULL, 2)");
    // The names are joined in the order returned, so each comparison checks the sort order along
    // with the selection.
    const auto names = [&](const InscrTypeListFilter& f) {
        QStringList out;
        for (const auto& r : listInscriptionTypes(*data_, f)) out << r.Name;
        return out.join(",");
    };
    // The third filter value, fixed at 2 below, is the workstation's own club. F north has ClubID
    // 2 itself and yet is missing from the club 2 cases, because that choice selects ClubID 0 or
    // NULL.
    struct Case {
        bool active;
        std::optional<int> club;
        const char* expected;
    } cases[] = {
        {false, std::nullopt, "A own active,B own inactive,D south,E south off,F north"},
        {true, std::nullopt, "A own active,D south,F north"},
        {false, 2, "A own active,B own inactive"},  // the workstation's own club: types of ClubID 0 or empty
        {true, 2, "A own active"},
        {false, 5, "D south,E south off"},
        {true, 5, "D south"},
        {true, -1, "A own active,D south,F north"},  // cleared club list
    };
    for (const Case& c : cases) EXPECT_EQ(names({c.active, c.club, 2}), c.expected) << c.active << " " << c.club.value_or(0);
    const auto south = listInscriptionTypes(*data_, {false, 5, 2});
    EXPECT_EQ(south.front().ClubName, "South");

    QStringList picked;
    for (const auto& r : pickableInscriptionTypes(*data_)) picked << r.Name;
    EXPECT_EQ(picked.join(","), "A own active,D south,F north");
    execSql(d(), "INSERT INTO MShipsTypes (Name, Active, Deleted) VALUES ('Club card', true, false), ('Old card', true, true), "
                 "('Resting', false, false)");
    const auto memberships = pickableMembershipTypes(*data_);
    ASSERT_EQ(memberships.size(), 1u);
    EXPECT_EQ(memberships[0].Name, "Club card");

    const int gone = scalar(d(), "SELECT ID FROM InscrTypes WHERE Name = 'A own active'").toInt();
    markInscrTypeDeleted(*data_, gone);
    EXPECT_EQ(names({false, std::nullopt, 2}), "B own inactive,D south,E south off,F north");
    // Other rows may still refer to the type's number, so the row itself must remain after the
    // mark.
    EXPECT_EQ(count("SELECT COUNT(*) FROM InscrTypes WHERE ID = ?", {gone}), 1);  // kept, only marked
}

TEST_P(InscriptionTypesTest, FollowUpNumbersStayUniqueAfterADelete) {
    const int id = AppendNewInscrType(*data_, 21);
    std::vector<FollowUp> made;
    for (int i = 0; i < 3; ++i) {
        FollowUp f;
        f.IType = id;
        f.Descr = QString("Step %1").arg(i);
        made.push_back(saveFollowUp(*data_, f));
    }
    EXPECT_EQ(made[2].Nr, 3);
    // The rows left have numbers 2 and 3. Counting them and adding one would give 3 again; the
    // next number has to follow the highest, which makes it 4.
    deleteFollowUp(*data_, *made[0].ID);
    FollowUp f;
    f.IType = id;
    f.Descr = "Late";
    f.Docname = "_letter.rtf";  // chosen before the row had an ID
    const FollowUp late = saveFollowUp(*data_, f);
    EXPECT_EQ(late.Nr, 4);
    // The ID exists only once the row is inserted, so the save itself puts it in front of a name
    // that begins with an underscore.
    EXPECT_EQ(late.Docname, QString::number(*late.ID) + "_letter.rtf");
    EXPECT_EQ(count("SELECT COUNT(DISTINCT Nr) FROM InsTypeFollowUps WHERE IType = ?", {id}), 3);
    // Another type numbers its own.
    FollowUp other;
    other.IType = AppendNewInscrType(*data_, 21);
    EXPECT_EQ(saveFollowUp(*data_, other).Nr, 1);
}

TEST_P(InscriptionTypesTest, MonthAndStatusReductionsHaveOneRowPerKey) {
    const int id = AppendNewInscrType(*data_, 21);
    // The values are type, month and reduction. The second save for month 7 replaces 10 by 25, and
    // month 1 is stored even with a reduction of 0.
    saveMonthReduction(*data_, {id, 7, 10});
    saveMonthReduction(*data_, {id, 7, 25});
    saveMonthReduction(*data_, {id, 1, 0});
    auto months = listMonthReductions(*data_, id);
    ASSERT_EQ(months.size(), 2u);
    // The list is ordered by month, so month 1 is at index 0 although it was saved last.
    EXPECT_EQ(months[1].Month, 7);
    EXPECT_EQ(months[1].reduction, 25);
    deleteMonthReduction(*data_, id, 7);
    EXPECT_EQ(listMonthReductions(*data_, id).size(), 1u);

    StatusReduction r{id, 2, 5.0, {}, {}, {}};
    r.From[0] = 0;
    r.To[0] = 17;
    r.R[0] = 50;
    saveStatusReduction(*data_, r, std::nullopt);
    r.Reduction = 8.0;
    saveStatusReduction(*data_, r, std::nullopt);  // the same status again changes its row
    r.Status = 3;
    // Status 2 names the row to change and r.Status the new key. Without the old status the save
    // would look for status 3, find none and leave two rows.
    saveStatusReduction(*data_, r, 2);  // an edit that moves the row to another status
    const auto rows = listStatusReductions(*data_, id);
    ASSERT_EQ(rows.size(), 1u);
    EXPECT_EQ(rows[0].Status, 3);
    EXPECT_EQ(rows[0].Reduction.value_or(0), 8.0);
    EXPECT_EQ(rows[0].To[0].value_or(0), 17);
    // Only the first band was filled. The second stays empty and does not turn into 0, which is a
    // valid lower bound, as From[0] shows.
    EXPECT_FALSE(rows[0].From[1]);
}

TEST_P(InscriptionTypesTest, SeasonsAndTheirListText) {
    // The order is both months, then both days: 1 November to 28 February, a season that runs
    // across the year's end.
    SeasonRecord winter{std::nullopt, "Winter", 11, 2, 1, 28};
    const int w = saveSeason(*data_, winter);
    const int s = saveSeason(*data_, {std::nullopt, "Summer", 6, 8, 1, 31});
    // The items come back in the order of the list text, Winter then Summer, unlike listSeasons,
    // which sorts by description.
    const auto items = seasonItemsOfList(*data_, BuildSeasonsList({w, s}));
    ASSERT_EQ(items.size(), 2u);
    EXPECT_EQ(items[0].Description, "Winter");
    EXPECT_EQ(items[1].ID, s);
    // With an ID set, the save changes the existing row; with nullopt it would insert a second
    // Winter.
    winter.ID = w;
    winter.EndDay = 27;
    saveSeason(*data_, winter);
    EXPECT_EQ(listSeasons(*data_)[1].EndDay, 27);  // by description: Summer, Winter
    deleteSeason(*data_, s);
    EXPECT_EQ(listSeasons(*data_).size(), 1u);
}

TEST_P(InscriptionTypesTest, ServicesAndUploadMarks) {
    execSql(d(), "INSERT INTO Products (ID, Name, Service) VALUES (7, 'Massage', true), (8, 'Towel', false)");
    const int id = AppendNewInscrType(*data_, 21);
    // The returned number identifies the link between type and service, and it is what the delete
    // takes, not product number 7.
    const int sid = addTypeService(*data_, id, 7);
    ASSERT_EQ(listTypeServices(*data_, id).size(), 1u);
    EXPECT_EQ(listTypeServices(*data_, id)[0].Name, "Massage");
    deleteTypeService(*data_, sid);
    EXPECT_TRUE(listTypeServices(*data_, id).empty());

    execSql(d(), "INSERT INTO InscrTypes (Name, ClubID, ToUpload) VALUES ('Other club', 3, 0)");
    FlagInscrTypesForUpload(*data_);
    // Only the type made above with ClubID 0 is marked. The row of club 3 keeps its 0.
    EXPECT_EQ(count("SELECT COUNT(*) FROM InscrTypes WHERE ToUpload = 1"), 1);
    EXPECT_EQ(count("SELECT ToUpload FROM InscrTypes WHERE ClubID = 3"), 0);
}

TEST_P(InscriptionTypesTest, FollowUpDocumentIsCopiedOnce) {
    QTemporaryDir dir;
    const QString source = dir.filePath("letter.rtf");
    QFile f(source);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write("new");
    // Closing flushes the written bytes, so the file is complete before it is copied.
    f.close();
    const QString docs = dir.filePath("MailDocs");
    // The MailDocs folder doesn't exist yet, so the first store has to create it.
    EXPECT_TRUE(storeFollowUpDocument(docs, "3_letter.rtf", source));
    EXPECT_FALSE(storeFollowUpDocument(docs, "3_letter.rtf", source));  // never overwritten
    EXPECT_FALSE(storeFollowUpDocument(docs, "../escape.rtf", source));
    EXPECT_FALSE(QFile::exists(dir.filePath("escape.rtf")));
}

// Desks adding follow-ups and month reductions to one type at the same moment: every follow-up
// gets a number of its own and a month keeps one reduction.
TEST_P(InscriptionTypesTest, DesksAddingAtOnceNeverShareANumberOrAMonth) {
    constexpr int kDesks = 4;
    const int id = AppendNewInscrType(*data_, 21);
    // Desks open their connections one at a time. Each thread opens its own, because a Qt database
    // connection belongs to the thread that made it.
    QMutex opening;
    std::latch start(kDesks);
    QString failure[kDesks];
    runOnThreads(kDesks, [&](int w) {
        std::unique_ptr<TData> desk;
        {
            QMutexLocker lock(&opening);
            desk = db().openData();
        }
        // No thread goes on until all four have a connection, so the saves overlap and the slow
        // opening doesn't spread them out.
        start.arrive_and_wait();
        try {
            for (int i = 0; i < 3; ++i) {
                FollowUp f;
                f.IType = id;
                f.Descr = QString("Desk %1 step %2").arg(w).arg(i);
                saveFollowUp(*desk, f);
                saveMonthReduction(*desk, {id, 5, double(w)});
            }
        } catch (const DbError& e) {
            // An exception leaving a thread would end the program. The text is kept in the
            // thread's own slot, which needs no lock, and checked after the threads are done.
            failure[w] = e.text();
        }
    });
    for (const QString& f : failure) EXPECT_TRUE(f.isEmpty()) << f.toStdString();
    EXPECT_EQ(count("SELECT COUNT(*) FROM InsTypeFollowUps WHERE IType = ?", {id}), kDesks * 3);
    // Four desks with three steps each give 12 rows and 12 distinct numbers. The twelve saves of
    // month 5 leave one row; which desk's value remains is not fixed.
    EXPECT_EQ(count("SELECT COUNT(DISTINCT Nr) FROM InsTypeFollowUps WHERE IType = ?", {id}), kDesks * 3);
    EXPECT_EQ(count("SELECT COUNT(*) FROM InsMonthRed WHERE InsType = ?", {id}), 1);
}

// The list and the picker read every type in one statement, however many there are.
TEST_P(InscriptionTypesTest, ListAndPickerReadAllTypesInOneStatement) {
    execSql(d(), "INSERT INTO clubs (ID, Name) VALUES (3, 'East')");
    const auto statementsFor = [&](const std::function<void()>& job) {
        int n = 0;
        setStatementObserver([&](const QSqlDatabase&, const QString&, const QVariantList&) { ++n; });
        job();
        // The observer is removed straight after the job, so the inserts of addTypes aren't
        // counted and no reference to the local counter stays behind.
        setStatementObserver({});
        return n;
    };
    const auto addTypes = [&](int from, int to) {
        Transaction tx(d());
        // Odd types belong to club 3 and even ones to 0, so the list has club names to resolve; a
        // lookup per row would raise the count.
        for (int i = from; i < to; ++i)
            execSql(d(), "INSERT INTO InscrTypes (Name, Active, ClubID) VALUES (?, true, ?)", {QString("T%1").arg(i), i % 2 ? 3 : 0});
        tx.commit();
    };
    addTypes(0, 5);
    const auto list = [&] { EXPECT_FALSE(listInscriptionTypes(*data_, {false, std::nullopt, 1}).empty()); };
    const auto pick = [&] { EXPECT_FALSE(pickableInscriptionTypes(*data_).empty()); };
    const int few = statementsFor(list);
    const int fewPick = statementsFor(pick);
    addTypes(5, 200);
    EXPECT_EQ(statementsFor(list), few);
    EXPECT_EQ(statementsFor(pick), fewPick);
    // Equal counts at 5 and 200 types rule out growth; this pins the figure itself to one.
    EXPECT_EQ(few, 1);
    EXPECT_EQ(listInscriptionTypes(*data_, {false, std::nullopt, 1}).size(), 200u);
}

}  // namespace

// Google Test runs TEST_P cases only for instantiated parameters; without this line not one of the
// tests above would run.
VELDESK_INSTANTIATE_ENGINES(InscriptionTypesTest);
