#pragma once
// The points of sale of the club (PointsOfSales): this is the table's write path. Every
// layout, cash session and booked payment refers to a point of sale by its Pos.
#include <QString>
#include <optional>
#include <vector>

namespace vd {

class TData;

struct PointOfSale {
    int Pos = 0;  // 0 for one not stored yet
    QString Name;
    QString Comments;
    bool Maingate = true;         // a new point of sale is a main gate
    bool MemberIDForPDA = false;  // its restaurant works per member
};

// The points of sale by number.
std::vector<PointOfSale> ReadPointsOfSale(const TData& data);
std::optional<PointOfSale> ReadPointOfSale(const TData& data, int pos);
// Stores a new point of sale (Pos 0: its new number, given by the insert) or the fields of an
// existing one; false when that one no longer exists.
bool SavePointOfSale(TData& data, PointOfSale& pos);

}  // namespace vd
