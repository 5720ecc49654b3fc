#pragma once
// The inscription state rules of memberships/inscription_rules.h over the database: each loads
// what it needs in one statement and asks the rules. A caller that asks several rules of one
// client loads the client's rows once (loadClientInscriptions) and asks the rules itself.
#include "memberships/inscription_rules.h"

#include <QDate>
#include <QString>
#include <map>
#include <optional>
#include <vector>

namespace vd {

class Dialect;
class TData;

// The desk's own variant of the validity rule as an SQL condition on the inscription columns
// (prefix "i." or empty), with three '?' placeholders that all take the day: started, not past
// its end plus bonus days, visits left (an empty maximum counts 3000; the last allowed visit
// counts on the day it was made) and neither closed (2) nor on hold (3).
QString inscriptionValidOnSql(const Dialect& dialect, const QString& prefix = QString());

// A client's inscriptions in list order with the facts of their types that the rules read
// (Type, Name, MaxResDays, FitnAct); the rows carry the columns the rules read.
struct ClientInscriptions {
    std::vector<InscriptionRecord> rows;
    InscriptionTypesById types;
};
ClientInscriptions loadClientInscriptions(const TData& data, int clientId);

// The client's inscription valid on `day`: the first one whose type is of kind 1, else the first
// valid of any kind, in the order of the client's inscription list. Nothing when none is valid.
std::optional<int> HasValidInscription(const TData& data, int clientNumber, const QDate& day = QDate::currentDate());
// The same choice as a scalar subquery, for a statement that reads the client too: the ID of the
// inscription HasValidInscription gives for the client whose number is the SQL expression
// `client`, NULL when none is valid. Two '?' placeholders, both taking the day.
QString ValidInscriptionIdSql(const Dialect& dialect, const QString& client);
// The first inscription valid on `day` of the client a fingerprint reader identified, of any
// kind; the fingerprint debug file is told how many rows were checked.
std::optional<int> HasValidFingerInscription(const TData& data, int clientNumber, const QDate& day = QDate::currentDate());
// How many days ahead the client may book (0 without a valid inscription).
int GetMaxReservationDays(const TData& data, int clientNumber, const QDate& day = QDate::currentDate());
// The client has an inscription at all, valid or not.
bool HasInscriptions(const TData& data, int clientNumber);
// The inscription is about to run out on `day` (isInscriptionExpiringOn); false when it is gone.
bool IsInscriptionExpiring(const TData& data, int inscriptionId, const QDate& day = QDate::currentDate());
// FitnAct of the inscription's type.
bool IsFitnessInscription(const TData& data, int inscriptionId);
// The one booking group the inscription's type lists (0 for none, several, a fitness type).
int GetInscriptionSingleResource(const TData& data, int inscriptionId);
// The name of the inscription's type; empty when not found.
QString GetSubscriptionTypeName(const TData& data, int inscriptionId);

// The end of the period start to end of a new inscription of the client, pushed out by his shift
// stops (StopPeriods with Method 0).
QDate ExtendByStopPeriods(const TData& data, int clientNumber, const QDate& start, const QDate& end);
// The client's shift stops (Method 0), one query.
std::vector<StopSpan> readShiftStops(const TData& data, int clientNumber);
// The shift stops of several clients in one query, by client (a client without any is absent).
std::map<int, std::vector<StopSpan>> readShiftStops(const TData& data, const std::vector<int>& clientNumbers);

}  // namespace vd
