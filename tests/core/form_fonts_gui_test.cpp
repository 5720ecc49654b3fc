// The core's forms take the language's fonts when they are made: in Greek, a control whose
// designed font cannot show Greek gets a family that can; other languages keep the design.
#include "core/db/sql.h"
#include "core/texts/captions.h"
#include "settings/ui/registration_form.h"
#include "core/ui/form_fonts.h"
#include "core/ui/login_form.h"
#include "core/ui/message_boxes.h"
#include "core/ui/user_editor.h"
#include "core/ui/users_list.h"
#include "core/users/users.h"
#include "tests/support/desk_window_fixture.h"

#include <QApplication>
#include <QFontDatabase>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <functional>

using namespace vd;
using namespace vd::test;

namespace {

class FormFontsTest : public DeskWindowTest {
protected:
    void SetUp() override {
        if (QFontDatabase::families(QFontDatabase::Greek).isEmpty()) GTEST_SKIP() << "no font with Greek script";
        setFastPasswordHashing(true);
        DeskWindowTest::SetUp();
        execSql(d(), "INSERT INTO Users (Number, UserName, Name, Password, AccessLevel) VALUES (?, ?, ?, ?, ?)",
                {1, "anna", "Anna", hashPassword("a"), 2});
        CurrentUser().AccessLevel = 7;
        setMessageBoxPresenter([](const MessageBoxPlan&) { return mrOk; });
        // Forms made now inherit a font that has no Greek letters.
        appFont_ = QApplication::font();
        QApplication::setFont(QFont("NoSuchFontFamily"));
    }
    void TearDown() override {
        if (db_) QApplication::setFont(appFont_);  // not when skipped before the font was changed
        setFastPasswordHashing(false);
        DeskWindowTest::TearDown();
    }
    // Each form as its creator makes it, and one of its controls.
    struct Made {
        std::unique_ptr<QWidget> form;
        QWidget* control;
    };
    std::vector<std::pair<const char*, std::function<Made()>>> forms() {
        return {
            {"login", [this] {
                 auto f = std::make_unique<TfrmLogin>(*data_, StartupOptions::parse({}));
                 f->FormCreate();
                 QWidget* c = f->lbUser;
                 return Made{std::move(f), c};
             }},
            {"users list", [this] {
                 auto f = std::make_unique<TfrmUsers>(*data_, nullptr, false, false, 0);
                 QWidget* c = f->edSearch;
                 return Made{std::move(f), c};
             }},
            {"user editor", [this] {
                 auto f = std::make_unique<TfrmUserEdit>(*data_, *findUserByNumber(*data_, 1), false, false);
                 QWidget* c = f->edUserName;
                 return Made{std::move(f), c};
             }},
            {"question", [] {
                 auto f = std::make_unique<TfrmYesNo>(planAskYesNo("?", false, QString(), QString()));
                 QWidget* c = f->findChild<QPushButton*>("bbYes");  // its own font
                 return Made{std::move(f), c};
             }},
            {"registration", [this] {
                 auto f = std::make_unique<TfrmRegistration>(*data_);
                 QWidget* c = f->edit("dbeName");
                 return Made{std::move(f), c};
             }},
        };
    }
    QFont appFont_;
};

}  // namespace

TEST_F(FormFontsTest, EachCoreFormSwitchesToGreekFontsWhenItIsMade) {
    for (auto& [name, make] : forms()) {
        data_->UILanguage = "German";
        const Made german = make();
        EXPECT_FALSE(fontCoversGreek(german.control->font())) << name;  // as designed
        data_->UILanguage = "Greek";
        const Made greek = make();
        EXPECT_TRUE(fontCoversGreek(greek.control->font())) << name;
    }
}
