// The last guard of the writers of numbers: no file holds a number that
// is not finite.
#pragma once
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace core {

// A number or a column of numbers a file is to hold, by the name the user
// knows it by ("chi", "the distance R").
struct WrittenValues {
  std::string_view name;
  std::span<const double> values;
};

// The numbers of a file: values of its header, then its points, whose
// first column is the abscissa (k, R, E).
struct WrittenNumbers {
  std::vector<WrittenValues> header;
  std::vector<WrittenValues> columns;
};

// A number as the files write it (G15.8), without the blanks around it:
// "Infinity", "-Infinity" or "NaN" for one that is not finite.
std::string number_text(double value);

// Empty when every number of `numbers` is finite; else why `file` is not
// written, naming the first number that is not: "FILE not written: chi is
// -Infinity at k = 2.05 (point 3 of 281). A file holds only finite
// numbers.", or "...: the distance R is NaN. ..." for a header value.
std::string not_finite_refusal(std::string_view file, const WrittenNumbers& numbers);

}  // namespace core
