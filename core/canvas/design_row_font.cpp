#include "core/canvas/design_row_font.h"

#include "core/frame/windows_colors.h"

namespace vd {

LayoutFont DesignRowFont(const DesignLayoutRow& row) {
    LayoutFont f;
    f.name = row.fontName;
    f.size = row.fontSize;
    f.color = colorFromWindows(row.fontColor);
    f.bold = row.bold;
    f.italic = row.italic;
    f.underline = row.underline;
    f.strikeout = row.strikeout;
    return f;
}

void SetDesignRowFont(DesignLayoutRow& row, const LayoutFont& font) {
    row.fontName = font.name;
    row.fontColor = colorToWindows(font.color);
    row.fontSize = font.size;
    row.bold = font.bold;
    row.italic = font.italic;
    row.underline = font.underline;
    row.strikeout = font.strikeout;
}

}  // namespace vd
