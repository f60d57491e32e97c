#include "core/files/cnvrti.h"

#include <gtest/gtest.h>

#include <sys/stat.h>
#include <sys/xattr.h>
#include <unistd.h>

#include <bit>
#include <cerrno>
#include <filesystem>
#include <functional>
#include <iostream>
#include <limits>
#include <optional>
#include <utility>
#include <vector>

#include "core/choosers/datapath.h"
#include "core/files/clock.h"
#include "core/files/crjou.h"
#include "core/blocks/eqini.h"
#include "core/blocks/ininam.h"
#include "core/files/rnwini.h"
#include "ini_pattern.h"
#include "support/captured_console.h"
#include "support/child_process.h"
#include "support/folder_holder.h"
#include "support/small_disk.h"
#include "chooser_session.h"

namespace {

// A fixed clock for the journal line, restored afterwards.
struct FixedClock {
  FixedClock() { core::set_clock([] { return core::ClockTime{2026, 12, 4, 9, 5, 7}; }); }
  ~FixedClock() { core::set_clock(nullptr); }
};
// The journal line of the conversion of `name`, whose original is kept.
std::string converted_line(const std::string& name) {
  return " 12/04/26      09:05:07: Converted .INI file to version 3.0; the original is kept as " + name +
         ".before-conversion\n";
}

// Puts the old file of the fixtures into the work directory as OLD_FLUO.INI,
// with its journal when asked.
void install_old_fluorescence(const TemporaryWorkDir& dirs, bool with_journal) {
  TemporaryWorkDir::write(dirs.work("OLD_FLUO.INI"), fixture("old_fluo.ini"));
  if (with_journal) TemporaryWorkDir::write(dirs.work("OLD_FLUO.JOU"), fixture("old_fluo.jou"));
}

int read_into_eqini(const std::string& name, core::FixedText<14>& title) {
  using core::EQINI;
  return core::RNWINI(name, title, EQINI.XCOL[0], EQINI.YCOL[0], EQINI.YCOL[1], EQINI.YCOL[2], EQINI.IPAR,
                      EQINI.RPAR, EQINI.XTAL);
}

TEST(Cnvrti, ConvertsAnOldFluorescenceFileAndNotesItInTheJournal) {
  TemporaryWorkDir dirs;
  FixedClock clock;
  ChooserSession no_boxes("");
  install_old_fluorescence(dirs, true);
  core::FixedText<14> title;
  ASSERT_EQ(read_into_eqini("OLD_FLUO.INI", title), core::kIniRead);
  EXPECT_EQ(TemporaryWorkDir::read(dirs.work("OLD_FLUO.INI")), fixture("old_fluo_converted.ini"));
  EXPECT_EQ(TemporaryWorkDir::read(dirs.work("OLD_FLUO.JOU")), fixture("old_fluo.jou") + converted_line("OLD_FLUO.INI"));
  EXPECT_EQ(title.trimmed(), "CONVERTED");
  EXPECT_EQ(core::EQINI.IPAR[core::ipar::kExperiment], core::ipar::kFluorescenceMulti);
  EXPECT_EQ(core::EQINI.YCOL[0][3], 1.0f);   // signal 1
  EXPECT_EQ(core::EQINI.YCOL[1][3], 1.5f);   // signal 2 = the old MuX
  EXPECT_EQ(core::ININAM.RAWNAM.trimmed(), "CU_FOIL.DAT");
  EXPECT_EQ(core::ININAM.NAMLST[1].trimmed(), "CU_B.DAT");
  EXPECT_EQ(TemporaryWorkDir::read(dirs.work("OLD_FLUO.INI.before-conversion")), fixture("old_fluo.ini"));
}

// The converted file and its journal line are one change: when the
// journal cannot be put in place, the old file is in place again and the
// journal as it was; the command ends with the message of the failure.
TEST(Cnvrti, AFailedJournalLeavesTheOldFileInPlace) {
  TemporaryWorkDir dirs;
  FixedClock clock;
  ChooserSession no_boxes("");
  install_old_fluorescence(dirs, true);
  const std::string journal = dirs.work("OLD_FLUO.JOU");
  core::set_replace_check([&](core::ReplaceStep step, const std::string& path) {
    return step == core::ReplaceStep::kPutInPlace && path == journal ? ENOSPC : 0;
  });
  std::string ended;
  core::FixedText<14> title;
  try {
    CapturedConsole console;
    read_into_eqini("OLD_FLUO.INI", title);
  } catch (const FatalExit& end) {
    ended = end.message;
  }
  core::set_replace_check({});
  EXPECT_EQ(ended, core::write_failure_message(journal, ENOSPC));
  EXPECT_EQ(TemporaryWorkDir::read(dirs.work("OLD_FLUO.INI")), fixture("old_fluo.ini"));
  EXPECT_EQ(TemporaryWorkDir::read(journal), fixture("old_fluo.jou"));
}

// A second old file of the same name keeps its original beside the first.
TEST(Cnvrti, NeverReplacesAKeptOriginal) {
  TemporaryWorkDir dirs;
  FixedClock clock;
  ChooserSession no_boxes("");
  install_old_fluorescence(dirs, true);
  TemporaryWorkDir::write(dirs.work("OLD_FLUO.INI.before-conversion"), "earlier");
  core::FixedText<14> title;
  ASSERT_EQ(read_into_eqini("OLD_FLUO.INI", title), core::kIniRead);
  EXPECT_EQ(TemporaryWorkDir::read(dirs.work("OLD_FLUO.INI.before-conversion")), "earlier");
  EXPECT_EQ(TemporaryWorkDir::read(dirs.work("OLD_FLUO.INI.before-conversion-2")), fixture("old_fluo.ini"));
}

// After background removal the background start is found on the axis
// rescaled by Bragg's law; the d-spacing comes from the journal.
TEST(Cnvrti, ConvertsANormalisedTransmissionFileWithItsBackgroundStart) {
  TemporaryWorkDir dirs;
  FixedClock clock;
  ChooserSession no_boxes("");
  TemporaryWorkDir::write(dirs.work("OLD_TRANS.INI"), fixture("old_trans.ini"));
  TemporaryWorkDir::write(dirs.work("OLD_TRANS.JOU"), fixture("old_trans.jou"));
  core::FixedText<14> title;
  ASSERT_EQ(read_into_eqini("OLD_TRANS.INI", title), core::kIniRead);
  EXPECT_EQ(TemporaryWorkDir::read(dirs.work("OLD_TRANS.INI")), fixture("old_trans_converted.ini"));
  EXPECT_EQ(TemporaryWorkDir::read(dirs.work("OLD_TRANS.JOU")), fixture("old_trans.jou") + converted_line("OLD_TRANS.INI"));
  EXPECT_EQ(core::EQINI.IPAR[core::ipar::kStep], core::ipar::kStepNormalised);
}

TEST(Cnvrti, WithoutAUsableDSpacingABackgroundStepIsNotConverted) {
  TemporaryWorkDir dirs;
  TemporaryWorkDir::write(dirs.work("OLD_TRANS.INI"), fixture("old_trans.ini"));
  ChooserSession session("box ok\n");
  core::FixedText<14> title;
  EXPECT_EQ(read_into_eqini("OLD_TRANS.INI", title), core::kIniUnreadable);
  EXPECT_EQ(session.boxes(), std::vector<std::string>{error_box_line(
                                 "File " + dirs.work("OLD_TRANS.INI") +
                                 " cannot be converted: its d-spacing does not fit its edge energy.")});
  EXPECT_EQ(TemporaryWorkDir::read(dirs.work("OLD_TRANS.INI")), fixture("old_trans.ini"));
  EXPECT_FALSE(std::filesystem::exists(dirs.work("OLD_TRANS.JOU")));
}

TEST(Cnvrti, KeepsTheJournalThatAnEarlierChoiceLeftDueForRemoval) {
  TemporaryWorkDir dirs;
  FixedClock clock;
  ChooserSession no_boxes("");
  install_old_fluorescence(dirs, true);
  core::schedule_journal_removal(dirs.work("OLD_FLUO.INI"), dirs.work("OLD_FLUO.JOU"));
  core::FixedText<14> title;
  ASSERT_EQ(read_into_eqini("OLD_FLUO.INI", title), core::kIniRead);
  EXPECT_EQ(TemporaryWorkDir::read(dirs.work("OLD_FLUO.JOU")), fixture("old_fluo.jou") + converted_line("OLD_FLUO.INI"));
}

TEST(Cnvrti, ConvertedFileIsReadDirectlyAfterwards) {
  TemporaryWorkDir dirs;
  FixedClock clock;
  ChooserSession no_boxes("");
  install_old_fluorescence(dirs, true);
  core::FixedText<14> title;
  ASSERT_EQ(read_into_eqini("OLD_FLUO.INI", title), core::kIniRead);
  ASSERT_EQ(read_into_eqini("OLD_FLUO.INI", title), core::kIniRead);
  EXPECT_EQ(TemporaryWorkDir::read(dirs.work("OLD_FLUO.JOU")), fixture("old_fluo.jou") + converted_line("OLD_FLUO.INI"));
}

TEST(Cnvrti, WithoutAJournalTheSlotsStayZeroAndTheJournalIsStarted) {
  TemporaryWorkDir dirs;
  FixedClock clock;
  ChooserSession no_boxes("");
  install_old_fluorescence(dirs, false);
  core::FixedText<14> title;
  ASSERT_EQ(read_into_eqini("OLD_FLUO.INI", title), core::kIniRead);
  EXPECT_EQ(TemporaryWorkDir::read(dirs.work("OLD_FLUO.JOU")), converted_line("OLD_FLUO.INI"));
  EXPECT_EQ(core::EQINI.IPAR[core::ipar::kExperiment], 0);
  EXPECT_EQ(core::EQINI.IPAR[core::ipar::kSource], 0);
  EXPECT_EQ(core::EQINI.IPAR[core::ipar::kPreEdgeKind], 0);
  EXPECT_EQ(core::EQINI.RPAR[core::rpar::kMonitorEdge], 0.0f);
  EXPECT_EQ(core::EQINI.YCOL[1][3], 1.5f);  // not transmission: signal 2 carries MuX
}

// Old files that cannot be read as far as their counts say are refused with
// a box and stay as they were; a short tail of background points is only
// reported.
TEST(Cnvrti, RefusesShortOrOversizedOldFiles) {
  const std::string old = fixture("old_fluo.ini");
  auto with_int = [&old](std::size_t offset, std::int32_t value) {
    std::string bytes = old;
    for (int i = 0; i < 4; ++i) bytes[offset + i] = static_cast<char>(static_cast<std::uint32_t>(value) >> (8 * i));
    return bytes;
  };
  auto with_real = [&with_int](std::size_t offset, float value) {
    return with_int(offset, std::bit_cast<std::int32_t>(value));
  };
  const std::size_t first_pair = 6 + 8 + 14 + 28;  // after two names: energy, MuX of point 1
  const std::string io_error = "I/O error -1 while reading file OLD.INI";
  const std::string damaged = " is damaged or not a measurement file; it was not read.";
  struct Case {
    const char* what;
    std::string bytes;
    std::string box;  // after "File <path>", or the whole text when it starts with "I/O"
  };
  const Case cases[] = {
      {"cut in the header values", old.substr(0, 6 + 8 + 14 + 28 + 32 + 20), io_error},
      {"cut in the second pairs", old.substr(0, 6 + 8 + 14 + 28 + 32 + 64 + 8), io_error},
      {"4097 points", with_int(6, 4097), " cannot be converted: its number of points is outside 0 to 4096."},
      {"negative points", with_int(6, -1), " cannot be converted: its number of points is outside 0 to 4096."},
      {"11 names", with_int(10, 11), " cannot be converted: its number of file names is outside 0 to 10."},
      {"96 zero bytes", std::string(96, '\0'), damaged},
      {"92 bytes: no points and no background count", std::string(92, '\0'), damaged},
      {"energies not ascending", with_real(first_pair + 8, 1.0f), damaged},
      {"MuX not a number", with_real(first_pair + 4, std::numeric_limits<float>::quiet_NaN()), damaged},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    TemporaryWorkDir dirs;
    TemporaryWorkDir::write(dirs.work("OLD.INI"), c.bytes);
    ChooserSession session("box ok\n");
    core::FixedText<14> title;
    EXPECT_EQ(read_into_eqini("OLD.INI", title), core::kIniUnreadable);
    const std::string expected = c.box.starts_with("I/O") ? c.box : "File " + dirs.work("OLD.INI") + c.box;
    EXPECT_EQ(session.boxes(), std::vector<std::string>{error_box_line(expected)});
    EXPECT_EQ(TemporaryWorkDir::read(dirs.work("OLD.INI")), c.bytes);
    EXPECT_FALSE(std::filesystem::exists(dirs.work("OLD.JOU")));
  }
}

TEST(Cnvrti, UnreadableBackgroundPointsAreReportedAndTheFileStillConverted) {
  TemporaryWorkDir dirs;
  FixedClock clock;
  const std::string old = fixture("old_fluo.ini");
  TemporaryWorkDir::write(dirs.work("OLD.INI"), old.substr(0, old.size() - 5));
  ChooserSession session("box ok\n");
  core::FixedText<14> title;
  EXPECT_EQ(read_into_eqini("OLD.INI", title), core::kIniRead);
  EXPECT_EQ(session.boxes(), std::vector<std::string>{error_box_line("I/O error -1 while reading file OLD.INI")});
  EXPECT_EQ(core::EQINI.IPAR[core::ipar::kBackgroundCount], 0);
  EXPECT_EQ(core::EQINI.IPAR[core::ipar::kPoints], 4);
}

// The names of the kept originals of OLD_FLUO.INI in the work folder.
std::vector<std::string> kept_originals(const TemporaryWorkDir& dirs) {
  std::vector<std::string> names;
  for (const auto& entry : std::filesystem::directory_iterator(dirs.work("")))
    if (entry.path().filename().string().starts_with("OLD_FLUO.INI.")) names.push_back(entry.path().filename());
  return names;
}

// Converts OLD_FLUO.INI; the message that ended the conversion ("" when
// none did).
std::string convert_old_fluorescence() {
  CapturedConsole console;
  core::FixedText<14> title;
  try {
    read_into_eqini("OLD_FLUO.INI", title);
  } catch (const FatalExit& end) {
    return end.message;
  }
  return "";
}

// Gives the work folder's tree to the user "nobody" where the suite runs
// as root, for a run as that ordinary user.
void give_to_nobody(const TemporaryWorkDir& dirs) {
  if (::geteuid() != 0) return;
  const std::filesystem::path root = std::filesystem::path(dirs.work("")).parent_path().parent_path();
  ASSERT_EQ(::chown(root.c_str(), kNobody, kNobody), 0);
  for (const auto& entry : std::filesystem::recursive_directory_iterator(root))
    ASSERT_EQ(::lchown(entry.path().c_str(), kNobody, kNobody), 0);
}

// The access list of `path` as the system stores it ("" for none).
std::string access_list(const std::string& path) {
  std::string value(1024, '\0');
  const ssize_t size = ::getxattr(path.c_str(), "system.posix_acl_access", value.data(), value.size());
  return size < 0 ? "" : value.substr(0, static_cast<std::size_t>(size));
}

// Runs `work` as the suite's user and then as an ordinary user, each in a
// child process on a fresh work folder made by `setup`.
void both_ways(const std::function<void(const TemporaryWorkDir&)>& setup,
               const std::function<bool(const TemporaryWorkDir&)>& work) {
  for (const bool ordinary : {false, true}) {
    SCOPED_TRACE(ordinary ? "an ordinary user" : "the suite's user");
    TemporaryWorkDir dirs;
    install_old_fluorescence(dirs, true);
    if (ordinary) give_to_nobody(dirs);
    const auto run = [&] {
      setup(dirs);
      return work(dirs);
    };
    EXPECT_TRUE(ordinary ? as_ordinary_user(run) : in_child(run));
  }
}

// The copy kept before the conversion is the old file's own in every
// respect a reader checks: owner, group, permissions and access list
// (a private file stays private), and it is on the disk before the
// converted file takes the old one's place.
TEST(Cnvrti, TheKeptOriginalHasTheOwnerGroupModeAndAccessListOfTheFile) {
  // Owner, group, permissions; an access list giving another user reading.
  const std::string reader_list = [] {
    std::string bytes;
    const auto put = [&](unsigned value, int size) {
      for (int i = 0; i < size; ++i) bytes += static_cast<char>((value >> (8 * i)) & 0xFF);
    };
    put(2, 4);
    const std::pair<unsigned, unsigned> entries[] = {{1, 6}, {2, 4}, {4, 0}, {0x10, 4}, {0x20, 0}};
    for (const auto& [tag, permissions] : entries)
      put(tag, 2), put(permissions, 2), put(tag == 2 ? 1001u : 0xFFFFFFFFu, 4);
    return bytes;
  }();
  struct Case {
    const char* what;
    unsigned mode;
    bool listed;
  };
  const Case cases[] = {{"private", 0600, false}, {"group and others may read", 0644, false},
                        {"group may read and write", 0660, false}, {"another user may read", 0600, true}};
  // Read here: the ordinary user of the child may not reach the source
  // tree (a checkout in root's home).
  const std::string old = fixture("old_fluo.ini");
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    both_ways(
        [&](const TemporaryWorkDir& dirs) {
          ASSERT_EQ(::chmod(dirs.work("OLD_FLUO.INI").c_str(), c.mode), 0);
          // Where the file system keeps no access lists, the case is one of permissions alone.
          if (c.listed) {
            (void)!::setxattr(dirs.work("OLD_FLUO.INI").c_str(), "system.posix_acl_access", reader_list.data(),
                              reader_list.size(), 0);
          }
        },
        [&](const TemporaryWorkDir& dirs) {
          const std::string original = dirs.work("OLD_FLUO.INI"), copy = original + ".before-conversion";
          struct stat before {};
          EXPECT_EQ(::stat(original.c_str(), &before), 0);
          const std::string list = access_list(original);
          std::vector<std::string> steps;
          core::set_replace_check([&](core::ReplaceStep step, const std::string& path) {
            if (step == core::ReplaceStep::kSync && path.starts_with(copy)) steps.push_back("copy synced");
            if (step == core::ReplaceStep::kSync && path + "/" == dirs.work("")) steps.push_back("folder synced");
            if (step == core::ReplaceStep::kPutInPlace)
              steps.push_back(path == copy ? "copy in place" : path == original ? "converted" : path);
            return 0;
          });
          EXPECT_EQ(convert_old_fluorescence(), "");
          core::set_replace_check({});
          struct stat kept {};
          EXPECT_EQ(::stat(copy.c_str(), &kept), 0);
          EXPECT_EQ(kept.st_mode & 07777, before.st_mode & 07777);
          EXPECT_EQ(kept.st_uid, before.st_uid);
          EXPECT_EQ(kept.st_gid, before.st_gid);
          EXPECT_EQ(access_list(copy), list);
          EXPECT_EQ(TemporaryWorkDir::read(copy), old);
          const std::vector<std::string> order = {"copy synced", "copy in place", "folder synced", "converted"};
          EXPECT_EQ(std::vector<std::string>(steps.begin(), steps.begin() + std::min(order.size(), steps.size())),
                    order);
          EXPECT_EQ(kept_originals(dirs), std::vector<std::string>{"OLD_FLUO.INI.before-conversion"});
          return true;
        });
  }
}

