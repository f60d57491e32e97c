// File and folder choosers answered by the script.
#include "kit/chooser.h"

#include <QDir>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include "kit/dialog.h"
#include "scripted.h"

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

TEST(FileChooser, SeveralNamesForAOneFileChooserDoNotFit) {
  ScriptedKit session("file A.CHI B.CHI\n");
  std::string name = "/w/";
  EXPECT_EQ(ScriptedKit::ExitStatusOf([&] { kit::WSelectFile("x|*.CHI|", 32, name, "One"); }), 4);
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
