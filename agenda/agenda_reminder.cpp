#include "agenda/agenda_reminder.h"

#include "agenda/agenda_items.h"
#include "core/db/columns.h"
#include "core/db/data_module.h"
#include "core/db/sql.h"
#include "core/db/stored_values.h"
#include "core/settings/workstation_settings.h"
#include "core/texts/messages.h"
#include "core/users/current_user.h"
#include "platform/sound_player.h"

#include <QFileInfo>
#include <exception>

namespace vd {

namespace a = tbl::Agenda;

namespace {
QVariant timeValue(const QTime& t) { return QVariant(t.toString(QStringLiteral("HH:mm:ss"))); }
}  // namespace

std::vector<AgendaReminderDue> DueAgendaReminders(const TData& data, int user, const QDateTime& now) {
    const Dialect& d = data.dialect();
    const QString date = d.ident(a::Date), start = d.ident(a::StartTime), end = d.ident(a::EndTime),
                  remindTime = d.ident(a::RemindTime), reminded = d.ident(a::Reminded);
    const QDate today = now.date();
    const QDate tomorrow = today.addDays(1);
    // Seconds do not count: the check runs on the minute mark.
    const QVariant tm = timeValue(QTime(now.time().hour(), now.time().minute()));
    // A reminder that went back over midnight (a start earlier than the reminder's interval)
    // belongs to the evening before: from then on it is due until the appointment ends.
    const QString remind = d.ident(a::Remind);
    QString wrapped;
    QVariantList wrappedParams;
    static const int minutes[] = {15, 30, 60, 120};
    for (int choice = 1; choice <= 4; ++choice) {
        if (!wrapped.isEmpty()) wrapped += QStringLiteral(" OR ");
        wrapped += QStringLiteral("(%1 = ? AND %2 < ?)").arg(remind, start);
        wrappedParams << choice << timeValue(QTime(0, 0).addSecs(60 * minutes[choice - 1]));
    }
    wrapped = QLatin1Char('(') + wrapped + QLatin1Char(')');
    // The owner's index takes UserID and the two dates; the rest is tested on those rows only.
    const QString sql =
        QStringLiteral("SELECT %1, %2, %3, %4, %5 FROM %6 WHERE %7 = ? AND %2 >= ? AND %2 <= ? "
                       "AND (%8 = ? OR %8 IS NULL) AND %9 IS NOT NULL AND ("
                       "(%2 = ? AND (%9 <= ? OR %11) AND ? < %10) "
                       "OR (%2 = ? AND %11 AND %9 <= ?)) "
                       "ORDER BY %2, %3, %1")
            .arg(d.ident(a::ID), date, start, d.ident(a::CaptionText), d.ident(a::Description),
                 QString(a::TABLE), d.ident(a::UserID), reminded, remindTime, end, wrapped);
    QVariantList params{user, today, tomorrow, false, today, tm};
    params << wrappedParams << tm << tomorrow << wrappedParams << tm;
    QSqlQuery q = execSql(data.database(), sql, params);
    std::vector<AgendaReminderDue> out;
    while (q.next()) {
        AgendaReminderDue r;
        r.id = q.value(0).toInt();
        r.date = storedDate(q.value(1));
        r.start = storedTime(q.value(2));
        r.caption = q.value(3).toString();
        r.description = q.value(4).toString();
        out.push_back(std::move(r));
    }
    return out;
}

QString AgendaReminderText(const QString& userName, const AgendaReminderDue& due) {
    return userName + QStringLiteral(": ") + due.caption + QStringLiteral("\r\n") + due.description;
}

bool AgendaReminderSoundOn(const WorkstationSettings& s) {
    if (!s.bSCinstall || !s.bSound(kAgendaReminderSound)) return false;
    const QString file = s.sound(kAgendaReminderSound).trimmed();
    return !file.isEmpty() && QFileInfo(file).isFile();
}

AgendaReminder::AgendaReminder(TData& data, Alert alert, SoundPlayer* sound, Clock clock)
    : data_(data), alert_(std::move(alert)), sound_(sound), clock_(std::move(clock)) {
    if (!clock_) clock_ = [] { return QDateTime::currentDateTime(); };
}

bool AgendaReminder::check() {
    if (CurrentUser().Number == 0 || !alert_ || CheckinScreenOpen()) return false;
    const QDateTime now = clock_();
    const int minute = now.time().minute();
    if (minute % 5 != 0 || minute == lastMinute_) return false;
    lastMinute_ = minute;
    const std::vector<AgendaReminderDue> due = DueAgendaReminders(data_, CurrentUser().Number, now);
    // The first only; the next ones come at the following marks. Another desk of the same user
    // that claimed it first shows it instead.
    if (due.empty() || !ClaimAgendaReminder(data_, due.front().id)) return false;
    alert_(AgendaReminderText(CurrentUser().Name, due.front()));
    if (sound_ && AgendaReminderSoundOn(ws())) {
        try {
            sound_->play(kAgendaReminderSound);
        } catch (const std::exception&) {
            // A player that fails leaves a silent reminder; the message is shown all the same.
        }
    }
    return true;
}

}  // namespace vd