// A conversion that will be refused (the old file or its journal
// write-protected, either changed by another program since it was read)
// is refused before a copy is kept: it leaves no copy, the files as they
// were, and its reason; a write-protected file tried twice, the same.
TEST(Cnvrti, AConversionThatWillBeRefusedKeepsNoCopy) {
  struct Case {
    const char* what;
    const char* protected_file;  // made read-only for everyone
    const char* changed_file;    // changed when the conversion takes its time
  };
  const Case cases[] = {{"the old file write-protected", "OLD_FLUO.INI", ""},
                        {"its journal write-protected", "OLD_FLUO.JOU", ""},
                        {"its journal lengthened by another program", "", "OLD_FLUO.JOU"},
                        {"the old file changed by another program", "", "OLD_FLUO.INI"}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    both_ways(
        [&](const TemporaryWorkDir& dirs) {
          if (*c.protected_file) {
            ASSERT_EQ(::chmod(dirs.work(c.protected_file).c_str(), 0444), 0);
          }
        },
        [&](const TemporaryWorkDir& dirs) {
          const std::string ini = TemporaryWorkDir::read(dirs.work("OLD_FLUO.INI"));
          const std::string changed = *c.changed_file ? dirs.work(c.changed_file) : "";
          std::string journal = TemporaryWorkDir::read(dirs.work("OLD_FLUO.JOU"));
          if (changed.ends_with("JOU")) journal += " CREATE CHI\n";
          const std::string changed_ini = changed.ends_with("INI") ? ini.substr(0, ini.size() - 1) + "x" : ini;
          core::set_clock([&] {
            if (!changed.empty())
              TemporaryWorkDir::write(changed, changed.ends_with("JOU") ? journal : changed_ini);
            return core::ClockTime{2026, 12, 4, 9, 5, 7};
          });
          const std::string message =
              *c.protected_file ? core::write_failure_message(dirs.work(c.protected_file), EPERM)
                                : changed + " was changed by another program since this step read it: nothing of "
                                            "this step was saved. Run the step again.";
          // A change is made once: a second attempt would start from it.
          for (int attempt = 1; attempt <= (*c.protected_file ? 2 : 1); ++attempt) {
            SCOPED_TRACE(attempt);
            EXPECT_EQ(convert_old_fluorescence(), message);
            EXPECT_EQ(kept_originals(dirs), std::vector<std::string>{});
            EXPECT_EQ(TemporaryWorkDir::read(dirs.work("OLD_FLUO.INI")), changed_ini);
            EXPECT_EQ(TemporaryWorkDir::read(dirs.work("OLD_FLUO.JOU")), journal);
          }
          core::set_clock(nullptr);
          return true;
        });
  }
}

