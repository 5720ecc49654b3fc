#pragma once
// The lists of the sales statistics' filter panel, read once when the screen opens.
#include <QString>
#include <vector>

namespace vd {

class TData;

struct SalesListItem {
    int key = 0;
    QString name;
};

struct SalesStatLists {
    std::vector<SalesListItem> users, pointsOfSale, payMethods, locations, inscriptionTypes, membershipTypes, productTypes,
        provinces, clubs;
    // The multi-club boxes are shown: the workstation serves one club of several and the club is
    // Belgian or Dutch (CountryCode 1 or 2).
    bool multiClub = false;
};
SalesStatLists ReadSalesStatLists(const TData& data);

}  // namespace vd
