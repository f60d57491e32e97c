/*
 * Answers machine-constant queries by index from std::numeric_limits of double and float, sending
 * any index outside 1 to 5 to one shared message-and-exit path.
 */
#include "numeric/d1mach.h"

#include <cmath>
#include <limits>
#include <string>

#include "numeric/report.h"

namespace numeric {
namespace {

// The values returned below hold only for IEEE 754 formats, so a build on other arithmetic fails
// here at compile time.
static_assert(std::numeric_limits<double>::is_iec559 && std::numeric_limits<float>::is_iec559,
              "the library assumes IEEE 754 arithmetic");

constexpr double kLog10Of2 = 0.30102999566398119521;  // log10(2)

// Marked noreturn so that D1MACH and R1MACH may end on this call without a return statement.
[[noreturn]] void out_of_bounds(const char* routine, int which) {
  // Built with append: GCC 12 warns falsely (-Wrestrict) on "text" + string.
  reporter().standard_output(std::string(" ").append(routine) + "(I): I = " + std::to_string(which) +
                             " is out of bounds.");
  fatal_exit("");
}

}  // namespace

double D1MACH(int which) {
  using limits = std::numeric_limits<double>;
  switch (which) {
    case 1: return limits::min();                      // 2^-1022
    case 2: return limits::max();                      // (2 - 2^-52)·2^1023
    // digits is 53, so ldexp gives 2^-53, half of epsilon.
    case 3: return std::ldexp(1.0, -limits::digits);   // 2^-53
    case 4: return limits::epsilon();                  // 2^-52
    case 5: return kLog10Of2;
  }
  // Reached for every other which, 0 and negatives included.
  out_of_bounds("D1MACH", which);
}

float R1MACH(int which) {
  using limits = std::numeric_limits<float>;
  switch (which) {
    case 1: return limits::min();                      // 2^-126
    case 2: return limits::max();                      // (2 - 2^-23)·2^127
    case 3: return std::ldexp(1.0f, -limits::digits);  // 2^-24
    case 4: return limits::epsilon();                  // 2^-23
    case 5: return static_cast<float>(kLog10Of2);
  }
  out_of_bounds("R1MACH", which);
}

}  // namespace numeric
