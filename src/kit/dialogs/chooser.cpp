// File and folder choosers on QFileDialog; in a scripted session the answer
// is the script's next "file" or "dir" line.
#include "kit/dialogs/chooser.h"

#include <QDialogButtonBox>
#include <QDir>
#include <QFileDialog>
#include <QFileInfo>
#include <QLineEdit>
#include <QPushButton>
#include <algorithm>

#include "kit/session/folder_names.h"
#include "kit/session/kit_internal.h"
#include "kit/dialogs/msgbox.h"
#include "kit/session/session.h"

namespace kit {
namespace {

std::string Trimmed(const std::string& text) {
  const size_t first = text.find_first_not_of(" \t");
  if (first == std::string::npos) return {};
  return text.substr(first, text.find_last_not_of(" \t") + 1 - first);
}

// "desc|*.a;*.b|desc2|*.c|" -> its entries: description and patterns.
struct FilterEntry {
  std::string description;
  std::vector<std::string> patterns;
};

std::vector<FilterEntry> FilterEntries(const std::string& filter) {
  std::vector<std::string> parts;
  const std::string text = internal::TrimRight(filter);
  for (size_t start = 0; start < text.size();) {
    const size_t bar = text.find('|', start);
    parts.push_back(text.substr(start, bar == std::string::npos ? std::string::npos : bar - start));
    if (bar == std::string::npos) break;
    start = bar + 1;
  }
  std::vector<FilterEntry> entries;
  for (size_t i = 0; i + 1 < parts.size(); i += 2) {
    FilterEntry entry{Trimmed(parts[i]), {}};
    for (size_t start = 0; start <= parts[i + 1].size();) {
      const size_t semicolon = parts[i + 1].find(';', start);
      const std::string pattern = Trimmed(parts[i + 1].substr(start, semicolon - start));
      if (!pattern.empty()) entry.patterns.push_back(pattern);
      if (semicolon == std::string::npos) break;
      start = semicolon + 1;
    }
    entries.push_back(entry);
  }
  return entries;
}

// The extension (without ".") that a save chooser gives a name typed
// without one while entry `index` of `filter` is chosen: that of the
// entry's first pattern; none for "*.*" and other wildcards.
std::string DefaultExtension(const std::string& filter, size_t index) {
  const std::vector<FilterEntry> entries = FilterEntries(filter);
  if (index >= entries.size() || entries[index].patterns.empty()) return {};
  const std::string& pattern = entries[index].patterns.front();
  if (!pattern.starts_with("*.")) return {};
  const std::string extension = pattern.substr(2);
  return extension.find_first_of("*?[") == std::string::npos ? extension : std::string();
}

// `path` followed by "." and `extension` when its last part has no ".".
std::string WithExtension(const std::string& path, const std::string& extension) {
  const std::string name = path.substr(path.rfind('/') + 1);
  if (extension.empty() || name.empty() || name.find('.') != std::string::npos) return path;
  return path + "." + extension;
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
  const size_t slash = path.rfind('/');
  if (slash == std::string::npos) {
    return KeptFolder().empty() ? QDir::currentPath().toLocal8Bit().toStdString() : KeptFolder();
  }
  return slash == 0 ? "/" : path.substr(0, slash);
}

std::string InFolder(const std::string& folder, const std::string& name) {
  if (name.find('/') != std::string::npos) return name;
  return folder.back() == '/' ? folder + name : folder + "/" + name;
}

// The names of a `file` line: separated by blanks, or each between double
// quotes, its blanks kept, as on the dialog's name line.
std::vector<std::string> Words(const std::string& text) {
  std::vector<std::string> words;
  size_t start = 0;
  while ((start = text.find_first_not_of(" \t", start)) != std::string::npos) {
    if (text[start] == '"') {
      const size_t close = text.find('"', start + 1);
      if (close != std::string::npos) {
        words.push_back(text.substr(start + 1, close - start - 1));
        start = close + 1;
        continue;
      }
    }
    const size_t end = text.find_first_of(" \t", start);
    words.push_back(text.substr(start, end - start));
    start = end;
  }
  return words;
}

void KeepDirectory(int flags, const std::string& folder) {
  if (flags & kChooseKeepDirectory) KeptFolder() = folder;
}

// The user's answer in a scripted session: "file NAME ... [type N]", a
// bare "file" (RETURN on the name offered) or "file cancel". Returns the
// chosen full paths, empty when cancelled; `type` the entry chosen.
std::vector<std::string> ScriptAnswer(const std::string& filter, int flags, const std::string& start,
                                      const std::string& title, size_t& type) {
  const bool several = (flags & kChooseSeveral) != 0;
  const std::string folder = Folder(start);
  for (;;) {
    const internal::ScriptLine line = internal::NextScriptLine();
    std::vector<std::string> names = Words(line.rest);
    type = 0;
    bool fits = line.keyword == "file";
    if (fits && names.size() >= 2 && names[names.size() - 2] == "type") {
      const size_t count = FilterEntries(filter).size();
      const std::string& number = names.back();
      fits = number.size() == 1 && number[0] >= '1' && static_cast<size_t>(number[0] - '0') <= count;
      type = fits ? static_cast<size_t>(number[0] - '1') : 0;
      names.resize(names.size() - 2);
    }
    const bool offered = fits && names.empty();
    const std::string offered_name = start.substr(start.rfind('/') + 1);
    if (!fits || (offered && (several || offered_name.empty())) || (!several && names.size() > 1)) {
      internal::ScriptMismatch(std::string(several ? "file NAME ..." : "file [NAME]") +
                                   " [type N]|cancel for the chooser \"" + title + "\"",
                               line);
    }
    if (names.size() == 1 && names[0] == "cancel") return {};
    if (offered) {
      // As in the dialog, an open chooser refuses a name that is not there
      // in any letter case.
      const std::string path = name_on_disk(InFolder(folder, offered_name));
      if (!(flags & kChooseSave) && !QFileInfo(QString::fromLocal8Bit(path)).isFile()) {
        WMessageBox(kButtonsOk, kIconWarning, 0,
                    offered_name + "\nFile not found.\nPlease verify the correct file name was given.", title);
        continue;
      }
      return {path};
    }
    std::vector<std::string> chosen;
    for (const std::string& name : names) chosen.push_back(InFolder(folder, name));
    return chosen;
  }
}

// The file dialog. For an open chooser of several files Qt's own answer
// holds only the typed names it finds listed (a name that is not there,
// or there in another letter case, would be dropped without a word), and
// its Open button stays grey while no typed name is listed. Here every
// name on the name line (typed, or put there by picking files in the
// list) is the answer, as a script gives it; the program then looks for
// each in the folder of its kind and names those it does not find.
class ChooserDialog : public QFileDialog {
 public:
  using QFileDialog::QFileDialog;

