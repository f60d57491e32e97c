// Reading a command word, with an optional number, from a keyword table.
#include "fit/model/getcmd.h"

#include <cstdint>
#include <string>

#include "core/blocks/capacity.h"
#include "core/console/nrmstr.h"
#include "core/console/prsint.h"
#include "core/console/rdansw.h"
#include "fit/model/warnms.h"

namespace fit {

// The first word is compared with the first word-length characters of each keyword slot in turn,
// so any prefix of a keyword matches and the lowest-numbered matching key wins.
Command GETCMD(std::string_view keywords, int n_keys, int max_length, int key_length) {
  Command result;
  std::string answer(core::kAnswerLength, ' ');
  int length = 0, status = 0;
  core::RDANSW(answer, length, status);
  // A rejected or empty answer returns command 0 without the warning.
  if (status != core::kAnswerAccepted || length == 0) return result;
  const std::string text = answer.substr(0, static_cast<std::size_t>(length));
  const std::size_t blank = text.find(' ');
  const std::string word = text.substr(0, blank);
  const int word_length = static_cast<int>(word.size());
  if (word_length <= max_length && word_length <= key_length) {
    for (int key = 1; key <= n_keys; ++key) {
      const std::size_t start = static_cast<std::size_t>((key - 1) * key_length);
      // A keyword table shorter than the slot ends the search, so the word counts as unknown.
      if (start + word.size() > keywords.size()) break;
      if (keywords.substr(start, word.size()) != word) continue;
      result.command = key;
      if (blank != std::string::npos) {
        // The 12 characters after the first blank, read as an integer.
        std::string tail = answer.substr(blank + 1, 12);
        // The length returned by NRMSTR bounds the text handed to PRSINT.
        const int tail_length = core::NRMSTR(tail);
        std::int32_t value = 0;
        int parse_status = 0;
        core::PRSINT(std::string_view(tail).substr(0, static_cast<std::size_t>(tail_length)), value,
                     parse_status);
        // A failed parse keeps number 0 while the matched command still stands.
        if (parse_status == 0) result.number = value;
      }
      return result;
    }
  }
  // Reached both for a word longer than max_length or key_length and for a word that matches no
  // keyword.
  WARNMS("Unknown command.");
  return result;
}

}  // namespace fit
