// File and folder choosers on QFileDialog; in a scripted session the answer
// is the script's next "file" or "dir" line.
#include "kit/chooser.h"

#include <QDir>
#include <QFileDialog>
#include <QFileInfo>
#include <QRegularExpression>

#include "kit/kit_internal.h"
#include "kit/session.h"

namespace kit {
namespace {

// "*.dat" -> "*.[dD][aA][tT]": the program's patterns ignore letter case.
QString AnyCase(const QString& pattern) {
  // Non-letters such as "*", "?" and "." are copied as they are.
  QString out;
  for (const QChar ch : pattern) {
    if (ch.isLetter()) {
      out += '[' + QString(ch.toLower()) + QString(ch.toUpper()) + ']';
    } else {
      out += ch;
    }
  }
  return out;
}

// "desc|*.a;*.b|desc2|*.c|" -> "desc (*.a *.b);;desc2 (*.c)".
QString QtFilter(const std::string& filter) {
  // A trailing "|" leaves an empty last part; pairs are taken only while both halves exist, so
  // "a|*.x|" gives one entry.
  const QStringList parts = internal::ToQt(internal::TrimRight(filter)).split('|');
  QStringList entries;
  for (qsizetype i = 0; i + 1 < parts.size(); i += 2) {
    QStringList patterns;
    // Empty patterns between semicolons are skipped.
    for (const QString& pattern : parts[i + 1].split(';', Qt::SkipEmptyParts)) {
      patterns << AnyCase(pattern.trimmed());
    }
    entries << parts[i].trimmed() + " (" + patterns.join(' ') + ")";
  }
  return entries.join(";;");
}

// The folder kept by the last chooser with kChooseKeepDirectory. The
// process's current directory never changes: relative paths given at
// start (the program's own) keep their meaning to the end.
std::string& KeptFolder() {
  static std::string folder;
  return folder;
}

// The folder of `path`; for a bare name the kept folder, else the current
// directory.
std::string Folder(const std::string& path) {
  // A path directly under the root gives "/" rather than an empty folder.
  const size_t slash = path.rfind('/');
  if (slash == std::string::npos) {
    return KeptFolder().empty() ? QDir::currentPath().toLocal8Bit().toStdString() : KeptFolder();
  }
  return slash == 0 ? "/" : path.substr(0, slash);
}

std::string InFolder(const std::string& folder, const std::string& name) {
  // A name holding a "/" is used as given; otherwise a "/" is added only when the folder lacks
  // one.
  if (name.find('/') != std::string::npos) return name;
  return folder.back() == '/' ? folder + name : folder + "/" + name;
}

std::vector<std::string> Words(const std::string& text) {
  std::vector<std::string> words;
  size_t start = 0;
  // Runs of blanks and tabs separate words, so "a  b" gives "a" and "b"; the last word runs to the
  // end of the text.
  while ((start = text.find_first_not_of(" \t", start)) != std::string::npos) {
    const size_t end = text.find_first_of(" \t", start);
    words.push_back(text.substr(start, end - start));
    start = end;
  }
  return words;
}

// Without the flag the kept folder is left as it was.
void KeepDirectory(int flags, const std::string& folder) {
  if (flags & kChooseKeepDirectory) KeptFolder() = folder;
}

}  // namespace

void WSelectFile(const std::string& filter, int flags, std::string& filename,
                 const std::string& title) {
  internal::EnsureApplication();
  const internal::EventLoopFrame frame;
  const std::string start = internal::TrimRight(filename);
  const std::string folder = Folder(start);
  const bool several = (flags & kChooseSeveral) != 0;
  std::vector<std::string> chosen;  // full paths
  if (internal::ScriptMode()) {
    const internal::ScriptLine line = internal::NextScriptLine();
    const std::vector<std::string> names = Words(line.rest);
    // The line must be "file" with at least one name, and with one name only unless several files
    // are allowed.
    if (line.keyword != "file" || names.empty() || (!several && names.size() > 1)) {
      internal::ScriptMismatch(several ? "file NAME ...|cancel for the chooser \"" + title + "\""
                                       : "file NAME|cancel for the chooser \"" + title + "\"",
                               line);
    }
    // Only a single word "cancel" cancels; among several names "cancel" is taken as a file name.
    if (!(names.size() == 1 && names[0] == "cancel")) {
      for (const std::string& name : names) chosen.push_back(InFolder(folder, name));
    }
  } else {
    const QString caption = internal::ToQt(title);
    const QString start_path = QString::fromLocal8Bit(InFolder(folder, start));
    QFileDialog::Options options = QFileDialog::DontUseNativeDialog;
    // The replace question is asked only for a save chooser that has kChooseConfirmReplace.
    if ((flags & kChooseSave) && !(flags & kChooseConfirmReplace)) options |= QFileDialog::DontConfirmOverwrite;
    if (several) {
      for (const QString& path : QFileDialog::getOpenFileNames(nullptr, caption, start_path, QtFilter(filter),
                                                                nullptr, options)) {
        chosen.push_back(path.toLocal8Bit().toStdString());
      }
    } else {
      const QString path = (flags & kChooseSave)
                               ? QFileDialog::getSaveFileName(nullptr, caption, start_path, QtFilter(filter),
                                                              nullptr, options)
                               : QFileDialog::getOpenFileName(nullptr, caption, start_path, QtFilter(filter),
                                                              nullptr, options);
      // An empty path is the dialog's cancel.
      if (!path.isEmpty()) chosen.push_back(path.toLocal8Bit().toStdString());
    }
  }
  std::string answer = "cancel";
  if (!chosen.empty()) {
    if (chosen.size() == 1) {
      filename = chosen.front();
    } else {
      // Several files give their folder (that of the first) followed by each bare name after a
      // NUL: "/d", then NUL "a.chi", then NUL "b.chi".
      filename = Folder(chosen.front());
      for (const std::string& path : chosen) filename += '\0' + path.substr(path.rfind('/') + 1);
    }
    answer.clear();
    // All chosen paths, separated by blanks, for the transcript line.
    for (const std::string& path : chosen) answer += (answer.empty() ? "" : " ") + path;
    KeepDirectory(flags, Folder(chosen.front()));
  }
  // 1 when something was chosen, 0 on cancel.
  internal::SetCommonAnswer(chosen.empty() ? 0 : 1);
  TranscriptLine("chooser: " + internal::TrimRight(title) + " | " + internal::TrimRight(filter) +
                 " -> " + answer);
}

void WSelectDir(int flags, std::string& directory, const std::string& title) {
  internal::EnsureApplication();
  const internal::EventLoopFrame frame;
  const std::string start = internal::TrimRight(directory);
  std::string chosen;
  if (internal::ScriptMode()) {
    const internal::ScriptLine line = internal::NextScriptLine();
    const std::string path = internal::WithoutComment(line.rest);
    if (line.keyword != "dir" || path.empty()) {
      internal::ScriptMismatch("dir PATH|cancel for the chooser \"" + title + "\"", line);
    }
    if (path != "cancel") chosen = path;
  } else {
    chosen = QFileDialog::getExistingDirectory(nullptr, internal::ToQt(title), QString::fromLocal8Bit(start),
                                               QFileDialog::ShowDirsOnly | QFileDialog::DontUseNativeDialog)
                 .toLocal8Bit()
                 .toStdString();
  }
  while (chosen.size() > 1 && chosen.back() == '/') chosen.pop_back();
  // Trailing slashes are gone by now, but a lone "/" is kept.
  if (!chosen.empty()) {
    directory = chosen;
    KeepDirectory(flags, chosen);
  }
  internal::SetCommonAnswer(chosen.empty() ? 0 : 1);
  TranscriptLine("chooser: " + internal::TrimRight(title) + " | directory -> " +
                 (chosen.empty() ? std::string("cancel") : chosen));
}

}  // namespace kit
