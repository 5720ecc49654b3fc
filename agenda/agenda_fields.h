#pragma once
// What the agenda's lists show beside the stored fields: a participant's kind, name and phones,
// a generated task's client, inscription and step, a follow-up's client and direction, and the
// reminder time an agenda item is stored with. The rules take the stored row and the rows it
// points to (an empty map: not found); the loaders read those rows. A missing row leaves the
// fields that depend on it empty and is never reported.
#include <QDateTime>
#include <QString>
#include <QTime>
#include <QVariant>
#include <QVariantMap>
#include <functional>
#include <optional>

namespace vd {

class TData;

// The text of a caption number (GetCaption in the program).
using CaptionText = std::function<QString(int)>;

// Participant kinds of AgendaParticipants.PartType.
enum AgendaPartType { kPartMember = 0, kPartDayVisitor = 1, kPartCompany = 2, kPartProspect = 3, kPartStaff = 4 };

// The caption of a participant kind: 1408 member, 443 day visitor, 860 company, 1868 prospect,
// 372 staff member; 0 for any other kind.
int ParticipantTypeCaption(int partType);

struct ParticipantFields {
    QString partTypeStr;
    QString PartName;
    QString Phone1;
    QString Phone2;
};
// `who` is the row the kind names: the member, the day visitor, the company, the prospect (each by
// its number, the day visitor by its ID) or the staff user.
ParticipantFields ParticipantFieldsOf(int partType, const QVariantMap& who, const CaptionText& caption);
ParticipantFields LoadParticipantFields(const TData& data, int partType, int partId);

// "þ" for done, "p" for not done: the two marks the lists draw in their symbol font.
QString DoneMark(bool done);

// A follow-up (Relations row) as the agenda's list of a staff user's follow-ups shows it.
struct RelationFields {
    QString Flux;      // caption 915 incoming, 916 outgoing
    QString TypeStr;   // caption 860 company, 1408 member
    QVariant cliID;    // the company's code (its ID, not its number) or the member's IDMethod
    QString cliname;
    QString Phone1;
    QString Phone2;
    QString DoneStr;
    QDateTime Sheduled;  // the linked appointment's date and start; invalid when none
    QString userName;    // the Name of the staff user who keeps the follow-up (its User)
};
struct RelationLookups {
    QVariantMap company;  // CliType 0: the company whose Number is IDComp
    QVariantMap member;   // CliType 1: the member whose Number is IDComp
    QVariantMap agendaItem;  // the Agenda row of AgendaID
    QVariantMap user;        // the Users row whose Number is User
};
RelationFields RelationFieldsOf(const QVariantMap& relation, const RelationLookups& found, const CaptionText& caption);
RelationFields LoadRelationFields(const TData& data, const QVariantMap& relation);

// A task the task generator wrote (GeneratedTasks row), as the agenda's task list shows it.
struct GeneratedTaskFields {
    QString CliName;
    QDate StartDate;  // the inscription's start
    QString TaskTypeStr;  // the step's action: caption 1884 letter, 1885 e-mail
    QVariant Idmethod;
    QString Phone1;
    QString phone2;
    QString InsTypeStr;
    QString FollowStr;
    QDateTime Sheduled;
    QString DoneStr;
};
struct GeneratedTaskLookups {
    QVariantMap member;           // the member of ClientID
    QVariantMap inscription;      // the inscription of InscrID
    QVariantMap inscriptionType;  // the type of IType
    QVariantMap step;             // the type's follow-up step numbered FollowID
    QVariantMap agendaItem;       // the Agenda row of AgendaID
};
// Every field stays empty unless the agenda page shows a staff user's agenda (`agendaPageUser`
// not 0). Without its inscription the task still shows the member, but no type, step or start.
GeneratedTaskFields GeneratedTaskFieldsOf(const QVariantMap& task, const GeneratedTaskLookups& found, int agendaPageUser,
                                          const CaptionText& caption);
GeneratedTaskFields LoadGeneratedTaskFields(const TData& data, const QVariantMap& task, int agendaPageUser);


}  // namespace vd
