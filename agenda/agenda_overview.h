#pragma once
// The appointments one participant takes part in (a member, day visitor, company, prospect or
// staff user), newest first, and where the overview's cursor stands among them.
#include <QDate>
#include <QDateTime>
#include <QString>
#include <QTime>
#include <vector>

namespace vd {

class TData;

constexpr int kCapAppointmentsOverview = 1878;

struct ParticipantAppointment {
    int id = 0;
    QDate date;
    QTime start, end;
    QString description;
    QString owner;  // Name of the staff user whose agenda holds it
};

// The participant's appointments (kind as AgendaParticipants.PartType), by date and start, the
// newest first; unless `showAll`, only those of `today` and later (today's also when over).
std::vector<ParticipantAppointment> ReadParticipantAppointments(const TData& data, int partType, int partNumber,
                                                                bool showAll, const QDate& today);

// The row the cursor stands on: from the oldest towards the newest, the first that is not over
// at `now` (a later day, or today and not yet ended); when all are over, the newest (row 0).
// -1 for an empty list.
int AppointmentCursorRow(const std::vector<ParticipantAppointment>& rows, const QDateTime& now);

// The name the overview's title gives the participant.
QString ParticipantDisplayName(const TData& data, int partType, int partNumber);

}  // namespace vd
