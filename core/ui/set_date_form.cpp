#include "core/ui/set_date_form.h"

#include "core/texts/captions.h"
#include "core/ui/form_fonts.h"

#include <QCalendarWidget>
#include <QFrame>
#include <QPushButton>
#include <QTextCharFormat>
#include <memory>

namespace vd {

namespace {

constexpr int kCapOk = 2201;
// Dates before this are no real dates of the club (an old default), so the calendar starts on today.
const QDate kFirstShownDay(1999, 1, 1);

}  // namespace

QDate TfrmSetDate::StartDay(const QDate& stored, const QDate& today) {
    return stored.isValid() && stored >= kFirstShownDay ? stored : today;
}

TfrmSetDate* TfrmSetDate::CreateForField(QWidget* owner, DateField field) { return new TfrmSetDate(owner, std::move(field)); }

TfrmSetDate::TfrmSetDate(QWidget* owner, DateField field)
    : QDialog(owner, Qt::Dialog | Qt::FramelessWindowHint), field_(std::move(field)) {
    setObjectName(QStringLiteral("frmSetDate"));
    auto* panel = new QFrame(this);
    panel->setObjectName(QStringLiteral("Panel1"));
    panel->setFrameShape(QFrame::StyledPanel);
    MCalendar = new QCalendarWidget(panel);
    MCalendar->setObjectName(QStringLiteral("MCalendar"));
    MCalendar->setFirstDayOfWeek(Qt::Monday);
    MCalendar->setVerticalHeaderFormat(QCalendarWidget::NoVerticalHeader);
    const QDate today = QDate::currentDate();
    // Today is not marked: the day shown is the field's.
    MCalendar->setDateTextFormat(today, MCalendar->weekdayTextFormat(Qt::DayOfWeek(today.dayOfWeek())));
    MCalendar->setSelectedDate(StartDay(field_.read ? field_.read() : QDate(), today));
    btOK = new QPushButton(GetCaption(kCapOk), panel);
    btOK->setObjectName(QStringLiteral("btOK"));
    btOK->setDefault(true);
    // The calendar needs more room than the small original form gave it in this toolkit; the
    // proportions stay: the calendar on top, OK centred below it.
    const QSize calendar = MCalendar->sizeHint().expandedTo(QSize(187, 141));
    MCalendar->setGeometry(4, 4, calendar.width(), calendar.height());
    const int formWidth = std::max(195, calendar.width() + 8);
    btOK->setGeometry((formWidth - 65) / 2, calendar.height() + 13, 65, std::max(21, btOK->sizeHint().height()));
    const int formHeight = std::max(180, btOK->geometry().bottom() + 9);
    panel->setGeometry(0, 0, formWidth, formHeight);
    setFixedSize(formWidth, formHeight);
    connect(btOK, &QPushButton::clicked, this, &TfrmSetDate::btOKClick);
    connect(MCalendar, &QCalendarWidget::activated, this, &TfrmSetDate::btOKClick);
    MCalendar->setFocus();
    ApplyLanguageCharset(this);
}

void TfrmSetDate::btOKClick() {
    if (field_.write) field_.write(MCalendar->selectedDate());
    accept();
}

std::optional<QDate> PickDate(QWidget* owner, const QDate& current) {
    std::optional<QDate> picked;
    std::unique_ptr<TfrmSetDate> form(
        TfrmSetDate::CreateForField(owner, {[current] { return current; }, [&picked](const QDate& d) { picked = d; }}));
    form->exec();
    return picked;
}

}  // namespace vd
