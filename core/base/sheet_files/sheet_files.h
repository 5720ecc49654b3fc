#pragma once
// The parsers behind ReadSheetFile, run in the reader program (and the fuzz targets): never linked
// into a program that writes .xlsx files (see core/base/sheet_reader.h).
#include "core/base/sheet_reader.h"

namespace vd::sheetfiles {

// The most cells a grid may hold (empty cells between values included): a larger sheet is refused
// as damaged rather than exhausting memory on a file that claims a far-away cell.
inline constexpr qint64 kMaxCells = 8'000'000;

// An .xlsx workbook held in memory.
SheetReadResult ParseXlsx(const QByteArray& bytes, const std::function<bool(int percent)>& progress = {});
// An .xls workbook (freexl reads it from its path).
SheetReadResult ParseXlsFile(const QString& path, const std::function<bool(int percent)>& progress = {});
// Either, by the file's first bytes; the message numbers of sheet_reader.h are set on an error.
SheetReadResult ParseSheetFile(const QString& path, const std::function<bool(int percent)>& progress = {});

}  // namespace vd::sheetfiles
