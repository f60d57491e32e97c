// Writing the model block as a model (.FIN) file.
#include "fit/model/wrsetf.h"

#include <span>
#include <string>

#include "core/choosers/datapath.h"
#include "core/console/askyn.h"
#include "core/console/fmtint.h"
#include "core/console/msglin.h"
#include "core/files/textfile.h"
#include "fit/model/finlayout.h"

namespace fit {

bool WRSETF(std::string_view name, bool replace_confirmed) { return WRSETF(name, replace_confirmed, FITMOD); }

bool WRSETF(std::string_view name, bool replace_confirmed, const Fitmod& model) {
  // The name as chosen, its blanks kept; only those at its end go.
  std::string file_name(name.substr(0, name.find_last_not_of(' ') + 1));
  const std::string path = core::work_path(file_name);
  if (!replace_confirmed && core::file_exists(path)) {
    core::MSGLIN("Setup file " + file_name + " already exists!");
    bool yes = false;
    int cancel = 0;
    core::ASKYN("Do you want to overwrite this file", yes, cancel);
    if (!yes) {
      core::MSGLIN("*** No file written ***");
      core::PRSRET(1);
      return false;
    }
  }
  std::string bytes;
  for (const std::string& line : fin_layout(model)) bytes += line + '\n';
  int error_number = 0;
  if (!core::replace_file(core::resolve_file_name(path),
                          std::span(reinterpret_cast<const unsigned char*>(bytes.data()), bytes.size()),
                          error_number)) {
    core::MSGLIN("File " + file_name + " cannot be opened (I/O error number " + core::FMTINT(error_number) +
                 ").");
    // Followed by what to do about it, where the error tells (the message
    // of an error without a reason is the plain one).
    const std::string why = core::write_failure_message(path, error_number);
    if (why != core::write_failure_message(path, 0)) core::MSGLIN(why);
    core::PRSRET(1);
    return false;
  }
  core::MSGLIN("File " + path + " has been created.");
  return true;
}

}  // namespace fit
