#pragma once

#include "datastore/core/activecompany.h"

class QWidget;

namespace sorel::ui {

// A window that works on one company and exercise: its title names them, and opening another
// company (or exercise) closes it, so that nothing it saves can reach the company it was opened
// on once another is active.
void markCompanyWindow(QWidget* window, const ActiveCompany& company);
// The window opened from near works on near's company, when near's window works on one.
void inheritCompany(QWidget* window, const QWidget* near);
// Whether the window works on a company (see markCompanyWindow).
bool worksOnCompany(const QWidget* window);

}  // namespace sorel::ui
