#pragma once
// What the member portal shows of a member's own account: his names, sex, e-mail address,
// points and the two card balances, read by his number.
#include "core/base/money.h"

#include <QString>
#include <QVariant>
#include <optional>

namespace vd {

class TData;

struct PortalMemberInfo {
    int number = 0;
    QString name;          // first name
    QString interjection;
    QString lastName;
    QVariant sex;          // as stored: 0 male, any other value female, null none
    QString email;
    QString points;        // as text; empty when none is stored
    Money amount;          // the club-card credit (none stored: 0)
    Money minutes;         // the minute-card balance, a money amount (none stored: 0)
};

// One statement; nothing when no member has that number.
std::optional<PortalMemberInfo> ReadPortalMemberInfo(const TData& data, int number);

}  // namespace vd
