#pragma once
// The stored rows of a printed design (the product label, the member card): one row for the
// design itself (`Type` 1: its size in millimetres, background colour, text) and one per placed
// object (its kind in `Type`, rectangle in 96-per-inch pixels, colour, text, font and, on a
// label, alignment), in the order they were stored, which is the designer's canvas order. The
// tables have no key; a design is replaced whole. The write path that owns each table calls
// these with its own table.
#include "core/db/column_name.h"

#include <QString>

#include <vector>

namespace vd {

class TData;

struct DesignLayoutRow {
    int type = 0;
    int x1 = 0, y1 = 0, x2 = 0, y2 = 0;  // X2 and Y2 exclusive
    int color = 0;                       // a stored (Windows) colour value
    QString text;
    double width = 0;   // design row: millimetres
    double height = 0;
    int alignment = 0;  // only kept by a table that has the column
    QString fontName;
    int fontColor = 0;  // a stored (Windows) colour value
    int fontSize = 0;
    bool bold = false, italic = false, underline = false, strikeout = false;
};

// Every row of the design in stored order. A database error throws DbError: the caller shows it
// and never saves what it read so far.
std::vector<DesignLayoutRow> ReadDesignLayout(const TData& data, TableName table);

// Replaces the design with `rows`, in their order, in one transaction that first claims the
// design (`<table>:design`), so that two desks saving at once leave one whole design, and an
// error leaves the design as it was (DbError thrown). `Alignment` is written only when the table
// declares it.
void ReplaceDesignLayout(TData& data, TableName table, const std::vector<DesignLayoutRow>& rows);

}  // namespace vd