  // Makes the dialog one of several existing files, answered as above.
  void ChooseSeveral() {
    setFileMode(QFileDialog::ExistingFiles);
    auto* buttons = findChild<QDialogButtonBox*>(QStringLiteral("buttonBox"));
    open_ = buttons ? buttons->button(QDialogButtonBox::Open) : nullptr;
    auto* line = findChild<QLineEdit*>(QStringLiteral("fileNameEdit"));
    if (!open_ || !line) return;
    // After the dialog's own reaction to the typing, which greys the button.
    connect(line, &QLineEdit::textChanged, this, [this] { OpenWhileNamed(); });
  }

  // Makes the dialog of one file take a typed name in any letter case as
  // the file of that name on disk (name_on_disk), as a script's answer is
  // taken; Qt's own dialog knows only the exact name.
  // Its Open button, which Qt greys while the name is not there as typed,
  // can be pressed while it names a file on disk in any letter case.
  void TakeAnyCase() {
    any_case_ = true;
    auto* buttons = findChild<QDialogButtonBox*>(QStringLiteral("buttonBox"));
    QPushButton* open = buttons ? buttons->button(QDialogButtonBox::Open) : nullptr;
    auto* line = findChild<QLineEdit*>(QStringLiteral("fileNameEdit"));
    if (!open || !line) return;
    // After the dialog's own reaction to the typing, which greys the button.
    connect(line, &QLineEdit::textChanged, this, [this, open] {
      if (QFileInfo(OnDisk()).isFile()) open->setEnabled(true);
    });
  }

