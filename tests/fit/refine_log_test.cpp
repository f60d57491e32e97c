#include "fit/shells/refine_log.h"

#include <QApplication>
#include <QFontMetrics>
#include <QHeaderView>
#include <QScrollBar>
#include <QTableWidget>
#include <gtest/gtest.h>

#include <filesystem>

#include <sys/stat.h>
#include <unistd.h>

#include "core/files/channel.h"
#include "kit/dialogs/dialog.h"
#include "kit/dialogs/dialog_engine.h"
#include "kit/session/kit_internal.h"
#include "kit/scripted.h"  // tests/kit
#include "support/vorn_session.h"
#include "support/work_dir.h"

namespace {

TEST(RefineLog, AnExistingLogIsAppendedToAndACancelLeavesNoneOpen) {
  TemporaryWorkDir dirs;
  const std::string earlier = "\n " + std::string(61, '=') + "\n   Date: 12/14/26    Time: 19:30:05 \nearlier fit\n";
  TemporaryWorkDir::write(dirs.work("CU10K.LOG"), earlier);
  {
    ScriptedKit session("file CU10K.LOG\n");
    ASSERT_TRUE(fit::open_fit_log("CU10K.CHI", {}));
    core::write_channel_line(fit::kLogChannel, "next fit");
    EXPECT_NE(session.transcript().find("chooser: Logfile"), std::string::npos) << session.transcript();
  }
  {
    ScriptedKit session("file cancel\n");
    EXPECT_FALSE(fit::open_fit_log("CU10K.CHI", {}));
    EXPECT_FALSE(core::channel_is_open(fit::kLogChannel)) << "the earlier log is closed first";
  }
  EXPECT_EQ(TemporaryWorkDir::read(dirs.work("CU10K.LOG")), earlier + "next fit\n");
}

// The log is appended only to a log: an existing file of other content,
// such as the data being fitted, is refused with its reason and the name
// asked again; an empty file and a new name are taken.
TEST(RefineLog, OnlyALogAnEmptyFileOrANewNameIsTaken) {
  TemporaryWorkDir dirs;
  const std::string chi = TemporaryWorkDir::read(std::string(VORN_FIXTURES_DIR) + "/compare/CMPSYN.CHI");
  ASSERT_FALSE(chi.empty());
  TemporaryWorkDir::write(dirs.work("CMPSYN.CHI"), chi);
  TemporaryWorkDir::write(dirs.work("EMPTY.LOG"), "");
  struct Case {
    const char* name;
    const char* log;  // what the log file holds after one line was written
  };
  const Case cases[] = {
      {"EMPTY.LOG", "next fit\n"},
      {"NEW.LOG", "next fit\n"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    {
      ScriptedKit session("file CMPSYN.CHI\nbox ok\nfile " + std::string(c.name) + "\n");
      ASSERT_TRUE(fit::open_fit_log("CMPSYN.CHI", {}));
      core::write_channel_line(fit::kLogChannel, "next fit");
      core::close_channel(fit::kLogChannel);
      EXPECT_NE(session.transcript().find("box: VORN error | CMPSYN.CHI is not a fit log; choose another name -> ok\n"
                                          "chooser: Logfile"),
                std::string::npos)
          << session.transcript();
    }
    EXPECT_EQ(TemporaryWorkDir::read(dirs.work(c.name)), c.log);
  }
  EXPECT_EQ(TemporaryWorkDir::read(dirs.work("CMPSYN.CHI")), chi);
}

// Any existing file named with the .LOG extension is the log: appended
// to as it stands on disk, its first lines kept, whatever letter case
// the name was typed in, and no second file is made beside it. A name of
// another extension holding no log is still refused.
TEST(RefineLog, AnExistingLogFileIsAppendedToAsItIsOnDisk) {
  const std::string log = "\n " + std::string(61, '=') + "\n   Date: 12/14/26    Time: 19:30:05 \nearlier fit\n";
  struct Case {
    const char* what;
    const char* on_disk;
    const char* typed;
    std::string content;
  };
  const Case cases[] = {
      {"the user's notes", "NOTES.LOG", "NOTES.LOG", "my own notes\nsecond line\n"},
      {"notes in small letters", "notes.log", "NOTES.LOG", "my own notes\n"},
      {"a log typed in small letters", "CU10KV.LOG", "cu10kv.log", log},
      {"an extension in mixed case", "Notes.Log", "Notes.Log", "my own notes\n"},
      {"a name of two dots: its extension is after the last", "CU.B.LOG", "CU.B.LOG", "my own notes\n"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    TemporaryWorkDir dirs;
    TemporaryWorkDir::write(dirs.work(c.on_disk), c.content);
    {
      ScriptedKit session("file " + std::string(c.typed) + "\n");
      ASSERT_TRUE(fit::open_fit_log("CU10KV.CHI", {})) << session.transcript();
      core::write_channel_line(fit::kLogChannel, " Results:");
      core::close_channel(fit::kLogChannel);
      EXPECT_EQ(session.transcript().find("box:"), std::string::npos) << session.transcript();
    }
    EXPECT_EQ(TemporaryWorkDir::read(dirs.work(c.on_disk)), c.content + " Results:\n");
    int files = 0;
    for ([[maybe_unused]] const auto& entry : std::filesystem::directory_iterator(dirs.work(""))) ++files;
    EXPECT_EQ(files, 1) << "one log, not two";
  }

  TemporaryWorkDir dirs;
  TemporaryWorkDir::write(dirs.work("NOTES.LOGS"), "my own notes\n");
  ScriptedKit session("file NOTES.LOGS\nbox ok\nfile cancel\n");
  EXPECT_FALSE(fit::open_fit_log("CU10KV.CHI", {}));
  EXPECT_NE(session.transcript().find("box: VORN error | NOTES.LOGS is not a fit log; choose another name -> ok"),
            std::string::npos)
      << session.transcript();
  EXPECT_EQ(TemporaryWorkDir::read(dirs.work("NOTES.LOGS")), "my own notes\n");
}

// A log the user may not write is refused with the message of every save
// and keeps its bytes; no log is open. (For root: a file without any
// write permission; the channel tests check an ordinary user's case.)
TEST(RefineLog, AWriteProtectedLogIsRefused) {
  TemporaryWorkDir dirs;
  const std::string log = dirs.work("CU10KV.LOG");
  const std::string earlier = "\n " + std::string(61, '=') + "\n   Date: 12/14/26    Time: 19:30:05 \nearlier fit\n";
  TemporaryWorkDir::write(log, earlier);
  ASSERT_EQ(::chmod(log.c_str(), 0444), 0);
  ScriptedKit session("file cu10kv.log\nbox ok\n");
  EXPECT_FALSE(fit::open_fit_log("CU10KV.CHI", {}));
  EXPECT_FALSE(core::channel_is_open(fit::kLogChannel));
  EXPECT_NE(session.transcript().find("box: VORN error | " + log + " is write-protected: it is not replaced. -> ok"),
            std::string::npos)
      << session.transcript();
  EXPECT_EQ(TemporaryWorkDir::read(log), earlier);
}

// The Progress page holds the figures as numbers in the grid's own
// format: a goodness beyond what F10.4 holds and a misfit below what
// F10.6 shows, each readable and apart from zero.
TEST(RefineLog, ProgressFiguresAreNumbersInTheGridsFormat) {
  ScriptedKit session("");
  kit::WDialogLoad(105);
  fit::FigureHistory history{};
  history[0] = {123456.7, 99999.9999, 0.0, 1.0};
  history[1] = {3e-8, 5e-7, 1.5, 0.0};
  fit::show_figures(history);
  const std::string transcript = session.transcript();
  const struct {
    int row, column;
    const char* shown;
  } cells[] = {{1, 1, "123456.7"}, {1, 2, "99999.9999"}, {1, 3, "0"}, {1, 4, "1"},
               {2, 1, "3e-08"},    {2, 2, "5e-07"},      {2, 3, "1.5"}};
  for (const auto& c : cells) {
    const std::string line = "dialog 114 grid 1052 cell " + std::to_string(c.row) + " " + std::to_string(c.column) +
                             " = " + c.shown + "\n";
    EXPECT_NE(transcript.find(line), std::string::npos) << line << transcript;
  }
  EXPECT_EQ(transcript.find('*'), std::string::npos) << transcript;
  kit::WDialogUnload(105);
}

// On a 1024 x 768 screen every figure of the Progress page shows on one
// line, whole: the longest the grid's format gives (17 significant
// digits, a sign and an exponent) fits its column, with no scroll bar.
TEST(RefineLog, ProgressFiguresShowWholeOnOneLineAt1024x768) {
  ScreenSize screen("1024x768");
  ScriptedKit session("");
  kit::WDialogLoad(105);
  kit::WDialogShow(-1, -1, 0, 2);
  kit::WDialogSetTab(1050, 114);
  fit::FigureHistory history{};
  history[0] = {2.2549678716253189, -1.2345678901234567e-100, 123456.7, 0.0};
  history[2] = {9.8765432109876543e+200, 3e-8, 1.0, 0.5};
  fit::show_figures(history);
  QApplication::processEvents();
  auto* table = static_cast<QTableWidget*>(kit::engine::FindField(kit::engine::Find(114), 1052)->widget);
  ASSERT_NE(table, nullptr);
  EXPECT_FALSE(table->wordWrap());
  const QFontMetrics metrics(table->font());
  for (int row = 0; row < table->rowCount(); ++row) {
    for (int column = 0; column < table->columnCount(); ++column) {
      const QTableWidgetItem* item = table->item(row, column);
      if (!item || item->text().isEmpty()) continue;
      SCOPED_TRACE(item->text().toStdString());
      EXPECT_GE(table->horizontalHeader()->sectionSize(column), metrics.horizontalAdvance(item->text()));
    }
  }
  EXPECT_EQ(table->horizontalScrollBar()->maximum(), 0);
  kit::internal::TranscribeWindows();
  for (const ShownDialog& shown : shown_dialogs(session.transcript())) {
    EXPECT_LE(shown.x + shown.width, 1024);
    EXPECT_LE(shown.y + shown.height, 768);
  }
  kit::WDialogUnload(105);
}

}  // namespace
