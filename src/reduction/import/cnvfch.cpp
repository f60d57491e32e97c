// Convert, FEFF chi.dat file to VORN .CHI file.
#include "reduction/import/cnvfch.h"

#include <array>
#include <string>
#include <vector>

#include "core/blocks/ininam.h"
#include "core/choosers/clashes.h"
#include "core/choosers/datapath.h"
#include "core/choosers/gtfnam.h"
#include "core/choosers/gtftyp.h"
#include "core/choosers/offered.h"
#include "core/console/msglin.h"
#include "core/files/textfile.h"
#include "reduction/import/feffchi.h"

namespace reduction {

std::string feff_chi_offer(const std::string& input, const core::OutputRule& rule) {
  for (const std::string& name :
       {feff_chi_default_name(input), core::offered_name(input, "_F.CHI", core::kExafsNameLength)}) {
    if (rule.refusal(core::resolve_file_name(core::work_path(name))).empty()) return name;
  }
  return "";
}

void CNVFCH() {
  core::CLRCON();
  core::MSGLIN("     C O N V E R T   F E F F   T O   V O R N");
  core::MSGLIN("     =======================================");
  core::SKIPLN(1);
  core::MSGLIN("This routine converts a FEFF chi.dat file to an VORN xxxx.chi file.");
  core::SKIPLN(1);

  const std::array<std::string, 1> any_file = {".*"};
  std::string input_name(64, ' ');
  int status = 0;
  core::GTFNAM("Select FEFF file", any_file, input_name, status);
  if (status == core::kCancelled) return;
  const std::string input = input_name.substr(0, input_name.find_last_not_of(' ') + 1);

  std::vector<std::string> feff;
  if (const core::FileStatus read = core::read_text_file(core::work_path(input), feff);
      !read.ok) {
    core::io_error_exit(read);
  }
  // The name is only known once chosen; the lines are made again below.
  if (const FeffChiConversion probe = convert_feff_chi(feff, ""); !probe.ok) {
    // What the conversion expects, and where this file differs: a
    // commented line that names the chi column is taken as the heading.
    core::MSGLIN("File " + input + " is not a FEFF chi.dat file.");
    core::MSGLIN("In a FEFF chi.dat file the first line from line 5 on that holds \"chi\"");
    core::MSGLIN("is the column heading, and lines of the numbers k and chi follow it.");
    const auto line = [](int number) { return "line " + std::to_string(number); };
    if (probe.header == 0) {
      core::MSGLIN("No line of this file from line 5 on holds \"chi\".");
    } else if (static_cast<std::size_t>(probe.header) == feff.size()) {
      core::MSGLIN("In this file that is " + line(probe.header) + ", its last line.");
    } else {
      core::MSGLIN("In this file that is " + line(probe.header) + ", and " + line(probe.header + 1) +
                   " holds no numbers k and chi.");
    }
    core::PRSRET(1);
    return;
  }

  // Written over its source, a conversion would leave no FEFF file behind.
  const core::OutputRule not_the_source =
      core::inputs_rule({{core::resolve_file_name(core::work_path(input)), "is the FEFF file being converted"}});
  // No longer name than the readers of .CHI files take.
  core::FixedText<core::kExafsNameLength> chosen(feff_chi_offer(input, not_the_source));
  core::GTFTYP("Name of VORN .CHI file", ".CHI", chosen, status, {not_the_source});
  if (status == core::kCancelled) return;
  const std::string output = chosen.trimmed();
  const FeffChiConversion converted = convert_feff_chi(feff, output);
  if (const core::FileStatus written = core::write_text_file(core::work_path(output), converted.lines); !written.ok)
    core::io_error_exit(written);
}

}  // namespace reduction
