// Number forms of the console lines, boxes and reports.
#pragma once
#include <initializer_list>
#include <string>

namespace numeric {

// Fortran Iw: right-justified in `width` columns, asterisks if too wide.
std::string integer_field(int value, int width);

// Fortran Gw.d as gfortran writes it: the fixed form F(w-4).(d-k) and four
// blanks when the value rounded to d digits lies in [0.1, 10^d) (or is 0),
// else the exponent form 0.dddE+ee.
std::string general_field(double value, int width, int digits);

// One item of a line in free form, as the program writes it everywhere:
// an integer as I12, a single-precision number as G15.7, a double-precision
// number as G25.16.
std::string free_form(int value);
std::string free_form(float value);
std::string free_form(double value);

// A line in free form: each item (a text or one of the items above) after
// one blank; trailing blanks are cut.
std::string free_form_line(std::initializer_list<std::string> items);

// `text` without its trailing blanks.
std::string without_trailing_blanks(std::string text);

}  // namespace numeric
