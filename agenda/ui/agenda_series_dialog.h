#pragma once
// TfrmperiodicBooking: the repeat condition and date range of a periodic series. The item
// editor asks it before it writes the series; a cancelled dialog writes nothing and leaves the
// editor open on its item.
#include "agenda/agenda_series.h"

#include <QDialog>
#include <optional>

class QButtonGroup;
class QCheckBox;
class QDateEdit;
class QPushButton;

namespace vd {

class TData;

class TfrmperiodicBooking : public QDialog {
    Q_OBJECT
public:
    // Both dates start at the item's date; no condition is chosen.
    explicit TfrmperiodicBooking(const QDate& itemDate, QWidget* parent = nullptr);

    bool Confirmed = false;
    // The condition (index 0 to 7 of rgCondition), the dates and the box; only when confirmed.
    AgendaRepeatChoice choice() const;

    QButtonGroup* rgCondition = nullptr;
    QDateEdit* dtFrom = nullptr;
    QDateEdit* dtUntil = nullptr;
    QCheckBox* cbExcludeWeekends = nullptr;
    QPushButton* bbSave = nullptr;
    QPushButton* bbCancel = nullptr;

    void rgConditionClick();
    void bbSaveClick();  // nothing while no condition is chosen
    void bbCancelClick();
};

// Shows the dialog modally: the choice when confirmed, nothing when cancelled.
std::optional<AgendaRepeatChoice> AskAgendaRepeat(const QDate& itemDate, QWidget* parent);

// The item editor's periodic button: asks for the repeat (both dates at `itemDate`), takes the
// series number from the clock when the dialog closes and writes the series of `series` (its
// choice is replaced by the one asked). The written series when it was written; nothing when
// the dialog was cancelled or the series refused (6012) or failed (the error shown), and then
// nothing is written and the editor stays open on its unsaved item.
std::optional<AgendaSeriesResult> MakeAgendaSeries(TData& data, AgendaSeries series, const QDate& itemDate,
                                                   QWidget* parent);

}  // namespace vd
