/*
 * Numbered console menu: shows the options, asks for a number in ilo..ihi through ASKIRG or
 * GETIRG, and loops until the answer is accepted or escaped.
 */
#include "core/console/optmnu.h"

#include "core/console/askint.h"
#include "core/console/msglin.h"
#include "core/files/numfmt.h"
#include "core/console/rdansw.h"

namespace core {

void OPTMNU(std::int32_t ihi, std::span<const std::string> options, std::int32_t ilo, std::int32_t idef,
            const std::string& help_key, int& status, std::int32_t& choice) {
  for (;;) {
    SKIPLN(1);
    MSGLIN("Choose one of the following options.");
    for (std::int32_t k = ilo; k <= ihi; ++k) {
      const std::size_t index = static_cast<std::size_t>(k - ilo);
      // An option index beyond the end of `options` shows its number with an empty label.
      MSGLIN("    " + format_I(k, 2) + ". " + (index < options.size() ? options[index] : std::string()));
    }
    SKIPLN(1);
    PROMPT("Enter number of your choice: ");
    std::int32_t answer = idef;
    // A non-negative `idef` is offered as the default. With no default and `ilo` 0, the default
    // offered is 0; otherwise the answer is read without a default.
    if (idef >= 0) {
      ASKIRG(answer, ilo, ihi, status);
    } else if (ilo == 0) {
      answer = 0;
      ASKIRG(answer, ilo, ihi, status);
    } else {
      GETIRG(answer, ilo, ihi, status);
    }
    if (status == kAnswerAccepted) {
      choice = answer;
      return;
    }
    // Escape leaves `choice` unchanged. Invalid answers and help requests fall through, and the
    // menu is shown again.
    if (status == kAnswerEscape) return;
    if (status == kAnswerHelp) {
      SKIPLN(1);
      // Only the first four characters of `help_key` are compared, so any key beginning with
      // "None" counts as having no help.
      MSGLIN(help_key.substr(0, 4) == "None" ? "No help available!!" : "Help not implemented yet!!");
    }
  }
}

}  // namespace core
