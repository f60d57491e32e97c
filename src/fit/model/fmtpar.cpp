// A parameter value in a fixed field with its free-parameter star.
#include "fit/model/fmtpar.h"

#include "core/files/numfmt.h"

namespace fit {

void FMTPAR(double value, std::string& field, int width, int decimals, int free_flag, int& status) {
  constexpr int kWorkLength = 20;   // the number is written into 20 characters
  constexpr int kFieldLength = 64;  // then blank-padded to the caller's field
  if (width < 2 || width - 1 > kWorkLength || decimals < 0) {
    status = -1;
    return;
  }
  status = 0;
  field = core::format_F(value, width - 1, decimals);
  field.resize(kFieldLength, ' ');
  if (free_flag != 0) field[static_cast<std::size_t>(width - 1)] = '*';
}

}  // namespace fit
