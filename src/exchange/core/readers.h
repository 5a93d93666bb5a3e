#pragma once

#include <memory>

#include "exchange/core/spreadsheet.h"

// The three readers behind SheetReader; openSpreadsheet chooses among them.
namespace sorel::exchange::detail {

std::unique_ptr<SheetReader> openCsv(const QString& path);
std::unique_ptr<SheetReader> openXlsx(const QString& path);
std::unique_ptr<SheetReader> openXls(const QString& path);

// Column index of a cell reference such as "AB12" (-1 when it has no letters or is too wide).
int referenceColumn(QStringView reference);

// Readers never make a row wider than this (the widest sheet spreadsheets allow).
inline constexpr int kMaxColumns = 16384;

}  // namespace sorel::exchange::detail
