// Model (.FIN) files of versions 1.0 to 4.0, as Open Model reads them
// (the layout reader of RDSETF). Input: the file.
#include <vector>

#include "core/files/textfile.h"
#include "fit/model/finlayout.h"
#include "fit/model/fitmod.h"
#include "harness.h"

namespace {

// The file's lines as RDSETF takes them: LF or CR LF ended.
std::vector<std::string> lines_of(fuzz::Bytes input) {
  return core::split_text_lines(std::string_view(reinterpret_cast<const char*>(input.data()), input.size()));
}

}  // namespace

VORN_FUZZ_ENTRY(fin) {
  const std::vector<std::string> lines = lines_of(input);
  static fit::Fitmod model;  // the block is large; one model read over and over, as FITMOD is
  model = fit::Fitmod{};
  const fit::FinReadStatus status = fit::read_fin_layout(lines, model);
  fuzz::expect(model.NSHELL >= 0 && model.NSHELL <= fit::kShells, "more shells than the model holds");
  fuzz::expect(model.NPLOT >= 0 && model.NPLOT <= fit::kPlots, "more plots than the model holds");
  if (!status.ok) {
    fuzz::expect(model.NSHELL == 0, "a damaged file left shells in the model");
    return;
  }
  // What was read is written and read back the same.
  const std::vector<std::string> written = fit::fin_layout(model);
  static fit::Fitmod again;
  again = fit::Fitmod{};
  fuzz::expect(fit::read_fin_layout(written, again).ok, "the model as written does not read back");
  fuzz::expect(fit::fin_layout(again) == written, "the model changes when written and read back");
}
