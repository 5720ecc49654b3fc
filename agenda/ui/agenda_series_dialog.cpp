/*
 * Asks for the repeat condition and date range of a recurring series and then has the series
 * written. MakeAgendaSeries drives the path: AskAgendaRepeat runs the dialog modally, looks at
 * Confirmed once it closes and only then reads choice(), and the answer goes into the series
 * handed to WriteAgendaSeries. The ids in rgCondition double as AgendaRepeat values, so the radio
 * buttons, their captions and that enum must keep the same order.
 */
#include "agenda/ui/agenda_series_dialog.h"

#include "agenda/agenda_log.h"
#include "core/texts/captions.h"
#include "core/ui/error_boundary.h"
#include "core/ui/message_boxes.h"
#include "core/ui/form_fonts.h"

#include <QButtonGroup>
#include <QCheckBox>
#include <QDateEdit>
#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

namespace vd {

TfrmperiodicBooking::TfrmperiodicBooking(const QDate& itemDate, QWidget* parent) : QDialog(parent) {
    setObjectName(QStringLiteral("frmperiodicBooking"));
    setWindowTitle(GetCaption(kCapAgendaRepeatDialog));
    auto* root = new QVBoxLayout(this);
    auto* conditions = new QGroupBox(this);
    auto* conditionRows = new QVBoxLayout(conditions);
    rgCondition = new QButtonGroup(this);
    rgCondition->setObjectName(QStringLiteral("rgCondition"));
    for (int i = 0; i < kAgendaRepeatCount; ++i) {
        // The captions are taken as one consecutive run: button 3 gets caption
        // kCapAgendaRepeatFirst + 3 and id 3, which choice() later casts to AgendaRepeat.
        auto* b = new QRadioButton(GetCaption(kCapAgendaRepeatFirst + i), conditions);
        b->setObjectName(QStringLiteral("rgCondition%1").arg(i));
        rgCondition->addButton(b, i);
        conditionRows->addWidget(b);
    }
    root->addWidget(conditions);
    cbExcludeWeekends = new QCheckBox(GetCaption(kCapAgendaExcludeWeekends), this);
    cbExcludeWeekends->setObjectName(QStringLiteral("cbExcludeWeekends"));
    cbExcludeWeekends->setVisible(false);
    root->addWidget(cbExcludeWeekends);
    auto* dates = new QFormLayout;
    const auto picker = [&](const char* name) {
        auto* d = new QDateEdit(itemDate, this);
        d->setObjectName(QString::fromLatin1(name));
        d->setCalendarPopup(true);
        return d;
    };
    dtFrom = picker("dtFrom");
    dtUntil = picker("dtUntil");
    dates->addRow(GetCaption(114), dtFrom);
    dates->addRow(GetCaption(115), dtUntil);
    root->addLayout(dates);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    bbSave = new QPushButton(QStringLiteral(">"), this);
    bbSave->setObjectName(QStringLiteral("bbSave"));
    bbCancel = new QPushButton(GetCaption(31), this);
    bbCancel->setObjectName(QStringLiteral("bbCancel"));
    buttons->addWidget(bbCancel);
    buttons->addWidget(bbSave);
    root->addLayout(buttons);
    // idClicked fires for clicks and not for setChecked, so code that checks a button itself has
    // to call rgConditionClick to bring the weekend box up to date.
    connect(rgCondition, &QButtonGroup::idClicked, this, [this] { rgConditionClick(); });
    connect(bbSave, &QPushButton::clicked, this, &TfrmperiodicBooking::bbSaveClick);
    connect(bbCancel, &QPushButton::clicked, this, &TfrmperiodicBooking::bbCancelClick);
    ApplyLanguageCharset(this);
}

AgendaRepeatChoice TfrmperiodicBooking::choice() const {
    AgendaRepeatChoice c;
    const int index = rgCondition->checkedId();
    // checkedId() is -1 while no button is checked; c.repeat then keeps its default.
    if (index >= 0) c.repeat = AgendaRepeat(index);
    c.from = dtFrom->date();
    c.until = dtUntil->date();
    // Hiding the box does not uncheck it. If it was checked under a by-day condition and another
    // kind is chosen afterwards, isChecked() is still true, so the condition is tested here again.
    c.excludeWeekends = AgendaRepeatByDay(c.repeat) && cbExcludeWeekends->isChecked();
    return c;
}

void TfrmperiodicBooking::rgConditionClick() {
    const int index = rgCondition->checkedId();
    cbExcludeWeekends->setVisible(index >= 0 && AgendaRepeatByDay(AgendaRepeat(index)));
}

void TfrmperiodicBooking::bbSaveClick() {
    if (rgCondition->checkedId() < 0) return;
    // AskAgendaRepeat goes by this flag and not by the result of exec(). Closing the dialog with
    // Esc leaves it at its initial false and counts as a cancel.
    Confirmed = true;
    accept();
}

void TfrmperiodicBooking::bbCancelClick() {
    Confirmed = false;
    reject();
}

std::optional<AgendaRepeatChoice> AskAgendaRepeat(const QDate& itemDate, QWidget* parent) {
    TfrmperiodicBooking dialog(itemDate, parent);
    dialog.exec();
    if (!dialog.Confirmed) return std::nullopt;
    return dialog.choice();
}

std::optional<AgendaSeriesResult> MakeAgendaSeries(TData& data, AgendaSeries series, const QDate& itemDate,
                                                   QWidget* parent) {
    const std::optional<AgendaRepeatChoice> choice = AskAgendaRepeat(itemDate, parent);
    if (!choice) return std::nullopt;
    series.choice = *choice;
    // A positive group number is kept; only zero or less gets one from the clock.
    if (series.groupId <= 0) series.groupId = AgendaClockKey(QDateTime::currentDateTime());
    std::optional<AgendaSeriesResult> written;
    guarded([&] { written = WriteAgendaSeries(data, series); }, kMsgSaveFailed, lcAgenda());
    // An empty `written` means the write failed inside guarded, so a second message is shown only
    // for a series that came back unsaved. Resetting it gives the caller the same empty result for
    // cancelled, failed and refused.
    if (written && !written->saved()) {
        ShowErrorMessage(kMsgAgendaEndBeforeStart);
        written.reset();
    }
    return written;
}

}  // namespace vd
