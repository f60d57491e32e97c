/*
 * Console steps shared by the Average commands: choosing the files, asking a file number or a
 * real, and adding an extension to a bare name. Each asking routine repeats its prompt until the
 * console reports the value accepted or escaped, and returns false on escape.
 */
#include "reduction/average_dialogue.h"

#include <array>

#include "core/blocks/capacity.h"
#include "core/choosers/gtfnam.h"
#include "core/console/askint.h"
#include "core/console/askyn.h"
#include "core/console/msglin.h"
#include "numeric/numfmt.h"

namespace reduction {
namespace {
// Status values from GETIRG and GETDBL; any other status makes the asking loops prompt again.
constexpr int kAccepted = 0;
constexpr int kEscape = 1;
}  // namespace

bool choose_files(const std::string& prompt, std::span<const std::string> types,
                  std::vector<core::FileName>& names) {
  for (;;) {
    // The chooser fills at most kMaxCurves names; `count` says how many are valid.
    std::array<core::FileName, core::kMaxCurves> chosen;
    int count = 0, status = 0;
    core::GTFNMS(prompt, types, static_cast<int>(core::kMaxCurves), count, chosen, status);
    if (status != core::kChosen) return false;
    if (count >= 2) {
      // `names` is replaced only on success; a cancel leaves it as it was.
      names.assign(chosen.begin(), chosen.begin() + count);
      return true;
    }
    core::MSGLIN("You need at least two files to average!");
    bool again = false;
    int cancel = 0;
    core::ASKYN("Do you want to start again", again, cancel);
    // The chooser opens again only when the user answers yes without cancelling.
    if (!again || cancel != 0) return false;
  }
}

bool ask_file_number(const std::string& prompt, int n, std::int32_t& number) {
  for (;;) {
    core::PROMPT(prompt);
    int status = 0;
    core::GETIRG(number, 1, n, status);
    if (status == kAccepted) return true;
    if (status == kEscape) return false;
  }
}

bool ask_real(const std::string& prompt, double& value) {
  for (;;) {
    core::PROMPT(prompt);
    int status = 0;
    core::GETDBL(value, status);
    if (status == kAccepted) return true;
    if (status == kEscape) return false;
  }
}

std::string with_extension(const std::string& name, const std::string& extension, std::size_t length) {
  // Any dot leaves the name untouched, so "RUN1.DAT" stays as it is while "RUN1   " with ".CHI"
  // and length 8 gives "RUN1.CHI".
  if (name.find('.') != std::string::npos) return name;
  return (numeric::without_trailing_blanks(name) + extension).substr(0, length);
}

}  // namespace reduction