  // The full paths of the names on the line when the dialog was accepted.
  const QStringList& chosen() const { return chosen_; }

 protected:
  void accept() override {
    if (any_case_) {
      TypedNameToDisk();
      QFileDialog::accept();
      return;
    }
    if (open_ == nullptr) {
      QFileDialog::accept();
      return;
    }
    const QStringList paths = NamesOnLine();
    // A folder typed is opened, as the dialog does; nothing typed is no answer.
    const bool folder = std::any_of(paths.begin(), paths.end(), [](const QString& path) {
      return QFileInfo(path).isDir();
    });
    if (paths.isEmpty() || folder) {
      QFileDialog::accept();
      return;
    }
    chosen_ = paths;
    QDialog::accept();
  }

 private:
  // The names on the name line: each between double quotes, or the whole
  // line when it has none; a name without a folder lies in the folder shown.
  QStringList NamesOnLine() const {
    const auto* line = findChild<QLineEdit*>(QStringLiteral("fileNameEdit"));
    const QString text = line ? line->text() : QString();
    QStringList names;
    if (text.contains(u'"')) {
      const QStringList parts = text.split(u'"');
      for (qsizetype i = 1; i < parts.size(); i += 2) names << parts[i];
    } else {
      names << text.trimmed();
    }
    QStringList paths;
    for (const QString& name : names) {
      if (name.isEmpty()) continue;
      paths << (QDir::isAbsolutePath(name) ? name : directory().absoluteFilePath(name));
    }
    return paths;
  }

  // The name typed on the line, when it is not there as typed but in
  // another letter case, is replaced on the line by the file on disk, so
  // that the dialog's checks (a file to open is there, a file to replace
  // is asked about) and its answer concern that file. A save dialog first
  // gives a name without extension its default one, as it would.
  void TypedNameToDisk() {
    auto* line = findChild<QLineEdit*>(QStringLiteral("fileNameEdit"));
    const QString on_disk = OnDisk();
    if (line && on_disk != Typed()) line->setText(on_disk);
  }

  // The full path of the name on the line; in a save dialog a name
  // without extension has the default one.
  QString Typed() const {
    const auto* line = findChild<QLineEdit*>(QStringLiteral("fileNameEdit"));
    QString path = directory().absoluteFilePath(line ? line->text().trimmed() : QString());
    if (acceptMode() == QFileDialog::AcceptSave && !defaultSuffix().isEmpty() &&
        !QFileInfo(path).fileName().contains(u'.'))
      path += u'.' + defaultSuffix();
    return path;
  }

  // The file on disk that the name on the line stands for (name_on_disk).
  QString OnDisk() const {
    return QString::fromLocal8Bit(name_on_disk(Typed().toLocal8Bit().toStdString()));
  }

  // The Open button can be pressed while the line names a file.
  void OpenWhileNamed() {
    if (!NamesOnLine().isEmpty()) open_->setEnabled(true);
  }

