#include "core/choosers/ftypes.h"

#include "core/blocks/comdir.h"
#include "core/choosers/datapath.h"

namespace core {

std::string padded_extension(const std::string& extension) {
  if (extension.substr(0, extension.find_last_not_of(' ') + 1) == "*") return ".*  ";
  std::string padded = extension.substr(0, 4);
  padded.resize(4, ' ');
  return padded;
}

std::string chooser_filter(std::span<const std::string> extensions) {
  std::string filter;
  for (const std::string& extension : extensions)
    for (const FileType& type : FTYPES)
      if (padded_extension(extension) == type.extension) filter += type.filter;
  return filter;
}

std::string type_filter(const std::string& extension) {
  const std::string known = chooser_filter(std::span(&extension, 1));
  if (!known.empty()) return known;
  const std::string bare = extension.substr(0, extension.find_last_not_of(' ') + 1);
  return "*" + bare + "|*" + bare + "|";
}

std::string start_directory(const std::string& first_extension) {
  const std::string extension = padded_extension(first_extension);
  if (extension == ".DAT") return data_path(COMDIR.DATDIR, COMDIR.LENDAT, "");
  if (extension == ".REF") return data_path(COMDIR.REFDIR, COMDIR.LENREF, "");
  return data_path(COMDIR.WRKDIR, COMDIR.LENWRK, "");
}

}  // namespace core
