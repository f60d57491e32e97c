#include "core/startup/missing_directories.h"

#include <filesystem>
#include <string>
#include <system_error>

#include "core/choosers/searched.h"
#include "core/console/askyn.h"
#include "core/console/errbox.h"

namespace core {
namespace {

namespace fs = std::filesystem;

// Asks about one directory when nothing of that name exists, and creates
// it on Yes.
void offer_directory(DataDirectory which) {
  const std::string path = directory_path(which);
  if (path.empty()) return;
  std::error_code error;
  // "Not found" also covers a path through a file; a folder that cannot be
  // looked into is not asked about.
  if (fs::status(path, error).type() != fs::file_type::not_found) return;
  const std::string named = named_directory(which);
  bool create = false;
  int cancel = 0;
  ASKYN("The " + named + " does not exist. Create it", create, cancel);
  if (!create || cancel != 0) return;
  error.clear();
  fs::create_directories(path, error);
  if (error || !fs::is_directory(path, error)) {
    ERRBOX("The " + named + " could not be created: " + (error ? error.message() : "it is not a folder") + ".");
  }
}

}  // namespace

void offer_missing_directories() {
  for (const DataDirectory which : {DataDirectory::data, DataDirectory::reference, DataDirectory::work})
    offer_directory(which);
}

}  // namespace core
