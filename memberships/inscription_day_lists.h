#pragma once
// The inscriptions of one club that start, stop or change type on a day, and the inscription
// types offered, as the club's statistics pages list them. Type names come by join in the one
// read.
#include "core/base/money.h"

#include <QDate>
#include <QString>
#include <QVariant>
#include <vector>

namespace vd {

class TData;

struct DayInscription {
    QVariant clientId;
    QVariant typeId;       // SubscrID
    QString typeName;      // empty when no such type
    QDate startDate;
    QDate endDate;
    Money price;           // AmountInclVat2 + AdvancedPayment + AdvancedPayment1 (empty ones 0)
};

// Inscriptions of the club starting on `day` whose member had none ending the day before.
std::vector<DayInscription> ListNewInscriptions(const TData& data, int clubTs, const QDate& day);
// Inscriptions of the club ending on `day` whose member has none starting the day after.
std::vector<DayInscription> ListStoppedInscriptions(const TData& data, int clubTs, const QDate& day);

struct ChangedInscription {
    QVariant clientId;
    QVariant oldTypeId;
    QString oldTypeName;
    QVariant newTypeId;
    QString newTypeName;
    QDate changedDate;     // the new inscription's start
};
// A member's inscription of the club starting on `day` paired with one of his (of any club)
// ending the day before, of another type.
std::vector<ChangedInscription> ListChangedInscriptions(const TData& data, int clubTs, const QDate& day);

struct InscriptionTypeRow {
    int id = 0;
    QVariant type;
    QString name;
    Money price;           // AmountInclVat2 + AdvancedPayment + AdvancedPayment1
    bool offered = false;  // active and not deleted
};
// Every type by ID, the ones not offered too: a list numbered over all types keeps its numbers.
std::vector<InscriptionTypeRow> ListInscriptionTypesForOffer(const TData& data);

}  // namespace vd
