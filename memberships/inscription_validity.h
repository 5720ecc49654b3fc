#pragma once
// Whether an inscription can be used on a day: the rule that the desk, the member page and the
// inscription screens share.
#include <QDate>
#include <QString>
#include <optional>

namespace vd {

class Dialect;
class TData;

// The SQL condition of the validity rule on the inscription columns (prefix "i." or empty), with
// three '?' placeholders that all take the day: started, not past its end plus bonus days, visits
// left (an empty maximum counts 3000; the last allowed visit counts on the day it was made) and
// neither closed (2) nor on hold (3).
QString inscriptionValidOnSql(const Dialect& dialect, const QString& prefix = QString());

// The member's inscription valid on `day`: first one whose type is of kind 1, else the first
// valid of any kind, in the order of the member's inscription list. Nothing when none is valid.
std::optional<int> HasValidInscription(const TData& data, int clientNumber, const QDate& day = QDate::currentDate());
// The client has an inscription at all, valid or not.
bool HasInscriptions(const TData& data, int clientNumber);
// The inscription is about to run out: with a maximum of visits, at most two visits left but at
// least one; without, its expiry date has come while its end plus bonus days has not passed and
// it is not renewed automatically.
bool IsInscriptionExpiring(const TData& data, int inscriptionId, const QDate& day = QDate::currentDate());

}  // namespace vd
