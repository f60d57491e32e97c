// Choosing items of a list by ticking them in a dialog.
#include "core/console/sellst.h"

#include <algorithm>
#include <vector>

#include "kit/dialogs/dialog.h"
#include "kit/dialogs/grid.h"

namespace core {
namespace {

constexpr int kSelectDialog = 122;
constexpr int kItemGrid = 1162;
constexpr int kTickColumn = 1;
constexpr int kNameColumn = 2;
constexpr int kOkButton = 1;

}  // namespace

void SELLST(int n, std::span<const std::string> names, std::string_view, std::span<int> ticks, int& status) {
  // Rows are limited by the smallest of n, names and ticks, and a negative n gives none, e.g. n 5,
  // 4 names and 6 ticks give 4 rows.
  const std::size_t count = std::min({static_cast<std::size_t>(std::max(n, 0)), names.size(), ticks.size()});
  // Ticks are edited in a copy, so a cancelled dialog leaves the caller's span as it was.
  std::vector<int> work(ticks.begin(), ticks.begin() + count);
  kit::WDialogLoad(kSelectDialog);
  kit::WGridRows(kItemGrid, static_cast<int>(count));
  kit::WGridPutCheckBox(kItemGrid, kTickColumn, work);
  kit::WGridPutString(kItemGrid, kNameColumn, names.first(count));
  kit::WDialogShow(-1, -1, 0, 1);
  // Any exit other than the OK button counts as cancelled.
  if (kit::WInfoDialog(1) == kOkButton) {
    kit::WGridGetCheckBox(kItemGrid, kTickColumn, work);
    std::copy(work.begin(), work.end(), ticks.begin());
    status = kSelectionConfirmed;
  } else {
    status = kSelectionCancelled;
  }
  // The dialog is unloaded on both paths.
  kit::WDialogUnload(kSelectDialog);
}

}  // namespace core
