// Small text routines of the FEFF file readers.
#include "core/console/lentrm.h"

#include <algorithm>

namespace core {
namespace {

constexpr std::size_t kTrimBuffer = 200;  // TRIMLF moves the text through this many characters

bool blank_or_tab(char c) { return c == ' ' || c == '\t'; }

}  // namespace

int LENTRM(std::string_view text) {
  // A NUL in the first position counts as an empty text, whatever follows it.
  if (text.empty() || text[0] == '\0') return 0;
  std::size_t n = text.size();
  while (n > 0 && blank_or_tab(text[n - 1])) --n;
  return static_cast<int>(n);
}

void TRIMLF(std::string& text) {
  // An all-blank text gives npos; the min turns this into the size, so the result is all blanks.
  const std::size_t first = std::min(text.find_first_not_of(" \t"), text.size());
  // At most kTrimBuffer characters are carried over, and the resize pads back to the original
  // length; "  AB" becomes "AB  ".
  std::string moved = text.substr(first, kTrimBuffer);
  moved.resize(text.size(), ' ');
  text = moved;
}

std::vector<std::string> SPLITW(std::string_view text, int max_words, std::size_t word_length) {
  // Records what came before the current character, so a comma can decide whether it stands for an
  // empty word.
  enum class Last { start, comma, word_by_comma, word_by_blank };
  std::vector<std::string> words;
  auto store = [&](std::string word) {
    word.resize(word_length, ' ');
    words.push_back(std::move(word));
  };
  const std::string_view used = text.substr(0, static_cast<std::size_t>(LENTRM(text)));
  Last last = Last::start;
  std::string word;
  bool in_word = false;
  // Scanning stops as soon as `max_words` words are stored.
  for (std::size_t i = 0; i < used.size() && static_cast<int>(words.size()) < max_words; ++i) {
    const char c = used[i];
    if (blank_or_tab(c)) {
      if (in_word) {
        store(word);
        in_word = false;
        last = Last::word_by_blank;
      }
    } else if (c == ',') {
      if (in_word) {
        store(word);
        in_word = false;
        last = Last::word_by_comma;
      } else {
        // Example ",a,,b c ,d" gives "", a, "", b, c, d: the leading comma and the comma after
        // "a," each give an empty word, while the comma after "c " only follows the blank that
        // ended "c".
        if (last != Last::word_by_blank) store("");
        last = Last::comma;
      }
    } else {
      // The previous word's characters are dropped only when a new word begins.
      if (!in_word) word.clear();
      in_word = true;
      word += c;
    }
  }
  // A word that runs to the end of the used text is stored only if there is still room.
  if (in_word && static_cast<int>(words.size()) < max_words) store(word);
  return words;
}

}  // namespace core
