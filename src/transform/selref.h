// Choosing the reference of a correction in the kit's file dialog.
#pragma once
#include <string>

namespace transform {

// Opens the file dialog "Select reference for correction" on .REF files,
// in the reference directory (at the current name, when that is longer
// than 4 characters). `name` (blank-padded, keeps its size) becomes the
// chosen file's name, or blank when the dialog was cancelled. A name
// longer than `name` is refused, naming the limit, and the dialog opens
// again.
void SELREF(std::string& name);

}  // namespace transform
