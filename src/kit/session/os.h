// What the program asks of the operating system: its arguments, full path
// names and the path separator.
#pragma once
#include <string>

namespace kit {

// Keeps the process's arguments for IOsArgument; called first by main.
void SetProgramArguments(int argc, char** argv);

// Argument `n` of the program (0: the program as started; a bare name is
// looked up in PATH as the shell did). Empty when there is no such argument.
void IOsArgument(int n, std::string& argument);

// The absolute form of `path` (relative to the current directory), with
// "." and ".." removed and symbolic links left as they are.
void IOsFullPathname(const std::string& path, std::string& full);

// Inquiries about the system: 6 gives the path separator as a character
// code ('/'); other inquiries give -1.
int InfoOpSystem(int inquiry);

}  // namespace kit
