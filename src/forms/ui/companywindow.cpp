/*
 * Keeps a company's caption in a window's title by storing two dynamic properties on the window:
 * the company caption and the title the window chose for itself. showTitle joins them, and a
 * TitleKeeper event filter puts the company back whenever the window retitles itself. mark is the
 * one place that sets the properties and installs the filter. inheritCompany passes the caption
 * from a window to one opened from it.
 */
#include "forms/ui/companywindow.h"

#include <QEvent>
#include <QWidget>

namespace sorel::ui {
namespace {

const char* const kCompany = "sorelCompany";    // the caption naming the company
const char* const kOwnTitle = "sorelOwnTitle";  // the title the window gives itself

void showTitle(QWidget* window) {
  const QString own = window->property(kOwnTitle).toString();
  const QString company = window->property(kCompany).toString();
  // With own "Factures" and caption "C", the title becomes "Factures — C"; with no own title, just
  // "C".
  window->setWindowTitle(own.isEmpty() ? company : own + QStringLiteral(" — ") + company);
}

// Keeps the company in the title when the window changes its own title later.
class TitleKeeper : public QObject {
 public:
  using QObject::QObject;

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override {
    // showing_ blocks the title change that showTitle itself causes from running this filter
    // again.
    if (event->type() == QEvent::WindowTitleChange && !showing_) {
      auto* window = static_cast<QWidget*>(watched);
      // A title already ending with the caption is taken as already combined and left as it is.
      if (!window->windowTitle().endsWith(window->property(kCompany).toString())) {
        showing_ = true;
        window->setProperty(kOwnTitle, window->windowTitle());
        showTitle(window);
        showing_ = false;
      }
    }
    return false;
  }

 private:
  bool showing_ = false;
};

void mark(QWidget* window, const QVariant& caption) {
  // An already marked window is skipped, so it never gets a second caption or a second filter.
  if (!window || worksOnCompany(window)) return;
  window->setProperty(kOwnTitle, window->windowTitle());
  window->setProperty(kCompany, caption);
  showTitle(window);
  window->installEventFilter(new TitleKeeper(window));
}

}  // namespace

void markCompanyWindow(QWidget* window, const ActiveCompany& company) {
  if (company.isOpen()) mark(window, company.windowCaption());
}

void inheritCompany(QWidget* window, const QWidget* near) {
  // Walks up from near through its parents; the first marked window gives the caption.
  for (const QWidget* w = near; w; w = w->parentWidget())
    if (worksOnCompany(w)) {
      if (w != window) mark(window, w->property(kCompany));
      return;
    }
}

bool worksOnCompany(const QWidget* window) {
  return window && window->property(kCompany).isValid();
}

}  // namespace sorel::ui
