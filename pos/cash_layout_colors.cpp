/*
 * Builds the set of button and font colours from built-in defaults, lays the workstation's ini
 * values over them, and holds one shared set for the program; reading leaves the shared set alone,
 * so the caller has to assign the result to it.
 */
#include "pos/cash_layout_colors.h"

#include "core/base/ini_file.h"

namespace vd {

namespace {

const QString kSection = QStringLiteral("CRColors");

// Windows colour values are blue, green, red from the high byte down.
constexpr int kBlack = 0x000000, kSilver = 0xC0C0C0, kNavy = 0x800000, kAqua = 0xFFFF00, kYellow = 0x00FFFF,
              kRed = 0x0000FF, kFuchsia = 0xFF00FF, kWhite = 0xFFFFFF, kGreen = 0x008000;

}  // namespace

CashRegisterColors DefaultCashRegisterColors() {
    CashRegisterColors c;
    // Position decides the slot in both lists, so an inserted value shifts the later ones: slot 2
    // pairs navy with an aqua font.
    c.button = {kSilver, kNavy,  kYellow, kYellow, kYellow,  kBlack, kBlack, kBlack, kBlack, kBlack, kYellow,
                kBlack,  kYellow, kYellow, kNavy,  kFuchsia, kBlack, kRed,   kGreen, kRed,   kYellow, kRed};
    c.font = {kNavy,  kAqua,  kYellow, kYellow, kBlack, kRed,  kRed,   kYellow, kYellow, kRed,  kYellow,
              kYellow, kBlack, kBlack,  kRed,    kWhite, kWhite, kNavy, kWhite,  kNavy,   kNavy, kNavy};
    return c;
}

CashRegisterColors ReadCashRegisterColors() {
    CashRegisterColors c = DefaultCashRegisterColors();
    for (int n = 1; n <= kColorSlots; ++n) {
        // The value already in c is the fallback, so the defaults must be in place before this
        // loop.
        c.button[size_t(n - 1)] = IniReadInteger(kSection, QStringLiteral("BtnColor%1").arg(n), c.button[size_t(n - 1)]);
        c.font[size_t(n - 1)] = IniReadInteger(kSection, QStringLiteral("FontColor%1").arg(n), c.font[size_t(n - 1)]);
    }
    return c;
}

void WriteCashRegisterColors(const CashRegisterColors& colors) {
    for (int n = 1; n <= kColorSlots; ++n) {
        IniWriteInteger(kSection, QStringLiteral("BtnColor%1").arg(n), colors.button[size_t(n - 1)]);
        IniWriteInteger(kSection, QStringLiteral("FontColor%1").arg(n), colors.font[size_t(n - 1)]);
    }
}

CashRegisterColors& cashRegisterColors() {
    // Built on the first call; callers get a reference, so an assignment is seen by later callers.
    static CashRegisterColors colors = DefaultCashRegisterColors();
    return colors;
}

}  // namespace vd
