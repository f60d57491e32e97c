// Console steps that the three kinds of the Average command share.
#pragma once
#include <cstdint>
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

// `name` with `extension` added after its last non-blank character when
// it has no ".", within `length` characters.
std::string with_extension(const std::string& name, const std::string& extension, std::size_t length);

}  // namespace reduction
