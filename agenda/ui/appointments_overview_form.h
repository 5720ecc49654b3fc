#pragma once
// TfrmOverApps: the appointments one participant takes part in, the future ones unless the
// show-all box is checked, with the cursor on the next appointment that is not over.
#include "agenda/agenda_overview.h"

#include <QDialog>
#include <functional>
#include <vector>

class QCheckBox;
class QPlainTextEdit;
class QPushButton;
class QTableWidget;

namespace vd {

class TData;

class TfrmOverApps : public QDialog {
    Q_OBJECT
public:
    // `partType` as AgendaParticipants.PartType: 0 member, 1 day visitor (its ID), 2 company,
    // 3 prospect, 4 staff user. The clock is the wall clock unless given.
    TfrmOverApps(TData& data, QWidget* owner, int partNumber, int partType, std::function<QDateTime()> clock = {});

    QTableWidget* dbgApps = nullptr;
    QPlainTextEdit* mmDescription = nullptr;
    QCheckBox* cbShowAll = nullptr;
    QPushButton* bbClose = nullptr;

    void RefreshAppointments();
    const std::vector<ParticipantAppointment>& appointments() const { return rows_; }

private:
    TData& data_;
    int partNumber_;
    int partType_;
    std::function<QDateTime()> clock_;
    std::vector<ParticipantAppointment> rows_;
};

}  // namespace vd
