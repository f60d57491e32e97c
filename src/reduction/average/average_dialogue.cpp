/*
 * Console helpers of the Average command: choosing the files, asking for a file number or a real,
 * plotting files in pairs and naming the output. Every asking helper repeats its prompt until the
 * input is accepted or escaped, and returns false on escape or cancel so that its caller can give
 * up. The output name is first offered from the first averaged file, then checked by a refusal
 * that GTFTYP applies to whatever the user types.
 */
#include "reduction/average/average_dialogue.h"

#include <algorithm>
#include <array>
#include <cassert>

#include "core/blocks/capacity.h"
#include "core/choosers/clashes.h"
#include "core/choosers/gtfnam.h"
#include "core/choosers/gtftyp.h"
#include "core/choosers/offered.h"
#include "core/console/askint.h"
#include "core/console/askyn.h"
#include "core/console/errbox.h"
#include "core/console/msglin.h"
#include "core/files/textfile.h"
#include "numeric/numfmt.h"

namespace reduction {
namespace {
// Statuses of GETIRG and GETDBL: 0 accepts the value, 1 escapes, and any other status asks again.
constexpr int kAccepted = 0;
constexpr int kEscape = 1;
constexpr char kAverageSuffix[] = "_AV";  // ends the base of the name an average offers
}  // namespace

// Returns true only with two or more files, none named twice; on false, `names` is left as it was.
bool choose_files(const std::string& prompt, std::span<const std::string> types,
                  std::vector<core::FileName>& names) {
  for (;;) {
    std::array<core::FileName, core::kMaxCurves> chosen;
    int count = 0, status = 0;
    core::GTFNMS(prompt, types, static_cast<int>(core::kMaxCurves), count, chosen, status);
    if (status != core::kChosen) return false;
    // One file named twice would weigh twice and count as two.
    const std::span<const core::FileName> picked(chosen.data(), static_cast<std::size_t>(count));
    // A non-empty text names the repeated file; the whole choice is then made again.
    if (const std::string twice = core::chosen_twice(picked); !twice.empty()) {
      core::ERRBOX(twice + "; choose the files again");
      continue;
    }
    if (count >= 2) {
      names.assign(chosen.begin(), chosen.begin() + count);
      return true;
    }
    core::MSGLIN("You need at least two files to average!");
    bool again = false;
    int cancel = 0;
    core::ASKYN("Do you want to start again", again, cancel);
    // Declining or any cancel status ends the choice with false.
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

bool less_than_two_files(std::size_t n) {
  if (n >= 2) return false;
  core::MSGLIN("There are less than two files to average.");
  core::PRSRET(1);
  return true;
}

// Calls `plot` once for each file other than the chosen one, with flags set for just those two.
// Example: n=3, k=2 gives {1,1,0} and then {0,1,1}. An escape at the number prompt plots nothing.
void plot_in_pairs(int n, const std::function<void(std::span<const int> flags)>& plot) {
  core::MSGLIN("One file will be plotted with all other files,one by one.");
  std::int32_t k = 0;
  if (!ask_file_number("Enter number of this one file:", n, k)) return;
  for (int i = 1; i <= n; ++i) {
    if (i == k) continue;
    std::array<int, core::kMaxCurves> pair = {};
    // k and i are 1-based, but the flags are 0-based.
    pair[k - 1] = pair[i - 1] = 1;
    plot(pair);
  }
}

std::string with_extension(const std::string& name, const std::string& extension) {
  // A name that already holds a dot is kept whole, blanks included; any other name is trimmed and
  // given the extension.
  if (name.find('.') != std::string::npos) return name;
  return numeric::without_trailing_blanks(name) + extension;
}

// The offer is the first averaged name with "_AV" plus the extension, kept within `length`. When
// that would name one of the averaged files, an empty offer is returned instead.
std::string average_output_offer(std::span<const std::string> averaged, const std::string& extension,
                                 std::size_t length) {
  const std::string suffix = kAverageSuffix + extension;
  assert(!averaged.empty() && suffix.size() <= length);
  const std::string offer =
      core::offered_name(averaged.front(), suffix, length);
  if (!core::refusal_among(core::work_path(offer), averaged, "").empty()) return "";
  return offer;
}

bool choose_average_output(const std::string& title, const std::string& extension, std::size_t length,
                           std::span<const std::string> averaged, std::string& name) {
  // The check GTFTYP applies to a typed path: it keeps the folder, trims the file part and adds
  // the extension, then refuses names longer than `length` and any name equal to one of the
  // averaged files.
  const auto refusal = [&](const std::string& path) {
    const std::string folder = path.substr(0, path.size() - core::file_part(path).size());
    const std::string written = numeric::without_trailing_blanks(with_extension(core::file_part(path), extension));
    if (written.size() > length)
      return "The file name " + written + " is too long: names can not exceed " + std::to_string(length) + " characters";
    return core::refusal_among(folder + written, averaged, "is one of the averaged files");
  };
  std::string chosen = average_output_offer(averaged, extension, length);
  // Padded with blanks to the field width that GTFTYP edits.
  chosen.resize(length, ' ');
  int status = 0;
  core::GTFTYP(title, extension, chosen, status, {refusal});
  if (status != core::kChosen) return false;
  // The name is returned trimmed and with its extension.
  name = numeric::without_trailing_blanks(with_extension(chosen, extension));
  return true;
}

}  // namespace reduction
