// Choice of the measurement that a Reduction command works on.
#pragma once

namespace core {

// Asks for the .INI file ("Select file for Data Reduction"), offering the
// current INIFNM. Chosen (`status` 0): RAWNAM and INIFNM are the chosen
// name as it is, JOUNAM its journal (journal_of). Cancelled (`status` 1):
// ININAM is unchanged.
void SELRED(int& status);

}  // namespace core
