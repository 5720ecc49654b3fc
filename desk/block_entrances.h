#pragma once
// The block-message entrances dialog without its window: the check list of "every entrance"
// followed by the network gates, read from the member's block message and saved back into it.
#include <QString>
#include <vector>

namespace vd {

class TData;

inline constexpr int kMaxBlockGates = 50;
inline constexpr int kMsgNoEntranceChecked = 286;

class BlockEntrances {
public:
    struct Item {
        QString text;
        int gate = 0;  // the gate number (below 0); 0 for the first item
        bool checked = false;
    };
    // The gates (relays with IDAct below 0, at most 50, in the table's order) and the member's
    // list; the first item is checked when he has no row or an empty list.
    static BlockEntrances load(const TData& data, int memberNumber);

    const std::vector<Item>& items() const { return items_; }
    // Checking a gate unchecks the first item.
    void setChecked(int index, bool checked);
    // 0 when saved; kMsgNoEntranceChecked when nothing is checked (nothing is written then).
    int save(TData& data) const;

private:
    int member_ = 0;
    std::vector<Item> items_;
};

}  // namespace vd
