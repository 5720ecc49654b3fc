#pragma once
// What an identity card puts into the member being created or edited: names, street, post
// code, city, birth date, sex and, unless the workstation says not to (NotReadBelgPhoto), the
// card's photo as the member's pending photo.
#include "platform/identity_card.h"

#include <QDate>
#include <QString>
#include <optional>

namespace vd {

inline constexpr int kMsgIdentityCardNotRead = 326;

struct IdentityCardFill {
    QString name;      // first name
    QString lastname;
    QString address;
    QString zipCode;
    QString city;
    std::optional<QDate> birthDate;  // nothing: the member's birth date stays as it is
    int sex = 1;                     // 0 male, 1 female
    QByteArray photo;                // empty: no photo is taken
};

// A card line of fields separated by ";" (first name; last name; -; YYYYMMDD; sex; street;
// post code; city), each field trimmed and its double quotes dropped; missing trailing fields
// are empty.
IdentityCardData IdentityCardDataFromLine(const QString& line);
// The birth date of eight digits YYYYMMDD: a real calendar date after the year 1900, else
// nothing.
std::optional<QDate> IdentityCardBirthDate(const QString& digits);
// The member's values from the card; only an upper-case "M" is male.
IdentityCardFill IdentityCardMemberFill(const IdentityCardData& card, bool notReadPhoto);

}  // namespace vd
