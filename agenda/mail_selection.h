#pragma once
// The member selection of the mailing: members chosen by a combination of criteria (personal
// data, inscriptions, memberships, payments due, visits, bookings of an activity, additional
// fields, mail groups) for a mail group. The statement is built from fixed pieces, the member
// conditions it has in common with the member search taken from there (members/member_search.h),
// and every value the user typed or picked is bound.
#include "members/member_search.h"

#include <QDate>
#include <QString>
#include <QTime>
#include <QVariant>
#include <optional>
#include <vector>

namespace vd {

class TData;

// A tick list of a code table (inscription types, membership types, member statuses, mail
// groups): used when its box is ticked; the IDs ticked in its grid. Used with none ticked, the
// list only asks for a row of its kind (any inscription, a valid membership, any group).
struct MailTickList {
    bool used = false;
    std::vector<int> ticked;
};

struct MailSelection {
    bool inverse = false;  // every member the criteria do not select
    int club = 0;          // Members.ClubTS (a Registration row); <= 0 none

    bool validInscription = false;
    bool paymentDue = false;
    bool needsRenewal = false;
    bool onHold = false;
    bool stopped = false;
    bool noValidInscription = false;
    bool stopPeriod = false;  // a stop period that starts in the dates
    DateRange stopPeriodDates;
    bool hasEmail = false, hasNoEmail = false;

    NumberFilter age1, age2;
    int sex = 0;  // the gender list's position: 0 none, 1 Sex 0, 2 Sex 1
    NumberFilter visitsLeft1, visitsLeft2;
    bool noVisits = false;
    DateRange noVisitsDates;
    bool created = false;
    DateRange createdDates;
    bool expiry = false;
    DateRange expiryDates;
    bool end = false;
    DateRange endDates;
    bool birthday = false;
    DateRange birthdayDates;
    int language = -1;               // Members.NativeLang; -1 none
    QString profText;                // free text, compared without regard to case
    std::optional<int> profession;   // Professions ID
    QString company;                 // Members.NickName, without regard to case
    NumberFilter brought;            // members he brought (operators "", "=", ">=")
    std::optional<int> salesPerson;  // Users.Number
    AddFieldFilter addField1, addField2;  // used when a field is chosen
    int activityGroup = -1;          // BookGroupNames ID; -1 none
    int activityResource = -1;       // Resourses ID; -1 none
    DateRange activityDates;
    QTime activityFrom, activityTo;

    MailTickList inscriptionTypes, membershipTypes, memberStatuses, mailGroups;

    // The defaults of a new selection window: the from-dates a month before `today` and the
    // to-dates today, the birthday window three days on, the activity a month on from 00:00 to
    // 23:00.
    static MailSelection defaults(const QDate& today);
};

// The statement: '?' placeholders with their values in order. Its columns are MailSelectionRow's.
struct MailSelectionStatement {
    QString sql;
    QString where;  // the condition on the members m that `sql` selects, with the same values
    QVariantList params;
};
MailSelectionStatement BuildMailSelection(const Dialect& dialect, const MailSelection& selection, const QDate& today,
                                          const QTime& now);

// One selected member, the columns the result grid shows.
struct MailSelectionRow {
    int number = 0;
    QString name, interjection, lastName;
    QDate birthDate;
    QVariant weight, height;
    int sex = 0;
    QString address, zipCode, city, phone, phone1, email, accountNo, incassoNo;
    QVariant idMethod, reduction, opened;
    QString nickName;
};
// The select list of the statement, in MailSelectionRow's order (for a statement of the same
// rows, such as the one that adds them to a group).
QString MailSelectionColumns();
std::vector<MailSelectionRow> RunMailSelection(const TData& data, const MailSelection& selection,
                                               const QDate& today = QDate::currentDate(),
                                               const QTime& now = QTime::currentTime());

// Every mail group, by name (the mail-group tick list).
SearchList MailGroupList(const TData& data);

// Every member the selection gives that is not in the group yet gets one row of it (mailgrmembers),
// in one statement; two desks adding at once still give one row per member. The rows added; 0
// when the group is gone. (Written by the owner of the group tables, agenda/mail_groups.cpp.)
int AddSelectionToMailGroup(TData& data, int group, const MailSelection& selection, const QDate& today = QDate::currentDate(),
                            const QTime& now = QTime::currentTime());

}  // namespace vd
