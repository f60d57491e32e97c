#include "numeric/ermsg.h"

#include <string>

#include "numeric/numfmt.h"
#include "numeric/report.h"

namespace numeric {
namespace {

// Added to every report's level; the program never changes it.
constexpr int kLevelOffset = 0;

// Effective level of the report being written, kept between its pieces so
// that the value lines of a suppressed report are suppressed too.
int current_level = 0;

const std::string kDollarRule(72, '$');

void write_line(const std::string& line) { reporter().standard_output(line); }

bool suppressed() { return current_level < -1; }

void finish_if_last(char flag) {
  if (flag == '.') ERFIN();
}

void value_line(std::string_view label, const std::string& value, char flag) {
  if (suppressed()) {
    finish_if_last(flag);
    return;
  }
  write_line("   " + std::string(label) + " = " + value);
  finish_if_last(flag);
}

}  // namespace

void ERMSG(std::string_view name, int error_number, int level, std::string_view message,
           char flag) {
  current_level = level + kLevelOffset;
  if (suppressed()) {
    finish_if_last(flag);
    return;
  }
  write_line("0" + kDollarRule);
  write_line(" SUBPROGRAM " + std::string(name) + " REPORTS ERROR NO. " +
             format_I(error_number, 4));
  // Built with append: GCC 12 warns falsely (-Wrestrict) on "text" + string.
  write_line(std::string(" ").append(message));
  finish_if_last(flag);
}

void ERMOR(std::string_view text, char flag) {
  if (suppressed()) {
    finish_if_last(flag);
    return;
  }
  // Built with append: GCC 12 warns falsely (-Wrestrict) on "text" + string.
  write_line(std::string(" ").append(text));
  finish_if_last(flag);
}

void IERV1(std::string_view label, int value, char flag) {
  value_line(label, format_I(value, 5), flag);
}

void DERV1(std::string_view label, double value, char flag) {
  value_line(label, format_G(value, 25, 18), flag);
}

void SERV1(std::string_view label, float value, char flag) {
  value_line(label, format_G(value, 16, 7), flag);
}

void IERM1(std::string_view name, int error_number, int level, std::string_view message,
           std::string_view label, int value, char flag) {
  ERMSG(name, error_number, level, message, ',');
  IERV1(label, value, flag);
}

void DERM1(std::string_view name, int error_number, int level, std::string_view message,
           std::string_view label, double value, char flag) {
  ERMSG(name, error_number, level, message, ',');
  DERV1(label, value, flag);
}

void SERM1(std::string_view name, int error_number, int level, std::string_view message,
           std::string_view label, float value, char flag) {
  ERMSG(name, error_number, level, message, ',');
  SERV1(label, value, flag);
}

void ERFIN() {
  if (suppressed()) return;
  write_line(" " + kDollarRule);
  write_line(" ");
  if (current_level >= 2) fatal_exit("");
}

}  // namespace numeric
