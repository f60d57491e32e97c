// Conversion of measurement files of the old unframed format to the
// current .INI layout, with their journals.
#pragma once
#include <string>

namespace core {

// Rewrites the old-format file `ini_name` of the work directory as a
// version 3.1 .INI titled "CONVERTED": header slots from the old header
// values and from its journal (kind of experiment, source, energy shift,
// pre-edge kind, d-spacing), then appends ": Converted .INI file to version
// 3.0; the original is kept as NAME" to the journal: the old bytes are kept
// first beside the file itself (a link followed), in a new file named
// after it with ".before-conversion" added; NAME is that file's name, or
// its path where it is not beside `ini_name`. A conversion that is not
// written leaves no such copy, and says why (a box where the copy could
// not be made; the message of the failed save, which ends the command,
// where the conversion could not be written or another program kept the
// folder too long). Sets RAWNAM and NAMLST from the old file. A file that is framed,
// starts with byte 253 (an older record format), is short, holds more
// points or names than the program can take, or does not read as a
// measurement (fewer than two points, energies not strictly ascending, a
// value not finite) is left untouched after an error box. Returns
// kIniRead (converted), kIniMissing or kIniUnreadable (see rnwini.h).
int CNVRTI(const std::string& ini_name);

}  // namespace core
