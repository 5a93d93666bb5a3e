#pragma once

#include <memory>

#include "datastore/core/error.h"
#include "exchange/core/spreadsheet.h"

// The three readers behind SheetReader; openSpreadsheet chooses among them.
namespace sorel::exchange::detail {

std::unique_ptr<SheetReader> openCsv(const QString& path);
std::unique_ptr<SheetReader> openXlsx(const QString& path);
std::unique_ptr<SheetReader> openXls(const QString& path);

// Column index of a cell reference such as "AB12" (-1 when it has no letters, kMaxColumns when
// it is wider than a sheet).
int referenceColumn(QStringView reference);

// What a reader accepts, far above any declaration and at most what spreadsheets themselves
// allow: a file past one of these is refused, naming the limit, before it can take the memory
// it would ask for.
inline constexpr int kMaxColumns = 16384;
inline constexpr int kMaxRows = 1048576;
inline constexpr int kMaxCellCharacters = 32767;
inline constexpr qint64 kMaxPartBytes = 2LL << 30;  // one part of a workbook, once inflated
inline constexpr qint64 kMaxSharedCharacters = 64LL << 20;
inline constexpr int kMaxSharedStrings = 2000000;
inline constexpr int kMaxNesting = 64;

// The refusal of a file past one of the limits above; `limit` says which.
Error beyondLimit(const QString& path, const QString& limit);

}  // namespace sorel::exchange::detail
