#include "core/frame/windows_colors.h"

namespace vd {

QColor colorFromWindows(int value) { return QColor(value & 0xFF, (value >> 8) & 0xFF, (value >> 16) & 0xFF); }

int colorToWindows(const QColor& color) { return color.red() | (color.green() << 8) | (color.blue() << 16); }

}  // namespace vd
