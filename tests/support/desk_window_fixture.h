#pragma once
// The set-up the window tests share: a club database on SQLite installed as the program's, the
// program-wide state a window reads put to its defaults (workstation settings, nobody logged in,
// texts read anew, caption numbers off, no login hooks), message boxes recorded instead of shown,
// and the desk program with its main window when a test asks for it. All of it is put back in
// TearDown, the program first so that its windows close while the database is still open.
#include "core/ui/message_boxes.h"
#include "tests/support/test_db.h"

#include <QList>
#include <QTemporaryDir>
#include <functional>
#include <memory>
#include <vector>

namespace vd {
class DeskProgram;
class TfrmMain;
class TfrmManAccess;
class TfrmResCell;
}  // namespace vd

namespace vd::test {

class DeskWindowTest : public ::testing::Test {
protected:
    DeskWindowTest();
    ~DeskWindowTest() override;  // where DeskProgram is complete
    void SetUp() override;
    void TearDown() override;
    QSqlDatabase d() const { return data_->database(); }

    // The user at the desk: his number and access level, and with `allRights` every right of
    // both rights strings.
    static void logIn(int number, int accessLevel = 0, bool allRights = false);

    // Message boxes are recorded into `into` (the plans, or their numbers) and answered with
    // `answer`, by default OK.
    using Answer = std::function<int(const MessageBoxPlan&)>;
    static void recordBoxes(std::vector<MessageBoxPlan>& into, Answer answer = {});
    static void recordBoxes(std::vector<int>& into, Answer answer = {});
    static void recordBoxes(QList<int>& into, Answer answer = {});

    // The desk program started on the test club, with its runtime folder in runtime_.
    DeskProgram& startProgram();
    // The main window shown and active, the member `shown` on it.
    TfrmMain& startMainWindow(int shown);
    // The main window becomes active again (the offscreen platform keeps the widget side's
    // active window on the main window, so the change is sent as the platform would send it).
    static void activate(TfrmMain& main);
    // The desk opened from the launch panel, showing the member with identification number `id`.
    static TfrmManAccess* openDesk(TfrmMain& main, const char* id);
    // The booking dialog of the slot at `time` ("22:00") of the resource whose row starts with
    // `resource`, opened from the planner the main window shows; null, with a failure, when the
    // planner or the cell is not there.
    static TfrmResCell* openPlannerSlot(const char* resource, const char* time);

    // Two members: 4 Ann Other without an inscription, 10 Bo Berg with a running fitness
    // inscription (type 2).
    void addAnnAndBo();

    std::unique_ptr<TestDatabase> db_;
    std::unique_ptr<TData> data_;
    QTemporaryDir runtime_;
    std::unique_ptr<DeskProgram> program_;
};

}  // namespace vd::test
