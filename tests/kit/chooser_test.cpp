// File and folder choosers answered by the script, and the real file
// dialog answered as the user does on the desktop.
#include "kit/dialogs/chooser.h"

#include <QAbstractItemView>
#include <QApplication>
#include <QDialogButtonBox>
#include <QDir>
#include <QFile>
#include <QFileDialog>
#include <QItemSelectionModel>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <gtest/gtest.h>

#include <chrono>
#include <functional>

#include "core/blocks/ininam.h"
#include "core/choosers/gtfnam.h"
#include "kit/dialogs/dialog.h"
#include "dialog_user.h"
#include "scripted.h"
#include "support/work_dir.h"

namespace {

QAbstractItemView* ListOf(QFileDialog& dialog) { return dialog.findChild<QAbstractItemView*>("listView"); }

void MakeFiles(const QTemporaryDir& folder, const QStringList& names) {
  for (const QString& name : names) {
    QFile file(folder.filePath(name));
    ASSERT_TRUE(file.open(QIODevice::WriteOnly)) << name.toStdString();
  }
}

}  // namespace

TEST(FileChooser, BareNameIsTakenInTheStartFolder) {
  ScriptedKit session("file SAMPLE.INI\n");
  std::string name = "/data/work/OLD.INI";
  kit::WSelectFile(".INI file|*.INI|", kit::kChooseExisting, name, "Select file for Data Reduction");
  EXPECT_EQ(name, "/data/work/SAMPLE.INI");
  EXPECT_EQ(kit::WInfoDialog(4), 1);
  EXPECT_EQ(session.transcript(),
            "chooser: Select file for Data Reduction | .INI file|*.INI| -> /data/work/SAMPLE.INI\n");
}

TEST(FileChooser, CancelKeepsTheName) {
  ScriptedKit session("file cancel\n");
  std::string name = "/data/work/OLD.INI";
  kit::WSelectFile(".INI file|*.INI|", kit::kChooseExisting, name, "Pick");
  EXPECT_EQ(name, "/data/work/OLD.INI");
  EXPECT_EQ(kit::WInfoDialog(4), 0);
  EXPECT_TRUE(session.transcript().ends_with("-> cancel\n"));
}

TEST(FileChooser, SeveralFilesComeAsFolderAndNulSeparatedNames) {
  ScriptedKit session("file A.CHI B.CHI\nfile ONE.CHI\n");
  std::string names = "/w/";
  kit::WSelectFile("EXAFS Data|*.CHI|", 50, names, "Select files");
  EXPECT_EQ(names, std::string("/w\0A.CHI\0B.CHI", 14));
  names = "/w/";
  kit::WSelectFile("EXAFS Data|*.CHI|", 50, names, "Select files");
  EXPECT_EQ(names, "/w/ONE.CHI");
}

// A name in double quotes keeps its blanks, as typed on the dialog's name
// line; unquoted, blanks separate names.
TEST(FileChooser, QuotedNamesKeepTheirBlanks) {
  ScriptedKit session("file \"my  cu.ini\"\nfile \"a  b.chi\" C.CHI\nfile \"my  res\"\n");
  std::string name = "/w/";
  kit::WSelectFile(".INI file|*.INI|", kit::kChooseExisting, name, "One");
  EXPECT_EQ(name, "/w/my  cu.ini");
  std::string names = "/w/";
  kit::WSelectFile("EXAFS Data|*.CHI|", 50, names, "Select files");
  EXPECT_EQ(names, std::string("/w\0a  b.chi\0C.CHI", 17));
  std::string saved = "/w/";
  kit::WSelectFile("*.CAL|*.CAL|", 33, saved, "Save");
  EXPECT_EQ(saved, "/w/my  res.CAL");
}

TEST(FileChooser, SeveralNamesForAOneFileChooserDoNotFit) {
  ScriptedKit session("file A.CHI B.CHI\n");
  std::string name = "/w/";
  EXPECT_EQ(ScriptedKit::ExitStatusOf([&] { kit::WSelectFile("x|*.CHI|", 32, name, "One"); }), 4);
}

