/*
 * Works out the contract list's derived columns and fills in missing times before a row is saved,
 * without touching the database.
 */
#include "desk/staff_contracts.h"

#include "core/base/person_names.h"

namespace vd {

ContractListShown ContractListFields(const ContractListRow& row) {
    ContractListShown s;
    s.fullName = GetFullName(row.name, row.interjection, row.lastName);
    s.fullAddress = row.address + QStringLiteral(" , ") + row.zipCode + QStringLiteral(" , ") + row.city;
    s.nameWithAddr = s.fullName + QStringLiteral("  , ") + s.fullAddress;
    s.sumPay = RoundToCents(row.tarif.times(row.hrs));
    return s;
}

ContractTimes NormaliseContractTimes(ContractTimes times, bool overwork) {
    const auto orMidnight = [](QTime& t) {
        if (!t.isValid()) t = QTime(0, 0);
    };
    orMidnight(times.stTime);
    orMidnight(times.endTime);
    // Break times of a contract row pass through as they came, so an invalid one stays invalid.
    if (overwork) {
        orMidnight(times.stBreak);
        orMidnight(times.endBreak);
    }
    return times;
}

}  // namespace vd
