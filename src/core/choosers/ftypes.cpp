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

namespace {

// The filters of the table's rows for `extensions`, in their order.
std::string table_filters(std::span<const std::string> extensions) {
  std::string filter;
  for (const std::string& extension : extensions)
    for (const FileType& type : FTYPES)
      if (padded_extension(extension) == type.extension) filter += type.filter;
  return filter;
}

}  // namespace

std::string chooser_filter(std::span<const std::string> extensions) {
  const std::string known = table_filters(extensions);
  if (!known.empty() || extensions.empty()) return known;
  // No filter would list every file: the files of these kinds first, all
  // files as the second choice.
  std::string filter;
  for (const std::string& extension : extensions) filter += type_filter(extension);
  const std::string all_files = ".*";
  return filter + table_filters(std::span(&all_files, 1));
}

std::string type_filter(const std::string& extension) {
  const std::string known = table_filters(std::span(&extension, 1));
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
