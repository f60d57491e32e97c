// The local date and time that journals and logs are stamped with.
#pragma once
#include <functional>
#include <string>

namespace core {

struct ClockTime {
  int year = 0, month = 0, day = 0;      // four-digit year, 1..12, 1..31
  int hour = 0, minute = 0, second = 0;  // local time of day
};

// Now, in the machine's local time, or the clock set for tests: by
// set_clock, or for a whole session by the environment variable
// VORN_CLOCK="YYYY-MM-DD hh:mm:ss".
ClockTime clock_now();

// Replaces the clock (tests); an empty function restores the system clock.
void set_clock(std::function<ClockTime()> clock);

// "MM/DD/YY" and "hh:mm:ss", two digits each.
std::string date_mmddyy(const ClockTime& t);
std::string time_hhmmss(const ClockTime& t);

}  // namespace core
