/*
 * Adapts the agenda's planner widget to the WeekPlannerSurface interface, so that a weekly
 * schedule can be edited as seven weekday columns. Occurrences are turned into planner items by
 * itemOf and back by occurrenceOf; the widget holds the only copy of the list. Menu and delete
 * signals of the widget are passed on to the surface's callbacks. Slots are counted from midnight
 * in units of the time scale, so setScale should come before cells are read or selected. An end at
 * midnight is written as 0:00.
 */
#include "agenda/ui/schedule_week_planner.h"

#include "agenda/ui/agenda_planner.h"
#include "core/db/data_module.h"

#include <QPointer>

namespace vd {

namespace {

// The look of a schedule occurrence: light green, blue text (Windows colour values).
constexpr int kOccurrenceColor = 0xA7FEC1;  // RGB(193, 254, 167)
// These values hold blue in the high byte and red in the low one, so this is full blue, not red.
constexpr int kOccurrenceText = 0xFF0000;   // blue
// The columns are weekdays, not dates: any week starting on the first day of the ISO week.
const QDate kAnyWeek(2024, 1, 1);

// The weekday is used directly as the column number, 0 to 6.
PlannerItem itemOf(const ScheduleOccurrence& o) {
    PlannerItem it;
    it.position = o.weekday;
    it.start = o.start;
    it.end = o.end;
    it.captionType = PlannerCaption::Time;
    it.color = kOccurrenceColor;
    it.fontColor = kOccurrenceText;
    it.captionFontColor = kOccurrenceText;
    // Only added and deleted: a moved or stretched item could overlap another one.
    it.fixedPosition = it.fixedSize = it.fixedTime = true;
    it.popup = PlannerPopup::ItemDelete;
    it.key = QString::number(o.access);  // the flags travel with the item to the save
    return it;
}

// The inverse of itemOf for the fields an occurrence has; the access flags are parsed back from
// the key text.
ScheduleOccurrence occurrenceOf(const PlannerItem& it) { return {it.position, it.start, it.end, it.key.toInt()}; }

bool overlaps(const PlannerItem& a, const ScheduleOccurrence& b) {
    return a.position == b.weekday && a.start < b.end && b.start < a.end;
}

class ScheduleWeekPlanner : public WeekPlannerSurface {
public:
    // The widget belongs to parent, not to this object. The callbacks are looked up when a signal
    // arrives, so they can be set after construction, and one left empty is skipped.
    explicit ScheduleWeekPlanner(QWidget* parent) : planner_(new TAgendaPlanner(parent)) {
        planner_->setObjectName(QStringLiteral("Planner"));
        QObject::connect(planner_, &TAgendaPlanner::slotsMenuRequested, planner_, [this](const PlannerSelection&, const QPoint& pos) {
            if (onCellsMenu) onCellsMenu(pos);
        });
        QObject::connect(planner_, &TAgendaPlanner::itemMenuRequested, planner_, [this](int index, const QPoint& pos) {
            if (onItemMenu) onItemMenu(index, pos);
        });
        QObject::connect(planner_, &TAgendaPlanner::deleteRequested, planner_, [this](int index) {
            if (onDeleteKey) onDeleteKey(index);
        });
    }
    // The lambdas hold this, and the widget can outlive the adapter, so they are disconnected
    // here. If the parent has already deleted the widget, the pointer is null and there is nothing
    // to do.
    ~ScheduleWeekPlanner() override {
        if (planner_) QObject::disconnect(planner_, nullptr, planner_, nullptr);
    }

    QWidget* widget() override { return planner_; }

