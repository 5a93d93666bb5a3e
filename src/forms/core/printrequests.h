#pragma once

#include <QDate>
#include <array>
#include <functional>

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

// The prints a window can ask for. The report subsystem, which sits above the windows that
// print, fills them at start-up; a print left empty is not offered (its button stays disabled).
// Each call previews its documents one after the other and returns when the last preview closes.
struct PrintRequests {
  std::function<void(QWidget* parent, int annex)> annexListing;
  std::function<void(QWidget* parent, const DeclarationPrint& request)> declaration;
  std::function<void(QWidget* parent, const QDate& date)> transmittal;
  std::function<void(QWidget* parent)> summaryListing;
};

}  // namespace sorel
