// Choice of the measurement that a Reduction command works on.
#pragma once

namespace core {

// Asks for the .INI file ("Select file for Data Reduction"), offering the
// current INIFNM. Chosen (`status` 0): RAWNAM is the chosen name and
// JOUNAM, INIFNM its base followed by ".JOU" and ".INI". Cancelled
// (`status` 1): ININAM is unchanged.
void SELRED(int& status);

}  // namespace core
