// Reading one text line of a FEFF file.
#include "core/files/rdline.h"

#include "core/console/lentrm.h"

namespace core {

void CLNCTL(std::string& text) {
  bool ended = false;
  for (char& c : text) {
    const auto code = static_cast<unsigned char>(c);
    // The first NUL or code 10 to 15 ends the text: it and every later character turn blank, even
    // printable ones.
    if (!ended && (code == 0 || (code >= 10 && code <= 15))) ended = true;
    if (ended || code < 32) c = ' ';
  }
}

int RDLINE(std::istream& in, std::string& line, std::size_t length) {
  line.assign(length, ' ');
  std::string read;
  if (!std::getline(in, read)) {
    // Either failure leaves `line` as `length` blanks, set before the read.
    if (in.bad()) return -2;
    return -1;
  }
  read.resize(length, ' ');
  line = read;
  CLNCTL(line);
  return LENTRM(line);
}

}  // namespace core
