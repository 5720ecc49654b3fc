#pragma once
// The reminder of a staff user's appointments: at every five-minute mark of the clock the first
// appointment whose reminder time has come and that has not been announced is shown once, on
// the one desk that claims it, with sound event 7.
#include <QDate>
#include <QDateTime>
#include <QString>
#include <QTime>
#include <functional>
#include <optional>
#include <vector>

namespace vd {

class TData;
class SoundPlayer;
struct WorkstationSettings;

constexpr int kAgendaReminderSound = 7;
constexpr int kAgendaReminderIntervalMs = 5000;  // how often the clock is looked at

// An appointment whose reminder is due.
struct AgendaReminderDue {
    int id = 0;
    QDate date;
    QTime start;
    QString caption;
    QString description;
};

// The user's appointments not yet announced whose reminder is due at `now`, in start order:
// today's from their reminder time until their end, and those whose reminder time lies after
// their start (a reminder before midnight of an appointment just after it) from that time of the
// evening before until their end. One statement through the owner's index.
std::vector<AgendaReminderDue> DueAgendaReminders(const TData& data, int user, const QDateTime& now);

// The text of the alert: the user's name, ": ", the caption, CR LF, the description.
QString AgendaReminderText(const QString& userName, const AgendaReminderDue& due);

// The reminder sound may play: bSCinstall and bSound7 on, Sound7 naming an existing file.
bool AgendaReminderSoundOn(const WorkstationSettings& settings);

// The check behind the reminder's timer.
class AgendaReminder {
public:
    using Clock = std::function<QDateTime()>;
    using Alert = std::function<void(const QString& text)>;
    // `alert` shows a message (the main window's alert window); `sound` may be null. The clock
    // is the wall clock unless given.
    AgendaReminder(TData& data, Alert alert, SoundPlayer* sound, Clock clock = {});

    // One look at the clock. Acts only while a user is logged in, an alert can be shown and the
    // self check-in screen is not open, and only once per five-minute mark: then the first due
    // appointment that this desk claims is announced. True when one was.
    bool check();
    int lastMinute() const { return lastMinute_; }

private:
    TData& data_;
    Alert alert_;
    SoundPlayer* sound_;
    Clock clock_;
    int lastMinute_ = -1;
};

}  // namespace vd
