// The date dialog of a date field: the day it starts on, OK writes the day, Escape does not.
#include "core/ui/set_date_form.h"

#include "tests/support/modal_forms.h"

#include <QCalendarWidget>
#include <QPushButton>
#include <QTest>
#include <gtest/gtest.h>
#include <memory>

using namespace vd;
using namespace vd::test;

// A stored day before 1 January 1999 counts as no date at all, just like a null one: 31 December
// 1998 gives today, 1 January 1999 is kept. There is no upper limit at today, so 15 June 2030
// stays as it is.
TEST(SetDateForm, StartsOnTheFieldsDateFrom1999) {
    // The day is passed in as "today", so this table gives the same answers whenever it runs.
    const QDate today(2027, 1, 1);
    const struct {
        QDate stored;
        QDate shown;
    } cases[] = {
        {QDate(), today},
        {QDate(1998, 12, 31), today},
        {QDate(1999, 1, 1), QDate(1999, 1, 1)},
        {QDate(2030, 6, 15), QDate(2030, 6, 15)},
    };
    for (const auto& c : cases) EXPECT_EQ(TfrmSetDate::StartDay(c.stored, today), c.shown) << c.stored.toString().toStdString();

    // The dialog itself starts there.
    for (const auto& c : {std::pair{QDate(), QDate::currentDate()}, std::pair{QDate(1998, 12, 31), QDate::currentDate()},
                          std::pair{QDate(1999, 1, 1), QDate(1999, 1, 1)}}) {
        // The reader lambda holds its own copy of the day, and the writer is left empty because
        // nothing here accepts the dialog.
        std::unique_ptr<TfrmSetDate> form(TfrmSetDate::CreateForField(nullptr, {[d = c.first] { return d; }, {}}));
        EXPECT_EQ(form->MCalendar->selectedDate(), c.second);
        EXPECT_TRUE(form->windowFlags() & Qt::FramelessWindowHint);
    }
}

// One field and one counter serve all three dialogs, so the expected number of writes runs 0, 1, 2
// and each block starts from the day the previous one left.
TEST(SetDateForm, OnlyOkWritesTheField) {
    QDate field(2026, 3, 10);
    int writes = 0;
    const DateField bound{[&] { return field; }, [&](const QDate& d) {
                              field = d;
                              ++writes;
                          }};
    {
        // Arrows move on the calendar; Escape closes without writing.
        std::unique_ptr<TfrmSetDate> form(TfrmSetDate::CreateForField(nullptr, bound));
        // The callback has to be set up before exec(), which blocks until the dialog closes; the
        // keys are sent from inside that modal loop.
        whenShown<TfrmSetDate>([](TfrmSetDate& f) {
            // QCalendarWidget handles keys in an inner child widget, so the key goes to the child
            // with the focus, or to the calendar itself if there is none.
            QTest::keyClick(f.MCalendar->focusWidget() ? f.MCalendar->focusWidget() : f.MCalendar, Qt::Key_Right);
            EXPECT_EQ(f.MCalendar->selectedDate(), QDate(2026, 3, 11));
            QTest::keyClick(&f, Qt::Key_Escape);
        });
        EXPECT_EQ(form->exec(), QDialog::Rejected);
        EXPECT_EQ(writes, 0);
        EXPECT_EQ(field, QDate(2026, 3, 10));
    }
    {
        // Enter on the calendar is OK.
        std::unique_ptr<TfrmSetDate> form(TfrmSetDate::CreateForField(nullptr, bound));
        whenShown<TfrmSetDate>([](TfrmSetDate& f) {
            QWidget* grid = f.MCalendar->focusWidget() ? f.MCalendar->focusWidget() : f.MCalendar;
            QTest::keyClick(grid, Qt::Key_Down);
            QTest::keyClick(grid, Qt::Key_Return);
        });
        EXPECT_EQ(form->exec(), QDialog::Accepted);
        EXPECT_EQ(writes, 1);
        // Down moves one week: the field still held 10 March after Escape, and 10 + 7 = 17.
        EXPECT_EQ(field, QDate(2026, 3, 17));
    }
    {
        std::unique_ptr<TfrmSetDate> form(TfrmSetDate::CreateForField(nullptr, bound));
        whenShown<TfrmSetDate>([](TfrmSetDate& f) {
            f.MCalendar->setSelectedDate(QDate(2026, 4, 1));
            QTest::mouseClick(f.btOK, Qt::LeftButton);
        });
        EXPECT_EQ(form->exec(), QDialog::Accepted);
        EXPECT_EQ(writes, 2);
        EXPECT_EQ(field, QDate(2026, 4, 1));
    }
}
