/*
 * Returns the upper tail of the F distribution as the incomplete beta ratio from BETRAT. A nonzero
 * status is shown on the console and gives 0.
 */
#include "numeric/fprob.h"

#include <string>

#include "numeric/betrat.h"
#include "numeric/report.h"

namespace numeric {

double FPROB(double f, double df1, double df2) {
  const double a = 0.5 * df2, b = 0.5 * df1;
  const double x = df2 / (df1 * f + df2);
  const double y = 1.0 - x;
  double w = 0.0, w1 = 0.0;
  int status = 0;
  BETRAT(a, b, x, y, w, w1, status);
  if (status == 0) return w;
  reporter().console_line("*** ERROR from FPROB");
  reporter().console_line("    ERROR number: " + std::to_string(status));
  // The caller waits here before 0 is returned.
  reporter().press_return(1);
  return 0.0;
}

}  // namespace numeric
