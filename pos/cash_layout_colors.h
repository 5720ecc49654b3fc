#pragma once
// The 22 colour slots of the cash register's buttons, each a button colour and a font colour,
// kept in the workstation's ini file (section CRColors, keys BtnColor<n> and FontColor<n>) as
// Windows colour values (0x00BBGGRR). They are read at login into the program-wide set that
// every register opened afterwards paints with.
#include "core/frame/windows_colors.h"

#include <array>

namespace vd {

constexpr int kColorSlots = 22;

struct CashRegisterColors {
    std::array<int, kColorSlots> button{};  // slot n at [n - 1]
    std::array<int, kColorSlots> font{};
};

// The colours a workstation without [CRColors] keys paints with.
CashRegisterColors DefaultCashRegisterColors();
// The slots as the workstation's ini file has them; a missing or unreadable key keeps its default.
CashRegisterColors ReadCashRegisterColors();
// Writes all 22 slots into the workstation's ini file.
void WriteCashRegisterColors(const CashRegisterColors& colors);

// The program-wide set (the defaults until the first login read it).
CashRegisterColors& cashRegisterColors();

}  // namespace vd
