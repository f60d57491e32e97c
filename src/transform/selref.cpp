// The reference chooser of the background step.
#include "transform/selref.h"

#include "core/blocks/comdir.h"
#include "core/choosers/gtfnam.h"
#include "core/choosers/searched.h"
#include "core/files/rdref.h"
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
  // The name is read as it stands: one the field cannot hold is refused.
  // The reference is read by its name (Rdref), whatever folder it was
  // picked in: another file of that name there is refused too.
  for (;;) {
    std::string chosen = path;
    kit::WSelectFile("VORN reference|*.REF|", kFlags, chosen, "Select reference for correction");
    name = kit::WInfoDialog(4) == 0 ? std::string() : core::file_part(chosen);
    if (!core::name_fits(name, size)) continue;
    if (name.empty() || core::picked_is_read(chosen, core::rdref_path(name))) break;
    path = chosen;
  }
  name.resize(size, ' ');
}

}  // namespace transform
