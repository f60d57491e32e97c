/*
 * Numeric questions in the console. Every member goes through one of two templates: one offers the
 * current value as default with ANSDEF, the other reads a bare answer with RDANSW, and both parse
 * with PRSINT, PRSREA or PRSDBL. The range members with a default ask into a local copy and write
 * back only after the limit check. The GET range members parse straight into the caller's
 * variable.
 */
#include "core/console/askint.h"

#include <string>

#include "core/blocks/capacity.h"
#include "core/console/fmtint.h"
#include "core/console/msglin.h"
#include "core/files/numfmt.h"
#include "core/console/prsint.h"
#include "core/console/rdansw.h"

namespace core {
namespace {

constexpr const char* kIntegerMessage = "Your answer must be an integer number.";
constexpr const char* kRealMessage = "Your answer must be a real number in I- or F-format.";
constexpr const char* kRangeMessage = "Your answer must be in the range ";

// A message of the members with a default: one empty line before it.
void complain_after_blank_line(const std::string& message) {
  SKIPLN(1);
  MSGLIN(message);
}

// Shows `shown` as default, reads the answer and parses it with `parse`;
// on a syntax error shows `message` after an empty line.
template <typename T, typename Parse>
void ask_with_default(T& value, const std::string& shown, Parse parse, const char* message,
                      int& status) {
  // The default text is blank-padded to kAnswerLength for ANSDEF, while `length` passes its used
  // length.
  std::string text = shown;
  int length = static_cast<int>(text.size());
  text.resize(kAnswerLength, ' ');
  ANSDEF(text, length, status);
  if (status != kAnswerAccepted) return;
  // Only the first `length` characters are parsed: the parsers reject anything after the number,
  // so the blank padding would make every answer invalid.
  parse(std::string_view(text).substr(0, static_cast<std::size_t>(length)), value, status);
  if (status != kAnswerAccepted) {
    complain_after_blank_line(message);
    status = kAnswerInvalid;
  }
}

// Reads an answer without default and parses it; an empty answer is
// parsed too (and so invalid), except where `empty_is_zero`.
template <typename T, typename Parse>
void get_without_default(T& value, Parse parse, const char* message, bool empty_is_zero,
                         int& status) {
  std::string text(kAnswerLength, ' ');
  int length = 0;
  RDANSW(text, length, status);
  if (status != kAnswerAccepted) return;
  // Only GETINT passes true: an empty answer gives 0. For the reals the empty text reaches the
  // parser, which rejects it because it holds no digit.
  if (length == 0 && empty_is_zero) {
    value = 0;
    return;
  }
  parse(std::string_view(text).substr(0, static_cast<std::size_t>(length)), value, status);
  if (status != kAnswerAccepted) {
    // Without a default the message gets a one-blank prefix instead of a preceding empty line.
    MSGLIN(std::string(" ") + message);
    status = kAnswerInvalid;
  }
}

// The integer in a 12-character field, leading blanks kept.
std::string wide_integer(std::int32_t value) { return format_I(value, 12); }

}  // namespace

void ASKINT(std::int32_t& n, int& status) {
  ask_with_default(n, FMTINT(n), PRSINT, kIntegerMessage, status);
}

void ASKREA(float& x, int ndec, int& status) {
  ask_with_default(x, FMTREA(x, ndec), PRSREA, kRealMessage, status);
}

void ASKDBL(double& x, int ndec, int& status) {
  ask_with_default(x, FMTDBL(x, ndec), PRSDBL, kRealMessage, status);
}

void GETINT(std::int32_t& n, int& status) {
  get_without_default(n, PRSINT, kIntegerMessage, true, status);
}

void GETREA(float& x, int& status) { get_without_default(x, PRSREA, kRealMessage, false, status); }

void GETDBL(double& x, int& status) { get_without_default(x, PRSDBL, kRealMessage, false, status); }

void ASKIRG(std::int32_t& n, std::int32_t lo, std::int32_t hi, int& status) {
  // Asking into a copy keeps `n` when the limit fails: n = 5 with 1..10 and an answer of 12 shows
  // the message and leaves 5.
  std::int32_t answer = n;
  ASKINT(answer, status);
  if (status != kAnswerAccepted) return;
  if (answer < lo || answer > hi) {
    // The limits keep their 12-character padding, so 1..10 reads "in the range            1 ..
    // 10.".
    complain_after_blank_line(kRangeMessage + wide_integer(lo) + " .. " + wide_integer(hi) + ".");
    status = kAnswerInvalid;
    return;
  }
  n = answer;
}

void ASKIMN(std::int32_t& n, std::int32_t lo, int& status) {
  std::int32_t answer = n;
  ASKINT(answer, status);
  if (status != kAnswerAccepted) return;
  if (answer < lo) {
    complain_after_blank_line("Your answer must be larger than " + FMTINT(lo) + ".");
    status = kAnswerInvalid;
    return;
  }
  n = answer;
}

void GETIRG(std::int32_t& n, std::int32_t lo, std::int32_t hi, int& status) {
  // GETINT writes into `n` itself, so an out-of-range answer stays in `n` while status is invalid.
  GETINT(n, status);
  if (status != kAnswerAccepted) return;
  if (n < lo || n > hi) {
    // The limits are unpadded here and no empty line comes first.
    MSGLIN(kRangeMessage + FMTINT(lo) + " .. " + FMTINT(hi) + ".");
    status = kAnswerInvalid;
  }
}

void ASKDRG(double& x, double lo, double hi, int ndec, int& status) {
  double answer = x;
  // As in ASKIRG, the caller's `x` changes only after the limit check passes; both limits are
  // shown with `ndec` decimals.
  ASKDBL(answer, ndec, status);
  if (status != kAnswerAccepted) return;
  if (answer < lo || answer > hi) {
    complain_after_blank_line(kRangeMessage + FMTDBL(lo, ndec) + " .. " + FMTDBL(hi, ndec));
    status = kAnswerInvalid;
    return;
  }
  x = answer;
}

void ASKDMN(double& x, double lo, int ndec, int& status) {
  double answer = x;
  ASKDBL(answer, ndec, status);
  if (status != kAnswerAccepted) return;
  // The test is answer < lo, so `lo` itself is accepted.
  if (answer < lo) {
    complain_after_blank_line("Your answer must be larger than " + FMTDBL(lo, ndec) + "!");
    status = kAnswerInvalid;
    return;
  }
  x = answer;
}

void GETRRG(float& x, float lo, float hi, int ndec, int& status) {
  // GETREA parses into `x`, so a value outside lo..hi stays in `x`.
  GETREA(x, status);
  if (status != kAnswerAccepted) return;
  if (x < lo || x > hi) {
    MSGLIN(kRangeMessage + FMTREA(lo, ndec) + " .. " + FMTREA(hi, ndec));
    status = kAnswerInvalid;
  }
}

void GETRMN(float& x, float lo, int ndec, int& status) {
  GETREA(x, status);
  if (status != kAnswerAccepted) return;
  if (x < lo) {
    MSGLIN("Your answer must be at least " + FMTREA(lo, ndec));
    status = kAnswerInvalid;
  }
}

// The double counterpart of GETRMN: the check is x >= lo, and a failing value is kept in `x`.
void GETDMN(double& x, double lo, int ndec, int& status) {
  GETDBL(x, status);
  if (status != kAnswerAccepted) return;
  if (x < lo) {
    MSGLIN("Your answer must be at least " + FMTDBL(lo, ndec));
    status = kAnswerInvalid;
  }
}

}  // namespace core