// An old file reached through a link (in the work folder, to a file in
// the user's private folder) keeps its copy beside the file itself, where
// the conversion's temporary file goes: nothing lands beside the link,
// the link stays, and the journal names the copy by its path.
TEST(Cnvrti, KeepsTheCopyOfALinkedFileBesideTheFileItself) {
  TemporaryWorkDir dirs;
  FixedClock clock;
  ChooserSession no_boxes("");
  const std::string private_folder = dirs.data("private/"), file = private_folder + "FLUO_1.INI";
  std::filesystem::create_directory(private_folder);
  ASSERT_EQ(::chmod(private_folder.c_str(), 0700), 0);
  TemporaryWorkDir::write(file, fixture("old_fluo.ini"));
  ASSERT_EQ(::chmod(file.c_str(), 0644), 0);
  TemporaryWorkDir::write(dirs.work("OLD_FLUO.JOU"), fixture("old_fluo.jou"));
  std::filesystem::create_symlink("../data/private/FLUO_1.INI", dirs.work("OLD_FLUO.INI"));
  core::FixedText<14> title;
  ASSERT_EQ(read_into_eqini("OLD_FLUO.INI", title), core::kIniRead);
  const std::string copy = dirs.work("../data/private/FLUO_1.INI.before-conversion");
  EXPECT_EQ(TemporaryWorkDir::read(copy), fixture("old_fluo.ini"));
  struct stat kept {};
  ASSERT_EQ(::stat(copy.c_str(), &kept), 0);
  EXPECT_EQ(kept.st_mode & 07777, 0644u);
  EXPECT_EQ(kept_originals(dirs), std::vector<std::string>{});
  EXPECT_TRUE(std::filesystem::is_symlink(dirs.work("OLD_FLUO.INI")));
  EXPECT_EQ(TemporaryWorkDir::read(file), fixture("old_fluo_converted.ini"));
  EXPECT_EQ(TemporaryWorkDir::read(dirs.work("OLD_FLUO.JOU")),
            fixture("old_fluo.jou") + " 12/04/26      09:05:07: Converted .INI file to version 3.0; the original is kept as " +
                copy + "\n");
}

