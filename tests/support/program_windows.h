// Test helper: the program's plot window and console window, opened once
// as the start-up opens them, for in-process sessions that draw or talk
// in the console.
#pragma once

// Opens "VORN Plot" (window 0, PLTWIN) and the console "VORN Console"
// (CONWIN) with its editor, unless they are open already.
void open_program_windows();
