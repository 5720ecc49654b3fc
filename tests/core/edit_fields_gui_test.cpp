// The program's edit fields alike: a typed time with or without its colon, a click in an empty
// masked field that starts typing at the beginning of the mask.
#include "core/ui/edit_fields.h"

#include <QApplication>
#include <QLineEdit>
#include <QSpinBox>
#include <QVariant>
#include <QTest>
#include <gtest/gtest.h>

using namespace vd;

TEST(EditFields, TypedTimes) {
    const struct {
        const char* typed;
        QTime time;
    } cases[] = {
        {"0800", QTime(8, 0)},  {"800", QTime(8, 0)},   {"8", QTime(8, 0)},     {"08", QTime(8, 0)},
        {"8:00", QTime(8, 0)},  {"08:30", QTime(8, 30)}, {"2359", QTime(23, 59)}, {" 1715 ", QTime(17, 15)},
        {"2400", QTime()},      {"0860", QTime()},       {"", QTime()},          {"8:5", QTime()},
        {"12345", QTime()},     {"ab", QTime()},
    };
    for (const auto& c : cases) EXPECT_EQ(ParseTypedTime(c.typed), c.time) << c.typed;
}

TEST(EditFields, ATimeBoxTakesFourDigitsAndShowsTheTime) {
    QWidget parent;
    QLineEdit* edit = makeTimeEdit(QTime(), &parent);
    parent.show();
    edit->setFocus();
    QTest::keyClicks(edit, "0800");
    EXPECT_EQ(edit->text(), "0800");
    emit edit->editingFinished();
    EXPECT_EQ(edit->text(), "08:00");
    EXPECT_EQ(ParseTypedTime(edit->text()), QTime(8, 0));
}

// An hours box keeps "empty" (no limit) apart from 0 hours.
TEST(EditFields, AnHoursBoxKeepsEmptyApartFromZero) {
    QWidget parent;
    QSpinBox* empty = makeHoursEdit(QVariant(QMetaType(QMetaType::Int)), &parent);
    EXPECT_TRUE(hoursOf(empty).isNull());
    EXPECT_EQ(empty->text().trimmed(), QString());
    empty->setValue(0);
    EXPECT_FALSE(hoursOf(empty).isNull());
    EXPECT_EQ(hoursOf(empty).toInt(), 0);
    QSpinBox* thirty = makeHoursEdit(30, &parent);
    EXPECT_EQ(hoursOf(thirty).toInt(), 30);
    thirty->setValue(200);  // more than a week ahead is a deadline too
    EXPECT_EQ(hoursOf(thirty).toInt(), 200);
}

TEST(EditFields, AClickInAnEmptyMaskedFieldStartsAtTheMask) {
    installEditFieldBehaviour(*qApp);
    QWidget window;
    auto* date = new QLineEdit(&window);
    date->setInputMask("90-90-0000;_");
    date->setGeometry(0, 0, 200, 24);
    window.show();
    QApplication::setActiveWindow(&window);
    ASSERT_TRUE(QTest::qWaitForWindowActive(&window));
    QTest::mouseClick(date, Qt::LeftButton, {}, QPoint(180, 12));
    QApplication::processEvents();
    EXPECT_EQ(date->cursorPosition(), 0);
    QTest::keyClicks(date, "01022026");
    EXPECT_EQ(date->text(), "01-02-2026");

    // Once something is typed the click places the cursor where it falls, as always.
    QTest::mouseClick(date, Qt::LeftButton, {}, QPoint(2, 12));
    QApplication::processEvents();
    QTest::mouseClick(date, Qt::LeftButton, {}, QPoint(180, 12));
    QApplication::processEvents();
    EXPECT_GT(date->cursorPosition(), 0);
}
