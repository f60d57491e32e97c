// Writing the model block as a model (.FIN) file.
#pragma once
#include <string_view>

#include "fit/model/fitmod.h"

namespace fit {

// Writes FITMOD (`model`) as the model file `name` in the work directory,
// in the version 4.0 layout. An existing file is replaced only after the
// user's Yes to "Do you want to overwrite this file" (asked unless
// `replace_confirmed` says the file chooser already asked); No keeps it
// ("*** No file written ***"). The new file goes to a temporary file that
// then replaces the old one, so a failed write ("File <name> cannot be
// opened (I/O error number n).") leaves the old file as it was. Success
// shows "File <path> has been created.". True when the file was written.
bool WRSETF(std::string_view name, bool replace_confirmed = false);
bool WRSETF(std::string_view name, bool replace_confirmed, const Fitmod& model);

}  // namespace fit
