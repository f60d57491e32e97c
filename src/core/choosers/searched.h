// Where the program looks for a chosen file: the directories of COMDIR
// named as the user meets them in File, Directories.
#pragma once
#include <string>

namespace core {

// The three directories the user sets in the Directories dialog.
enum class DataDirectory { data, reference, work };

// The directory as the program opens files in it: its used characters,
// "" when it is blank.
std::string directory_path(DataDirectory which);

// "data directory /home/x/DATA/" (or reference, work): the directory as
// the program uses it; an empty one is the current folder, named by its
// full path.
std::string named_directory(DataDirectory which);

// The console line said after a chosen file was not found: the folders
// searched (the data directory for raw data, else the work directory and,
// for references, the reference directory) and where they are set.
std::string searched_line(bool raw, bool reference);

}  // namespace core
