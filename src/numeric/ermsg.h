// Error reports of the numerical library, written on standard output.
//
// A report is built from pieces: ERMSG (or one of the xERM1 shortcuts)
// opens it, ERMOR adds message lines, xERV1 add labelled values. Every
// piece ends with a continuation flag: ',' means more pieces follow, '.'
// closes the report (ERFIN) and acts on its level:
//   level < -1        nothing is written,
//   level -1, 0, 1    the report is written and the caller goes on,
//   level >= 2        the report is written, then the program ends through
//                     numeric::fatal_exit (with an empty message: the
//                     report itself is the explanation).
// Lines go to numeric::reporter().standard_output, never to the console
// window, and nothing waits for the user. Texts are written as given
// (Windows-1252 bytes); a caller with blank-padded texts passes them cut.
#pragma once
#include <string_view>

namespace numeric {

// Opens a report: a line of "0" and 72 "$", then
// " SUBPROGRAM <name> REPORTS ERROR NO. <error_number as I4>", then
// " <message>". Remembers the level for the pieces that follow.
void ERMSG(std::string_view name, int error_number, int level,
           std::string_view message, char flag);

// One further message line, " <text>".
void ERMOR(std::string_view text, char flag);

// Value lines "   <label> = <value>": an integer in 5 columns (IERV1),
// a double in Fortran G25.18 (DERV1), a float in G16.7 (SERV1).
void IERV1(std::string_view label, int value, char flag);
void DERV1(std::string_view label, double value, char flag);
void SERV1(std::string_view label, float value, char flag);

// ERMSG with flag ',' followed by one value line with the given flag.
void IERM1(std::string_view name, int error_number, int level,
           std::string_view message, std::string_view label, int value,
           char flag);
void DERM1(std::string_view name, int error_number, int level,
           std::string_view message, std::string_view label, double value,
           char flag);
void SERM1(std::string_view name, int error_number, int level,
           std::string_view message, std::string_view label, float value,
           char flag);

// Closes the report: a blank and 72 "$", then a line of one blank; ends
// the program when the report's level is 2 or more. Called by any piece
// whose flag is '.'.
void ERFIN();

}  // namespace numeric
