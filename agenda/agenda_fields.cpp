/*
 * Builds the display texts of the agenda's lists from stored rows. The work is split in pairs: a
 * Load function reads the rows that a participant, follow-up or task points to, and the matching
 * Of function turns them into fields without touching the database. A row that is not found
 * travels between the two as an empty map, which the Of functions test before they fill what
 * depends on it. Captions come in as a function, and the loaders pass the program's own.
 */
#include "agenda/agenda_fields.h"

#include "core/base/person_names.h"
#include "core/db/columns.h"
#include "core/db/data_module.h"
#include "core/db/table_rows.h"
#include "core/texts/captions.h"
#include "members/member_fields.h"
#include "memberships/follow_up_fields.h"

namespace vd {

namespace {

QString text(const QVariantMap& row, const char* column) { return valueOf(row, QString::fromLatin1(column)).toString(); }

// The space is added even when one part is empty: "Ann" without a last name gives "Ann " with the
// space at its end.
QString nameAndLastName(const QVariantMap& row) { return text(row, "Name") + QLatin1Char(' ') + text(row, "LastName"); }

QString memberFullName(const QVariantMap& member) {
    return GetFullName(text(member, "Name"), text(member, "Interjection"), text(member, "LastName"));
}

// An empty map or a row without a valid date gives an invalid result. A valid date whose start
// time is empty gives midnight, because QDateTime replaces an invalid time by 00:00.
QDateTime scheduledOf(const QVariantMap& agendaItem) {
    if (agendaItem.isEmpty()) return {};
    const QDate date = valueOf(agendaItem, QStringLiteral("Date")).toDate();
    if (!date.isValid()) return {};
    return QDateTime(date, valueOf(agendaItem, QStringLiteral("StartTime")).toTime());
}

// No order is passed on, so which row comes first is certain only when the filter matches a single
// one.
QVariantMap firstRow(const TData& data, const TableRef& table, const QString& where, const QVariantList& params) {
    const std::vector<QVariantMap> rows = selectRows(data, table, where, params);
    return rows.empty() ? QVariantMap() : rows.front();
}

// A null number means no link and costs no query. Zero is a number like any other here and is
// looked up.
QVariantMap rowByNumber(const TData& data, const TableRef& table, const QVariant& number) {
    if (number.isNull()) return {};
    return firstRow(data, table, QStringLiteral("Number = ?"), {number.toInt()});
}

// Null reads as 0, so an empty link, 0 and negative numbers are all taken as not planned, without
// a query.
QVariantMap agendaItemOf(const TData& data, const QVariant& agendaId) {
    if (agendaId.toInt() <= 0) return {};
    return firstRow(data, tbl::Agenda::TABLE, QStringLiteral("ID = ?"), {agendaId.toInt()});
}

CaptionText programCaptions() {
    return [](int n) { return GetCaption(n); };
}

}  // namespace

// The 0 doubles as the sign of an unknown kind, which ParticipantFieldsOf tests before it asks for
// a caption.
int ParticipantTypeCaption(int partType) {
    switch (partType) {
    case kPartMember: return 1408;
    case kPartDayVisitor: return 443;
    case kPartCompany: return 860;
    case kPartProspect: return 1868;
    case kPartStaff: return 372;
    default: return 0;
    }
}

ParticipantFields ParticipantFieldsOf(int partType, const QVariantMap& who, const CaptionText& caption) {
    ParticipantFields f;
    const int typeCaption = ParticipantTypeCaption(partType);
    if (typeCaption == 0) return f;
    f.partTypeStr = caption(typeCaption);
    // The kind's caption is already set, so a participant whose row is gone still shows what kind
    // it was.
    if (who.isEmpty()) return f;
    switch (partType) {
    case kPartMember:
        f.PartName = MemberFullNameField(text(who, "Name"), text(who, "Interjection"), text(who, "LastName"));
        // Field and column names are one step apart: the field Phone1 takes the column Phone, and
        // the field Phone2 takes the column Phone1.
        f.Phone1 = text(who, "Phone");
        f.Phone2 = text(who, "Phone1");
        break;
    case kPartDayVisitor:
        f.PartName = nameAndLastName(who);
        f.Phone1 = text(who, "Phone");
        break;
    case kPartCompany:
        f.PartName = text(who, "Company");
        f.Phone1 = text(who, "Phone");
        break;
    case kPartProspect:
        f.PartName = nameAndLastName(who);
        f.Phone1 = text(who, "Phone");
        f.Phone2 = text(who, "Phone1");
        break;
    case kPartStaff:
        f.PartName = text(who, "Name");
        break;
    }
    return f;
}

// Day visitors are found by ID, the other kinds by Number. An unknown kind reads nothing and ends
// with all fields empty.
ParticipantFields LoadParticipantFields(const TData& data, int partType, int partId) {
    QVariantMap who;
    switch (partType) {
    case kPartMember: who = rowByNumber(data, tbl::Members::TABLE, partId); break;
    case kPartDayVisitor: who = firstRow(data, tbl::DayVisitors::TABLE, QStringLiteral("ID = ?"), {partId}); break;
    case kPartCompany: who = rowByNumber(data, tbl::Companies::TABLE, partId); break;
    case kPartProspect: who = rowByNumber(data, tbl::prospects::TABLE, partId); break;
    case kPartStaff: who = rowByNumber(data, tbl::Users::TABLE, partId); break;
    default: break;
    }
    return ParticipantFieldsOf(partType, who, programCaptions());
}

QString DoneMark(bool done) { return done ? QString(QChar(0xFE)) : QStringLiteral("p"); }

RelationFields RelationFieldsOf(const QVariantMap& relation, const RelationLookups& found, const CaptionText& caption) {
    RelationFields f;
    // A null InOut reads as 0 and so counts as incoming; any other value than 0 is outgoing.
    f.Flux = caption(valueOf(relation, QStringLiteral("InOut")).toInt() == 0 ? 915 : 916);
    const int cliType = valueOf(relation, QStringLiteral("CliType")).toInt();
    if (cliType == 0) {
        // Set before the company is tested, so the type shows even when the company is not found.
        // The member branch sets its type only together with a found member.
        f.TypeStr = caption(860);
        if (!found.company.isEmpty()) {
            // The company's code, the number its users know it by; its Number stays internal.
            f.cliID = valueOf(found.company, QStringLiteral("ID"));
            f.cliname = text(found.company, "Company");
            f.Phone1 = text(found.company, "Phone");
        }
    } else if (cliType == 1 && !found.member.isEmpty()) {
        f.TypeStr = caption(1408);
        f.cliID = valueOf(found.member, QStringLiteral("IDMethod"));
        f.cliname = memberFullName(found.member);
        f.Phone1 = text(found.member, "Phone");
        f.Phone2 = text(found.member, "Phone1");
    }
    // From here on the fields do not depend on the client, so they are filled for any CliType.
    f.DoneStr = DoneMark(valueOf(relation, QStringLiteral("bDone")).toBool());
    f.Sheduled = scheduledOf(found.agendaItem);
    f.userName = text(found.user, "Name");
    return f;
}

RelationFields LoadRelationFields(const TData& data, const QVariantMap& relation) {
    RelationLookups found;
    const QVariant client = valueOf(relation, QStringLiteral("IDComp"));
    const int cliType = valueOf(relation, QStringLiteral("CliType")).toInt();
    // IDComp holds a company's or a member's number depending on CliType, so it must not be looked
    // up before the type is known.
    if (cliType == 0) found.company = rowByNumber(data, tbl::Companies::TABLE, client);
    else if (cliType == 1) found.member = rowByNumber(data, tbl::Members::TABLE, client);
    found.agendaItem = agendaItemOf(data, valueOf(relation, QStringLiteral("AgendaID")));
    found.user = rowByNumber(data, tbl::Users::TABLE, valueOf(relation, QStringLiteral("User")));
    return RelationFieldsOf(relation, found, programCaptions());
}

GeneratedTaskFields GeneratedTaskFieldsOf(const QVariantMap& task, const GeneratedTaskLookups& found, int agendaPageUser,
                                          const CaptionText& caption) {
    GeneratedTaskFields f;
    // Leaves even the done mark empty, not just the looked-up texts.
    if (agendaPageUser == 0) return f;
    f.DoneStr = DoneMark(valueOf(task, QStringLiteral("Done")).toBool());
    // The generator writes its tasks for members with client type 0.
    if (valueOf(task, QStringLiteral("CliType")).toInt() == 0 && !found.member.isEmpty()) {
        f.Idmethod = valueOf(found.member, QStringLiteral("IDMethod"));
        f.CliName = memberFullName(found.member);
        f.Phone1 = text(found.member, "Phone");
        f.phone2 = text(found.member, "Phone1");
    }
    // The lookups depend on each other: the step needs its type, and the type needs the
    // inscription. The start date needs the inscription alone, so it shows even when the type is
    // not found.
    if (!found.inscription.isEmpty()) {
        if (!found.inscriptionType.isEmpty()) {
            f.InsTypeStr = text(found.inscriptionType, "Name");
            if (!found.step.isEmpty()) {
                f.FollowStr = text(found.step, "Descr");
                const QVariant taskType = valueOf(found.step, QStringLiteral("TaskType"));
                // A null TaskType goes in as -1, since toInt() would turn it into 0 and make it
                // look like a stored type 0. Just the Action text of the result is used.
                f.TaskTypeStr = FollowUpDefinitionFieldsOf(taskType.isNull() ? -1 : taskType.toInt(), -1, std::nullopt, -1, caption).Action;
            }
        }
        f.StartDate = valueOf(found.inscription, QStringLiteral("StartDate")).toDate();
    }
    f.Sheduled = scheduledOf(found.agendaItem);
    return f;
}

GeneratedTaskFields LoadGeneratedTaskFields(const TData& data, const QVariantMap& task, int agendaPageUser) {
    GeneratedTaskFields none;
    // The same test as in GeneratedTaskFieldsOf, made here first so that no row is read for fields
    // that would stay empty.
    if (agendaPageUser == 0) return none;
    GeneratedTaskLookups found;
    if (valueOf(task, QStringLiteral("CliType")).toInt() == 0)
        found.member = rowByNumber(data, tbl::Members::TABLE, valueOf(task, QStringLiteral("ClientID")));
    const QVariant inscr = valueOf(task, QStringLiteral("InscrID"));
    if (!inscr.isNull()) found.inscription = firstRow(data, tbl::Inscriptions::TABLE, QStringLiteral("ID = ?"), {inscr.toInt()});
    // Type and step are read only once the inscription is found, because the rule drops them
    // without it.
    if (!found.inscription.isEmpty()) {
        const QVariant type = valueOf(task, QStringLiteral("IType"));
        if (!type.isNull()) found.inscriptionType = firstRow(data, tbl::InscrTypes::TABLE, QStringLiteral("ID = ?"), {type.toInt()});
        const QVariant step = valueOf(task, QStringLiteral("FollowID"));
        // A step's number counts within its type.
        if (!found.inscriptionType.isEmpty() && !step.isNull())
            found.step = firstRow(data, tbl::InsTypeFollowUps::TABLE, QStringLiteral("IType = ? AND Nr = ?"),
                                  {type.toInt(), step.toInt()});
    }
    // Read whether or not there is an inscription: the planned moment depends on the agenda link
    // alone.
    found.agendaItem = agendaItemOf(data, valueOf(task, QStringLiteral("AgendaID")));
    return GeneratedTaskFieldsOf(task, found, agendaPageUser, programCaptions());
}

}  // namespace vd
