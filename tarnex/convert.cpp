// The tarnex program: one raw binary measurement file becomes an .INI file.
#include "convert.h"

#include "file_names.h"
#include "ini_writer.h"
#include "raw_reader.h"

namespace tarnex {

int run_tarnex(std::span<const std::string> arguments, std::ostream& messages) {
  if (arguments.size() != 1) {
    messages << "Usage: tarnex <input file>\n";
    return 1;
  }
  const std::string input = input_file_name(arguments[0]);
  const std::string output = output_file_name(input);

  // The whole input is read before the output is looked at, and a short
  // input is refused before anything is created.
  Measurement measurement;
  std::string failure = read_raw_measurement(input, measurement);
  if (failure.empty()) failure = write_ini23(output, measurement);
  if (failure.empty()) return 0;
  messages << failure << '\n';
  return 1;
}

}  // namespace tarnex
