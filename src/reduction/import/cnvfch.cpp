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
#include "core/console/msglin.h"
#include "core/files/textfile.h"
#include "reduction/import/feffchi.h"

namespace reduction {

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
    core::MSGLIN(probe.header > 0 ? "File " + input + " has no points after its column heading."
                                  : "File " + input + " is not a FEFF chi.dat file.");
    core::PRSRET(1);
    return;
  }

  core::FileName chosen(feff_chi_default_name(input));
  // Written over its source, a conversion would leave no FEFF file behind.
  const std::string source = core::resolve_file_name(core::work_path(input));
  const auto not_the_source = [&](const std::string& path) {
    const std::string name = core::file_part(path);
    return core::same_file(path, source)
               ? name + " is the FEFF file being converted" + core::why_one_file(name, core::file_part(source))
               : std::string();
  };
  core::GTFTYP("Name of VORN .CHI file", ".CHI", chosen, status, {not_the_source});
  if (status == core::kCancelled) return;
  const std::string output = chosen.trimmed();
  const FeffChiConversion converted = convert_feff_chi(feff, output);
  if (const core::FileStatus written = core::write_text_file(core::work_path(output), converted.lines); !written.ok)
    core::io_error_exit(written);
}

}  // namespace reduction
