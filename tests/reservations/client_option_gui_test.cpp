// The kiosk's option window under the offscreen platform: its size, colours and texts in the
// client's language, the options of the one resource, and the row it closes on as the choice.
#include "core/db/sql.h"
#include "core/frame/windows_colors.h"
#include "core/texts/captions.h"
#include "reservations/ui/client_option_dialog.h"
#include "tests/support/desk_window_fixture.h"
#include "tests/support/modal_forms.h"

#include <QHeaderView>
#include <QPushButton>
#include <QTableWidget>

using namespace vd;
using namespace vd::test;

namespace {

class ClientOptionWindow : public DeskWindowTest {};

TEST_F(ClientOptionWindow, ShowsTheOptionsInTheClientsLanguageOnTheKioskColours) {
    execSql(d(), "UPDATE Captions SET Dutch = 'Keuze' WHERE ID = 1916");
    execSql(d(), "UPDATE Captions SET Dutch = 'Kies' WHERE ID = 176");
    invalidateTexts();
    TfrmCliSelOpt form({"Beginners", "Advanced"}, 2, nullptr);
    EXPECT_EQ(form.size(), QSize(547, 355));
    EXPECT_TRUE(form.windowFlags() & Qt::FramelessWindowHint);
    EXPECT_EQ(colorFromWindows(13680815), QColor("#AFC0D0"));
    EXPECT_EQ(form.palette().color(QPalette::Window), QColor("#AFC0D0"));
    EXPECT_EQ(form.dxShedule->horizontalHeaderItem(0)->text(), "Keuze");
    EXPECT_EQ(form.btSelect->text(), "Kies");
    EXPECT_EQ(form.dxShedule->columnWidth(0), 512);
    EXPECT_EQ(form.dxShedule->rowHeight(0), 40);
    // An English client gets the English texts.
    TfrmCliSelOpt english({"Beginners"}, 0, nullptr);
    EXPECT_EQ(english.btSelect->text(), GetCaptionNative(176, 0));
    EXPECT_NE(english.btSelect->text(), "Kies");
    form.show();
    form.grab().save("/tmp/wt50-b-options.png");
}

TEST_F(ClientOptionWindow, TheRowTheWindowClosesOnIsTheChoiceTheFirstWhenUnmoved) {
    execSql(d(), "INSERT INTO ResSelections (ResID, Comment) VALUES (1, 'Beginners'), (1, 'Advanced'), (2, 'Other resource')");
    whenShown<TfrmCliSelOpt>([](TfrmCliSelOpt& f) {
        EXPECT_EQ(f.dxShedule->rowCount(), 2);
        f.btSelect->click();
    });
    EXPECT_EQ(ChooseResourceOption(*data_, nullptr, 1, 0), std::optional<QString>("Beginners"));
    whenShown<TfrmCliSelOpt>([](TfrmCliSelOpt& f) {
        f.dxShedule->selectRow(1);
        f.btSelect->click();
    });
    EXPECT_EQ(ChooseResourceOption(*data_, nullptr, 1, 0), std::optional<QString>("Advanced"));
    // No options: no window, no choice.
    EXPECT_EQ(ChooseResourceOption(*data_, nullptr, 3, 0), std::nullopt);
}

}  // namespace
