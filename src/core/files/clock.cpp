/*
 * Gives the current local date and time. An injected function comes first, then a complete
 * VORN_CLOCK value, else the system clock. Results are formatted as two-digit date and time
 * strings.
 */
#include "core/files/clock.h"

#include <cstdio>
#include <cstdlib>
#include <ctime>

namespace core {
namespace {

std::function<ClockTime()>& injected_clock() {
  static std::function<ClockTime()> clock;
  return clock;
}

std::string two_digits_joined(int a, int b, int c, char separator) {
  char text[16];
  // Each part is taken modulo 100, so a four-digit year keeps its last two digits; hour 9, minute
  // 5 and second 30 give "09:05:30".
  std::snprintf(text, sizeof text, "%02d%c%02d%c%02d", a % 100, separator, b % 100, separator, c % 100);
  return text;
}

}  // namespace

ClockTime clock_now() {
  if (injected_clock()) return injected_clock()();
  if (const char* fixed = std::getenv("VORN_CLOCK"); fixed && *fixed) {
    ClockTime t;
    // All six fields must parse; a malformed value falls through to the system clock.
    if (std::sscanf(fixed, "%d-%d-%d %d:%d:%d", &t.year, &t.month, &t.day, &t.hour, &t.minute, &t.second) == 6)
      return t;
  }
  const std::time_t seconds = std::time(nullptr);
  std::tm local{};
  localtime_r(&seconds, &local);
  return {local.tm_year + 1900, local.tm_mon + 1, local.tm_mday, local.tm_hour, local.tm_min, local.tm_sec};
}

void set_clock(std::function<ClockTime()> clock) { injected_clock() = std::move(clock); }

std::string date_mmddyy(const ClockTime& t) { return two_digits_joined(t.month, t.day, t.year, '/'); }

std::string time_hhmmss(const ClockTime& t) { return two_digits_joined(t.hour, t.minute, t.second, ':'); }

}  // namespace core
