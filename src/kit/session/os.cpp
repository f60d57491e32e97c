// Program arguments and path names.
#include "kit/session/os.h"

#include <QDir>
#include <QFileInfo>
#include <QString>
#include <cstdlib>
#include <vector>

namespace kit {
namespace {

std::vector<std::string>& arguments() {
  static std::vector<std::string> args;
  return args;
}

// The file a bare command name was started from, searched in PATH like the
// shell does; the name itself when nothing is found.
std::string FromSearchPath(const std::string& name) {
  const char* path = std::getenv("PATH");
  if (!path) return name;
  const QStringList folders = QString::fromLocal8Bit(path).split(':');
  for (const QString& folder : folders) {
    const QString candidate = QDir(folder.isEmpty() ? "." : folder).filePath(QString::fromLocal8Bit(name));
    const QFileInfo info(candidate);
    if (info.isFile() && info.isExecutable()) return candidate.toLocal8Bit().toStdString();
  }
  return name;
}

}  // namespace

void SetProgramArguments(int argc, char** argv) {
  arguments().clear();
  for (int i = 0; i < argc; ++i) arguments().emplace_back(argv[i] ? argv[i] : "");
}

void IOsArgument(int n, std::string& argument) {
  argument.clear();
  if (n < 0 || n >= static_cast<int>(arguments().size())) return;
  argument = arguments()[n];
  if (n == 0 && !argument.empty() && argument.find('/') == std::string::npos) {
    argument = FromSearchPath(argument);
  }
}

void IOsFullPathname(const std::string& path, std::string& full) {
  const QString absolute = QDir::current().absoluteFilePath(QString::fromLocal8Bit(path));
  full = QDir::cleanPath(absolute).toLocal8Bit().toStdString();
}

int InfoOpSystem(int inquiry) { return inquiry == 6 ? '/' : -1; }

}  // namespace kit
