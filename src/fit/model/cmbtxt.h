// The text of a shell combination ("RAW+1-3").
#pragma once
#include <cstdint>
#include <span>
#include <string>

#include "fit/model/fitmod.h"

namespace fit {

// Text of one combination: `entries` are its elements 0 (the data) to 9
// (shells), of which 0..`n_shells` are shown; an entry below 1 adds "-",
// any other nonzero entry "+", 0 leaves the element out. The data is
// "RAW", shell s its number, followed with `with_names` by the first two
// characters of `names[s - 1]` ("RAW+1Cu-3O"). A leading "+" is dropped;
// `keep_blanks` keeps one blank between the items ("RAW + 1 - 3"). An
// empty combination is a single blank.
std::string CMBTXT(std::span<const std::int32_t> entries, std::span<const Atom> names, int n_shells,
                   bool with_names, bool keep_blanks);

// CMBTXT of combination `k` (1..9) of `model`, shells up to its NSHELL.
std::string combination_text(const Fitmod& model, int k, bool with_names, bool keep_blanks);

}  // namespace fit
