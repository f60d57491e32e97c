#include "core/choosers/ftypes.h"

#include "core/blocks/capacity.h"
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
  // Every kind a command takes is listed, also one without a row (PCA
  // takes .FT files beside .INI and .CHI).
  const std::string known = table_filters(extensions);
  std::string filter;
  for (const std::string& extension : extensions) {
    const std::string own = type_filter(extension);
    // A kind that a row of the table lists among its patterns (".CAL" in
    // "EXAFS Data") is not listed twice.
    const std::string pattern = own.substr(0, own.find('|'));
    const bool listed = known.find(pattern + ";") != std::string::npos || known.find(pattern + "|") != std::string::npos;
    if (own == table_filters(std::span(&extension, 1)) || !listed) filter += own;
  }
  if (extensions.empty() || !known.empty()) return filter;
  // No filter of the table: all files as the second choice.
  const std::string all_files = ".*";
  return filter + table_filters(std::span(&all_files, 1));
}

std::size_t name_width(const std::string& extension) {
  struct Width {
    const char* extension;
    std::size_t width;
  };
  // Each kind the program writes, with the narrowest name field of its
  // readers: what a model names (data, references, transforms) and models
  // themselves, which Compare Models holds as a model holds its names, in
  // the model's field; the rest in the choosers' own.
  static constexpr Width kWidths[] = {
      {".INI", kFileNameLength},  {".CHI", kModelNameLength}, {".CAL", kModelNameLength},
      {".INF", kModelNameLength}, {".REF", kModelNameLength}, {".FIN", kModelNameLength},
      {".FT ", kModelNameLength}, {".ASC", kFileNameLength},  {".LOG", kFileNameLength},
  };
  const std::string padded = padded_extension(extension);
  for (const Width& kind : kWidths)
    if (padded == kind.extension) return kind.width;
  return 0;
}

std::string name_extension(const std::string& name) {
  const std::size_t dot = name.rfind('.');
  if (dot == std::string::npos) return "    ";
  std::string extension = name.substr(dot, 4);
  for (char& c : extension)
    if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
  return padded_extension(extension);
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
