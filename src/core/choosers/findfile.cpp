/*
 * Forwards letter-case name lookup to the kit's name_on_disk rule.
 */
#include "core/choosers/findfile.h"

#include "kit/session/folder_names.h"

namespace core {

std::string resolve_file_name(const std::string& path) { return kit::name_on_disk(path); }

}  // namespace core
