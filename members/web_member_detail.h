#pragma once
// A member's address data as the club's own web pages read it, by member number. The stored
// password is never read: it is a one-way hash and leaves the program under no method.
#include <QString>
#include <QVariant>
#include <optional>

namespace vd {

class TData;

struct WebMemberDetail {
    int number = 0;
    QVariant clubTs;       // as stored
    QString name;          // first name
    QString interjection;
    QString lastName;
    QVariant sex;          // 0 male, any other value female, null none
    QString address;
    QString zipCode;
    QString city;
    QString phone;
    QString userName;      // the portal log-in name
    QString email;
    QVariant points;       // loyalty points as stored
};

// One statement; nothing when no member has that number (or it is not above 0).
std::optional<WebMemberDetail> ReadWebMemberDetail(const TData& data, int number);

}  // namespace vd
