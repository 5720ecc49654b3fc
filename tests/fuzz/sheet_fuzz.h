#pragma once
// What the two sheet targets check of a grid the parsers accept, beyond not crashing: each cell
// holds one of the value kinds the reader promises, within the sheet's bounds, and the grid
// crosses from the reader program to ReadSheetFile (core/base/sheet_wire.h) unchanged.
#include "core/base/sheet_reader.h"
#include "core/base/sheet_wire.h"
#include "tests/fuzz/fuzz_check.h"

#include <QBuffer>

namespace vd::fuzz {

inline void checkSheet(const SheetReadResult& r) {
    if (!r.ok()) {
        FUZZ_CHECK(r.grid.rows.empty());
        return;
    }
    FUZZ_CHECK(r.grid.rows.size() <= 1048576);
    for (const auto& row : r.grid.rows) {
        FUZZ_CHECK(row.size() <= 16384);
        for (const SheetCell& c : row) {
            const int type = c.value.typeId();
            FUZZ_CHECK(c.value.isNull() || type == QMetaType::QString || type == QMetaType::Double ||
                       type == QMetaType::QDate || type == QMetaType::QDateTime || type == QMetaType::Bool);
        }
    }
    QByteArray wire;
    {
        QBuffer out(&wire);
        out.open(QIODevice::WriteOnly);
        QDataStream s(&out);
        s.setVersion(QDataStream::Qt_6_0);
        sheetwire::writeGrid(s, r.grid.rows);
    }
    std::vector<std::vector<SheetCell>> back;
    QDataStream in(wire);
    in.setVersion(QDataStream::Qt_6_0);
    FUZZ_CHECK(sheetwire::readGrid(in, back));
    FUZZ_CHECK(back.size() == r.grid.rows.size());
    for (size_t i = 0; i < back.size(); ++i) {
        FUZZ_CHECK(back[i].size() == r.grid.rows[i].size());
        for (size_t c = 0; c < back[i].size(); ++c) {
            FUZZ_CHECK(back[i][c].formula == r.grid.rows[i][c].formula);
            FUZZ_CHECK_EQ(back[i][c].text(), r.grid.rows[i][c].text());
        }
    }
}

}  // namespace vd::fuzz
