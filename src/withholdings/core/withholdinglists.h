#pragma once

#include "forms/core/entrydefinition.h"
#include "forms/core/linesmodel.h"
#include "forms/core/listdefinition.h"

namespace sorel::withholdings {

// Supplier and other withholdings: the list TFrmsaisie (operations of the active company and
// exercise), its side grid of every detail line, and the header fields of TFrmsaisiemaj.
ListDefinition operationList();
ListDefinition detailLineList();
EntryDefinition operationEntry();
// The columns of TFrmsaisiemaj's detail grid, numbered 0 to 8 as the window's keys use them.
QList<LineColumn> detailColumns();
// The help page that follows a detail-grid column (empty: the page stays as it is), and the
// texts of the pages.
QString helpPageOf(int column);
QStringList categoryTexts();
QStringList amountKindTexts();
QStringList exportKindTexts();

// Salary withholdings: TFrmretenuespersonnel and TFrmretenuepersonnelmaj.
ListDefinition salaryList();
EntryDefinition salaryEntry();

// Commercial rebates: Tfrmristourne and TFrmristournemaj.
ListDefinition rebateList();
EntryDefinition rebateEntry();

// Withholdings suffered from clients: TFrmsaisieclient and Tfrmsaisieclientmaj.
ListDefinition clientList();
EntryDefinition clientEntry();

// The columns an entry window shows but the table does not store (the calculated net).
QStringList calculatedColumns();

}  // namespace sorel::withholdings
