#include "core/frame/windows_colors.h"

#include <QGuiApplication>
#include <QPalette>

#include <iterator>

namespace vd {

namespace {

// The Windows default system colours (COLOR_SCROLLBAR 0 .. COLOR_MENUBAR 30) as 0x00BBGGRR, for a
// stored Delphi system colour (clBtnFace = 0xFF00000F and its kin): the high byte 0xFF, the
// colour's index in the low one.
constexpr int kSystemColors[] = {
    0xC8C8C8, 0x000000, 0xD1B499, 0xDBCDBF, 0xF0F0F0, 0xFFFFFF, 0x646464, 0x000000,
    0x000000, 0x000000, 0xB4B4B4, 0xFCF7F4, 0xABABAB, 0xFF9933, 0xFFFFFF, 0xF0F0F0,
    0xA0A0A0, 0x6D6D6D, 0x000000, 0x000000, 0xFFFFFF, 0x696969, 0xE3E3E3, 0x000000,
    0xE1FFFF, 0x000000, 0xCC6600, 0xEAD1B9, 0xF2E4D7, 0xFF9933, 0xF0F0F0,
};

}  // namespace

QColor colorFromWindows(int value) {
    const unsigned v = static_cast<unsigned>(value);
    const unsigned high = v & 0xFF000000u;
    if ((high == 0xFF000000u || high == 0x80000000u) && (v & 0x00FFFF00u) == 0 && (v & 0xFFu) < std::size(kSystemColors)) {
        const unsigned index = v & 0xFFu;
        // COLOR_WINDOW and COLOR_WINDOWTEXT: the background of entries and their text, where a
        // desktop palette exists (a program without one has a plain QCoreApplication).
        const bool desktop = qobject_cast<QGuiApplication*>(QCoreApplication::instance()) != nullptr;
        if (desktop && index == 5) return QGuiApplication::palette().color(QPalette::Base);
        if (desktop && index == 8) return QGuiApplication::palette().color(QPalette::Text);
        value = kSystemColors[index];
    }
    return QColor(value & 0xFF, (value >> 8) & 0xFF, (value >> 16) & 0xFF);
}

int colorToWindows(const QColor& color) { return color.red() | (color.green() << 8) | (color.blue() << 16); }

QString cssColor(int windowsColor) { return colorFromWindows(windowsColor).name(); }

}  // namespace vd
