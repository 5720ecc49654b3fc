#pragma once
// Staff contracts and overwork (table Contracts): what the contract list shows of a row and the
// times a row is saved with.
#include "core/base/money.h"

#include <QString>
#include <QTime>

namespace vd {

// A contract row with its member's name and address, as the contract list reads it.
struct ContractListRow {
    QString name, interjection, lastName;
    QString address, zipCode, city;
    double hrs = 0;
    Money tarif;
};
// The list's own columns: the member's full name, the address as "street , zip , city", both
// joined by "  , ", and the pay: hours times the rate, rounded to cents.
struct ContractListShown {
    QString fullName, fullAddress, nameWithAddr;
    Money sumPay;
};
ContractListShown ContractListFields(const ContractListRow& row);

// The times of a row before it is saved: each empty (invalid) time becomes 00:00; the break
// times only on an overwork row (a contract has none).
struct ContractTimes {
    QTime stTime, endTime, stBreak, endBreak;
};
ContractTimes NormaliseContractTimes(ContractTimes times, bool overwork);

}  // namespace vd
