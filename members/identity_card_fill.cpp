#include "members/identity_card_fill.h"

#include "core/base/text_routines.h"

namespace vd {

IdentityCardData IdentityCardDataFromLine(const QString& line) {
    const QString first = line.section(QLatin1Char('\n'), 0, 0);
    auto field = [&](int n) { return GetDelimitedField(first, n, QStringLiteral(";")); };
    IdentityCardData out;
    out.firstName = field(1);
    out.lastName = field(2);
    out.notUsed = field(3);
    out.birthDate = field(4);
    out.sex = field(5);
    out.street = field(6);
    out.postCode = field(7);
    out.city = field(8);
    return out;
}

std::optional<QDate> IdentityCardBirthDate(const QString& digits) {
    if (digits.size() < 8) return std::nullopt;
    auto number = [&](int from, int length) {
        bool ok = false;
        const int v = digits.mid(from, length).toInt(&ok);
        return ok ? v : 0;
    };
    const int year = number(0, 4), month = number(4, 2), day = number(6, 2);
    if (year <= 1900 || month < 1 || month > 12 || day < 1 || day > 31) return std::nullopt;
    const QDate date(year, month, day);
    if (!date.isValid()) return std::nullopt;
    return date;
}

IdentityCardFill IdentityCardMemberFill(const IdentityCardData& card, bool notReadPhoto) {
    IdentityCardFill out;
    out.name = card.firstName;
    out.lastname = card.lastName;
    out.address = card.street;
    out.zipCode = card.postCode;
    out.city = card.city;
    out.birthDate = IdentityCardBirthDate(card.birthDate);
    out.sex = card.sex == QLatin1String("M") ? 0 : 1;
    if (!notReadPhoto) out.photo = card.photo;
    return out;
}

}  // namespace vd
