#pragma once
// A printed design's font as its stored row keeps it (name, size in points, a stored Windows
// colour and the four style flags) and back: the label and the card designers, the label print
// and the card print read and write it through these.
#include "core/canvas/layout_units.h"
#include "core/db/design_layout_rows.h"

namespace vd {

LayoutFont DesignRowFont(const DesignLayoutRow& row);
void SetDesignRowFont(DesignLayoutRow& row, const LayoutFont& font);

}  // namespace vd
