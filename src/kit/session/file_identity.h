// Whether two names reach one file on disk, under the program's name rules.
#pragma once
#include <string>

namespace kit {

// True when the names `a` and `b` reach one file. A name reaches the file
// it stands for under the program's name rules (name_on_disk: the exact
// name, else its one match in any letter case), symbolic links followed
// one by one; two names that reach existing files are one when the files
// are (same device and inode: one name, a link, a hard link, a folder
// reached by two paths), whatever their texts. A name that reaches no
// file is never one with a name that does; two such names are one only
// where they would make one entry: in one folder, their last parts alike
// in any letter case (once one is written the other reaches it).
bool one_file(const std::string& a, const std::string& b);

}  // namespace kit
