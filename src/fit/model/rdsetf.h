// Reading a model (.FIN) file into the model block.
#pragma once
#include <string_view>

#include "fit/model/fitmod.h"

namespace fit {

// Reads the model file `name` (its trailing blanks cut) from the work
// directory into FITMOD. A file that cannot be opened gets the console line
// "File <name> cannot be opened (I/O error number n)." and the model stays
// as it was. A damaged file gets "Error while reading setup file.The
// following record causes trouble:" and the line concerned; the members
// read before it keep their new values and NSHELL becomes 0. The file is
// never written to. True when the model was read.
bool RDSETF(std::string_view name);

// The same into `model`.
bool RDSETF(std::string_view name, Fitmod& model);

}  // namespace fit
