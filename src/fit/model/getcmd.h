// Reading a command word, with an optional number, from a keyword table.
#pragma once
#include <string_view>

namespace fit {

// What the user typed: `command` the number (1..) of the keyword matched,
// 0 for none; `number` the integer typed after the word, else 0.
struct Command {
  int command = 0;
  int number = 0;
};

// Reads one console answer (upper-cased). Its first word selects the first
// keyword of `keywords` (`n_keys` keywords of `key_length` characters back
// to back, blank-padded) that begins with it, so "D" may stand for DELETE.
// A word longer than `max_length` or matching none gives the wait message
// "Unknown command." and command 0; an empty answer, "\ESCAPE" or "\HELP"
// give command 0 silently. A number that does not parse is 0.
Command GETCMD(std::string_view keywords, int n_keys, int max_length, int key_length);

}  // namespace fit
