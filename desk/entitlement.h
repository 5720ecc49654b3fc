#pragma once
// May a member use the club today: his inscriptions (or his company's), memberships and stop
// periods.
#include <QDate>

namespace vd {

class TData;

// A stop period of the client covers the day.
bool IsInStopPeriod(const TData& data, int clientNumber, const QDate& day);
// A stop period of the member has started and is open until he checks in, or covers today.
bool HasActiveStopPeriod(const TData& data, int memberNumber, const QDate& day = QDate::currentDate());
// An inscription of the client, or of his company (the company his ClubID names), is valid on
// the day and is not of kind 4. Strict also asks for a membership where memberships are required
// (else a type valid without one) and that no stop period covers the day. False for client 0.
bool IsClientEntitledToday(const TData& data, int clientNumber, bool strict, const QDate& day = QDate::currentDate());

}  // namespace vd
