#pragma once

#include <QDate>

namespace sorel::withholdings {

// A period of the withholding reports: both days given, "Du" not after "Au". Throws Error in
// French naming the wrong bound.
void checkPeriod(const QDate& from, const QDate& to);

}  // namespace sorel::withholdings
