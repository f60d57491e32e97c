// Console steps that the three kinds of the Average command share.
#pragma once
#include <algorithm>
#include <array>
#include <cstdint>
#include <functional>
#include <span>
#include <string>
#include <vector>

#include "core/blocks/ininam.h"

namespace reduction {

// Lets the user choose two to ten files of `types` (`prompt` titles the
// chooser); fewer than two gives "You need at least two files to average!"
// and the question whether to start again. False when the user cancels or
// does not start again.
bool choose_files(const std::string& prompt, std::span<const std::string> types,
                  std::vector<core::FileName>& names);

// Asks for a number 1..n after `prompt` until one is given; false on escape.
bool ask_file_number(const std::string& prompt, int n, std::int32_t& number);

// Asks for a real number without a default after `prompt` until one is
// given; false on escape.
bool ask_real(const std::string& prompt, double& value);

// With fewer than two files: "There are less than two files to average.",
// a RETURN pause and true (the command ends).
bool less_than_two_files(std::size_t n);

// "Plot files in pairs": asks for one file and calls `plot` with the flags
// of that file and each other one in turn.
void plot_in_pairs(int n, const std::function<void(std::span<const int> flags)>& plot);

// The files whose ticks are not set, in their order; their plot `flags`
// (one per file, when given) move down with them and the slots left over
// are cleared.
template <typename File>
void remove_ticked(std::vector<File>& files, std::span<const int> ticks, std::span<int> flags = {}) {
  std::vector<File> kept;
  std::size_t flagged = 0;
  for (std::size_t i = 0; i < files.size(); ++i) {
    if (ticks[i] == 1) continue;
    kept.push_back(std::move(files[i]));
    if (i < flags.size()) flags[flagged++] = flags[i];
  }
  std::fill(flags.begin() + static_cast<std::ptrdiff_t>(std::min(flagged, flags.size())), flags.end(), 0);
  files = std::move(kept);
}

// `name` with `extension` added after its last non-blank character when
// it has no ".".
std::string with_extension(const std::string& name, const std::string& extension);

// The name an average offers for its output: the base of the first of
// the `averaged` files (up to its first ".") followed by "_AV" and
// `extension`, the base cut so that the name keeps within `length`; ""
// (nothing offered) when that name stands for one of the averaged files.
std::string average_output_offer(std::span<const std::string> averaged, const std::string& extension,
                                 std::size_t length);

// The choice of an average's output file: the chooser titled `title` for
// `extension`, offering average_output_offer; a name without "." is then
// given `extension` (with_extension); one that is then longer than
// `length` is refused, naming the limit, and asked again. A name that is one
// of the `averaged` files (in the work directory) is refused with "<name>
// is one of the averaged files" and asked again, and so is an existing
// file the user does not want replaced. `name` becomes the chosen name;
// false when the chooser is cancelled.
bool choose_average_output(const std::string& title, const std::string& extension, std::size_t length,
                           std::span<const std::string> averaged, std::string& name);

}  // namespace reduction
