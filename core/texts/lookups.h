#pragma once
// Names looked up by number in the club database. A number without a row gives an empty text.
#include <QDate>
#include <QString>
#include <vector>

namespace vd {

class TData;

QString GetUserNameByNumber(const TData& data, int userNumber);
// Cash 1, club card 2, monthly direct debit 3 and basket 777 have fixed captions; any other
// number is a row of the payment-methods table.
QString GetPayMethodName(const TData& data, int method);
// The same for a method whose stored name (PaymentMethods.Name) was read with it.
QString PayMethodName(int method, const QString& storedName);
// The name a payment-method list shows: the fixed captions of cash (1), club card (2) and monthly
// direct debit (3), else the method's stored name.
QString PaymentMethodListName(int id, const QString& storedName);
inline QString GetPayMethodCaption(const TData& data, int method) { return GetPayMethodName(data, method); }
// 1-based position of the workstation's language in the language list; 1 when unknown.
int GetLanguageIndex();
bool IsNotHoliday(const TData& data, const QDate& date);
// The holidays from `from` to `to` (both included), in date order, in one read.
std::vector<QDate> HolidaysBetween(const TData& data, const QDate& from, const QDate& to);

}  // namespace vd
