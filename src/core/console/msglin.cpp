#include "core/console/msglin.h"

#include "core/blocks/capacity.h"
#include "core/files/channel.h"
#include "core/console/console_io.h"
#include "core/blocks/machid.h"
#include "core/console/rdansw.h"
#include "kit/dialogs/dialog.h"

namespace core {

std::vector<std::string> wrap_console_line(std::string_view text) {
  std::size_t length = text.size();
  while (length > 0 && text[length - 1] == ' ') --length;
  text = text.substr(0, length);
  if (length <= kConsoleWidth) return {std::string(text)};

  // Positions are 0-based here: a piece starts at `first` and may reach
  // `first + 78`; it ends at the last blank in that stretch unless that
  // blank is its first byte.
  std::vector<std::string> pieces;
  std::size_t first = 0;
  std::size_t last = first + kConsoleWidth - 1;
  while (last < length - 1) {
    std::size_t end = last;
    for (std::size_t p = last; p > first; --p) {
      if (text[p] == ' ') {
        end = p;
        break;
      }
    }
    pieces.emplace_back(text.substr(first, end - first + 1));
    first = end + 1;
    last = first + kConsoleWidth - 1;
  }
  pieces.emplace_back(text.substr(first));
  return pieces;
}

void MSGLIN(std::string_view text) {
  for (const std::string& piece : wrap_console_line(text)) console_io().append_line(piece);
}

void WRLINE(int channel, std::string_view text) {
  if (channel == MACHID.IUNOUT || channel == 6) {
    MSGLIN(text);
    return;
  }
  // Built with append: GCC 12 warns falsely (-Wrestrict) on "text" + string.
  write_channel_line(channel, std::string(" ").append(text));
}

void SKIPLN(int n) {
  for (int i = 0; i < n; ++i) console_io().append_line("");
}

void PROMPT(std::string_view text) {
  console_io().raise();
  console_io().set_prompt(std::string(text));
}

void CLRCON() { console_io().clear(); }

void PRSRET(int n) {
  if (n != 0) SKIPLN(1);
  PROMPT("Press <RETURN> to continue... ");
  std::string answer(1, ' ');
  int length = 0, status = 0;
  RDANSW(answer, length, status);
}

void PRTPOS(std::string_view text, int column, int /*row*/, int /*offset*/) {
  if (column < 1) return;
  MSGLIN(text);
}

void SHWITR(int n) {
  constexpr int kIterationField = 1108;
  kit::WDialogPutInteger(kIterationField, n);
}

}  // namespace core
