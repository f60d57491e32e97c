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

// Whether the file picked in a chooser at `picked` (its full path) is the
// file the command reads, `read` (the file of that name in the folder of
// its kind): true when it is (same_file), or when either is not there.
// When another file of that name would be read, the error box "<picked>
// is not read: the file of this name that is read is <read> (the folders
// are set in File, Directories)." says so and the result is false: the
// caller lets the user pick again.
bool picked_is_read(const std::string& picked, const std::string& read);

}  // namespace core
