// Names of the raw input file and of the .INI written beside it.
#include "file_names.h"

namespace tarnex {

namespace {

// A name of at most 14 characters without trailing blanks.
std::string fixed_name(std::string_view text) {
  std::string name(text.substr(0, kNameLength));
  name.erase(name.find_last_not_of(' ') + 1);
  return name;
}

}  // namespace

std::string input_file_name(std::string_view argument) {
  return fixed_name(argument);
}

std::string output_file_name(std::string_view input_name) {
  const std::string input = fixed_name(input_name);
  // The extension is looked for in the file's own name only, so that a dot
  // in a folder ("../run.2/DATA1") keeps the .INI beside its input.
  const std::size_t slash = input.rfind('/');
  const std::size_t own_name = slash == std::string::npos ? 0 : slash + 1;
  const std::size_t dot = input.find('.', own_name);
  if (dot != std::string::npos) return fixed_name(input.substr(0, dot + 1) + "INI");
  return fixed_name(input + ".INI");
}

}  // namespace tarnex