  QPushButton* open_ = nullptr;
  bool any_case_ = false;
  QStringList chosen_;
};

// The user's answer in the file dialog; `type` the entry chosen. A save
// dialog gives a name typed without extension that of the chosen type,
// before it asks about replacing a file.
std::vector<std::string> DialogAnswer(const std::string& filter, int flags, const std::string& start,
                                      const std::string& title, size_t& type) {
  const QStringList labels = [&] {
    QStringList list;
    for (const std::string& label : FilterLabels(filter)) list << internal::ToQt(label);
    return list;
  }();
  ChooserDialog dialog(nullptr, internal::ToQt(title), QString::fromLocal8Bit(InFolder(Folder(start), start)));
  dialog.setOption(QFileDialog::DontUseNativeDialog);
  dialog.setNameFilters(labels);
  dialog.setFilter(dialog.filter() & ~QDir::CaseSensitive);  // "*.CHI" also shows cu.chi
  if (flags & kChooseSave) {
    dialog.setAcceptMode(QFileDialog::AcceptSave);
    dialog.setFileMode(QFileDialog::AnyFile);
    dialog.setOption(QFileDialog::DontConfirmOverwrite, (flags & kChooseConfirmReplace) == 0);
    auto follow_type = [&dialog, &filter, labels](const QString& label) {
      const qsizetype index = labels.indexOf(label);
      dialog.setDefaultSuffix(QString::fromLocal8Bit(DefaultExtension(filter, index < 0 ? 0 : index)));
    };
    QObject::connect(&dialog, &QFileDialog::filterSelected, follow_type);
    follow_type(labels.value(0));
    dialog.TakeAnyCase();
  } else {
    if (flags & kChooseSeveral) {
      dialog.ChooseSeveral();
    } else {
      dialog.setFileMode(QFileDialog::ExistingFile);
      dialog.TakeAnyCase();
    }
  }
  std::vector<std::string> chosen;
  if (dialog.exec() != QDialog::Accepted) return chosen;
  type = static_cast<size_t>(std::max<qsizetype>(labels.indexOf(dialog.selectedNameFilter()), 0));
  const QStringList paths = dialog.chosen().isEmpty() ? dialog.selectedFiles() : dialog.chosen();
  for (const QString& path : paths) chosen.push_back(path.toLocal8Bit().toStdString());
  return chosen;
}

}  // namespace

std::vector<std::string> FilterLabels(const std::string& filter) {
  std::vector<std::string> labels;
  for (const FilterEntry& entry : FilterEntries(filter)) {
    std::string patterns;
    for (const std::string& pattern : entry.patterns) patterns += (patterns.empty() ? "" : " ") + pattern;
    const std::string shown = "(" + patterns + ")";
    labels.push_back(entry.description.ends_with(shown) ? entry.description : entry.description + " " + shown);
  }
  return labels;
}

void WSelectFile(const std::string& filter, int flags, std::string& filename,
                 const std::string& title) {
  internal::EnsureApplication();
  const internal::EventLoopFrame frame;
  const std::string start = internal::TrimRight(filename);
  size_t type = 0;
  std::vector<std::string> chosen =  // full paths
      internal::ScriptMode() ? ScriptAnswer(filter, flags, start, title, type)
                             : DialogAnswer(filter, flags, start, title, type);
  if ((flags & kChooseSave) && chosen.size() == 1) {
    chosen.front() = WithExtension(chosen.front(), DefaultExtension(filter, type));
  }
  // The file chosen in a chooser of one file is the file on disk that its
  // name stands for, in any letter case, as the dialog answers. (A chooser
  // of several files answers with the names; the program looks for them.)
  if (!(flags & kChooseSeveral) && chosen.size() == 1) chosen.front() = name_on_disk(chosen.front());
  std::string answer = "cancel";
  if (!chosen.empty()) {
    if (chosen.size() == 1) {
      filename = chosen.front();
    } else {
      filename = Folder(chosen.front());
      for (const std::string& path : chosen) filename += '\0' + path.substr(path.rfind('/') + 1);
    }
    answer.clear();
    for (const std::string& path : chosen) answer += (answer.empty() ? "" : " ") + path;
    KeepDirectory(flags, Folder(chosen.front()));
  }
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
  if (!chosen.empty()) {
    directory = chosen;
    KeepDirectory(flags, chosen);
  }
  internal::SetCommonAnswer(chosen.empty() ? 0 : 1);
  TranscriptLine("chooser: " + internal::TrimRight(title) + " | directory -> " +
                 (chosen.empty() ? std::string("cancel") : chosen));
}

}  // namespace kit