TEST(FileChooser, TypeLabelsShowThePlainPatterns) {
  struct Case {
    const char* filter;
    std::vector<std::string> labels;
  };
  const Case cases[] = {
      {"Raw Data (*.DAT)|*.DAT|", {"Raw Data (*.DAT)"}},
      {"EXAFS Data|*.CHI;*.INF;*.CAL;*.REF|", {"EXAFS Data (*.CHI *.INF *.CAL *.REF)"}},
      {"Text|*.ASC|              ", {"Text (*.ASC)"}},
      {"Portable Network Graphics|*.png|Windows Bitmap|*.bmp|",
       {"Portable Network Graphics (*.png)", "Windows Bitmap (*.bmp)"}},
      {"*.FT|*.FT|", {"*.FT (*.FT)"}},
      {"", {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.filter);
    EXPECT_EQ(kit::FilterLabels(c.filter), c.labels);
  }
}

// The dialog itself: an upper-case pattern lists files in any letter case.
TEST(FileChooser, DialogListsFilesOfTheTypeInAnyCase) {
  QTemporaryDir folder;
  for (const char* name : {"a.CHI", "b.chi", "c.txt"}) {
    QFile file(folder.filePath(name));
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
  }
  QStringList listed;
  QTimer poll;
  const auto started = std::chrono::steady_clock::now();
  QObject::connect(&poll, &QTimer::timeout, [&] {
    auto* dialog = qobject_cast<QFileDialog*>(QApplication::activeModalWidget());
    if (dialog == nullptr) return;
    auto* view = dialog->findChild<QAbstractItemView*>("listView");
    const QModelIndex root = view->rootIndex();
    const int rows = view->model()->rowCount(root);
    if (rows < 2 && std::chrono::steady_clock::now() - started < std::chrono::seconds(20)) return;
    for (int row = 0; row < rows; ++row) listed << view->model()->index(row, 0, root).data().toString();
    dialog->reject();
  });
  poll.start(20);
  std::string name = folder.path().toStdString() + "/";
  kit::WSelectFile("EXAFS Data|*.CHI|", kit::kChooseExisting, name, "Pick");
  listed.sort();
  EXPECT_EQ(listed, QStringList({"a.CHI", "b.chi"}));
  EXPECT_EQ(kit::WInfoDialog(4), 0);
}

// A name to write typed without extension gets that of the file type
// chosen, so that the format that follows the extension is the one chosen.
TEST(FileChooser, SaveChooserAddsTheChosenTypesExtension) {
  const char* images = "Portable Network Graphics|*.png|Windows Bitmap|*.bmp|Paintbrush Image|*.pcx|";
  struct Case {
    const char* what;
    const char* filter;
    int flags;
    const char* answer;
    const char* path;
  };
  const Case cases[] = {
      {"first type at the start", images, 35, "mux", "/w/mux.png"},
      {"second type chosen", images, 35, "mux type 2", "/w/mux.bmp"},
      {"an extension typed stays", images, 35, "mux.PCX type 1", "/w/mux.PCX"},
      {"a folder with a dot", images, 35, "/a.b/mux", "/a.b/mux.png"},
      {"all files add nothing", "All Files|*.*|", 33, "mux", "/w/mux"},
      {"an open chooser adds nothing", images, 32, "mux", "/w/mux"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    ScriptedKit session(std::string("file ") + c.answer + "\n");
    std::string name = "/w/";
    kit::WSelectFile(c.filter, c.flags, name, "Save Plot");
    EXPECT_EQ(name, c.path);
    EXPECT_TRUE(session.transcript().ends_with(std::string("-> ") + c.path + "\n")) << session.transcript();
  }
  ScriptedKit session("file mux type 4\n");
  std::string name = "/w/";
  EXPECT_EQ(ScriptedKit::ExitStatusOf([&] { kit::WSelectFile(images, 35, name, "Save Plot"); }), 4);
}

// RETURN on the name offered: an open chooser takes it only when that
// name is on the disk in some letter case, as the dialog does, and
// answers with the file on disk.
TEST(FileChooser, ReturnOnTheOfferedNameOpensOnlyAFileThatIsThere) {
  QTemporaryDir folder;
  QFile file(folder.filePath("cu.INI"));
  ASSERT_TRUE(file.open(QIODevice::WriteOnly));
  const std::string dir = folder.path().toStdString() + "/";
  ScriptedKit session("file\nfile\nfile\nbox ok\nfile cancel\nfile\n");
  std::string name = dir + "cu.INI";
  kit::WSelectFile(".INI file|*.INI|", kit::kChooseExisting, name, "Pick");
  EXPECT_EQ(name, dir + "cu.INI");
  name = dir + "CU.INI";
  kit::WSelectFile(".INI file|*.INI|", kit::kChooseExisting, name, "Pick");
  EXPECT_EQ(name, dir + "cu.INI");
  name = dir + "CUX.INI";
  kit::WSelectFile(".INI file|*.INI|", kit::kChooseExisting, name, "Pick");
  EXPECT_EQ(kit::WInfoDialog(4), 0);
  name = dir + "NEW.INI";
  kit::WSelectFile(".INI file|*.INI|", kit::kChooseSave, name, "Save");
  EXPECT_EQ(name, dir + "NEW.INI");
  EXPECT_EQ(session.transcript(), "chooser: Pick | .INI file|*.INI| -> " + dir + "cu.INI\n"
                                  "chooser: Pick | .INI file|*.INI| -> " + dir + "cu.INI\n"
                                  "box: Pick | CUX.INI / File not found. / Please verify the correct file name was "
                                  "given. -> ok\n"
                                  "chooser: Pick | .INI file|*.INI| -> cancel\n"
                                  "chooser: Save | .INI file|*.INI| -> " + dir + "NEW.INI\n");
}

// A name typed into a chooser of one file, to open or to save, stands for
// the file on disk in any letter case: the exact name first, else its one
// match in another case; a name that several files match, or none, stays
// as typed. The script's answer and the desktop dialog's agree.
struct AnyCaseCase {
  const char* what;
  int flags;
  const char* filter;
  const char* typed;
  const char* answer;  // the file answered, in the folder
};
const AnyCaseCase kAnyCaseCases[] = {
    {"open, the file in upper case", 32, "EXAFS Data|*.CHI|", "cu10kv.chi", "CU10KV.CHI"},
    {"open, the file in lower case", 32, "All Files|*.*|", "CU.012", "cu.012"},
    {"open, a model", 32, "Model|*.FIN|", "m1.fin", "M1.FIN"},
    {"open, the exact one of two", 32, "EXAFS Data|*.CHI|", "a.chi", "a.chi"},
    {"save, the extension of the type first", 33, "EXAFS Data|*.CHI|", "cu10kv", "CU10KV.CHI"},
    {"save, a new name stays", 33, "EXAFS Data|*.CHI|", "new.chi", "new.chi"},
    {"save, all files add no extension", 33, "All Files|*.*|", "readme", "README"},
};
const QStringList kAnyCaseFiles = {"CU10KV.CHI", "cu.012", "M1.FIN", "a.chi", "A.CHI", "PLOT.png", "README"};

TEST(FileChooser, ScriptedChooserOfOneFileAnswersWithTheFileOnDisk) {
  QTemporaryDir folder;
  MakeFiles(folder, kAnyCaseFiles);
  const std::string dir = folder.path().toStdString() + "/";
  for (const AnyCaseCase& c : kAnyCaseCases) {
    SCOPED_TRACE(c.what);
    ScriptedKit session(std::string("file ") + c.typed + "\n");
    std::string name = dir;
    kit::WSelectFile(c.filter, c.flags, name, "Pick");
    EXPECT_EQ(name, dir + c.answer);
  }
  ScriptedKit session("file A.chi\n");  // two files match: the name as typed
  std::string name = dir;
  kit::WSelectFile("EXAFS Data|*.CHI|", 32, name, "Pick");
  EXPECT_EQ(name, dir + "A.chi");
}

TEST(FileChooser, DesktopChooserOfOneFileTakesANameInAnyCase) {
  QTemporaryDir folder;
  MakeFiles(folder, kAnyCaseFiles);
  const std::string dir = folder.path().toStdString() + "/";
  for (const AnyCaseCase& c : kAnyCaseCases) {
    SCOPED_TRACE(c.what);
    DialogUser user({TypeAndAccept(1, c.typed)});
    std::string name = dir;
    kit::WSelectFile(c.filter, c.flags, name, "Pick");
    EXPECT_TRUE(user.done());
    EXPECT_EQ(kit::WInfoDialog(4), 1);
    EXPECT_EQ(name, dir + c.answer);
  }
}

// The dialog's own checks then concern the file on disk: a save that
// confirms a replacement asks about it, and an open of a name that two
// files match in other letters opens none.
TEST(FileChooser, DesktopChooserChecksTheFileOnDisk) {
  QTemporaryDir folder;
  MakeFiles(folder, kAnyCaseFiles);
  const std::string dir = folder.path().toStdString() + "/";
  QString asked;
  const auto answer_box = [&asked](QMessageBox::StandardButton button) {
    return [&asked, button](QDialog& shown) {
      auto* box = qobject_cast<QMessageBox*>(&shown);
      if (box == nullptr) return false;
      asked = box->text();
      Press(box->button(button));
      return true;
    };
  };
  const auto cancel = [&asked](QDialog& shown) {  // after Qt's box, if it comes
    if (auto* box = qobject_cast<QMessageBox*>(&shown)) {
      asked = box->text();
      Press(box->button(QMessageBox::Ok));
      return false;
    }
    shown.reject();
    return true;
  };
  {
    DialogUser user({TypeAndAccept(1, "plot.PNG"), answer_box(QMessageBox::Yes)});
    std::string name = dir;
    kit::WSelectFile("Portable Network Graphics|*.png|", 35, name, "Save Plot");
    EXPECT_TRUE(user.done());
    EXPECT_EQ(name, dir + "PLOT.png");
    EXPECT_TRUE(asked.startsWith("PLOT.png already exists")) << asked.toStdString();
  }
  {
    asked.clear();
    DialogUser user({TypeAndAccept(1, "A.chi"), cancel});
    std::string name = dir;
    kit::WSelectFile("EXAFS Data|*.CHI|", 32, name, "Pick");
    EXPECT_TRUE(user.done());
    EXPECT_EQ(kit::WInfoDialog(4), 0);
    EXPECT_TRUE(asked.isEmpty() || asked.contains("not found")) << asked.toStdString();
  }
}

// Flag 8 keeps the chosen folder for the next chooser that starts without
// one; the process's current directory never changes, so that relative
// paths given at start keep their meaning.
TEST(FolderChooser, ChosenFolderReplacesAndFlagEightKeepsItWithoutChangingDirectory) {
  QTemporaryDir folder;
  const QString before = QDir::currentPath();
  const std::string path = folder.path().toStdString();
  ScriptedKit session("dir " + path + "/\ndir cancel\nfile GRAPH.png\n");
  std::string directory = "/old/";
  kit::WSelectDir(8, directory, "Work Directory");
  EXPECT_EQ(directory, path);
  EXPECT_EQ(QDir::currentPath(), before);
  EXPECT_EQ(kit::WInfoDialog(4), 1);
  kit::WSelectDir(8, directory, "Work Directory");
  EXPECT_EQ(directory, path);
  EXPECT_EQ(kit::WInfoDialog(4), 0);
  std::string name;
  kit::WSelectFile("Windows Bitmap|*.bmp|", 43, name, "Save Graph");
  EXPECT_EQ(name, path + "/GRAPH.png");
  EXPECT_EQ(session.transcript(), "chooser: Work Directory | directory -> " + path +
                                      "\nchooser: Work Directory | directory -> cancel\n"
                                      "chooser: Save Graph | Windows Bitmap|*.bmp| -> " + path + "/GRAPH.png\n");
}

// On the desktop a chooser of several files answers with every name on
// its name line, typed or picked, as a script does: a name that is not
// there, or there in another letter case, reaches the program, which
// looks for it in the folder of its kind and names what it does not find.
TEST(FileChooser, DesktopChooserOfSeveralFilesReturnsEveryNameOnItsLine) {
  QTemporaryDir folder;
  MakeFiles(folder, {"FE.CHI", "CU.CHI", "fe.JOU"});
  ASSERT_TRUE(QDir(folder.path()).mkdir("SUB"));
  QFile in_sub(folder.filePath("SUB/NI.CHI"));
  ASSERT_TRUE(in_sub.open(QIODevice::WriteOnly));
  const std::string dir = folder.path().toStdString();
  auto pick = [](QDialog& shown) {  // two files chosen in the list
    auto& dialog = static_cast<QFileDialog&>(shown);
    QAbstractItemView* view = ListOf(dialog);
    const QStringList listed = ListedFiles(dialog);
    if (listed.size() < 3) return false;
    for (const char* name : {"CU.CHI", "FE.CHI"}) {
      const QModelIndex index = view->model()->index(static_cast<int>(listed.indexOf(name)), 0, view->rootIndex());
      view->selectionModel()->select(index, QItemSelectionModel::Select | QItemSelectionModel::Rows);
    }
    Press(dialog.findChild<QDialogButtonBox*>("buttonBox")->button(QDialogButtonBox::Open));
    return true;
  };
  auto accept_empty = [](QDialog& dialog) {  // nothing typed: no answer, the dialog stays
    dialog.findChild<QLineEdit*>("fileNameEdit")->clear();
    dialog.accept();
    return true;
  };
  struct Case {
    const char* what;
    std::vector<DialogUser::Step> steps;
    std::string answer;
  };
  const Case cases[] = {
      {"typed, one missing, one in another case, one of another type",
       {TypeAndAccept(3, R"("FE.CHI" "NiO.chik" "cu.chi" "fe.JOU")")},
       dir + std::string("\0FE.CHI\0NiO.chik\0cu.chi\0fe.JOU", 30)},
      {"one missing name alone", {TypeAndAccept(3, "NiO.chik")}, dir + "/NiO.chik"},
      {"an empty pair of quotes names nothing", {TypeAndAccept(3, R"("FE.CHI" "" "CU.CHI")")},
       dir + std::string("\0FE.CHI\0CU.CHI", 14)},
      {"one name in another case", {TypeAndAccept(3, "cu.chi")}, dir + "/cu.chi"},
      {"picked in the list", {pick}, dir + std::string("\0CU.CHI\0FE.CHI", 14)},
      {"nothing, then a folder opened, then names there",
       {accept_empty, TypeAndAccept(3, "SUB"), TypeAndAccept(1, R"("NI.CHI" "X.CHI")")},
       dir + "/SUB" + std::string("\0NI.CHI\0X.CHI", 13)},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    DialogUser user(c.steps);
    std::string names = dir + "/";
    kit::WSelectFile("EXAFS Data|*.CHI|", 50, names, "Select files");
    EXPECT_TRUE(user.done());
    EXPECT_EQ(kit::WInfoDialog(4), 1);
    EXPECT_EQ(names, c.answer);
  }
}

// Through the program's chooser of several files: the names typed come
// back upper-cased, the missing one among them, none dropped.
TEST(FileChooser, DesktopNamesReachTheProgramUpperCased) {
  TemporaryWorkDir dirs;
  TemporaryWorkDir::write(dirs.work("FE.CHI"), "");
  TemporaryWorkDir::write(dirs.work("CU.CHI"), "");
  DialogUser user({TypeAndAccept(2, R"("FE.CHI" "NiO.chik" "cu.chi")")});
  const std::string chi[] = {".CHI"};
  std::vector<core::FileName> names(10);
  int count = 0, status = -1;
  core::GTFNMS("Select files with EXAFS data", chi, 10, count, names, status);
  ASSERT_EQ(status, 0);
  ASSERT_EQ(count, 3);
  EXPECT_EQ(names[0].trimmed(), "FE.CHI");
  EXPECT_EQ(names[1].trimmed(), "NIO.CHIK");
  EXPECT_EQ(names[2].trimmed(), "CU.CHI");
}
