#pragma once
// The item editor's rules, worked out from plain values so that they are tested without a
// window: its title, the owner's working day and the step of its time edits, the clamping of a
// time and the end that follows the start when an item is moved, which sheets it shows, the
// reminder choices and the marks and colours of its task lists. Below them the reads of what its
// sheets list for one stored item.
#include "agenda/agenda_fields.h"
#include "agenda/agenda_items.h"

#include <QDate>
#include <QDateTime>
#include <QString>
#include <QStringList>
#include <QTime>
#include <QVariant>
#include <optional>
#include <vector>

namespace vd {

class TData;

constexpr int kCapAgendaItem = 1796;        // the editor's title, before the owner's name
constexpr int kCapSingleItem = 1790;        // status: an item of its own
constexpr int kCapSeriesItem = 1791;        // status: one item of a periodic series
constexpr int kCapNoReminder = 1898;        // the first reminder choice
constexpr int kCapFirstReminder = 1894;     // 1894 .. 1897: 15, 30, 60, 120 minutes before
constexpr int kAgendaNotDoneColor = 0xCCCCFF;  // a task or follow-up still to do (0xBBGGRR)

// "1796: <owner>", and in work-hours mode " - " and caption 1938 after it.
QString AgendaEditorTitle(const QString& ownerName, bool workHours, const CaptionText& caption);

// The owner's working day: his AStartTime and AEndTime, 08:00 and 18:00 when they are empty.
struct AgendaWorkingDay {
    QTime start;
    QTime end;
};
AgendaWorkingDay AgendaEditorDay(const QTime& aStartTime, const QTime& aEndTime);

// The step of the time edits from the planner's slot length: a 60-minute slot steps one hour,
// any other slot its own minutes.
struct AgendaTimeStep {
    int amount = 15;
    bool hours = false;
    int minutes() const { return hours ? amount * 60 : amount; }
};
AgendaTimeStep AgendaEditorTimeStep(int unitMinutes);

// A time edited into the working day: after its end it becomes the end, before its start the start.
QTime ClampToWorkingDay(const QTime& time, const AgendaWorkingDay& day);
// Moving an item: the end that keeps the duration the item had when the editor opened, no later
// than the end of the working day.
QTime ShiftedItemEnd(const QTime& newStart, const QTime& openedStart, const QTime& openedEnd, const AgendaWorkingDay& day);

// Which parts of the editor are shown. Participants, products and generated tasks hang on the
// stored row, so a new item gets them after its first save; a work-hours block has neither
// reminder, participants, tasks nor follow-ups, but the reservations box.
struct AgendaEditorSheets {
    bool participants = false;  // the participants-and-products sheet
    bool tasks = false;         // generated tasks
    bool followUps = false;
    bool reminder = false;
    bool reservations = false;
};
AgendaEditorSheets AgendaEditorSheetsOf(bool rowExists, bool workHours);

// The reminder box's entries; the index of an entry is the stored Remind.
QStringList AgendaReminderEntries(const CaptionText& caption);
// The status caption: a series member (GroupID above 0) or an item of its own.
int AgendaStatusCaption(int groupId);
// The text of a mark button on a row: what pressing it makes of a done row and of one to do.
QString AgendaMarkButtonText(bool rowDone);
// The text of the done column.
QString AgendaDoneColumnText(bool done);
// The background of a task or follow-up row: 0xCCCCFF while it is not done (the flag false or
// empty); nothing (the window's colour) when done.
std::optional<int> AgendaTaskRowColor(const QVariant& done);
// The image of an appointment with this many participants: 1 with any, none without.
int AgendaImageForParticipants(int participants);

// --- what the editor's sheets list ----------------------------------------------------------

struct AgendaItemStamps {
    QDateTime created;
    QDateTime lastModified;
    QString createdBy;   // the Name of the user who made the item
    QString modifiedBy;  // ... and of the one who saved it last
};
AgendaItemStamps ReadAgendaItemStamps(const TData& data, AgendaLayer layer, int id);

struct AgendaSeriesEntry {
    QDate date;
    QTime start;
};
// The items of the owner's series, by date and start.
std::vector<AgendaSeriesEntry> ReadAgendaSeries(const TData& data, AgendaLayer layer, int user, int groupId);

struct AgendaParticipantLine {
    int id = 0;  // AgendaParticipants.ID
    int partType = 0;
    int partId = 0;
    ParticipantFields fields;
};
std::vector<AgendaParticipantLine> ReadAgendaParticipants(const TData& data, int agendaId);

struct AgendaProductLine {
    int id = 0;  // AgendaProducts.ID
    int productId = 0;
    QString name;
    double qty = 0;
    QTime serviceTime;
    QVariant price;  // the product's price incl. VAT; empty for an open price
    int sold = 0;
    bool service = false;
};
std::vector<AgendaProductLine> ReadAgendaProductLines(const TData& data, int agendaId);

struct AgendaTaskLine {
    int id = 0;
    QVariant done;
    QDate date;
    GeneratedTaskFields fields;
};
// The generated tasks planned on the item, as the agenda of `agendaUser` shows them.
std::vector<AgendaTaskLine> ReadAgendaItemTasks(const TData& data, int agendaId, int agendaUser);

struct AgendaFollowUpLine {
    int id = 0;
    QVariant done;
    int cliType = 0;
    int client = 0;  // IDComp
    QDate planStart;
    QDate planExpiry;
    QString subject;
    RelationFields fields;
};
std::vector<AgendaFollowUpLine> ReadAgendaItemFollowUps(const TData& data, int agendaId);

}  // namespace vd