    // firstCell is the first slot shown and endCell the one after the last. unitMinutes has to be
    // at least 1, as it is used as a divisor.
    void setScale(const QStringList& headers, int unitMinutes, int firstCell, int endCell) override {
        AgendaView view;
        view.mode = AgendaViewMode::SevenDays;
        view.start = kAnyWeek;
        view.last = kAnyWeek.addDays(6);
        // headers.value gives an empty text for a missing entry, so a list shorter than seven is
        // accepted.
        for (int d = 0; d < 7; ++d)
            view.columns.push_back({kAnyWeek.addDays(d), headers.value(d), QString(), kAgendaOtherDay});
        AgendaTimeScale scale;
        scale.unitMinutes = unitMinutes;
        scale.slotsPerHour = 60 / unitMinutes;
        scale.firstSlot = firstCell;
        // Turns the exclusive end into an inclusive last slot: cells 32 to 80 give slots 32 to 79.
        // The lower bound keeps at least one slot when endCell is not above firstCell.
        scale.lastSlot = std::max(firstCell, endCell - 1);
        std::vector<PlannerItem> kept = planner_->items();  // setView empties the planner
        planner_->setView(view, scale);
        planner_->setItems(std::move(kept));
    }

    void setItems(const std::vector<ScheduleOccurrence>& items) override {
        std::vector<PlannerItem> out;
        for (const ScheduleOccurrence& o : items) out.push_back(itemOf(o));
        planner_->setItems(std::move(out));
    }

    std::vector<ScheduleOccurrence> items() const override {
        std::vector<ScheduleOccurrence> out;
        for (const PlannerItem& it : planner_->items()) out.push_back(occurrenceOf(it));
        return out;
    }

    // Returns -1 and adds nothing when overlaps finds a clash with a present item. setItems makes
    // no such check and takes its list as given.
    int addItem(const ScheduleOccurrence& o) override {
        for (const PlannerItem& it : planner_->items())
            if (overlaps(it, o)) return -1;
        return planner_->addItem(itemOf(o));
    }

    void removeItem(int index) override { planner_->removeItem(index); }
    int selectedItem() const override { return planner_->selectedItem(); }
    void selectItem(int index) override { planner_->selectItem(index); }

    std::optional<ScheduleOccurrence> selectedCells() const override {
        const PlannerSelection s = planner_->selection();
        const AgendaTimeScale& scale = planner_->scale();
        // No result when the selection has no weekday column or reaches outside the slots shown.
        if (s.column < 0 || s.column > 6 || s.firstSlot < scale.firstSlot || s.lastSlot > scale.lastSlot) return std::nullopt;
        // The end is the start of the slot after the last one. QTime has no 24:00, so the day's
        // last slot ends at 0:00: with 15 minute units slot 95 gives 96 * 15 = 1440 minutes.
        const QTime end = (s.lastSlot + 1) * scale.unitMinutes >= 24 * 60 ? QTime(0, 0) : scale.slotStart(s.lastSlot + 1);
        return ScheduleOccurrence{s.column, scale.slotStart(s.firstSlot), end};
    }

    void setSelectedCells(const ScheduleOccurrence& cells) override {
        const AgendaTimeScale& scale = planner_->scale();
        // Rounds down to the slot containing the start: 9:10 is minute 550, and with 15 minute
        // units that is slot 36.
        const int first = (cells.start.msecsSinceStartOfDay() / 60000) / scale.unitMinutes;
        // Reads 0:00 as the end of the day, matching selectedCells.
        const int endMinutes = cells.end == QTime(0, 0) ? 24 * 60 : cells.end.msecsSinceStartOfDay() / 60000;
        // The end is rounded up to a full slot, then made inclusive: 10:05 is minute 605, (605 +
        // 14) / 15 is 41, so the last slot is 40. The lower bound keeps at least one slot
        // selected.
        planner_->setSelection({cells.weekday, first, std::max(first, (endMinutes + scale.unitMinutes - 1) / scale.unitMinutes - 1)});
    }

private:
    // Becomes null by itself when the parent deletes the widget, which the destructor tests.
    QPointer<TAgendaPlanner> planner_;
};

}  // namespace

// The caller owns the returned adapter, while the widget inside stays with parent.
std::unique_ptr<WeekPlannerSurface> MakeScheduleWeekPlanner(QWidget* parent) {
    return std::make_unique<ScheduleWeekPlanner>(parent);
}

// Stores the factory in the data module's hook, so that code holding only TData can create the
// planner without including this widget. Calling it again just sets the same function.
void InstallScheduleWeekPlanner(TData& data) { data.hooks().get<WeekPlannerHook>().make = &MakeScheduleWeekPlanner; }

}  // namespace vd
