// The reference chooser of the background step.
#include "transform/selref.h"

#include "core/blocks/comdir.h"
#include "core/choosers/gtfnam.h"
#include "kit/dialogs/chooser.h"
#include "kit/dialogs/dialog.h"
#include "numeric/numfmt.h"

namespace transform {

void SELREF(std::string& name) {
  const std::size_t size = name.size();
  const std::string current = numeric::without_trailing_blanks(name);
  std::string path = core::COMDIR.REFDIR.trimmed();
  if (current.size() > 4) path += current;
  constexpr int kFlags = kit::kChooseExisting + kit::kChooseKeepDirectory + kit::kChooseConfirmReplace;
  for (;;) {
    std::string chosen = path;
    kit::WSelectFile("VORN reference|*.REF|", kFlags, chosen, "Select reference for correction");
    name = kit::WInfoDialog(4) == 0 ? std::string() : core::file_part(chosen);
    // The name is read as it stands: one the field cannot hold is refused.
    if (core::name_fits(name, size)) break;
  }
  name.resize(size, ' ');
}

}  // namespace transform
