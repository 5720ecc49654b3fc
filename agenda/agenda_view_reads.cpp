#include "agenda/agenda_view_reads.h"

#include "core/db/data_module.h"
#include "core/db/sql.h"

#include <QSqlQuery>

namespace vd {

namespace {

constexpr int kStaffParticipant = 4;  // AgendaParticipants.PartType of a staff user

}  // namespace

QTime AgendaStoredTime(const QVariant& v) {
    if (v.isNull()) return QTime();
    if (v.typeId() == QMetaType::QTime) return v.toTime();
    // "HH:mm:ss" or "HH:mm:ss.zzz" as SQLite keeps them: the ISO form, read without the general
    // format parser, which a view of many rows would feel.
    const QString s = v.toString();
    QTime t = QTime::fromString(s.left(12), Qt::ISODateWithMs);
    if (!t.isValid()) t = QTime::fromString(s.left(8), QStringLiteral("HH:mm:ss"));
    return t;
}

const char* const kAgendaItemColumns =
    "A.ID, A.UserID, A.\"date\", A.StartTime, A.EndTime, A.CaptionText, A.Description, A.Color, A.FontColor, "
    "A.CaptionFontColor, A.TrackColor, A.DBkey, A.GroupID, A.TaskType";

AgendaItemRow AgendaItemRowAt(const QSqlQuery& q) {
    AgendaItemRow r;
    r.ID = q.value(0).toInt();
    r.UserID = q.value(1).toInt();
    r.Date = q.value(2).toDate();
    r.StartTime = AgendaStoredTime(q.value(3));
    r.EndTime = AgendaStoredTime(q.value(4));
    r.CaptionText = q.value(5).toString();
    r.Description = q.value(6).toString();
    r.Color = q.value(7).toInt();
    r.FontColor = q.value(8).toInt();
    r.CaptionFontColor = q.value(9).toInt();
    r.TrackColor = q.value(10).toInt();
    r.DBkey = q.value(11).toInt();
    r.GroupID = q.value(12).toInt();
    r.TaskType = q.value(13).toInt();
    return r;
}

namespace {
const char* const kItemColumns = kAgendaItemColumns;
constexpr int kItemColumnCount = kAgendaItemColumnCount;
AgendaItemRow itemRow(const QSqlQuery& q) { return AgendaItemRowAt(q); }
QTime timeOf(const QVariant& v) { return AgendaStoredTime(v); }

const QString kDateRange = QStringLiteral(" AND A.\"date\" >= ? AND A.\"date\" <= ?");
const QString kOrder = QStringLiteral(" ORDER BY A.\"date\", A.StartTime, A.ID");

}  // namespace

AgendaViewRows ReadAgendaViewRows(TData& data, int agendaUser, const QDate& from, const QDate& to, bool workHoursMode, bool coach) {
    AgendaViewRows rows;
    const QSqlDatabase& db = data.database();
    const QVariantList range{agendaUser, from, to};

    // Own rows. Participants point to appointments only (work-hour blocks have IDs of their own).
    {
        const QString extra = workHoursMode ? QStringLiteral(", A.bAllowRes, 0")
                                            : QStringLiteral(", 0, CASE WHEN EXISTS (SELECT 1 FROM AgendaParticipants P "
                                                             "WHERE P.AgendaID = A.ID) THEN 1 ELSE 0 END");
        QSqlQuery q = execSql(db,
                              QStringLiteral("SELECT %1%2 FROM %3 A WHERE A.UserID = ?")
                                      .arg(QLatin1String(kItemColumns), extra,
                                           workHoursMode ? QStringLiteral("AgendaWorkHours") : QStringLiteral("Agenda")) +
                                  kDateRange + kOrder,
                              range);
        while (q.next()) {
            AgendaItemRow r = itemRow(q);
            r.AllowRes = q.value(kItemColumnCount).toBool();
            r.hasParticipants = q.value(kItemColumnCount + 1).toInt() != 0;
            rows.own.push_back(std::move(r));
        }
    }
    if (workHoursMode) return rows;

    {
        QSqlQuery q = execSql(db,
                              QStringLiteral("SELECT %1, A.bAllowRes FROM AgendaWorkHours A WHERE A.UserID = ?").arg(QLatin1String(kItemColumns)) +
                                  kDateRange + kOrder,
                              range);
        while (q.next()) {
            AgendaItemRow r = itemRow(q);
            r.AllowRes = q.value(kItemColumnCount).toBool();
            rows.workHours.push_back(std::move(r));
        }
    }
    // Other owners' items with the user as staff participant; his own items are shown as his.
    // Found from the view's days (the day index), each item asked through its participants'
    // index (AgendaID) whether he takes part: the items of a view are few, while his
    // participations grow with the years. So no engine may start from those: a count, not EXISTS
    // (PostgreSQL turns an EXISTS into a join that it may start from all his participations,
    // which its estimates can make look cheap), and PartType + 0, which the participant index
    // (PartType, PartID) cannot serve, so that neither engine walks it once per item. His
    // participation's ID comes along: leaving the item takes off that row.
    {
        QSqlQuery q = execSql(db,
                              QStringLiteral("SELECT %1, U.Name, (SELECT MIN(AP.ID) FROM AgendaParticipants AP WHERE AP.AgendaID = A.ID "
                                             "AND AP.PartType + 0 = ? AND AP.PartID = ?) "
                                             "FROM Agenda A LEFT JOIN Users U ON U.Number = A.UserID "
                                             "WHERE A.\"date\" >= ? AND A.\"date\" <= ? AND A.UserID <> ? AND (SELECT COUNT(*) FROM "
                                             "AgendaParticipants AP WHERE AP.AgendaID = A.ID AND AP.PartType + 0 = ? AND AP.PartID = ?) > 0")
                                      .arg(QLatin1String(kItemColumns)) +
                                  kOrder,
                              {kStaffParticipant, agendaUser, from, to, agendaUser, kStaffParticipant, agendaUser});
        while (q.next()) {
            AgendaItemRow r = itemRow(q);
            r.ownerName = q.value(kItemColumnCount).toString();
            r.participationId = q.value(kItemColumnCount + 1).toInt();
            rows.others.push_back(std::move(r));
        }
    }
    if (!coach) return rows;
    // The coach rows carry their slot's date (ResDate), so that a coach's week is found through
    // their (PartID, ResDate) index instead of every slot he ever coached.
    {
        QSqlQuery q = execSql(db,
                              QStringLiteral("SELECT A.ID, A.ResID, A.\"date\", A.StartTime, A.EndTime, A.Color, A.FontColor, "
                                             "A.captionFontColor, A.TrackColor, A.DBkey, A.Description, R.Name "
                                             "FROM ResAgendaCoach AC JOIN ResAgenda A ON A.ID = AC.AgendaID "
                                             "LEFT JOIN Resourses R ON R.ID = A.ResID "
                                             "WHERE AC.PartID = ? AND AC.ResDate >= ? AND AC.ResDate <= ?") +
                                  kDateRange + kOrder,
                              {agendaUser, from, to, from, to});
        while (q.next()) {
            CoachedSlotRow r;
            r.ID = q.value(0).toInt();
            r.ResID = q.value(1).toInt();
            r.Date = q.value(2).toDate();
            r.StartTime = timeOf(q.value(3));
            r.EndTime = timeOf(q.value(4));
            r.Color = q.value(5).toInt();
            r.FontColor = q.value(6).toInt();
            r.CaptionFontColor = q.value(7).toInt();
            r.TrackColor = q.value(8).toInt();
            r.DBkey = q.value(9).toString();
            r.Description = q.value(10).toString();
            r.resourceName = q.value(11).toString();
            rows.coached.push_back(std::move(r));
        }
    }
    return rows;
}

std::optional<AgendaViewLoad> LoadAgendaView(TData& data, int agendaUser, AgendaViewMode mode, const QDate& date, bool workHoursMode,
                                             const QDate& today) {
    if (agendaUser == 0) return std::nullopt;
    std::optional<UserRecord> user = findUserByNumber(data, agendaUser);
    if (!user) return std::nullopt;
    AgendaViewLoad load;
    load.user = std::move(*user);
    load.scale = AgendaTimeScaleOf(load.user);
    load.view = MakeAgendaView(mode, date, load.user.Name, workHoursMode, today);
    if (mode != AgendaViewMode::Month) {
        load.rows = ReadAgendaViewRows(data, agendaUser, load.view.start, load.view.last, workHoursMode, load.user.Coach);
        load.items = AgendaPlannerItems(load.view, load.rows, load.user.MinutesStep, workHoursMode, load.user.Coach);
    }
    return load;
}

std::vector<UserRecord> AgendaUserChoices(TData& data, const UserRecord& loggedIn) {
    return listUsers(data, AgendaUserListScope(loggedIn), loggedIn.Department);
}

}  // namespace vd
