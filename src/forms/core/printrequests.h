#pragma once

#include <QDate>
#include <QString>
#include <array>
#include <functional>
#include <optional>

#include "datastore/core/row.h"

class QWidget;

namespace sorel {

// What "Imprimer" of the summary window asks for, in the order it prints: the checked annex
// listings, the checked cover pages, then the declaration of the chosen kind (1 to 5).
struct DeclarationPrint {
  std::array<bool, 7> listings{};
  std::array<bool, 7> covers{};
  bool declaration = false;
  int kind = 1;
};

// The daily-withholding lists whose print menus offer period reports.
enum class WithholdingSource { Suppliers, Clients, Rebates };
// The period reports: every withholding, one third party's, those declared, those pending, one
// withholding type's (rebates: the first two only).
enum class WithholdingReportKind { Periodic, ThirdParty, Declared, Pending, ByType };

// One period report as its list window asks for it: the window's company and exercise, both
// days of the period included, and the third party's CODE or the type's NUMEROTYPE picked.
struct WithholdingReportRequest {
  WithholdingSource source = WithholdingSource::Suppliers;
  WithholdingReportKind kind = WithholdingReportKind::Periodic;
  Scope scope;
  QDate from, to;
  std::optional<int> thirdParty;
  std::optional<int> type;
};

// The prints a window can ask for. The report subsystem, which sits above the windows that
// print, fills them at start-up; a print left empty is not offered (its button stays disabled).
// Each call previews its documents one after the other and returns when the last preview closes.
struct PrintRequests {
  std::function<void(QWidget* parent, int annex)> annexListing;
  std::function<void(QWidget* parent, const DeclarationPrint& request)> declaration;
  std::function<void(QWidget* parent, const QDate& date)> transmittal;
  std::function<void(QWidget* parent)> summaryListing;
  // The certificate of the supplier operation NUMERO of the scope.
  std::function<void(QWidget* parent, const Scope& scope, int numero)> supplierCertificate;
  // The certificate of the client withholding NUMERO.
  std::function<void(QWidget* parent, int numero)> clientCertificate;
  // The salary certificates of the Annexe I order numbers typed in "Du N°" and "Au N°" (checked
  // by the report side); false when refused, so that the window keeps the numbers shown.
  std::function<bool(QWidget* parent, const Scope& scope, const QString& from, const QString& to)>
      salaryCertificates;
  std::function<void(QWidget* parent, const WithholdingReportRequest& request)> withholdingReport;
};

}  // namespace sorel
