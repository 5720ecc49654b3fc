/*
 * Turns numbers stored in the club database into names to show, and answers whether a date is a
 * holiday. Payment methods take one of two routes: the built-in numbers resolve to captions in the
 * workstation's language, the others to the name in their own row.
 */
#include "core/texts/lookups.h"

#include "core/texts/captions.h"
#include "core/db/data_module.h"
#include "core/base/languages.h"
#include "core/db/sql.h"
#include "core/db/stored_values.h"

#include <QSqlQuery>

namespace vd {

QString GetUserNameByNumber(const TData& data, int userNumber) {
    return scalar(data.database(), QStringLiteral("SELECT Name FROM Users WHERE Number = ?"), {userNumber}).toString();
}

QString GetPayMethodName(const TData& data, int method) {
    // These four numbers have captions, so the empty stored name passed here is not returned and
    // PaymentMethods is not read.
    if ((method >= 1 && method <= 3) || method == 777) return PayMethodName(method, QString());
    return scalar(data.database(), QStringLiteral("SELECT Name FROM PaymentMethods WHERE ID = ?"), {method}).toString();
}

QString PayMethodName(int method, const QString& storedName) {
    // Only this function knows 777; PaymentMethodListName gives its stored name for that number.
    if (method == 777) return GetCaption(1135);
    return PaymentMethodListName(method, storedName);
}

QString PaymentMethodListName(int id, const QString& storedName) {
    switch (id) {
    case 1: return GetCaption(142);
    case 2: return GetCaption(129);
    case 3: return GetCaption(130);
    default: return storedName;
    }
}

int GetLanguageIndex() { return languageIndexOf(currentLanguage()); }

bool IsNotHoliday(const TData& data, const QDate& date) {
    // The query selects a constant, so a valid result means just that a row exists.
    return !scalar(data.database(), QStringLiteral("SELECT 1 FROM holidays WHERE Dt = ?"), {date}).isValid();
}

std::set<QDate> HolidaysBetween(const TData& data, const QDate& from, const QDate& to) {
    std::set<QDate> out;
    QSqlQuery q = execSql(data.database(), QStringLiteral("SELECT Dt FROM holidays WHERE Dt >= ? AND Dt <= ?"), {from, to});
    while (q.next())
        if (const QDate d = storedDate(q.value(0)); d.isValid()) out.insert(d);
    return out;
}

}  // namespace vd