// A conversion that is not written leaves no copy of its own and says
// why: on a full disk (no room for the copy; room for the copy but not
// for the converted file; nor for its journal) and while another program
// holds the folder's save lock past the bound. A second try does the
// same, with the files as they were.
TEST(Cnvrti, AConversionNotWrittenLeavesNoCopyAndSaysWhy) {
  struct Case {
    const char* what;
    int pages_free;        // of a small disk; -1: the folder held instead
    const char* box;       // the box of a copy not kept ("" for none)
    const char* failed;    // the file named by the message that ends the step ("" for none)
  };
  const Case cases[] = {
      {"no room for the copy", 0, "OLD_FLUO.INI.before-conversion", ""},
      {"room for the copy only", 1, "", "OLD_FLUO.INI"},
      {"no room for the journal", 2, "", "OLD_FLUO.JOU"},
      {"the folder held", -1, "", "OLD_FLUO.INI"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    TemporaryWorkDir dirs;
    FixedClock clock;
    std::optional<SmallDisk> disk;
    if (c.pages_free >= 0) {
      disk.emplace(dirs.work(""), "64k");
      if (!disk->mounted) {
        std::cerr << "no file system of its own (mount refused): full disks left out\n";
        continue;
      }
    }
    install_old_fluorescence(dirs, true);
    if (disk) disk->leave_free(static_cast<std::uintmax_t>(c.pages_free) * 4096);
    std::optional<FolderHolder> holder;
    if (!disk) {
      holder.emplace(dirs.work(""), 5000);
      ASSERT_TRUE(holder->holding);
      kit::set_save_lock_bound(std::chrono::milliseconds(300));
    }
    const std::string reason = disk ? ": the disk is full." : ": another program is still saving in its folder, so nothing is written.";
    for (int attempt = 1; attempt <= 2; ++attempt) {
      SCOPED_TRACE(attempt);
      ChooserSession session(*c.box ? "box ok\n" : "");
      EXPECT_EQ(convert_old_fluorescence(), *c.failed ? "Error while writing file " + dirs.work(c.failed) + reason : "");
      EXPECT_EQ(session.boxes(),
                *c.box ? std::vector<std::string>{error_box_line(
                             "File " + dirs.work("OLD_FLUO.INI") + " was not converted: a copy of it could not be kept "
                             "beside it. Error while writing file " + dirs.work(c.box) + reason)}
                       : std::vector<std::string>{});
      EXPECT_EQ(kept_originals(dirs), std::vector<std::string>{});
      EXPECT_EQ(TemporaryWorkDir::read(dirs.work("OLD_FLUO.INI")), fixture("old_fluo.ini"));
      EXPECT_EQ(TemporaryWorkDir::read(dirs.work("OLD_FLUO.JOU")), fixture("old_fluo.jou"));
    }
    kit::set_save_lock_bound({});
  }
}

}  // namespace
