// The reindex window: started with "R", the start-up shows it while the data module rebuilds
// the indexes, before any login window exists, and it is gone afterwards; its hidden buttons
// make the index list and run the rebuild.
#include "core/base/startup_options.h"
#include "core/db/reindex.h"
#include "core/db/sql.h"
#include "core/ui/login_form.h"
#include "core/ui/reind_form.h"
#include "tests/support/test_db.h"

#include <QApplication>
#include <QLabel>
#include <QProgressBar>
#include <QPushButton>

using namespace vd;
using namespace vd::test;

namespace {

// Qt also lists hidden top-level widgets, hence the visibility check; qobject_cast gives null for
// a widget of another class.
template <class Form>
bool anyVisible() {
    for (QWidget* w : QApplication::topLevelWidgets())
        if (qobject_cast<Form*>(w) && w->isVisible()) return true;
    return false;
}

// What the window showed at one progress step, copied out because the window is gone once
// DataCreate returns. It is filled by position, so the field order must match the push_back below.
struct Seen {
    bool visible = false;
    bool buttonsHidden = false;
    bool loginShown = false;
    QString caption, label;
    int gauge = 0;
};

class ReindFormTest : public ::testing::Test {
protected:
    // The observer is static and holds references to a test's locals, so it must not stay set for
    // the next test.
    void TearDown() override { TfrmReind::setProgressObserver({}); }
    TestDatabase db_{Engine::SQLite};
};

}  // namespace

TEST_F(ReindFormTest, StartedWithRTheWindowShowsTheRebuildBeforeTheLogin) {
    std::vector<Seen> seen;
    bool grabbed = false;
    TfrmReind::setProgressObserver([&](TfrmReind& f) {
        // A child of a hidden window is not visible either, so buttonsHidden says something about
        // the buttons only together with visible.
        seen.push_back({f.isVisible(), !f.btMake->isVisible() && !f.bbPlay->isVisible(), anyVisible<TfrmLogin>(),
                        f.windowTitle(), f.lbFile->text(), f.Gauge->value()});
        // The picture is taken at the first finished table; if saving fails, grabbed stays false
        // and the next " OK" label tries again.
        if (!grabbed && f.lbFile->text().endsWith(" OK")) grabbed = f.grab().save("/tmp/reind_form.png");
    });
    TData data;
    TfrmReind::DataCreate(data, StartupOptions::parse({"R"}));
    ASSERT_FALSE(seen.empty());
    for (const Seen& s : seen) {
        EXPECT_TRUE(s.visible);
        EXPECT_TRUE(s.buttonsHidden);
        EXPECT_FALSE(s.loginShown);
        EXPECT_EQ(s.caption, "Velmora reindex");
    }
    EXPECT_EQ(seen.back().gauge, 100);
    // Any step may carry this label, since Members need not be the last table.
    const bool membersDone = std::any_of(seen.begin(), seen.end(), [](const Seen& s) { return s.label == "Members OK"; });
    EXPECT_TRUE(membersDone);
    // The run is over: the window is gone, the run recorded.
    EXPECT_FALSE(anyVisible<TfrmReind>());
    EXPECT_TRUE(data.LastReindexDate.isValid());
    EXPECT_EQ(scalar(data.database(), "SELECT COUNT(*) FROM Indexes").toInt(),
              int(indexListFromCatalogue(data.catalogue(), data.dialect()).size()));

    // Without the parameter there is no window.
    seen.clear();
    // The same data object is started a second time, so it is closed first. The observer is still
    // set and would report a window.
    data.close();
    TfrmReind::DataCreate(data, StartupOptions::parse({}));
    EXPECT_TRUE(seen.empty());
    EXPECT_FALSE(anyVisible<TfrmReind>());
}

TEST_F(ReindFormTest, TheHiddenButtonsMakeTheListAndRebuild) {
    auto data = db_.openData();
    // With the list emptied, the rows counted after the first click can only come from btMake.
    execSql(data->database(), "DELETE FROM Indexes");
    const int before = scalar(data->database(), "SELECT COUNT(*) FROM Reindexes").toInt();
    TfrmReind form(*data);
    // Shown first, so that being hidden after the rebuild is a real change.
    form.show();
    form.btMake->click();
    const int listed = scalar(data->database(), "SELECT COUNT(*) FROM Indexes").toInt();
    EXPECT_EQ(listed, int(indexListFromCatalogue(data->catalogue(), data->dialect()).size()));
    // click() works on a hidden button as long as it is enabled. The form is a local, so its gauge
    // can still be read after it hides.
    form.bbPlay->click();
    EXPECT_FALSE(form.isVisible());
    EXPECT_EQ(form.Gauge->value(), 100);
    EXPECT_EQ(scalar(data->database(), "SELECT COUNT(*) FROM Reindexes").toInt(), before + 1);
}
