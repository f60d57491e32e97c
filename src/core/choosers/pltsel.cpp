/*
 * Asks in the console how to plot a set of files and sets their plot flags: all ticked, or ticked
 * in the list dialog.
 */
#include "core/choosers/pltsel.h"

#include <vector>

#include "core/console/askint.h"
#include "core/console/msglin.h"
#include "core/console/rdansw.h"
#include "core/console/sellst.h"

namespace core {

void PLTSEL(std::span<const std::string> names, std::span<std::int32_t> flags, std::string_view subject,
            std::int32_t& choice) {
  SKIPLN(1);
  MSGLIN("Options:");
  SKIPLN(1);
  MSGLIN("  0.  Ready with " + std::string(subject) + " plotting.");
  MSGLIN("  1.  Plot all files.");
  MSGLIN("  2.  Select a number of files.");
  // Starting invalid makes the loop ask at least once; an answer neither accepted nor escaped is
  // asked again.
  int status = kAnswerInvalid;
  std::int32_t answer = 0;
  while (status != kAnswerAccepted) {
    PROMPT("Enter number: ");
    GETIRG(answer, 0, 2, status);
    if (status == kAnswerEscape) {
      answer = 0;
      break;
    }
  }
  choice = answer;
  if (choice == 1) {
    for (std::int32_t& flag : flags) flag = 1;
  } else if (choice == 2) {
    // The dialog ticks a copy, so cancelling it leaves the flags as they were.
    std::vector<int> ticks(flags.begin(), flags.end());
    int selection = kSelectionCancelled;
    SELLST(static_cast<int>(names.size()), names, "Select files to plot", ticks, selection);
    if (selection == kSelectionConfirmed)
      for (std::size_t i = 0; i < flags.size(); ++i) flags[i] = ticks[i];
  }
}

}  // namespace core
