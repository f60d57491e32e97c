/*
 * Checks reading and writing of the directories group in the configuration file, and the
 * help-folder setting, all through the shared COMDIR block. parse_directories_group and
 * format_directories_group are tested as a pair on strings. read_configuration and
 * write_configuration are tested against real files in a fresh temporary folder, and
 * set_help_directory and help_page_path against the block. Because COMDIR is global, tests that
 * read it first reset it with clear_directories. The test that installs a replace check removes it
 * again so that later tests write normally.
 */
#include "core/startup/rdcfg.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <filesystem>
#include <iterator>

#include <sys/stat.h>
#include <fstream>
#include <sstream>

#include "core/blocks/comdir.h"
#include "chooser_session.h"
#include "core/choosers/datapath.h"
#include "core/startup/help.h"
#include "support/captured_console.h"
#include "support/fresh_folder.h"

namespace {

namespace fs = std::filesystem;

// A fresh folder under the system's temporary directory, removed at the end.
class TempFolder {
 public:
  // make_fresh_folder gives each folder a unique name, so tests never share files. The destructor
  // removes the whole tree even after an ASSERT has returned early.
  TempFolder() : path_(make_fresh_folder("vorn_rdcfg_")) {}
  ~TempFolder() { fs::remove_all(path_); }
  std::string file(const std::string& name) const { return (path_ / name).string(); }
  // The folder name ends with a separator, in the form that write_configuration and
  // set_help_directory are given.
  std::string dir() const { return path_.string() + "/"; }

 private:
  fs::path path_;
};

void write_file(const std::string& path, const std::string& content) {
  // The temporary stream is flushed and closed at the end of the statement, so the file is
  // complete before the next line reads it.
  std::ofstream(path, std::ios::binary) << content;
}

std::string read_file(const std::string& path) {
  // The file is read in binary, so CR characters and exact bytes are compared as written.
  std::ifstream in(path, std::ios::binary);
  std::ostringstream content;
  content << in.rdbuf();
  return content.str();
}

// Assigning a value-initialised Comdir empties every folder and length, so no test depends on what
// an earlier test left in the block.
void clear_directories() { core::COMDIR = core::Comdir{}; }

TEST(ConfigurationGroup, ReadsBackWhatItWrites) {
  // The value mixes backslashes, blanks, both quote kinds, '=', '/', '&' and a non-ASCII byte, all
  // characters the group syntax uses. The round trip must quote them so that the parser gets them
  // back unchanged.
  const std::string awkward = "C:\\Data dir\\with \"quotes\", 'apostrophes', = / & and 1252 \xc5/";
  // A 255-character value checks that the round trip cuts nothing.
  const std::string longest(255, 'x');
  core::DirectoryEntries written;
  written.DATDIR = awkward;
  written.HLPDIR = "/opt/vorn/";
  written.REFDIR = longest;
  // An empty WRKDIR must come back present and empty; an unset optional would not compare equal to
  // "".
  written.WRKDIR = "";
  const auto read = core::parse_directories_group(core::format_directories_group(written));
  ASSERT_TRUE(read);
  EXPECT_EQ(read->DATDIR, awkward);
  EXPECT_EQ(read->HLPDIR, "/opt/vorn/");
  EXPECT_EQ(read->REFDIR, longest);
  EXPECT_EQ(read->WRKDIR, "");
}

TEST(ConfigurationGroup, AcceptsOtherLayoutsAndRefusesDamagedGroups) {
  struct Case { const char* what; const char* content; bool ok; const char* datdir; const char* wrkdir; };
  const Case cases[] = {
      {"any order, case, quotes, CR LF",
       "&directories\r\n wrkdir='/w/', DatDir = \"/d/\"\r\n/\r\n", true, "/d/", "/w/"},
      {"one line, doubled apostrophe", "&DIRECTORIES DATDIR='/o''b/' /", true, "/o'b/", nullptr},
      {"absent entries are absent", "&DIRECTORIES /", true, nullptr, nullptr},
      {"bare values end at a comma, blank or slash", "&DIRECTORIES DATDIR=d,WRKDIR=w/", true,
       "d", "w"},
      {"&END closes too", "&DIRECTORIES DATDIR='/d/' &END", true, "/d/", nullptr},
      {"other text before the group", "comment\n&DIRECTORIESX\n&DIRECTORIES DATDIR='/d/'/",
       true, "/d/", nullptr},
      {"a value longer than 255 is read whole", nullptr, true, nullptr, nullptr},
      {"empty file", "", false, nullptr, nullptr},
      {"no group", "DATDIR='/d/' /", false, nullptr, nullptr},
      {"never closed", "&DIRECTORIES DATDIR='/d/'", false, nullptr, nullptr},
      {"quote never closed", "&DIRECTORIES DATDIR='/d/ /", false, nullptr, nullptr},
      {"unknown key", "&DIRECTORIES TMPDIR='/t/' /", false, nullptr, nullptr},
      {"missing =", "&DIRECTORIES DATDIR '/d/' /", false, nullptr, nullptr},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // A case without content uses a group whose DATDIR is 300 'd's, beyond the 255 limit that
    // read_configuration enforces, and the parser must still read it whole.
    std::string content = c.content ? c.content : "&DIRECTORIES DATDIR='" + std::string(300, 'd') + "' /";
    const auto entries = core::parse_directories_group(content);
    // Refused groups give no value and skip the entry checks.
    ASSERT_EQ(entries.has_value(), c.ok);
    if (!c.ok) continue;
    if (!c.content) {
      EXPECT_EQ(entries->DATDIR, std::string(300, 'd'));
      continue;
    }
    // An absent key must leave its entry unset, so that callers can tell a missing folder from an
    // empty one.
    EXPECT_EQ(entries->DATDIR.has_value(), c.datdir != nullptr);
    if (c.datdir) {
      EXPECT_EQ(*entries->DATDIR, c.datdir);
    }
    EXPECT_EQ(entries->WRKDIR.has_value(), c.wrkdir != nullptr);
    if (c.wrkdir) {
      EXPECT_EQ(*entries->WRKDIR, c.wrkdir);
    }
  }
}

TEST(ReadConfiguration, KeepsTheUsersBlanksAndAddsTheMissingSeparator) {
  TempFolder folder;
  // The values keep inner double blanks, and WRKDIR lacks its closing separator.
  write_file(folder.file("VORN.CFG"),
             "&DIRECTORIES\n DATDIR = \"/data  dir/\",\n HLPDIR = \"/elsewhere/\",\n"
             " REFDIR = \"/ref/\",\n WRKDIR = \"/my work\"\n/\n");
  clear_directories();
  ASSERT_EQ(core::read_configuration(folder.file("VORN.CFG")), core::ConfigRead::read);
  EXPECT_EQ(core::COMDIR.DATDIR.trimmed(), "/data  dir/");
  // LENDAT counts the value's 11 characters, the double blank included, not the padded width of
  // the block field.
  EXPECT_EQ(core::COMDIR.LENDAT, 11);
  EXPECT_EQ(core::COMDIR.REFDIR.trimmed(), "/ref/");
  EXPECT_EQ(core::COMDIR.LENREF, 5);
  // "/my work" (8 characters) gets its '/' added, so data_path joins OUT.FT with exactly one
  // separator.
  EXPECT_EQ(core::COMDIR.WRKDIR.trimmed(), "/my work/");
  EXPECT_EQ(core::data_path(core::COMDIR.WRKDIR, core::COMDIR.LENWRK, "OUT.FT"), "/my work/OUT.FT");
  EXPECT_EQ(core::COMDIR.LENHLP, 0);  // never taken from the file
}

// A folder is kept whole or refused, naming the limit: 255 characters
// with the separator that ends it.
TEST(ReadConfiguration, AFolderTooLongIsRefusedNotCut) {
  struct Case {
    const char* what;
    std::string wrkdir;
    bool read;
  };
  // longest is 255 characters: '/' + 253 'w' + '/'. The cases are: longest itself (accepted); its
  // first 254 characters, which become 255 with the added '/' (accepted); 254 plus 'w', which
  // becomes 256 with the '/' (refused); and a longer value.
  const std::string longest = "/" + std::string(253, 'w') + "/";
  const Case cases[] = {
      {"255 with its separator", longest, true},
      {"254 and the separator added", longest.substr(0, 254), true},
      {"255 and the separator added", longest.substr(0, 254) + "w", false},
      {"longer still", longest + "w/", false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    TempFolder folder;
    write_file(folder.file("VORN.CFG"), "&DIRECTORIES WRKDIR='" + c.wrkdir + "' /\n");
    clear_directories();
    // A refusal shows an error box, so the session is fed one "box ok" answer. An accepted read is
    // given no input and must show no box.
    ChooserSession session(c.read ? "" : "box ok\n");
    EXPECT_EQ(core::read_configuration(folder.file("VORN.CFG")),
              c.read ? core::ConfigRead::read : core::ConfigRead::unreadable);
    if (c.read) {
      EXPECT_EQ(core::COMDIR.WRKDIR.trimmed(), longest);
      EXPECT_EQ(core::COMDIR.LENWRK, 255);
      EXPECT_EQ(session.boxes(), std::vector<std::string>{});
    } else {
      std::string refused = c.wrkdir;
      // The message names the folder with its separator added, so the expected text adds it too.
      if (refused.back() != '/') refused += '/';
      EXPECT_EQ(session.boxes(),
                std::vector<std::string>{error_box_line("The folder name " + refused +
                                                        " is too long: folder names can not exceed 255 characters.")});
    }
  }
}

TEST(ReadConfiguration, MissingUnreadableAndOtherCase) {
  TempFolder folder;
  clear_directories();
  // With no file the result is missing. Once the file holds a group without its closing '/', the
  // result is unreadable.
  EXPECT_EQ(core::read_configuration(folder.file("VORN.CFG")), core::ConfigRead::missing);
  write_file(folder.file("VORN.CFG"), "&DIRECTORIES DATDIR='/d/'\n");
  EXPECT_EQ(core::read_configuration(folder.file("VORN.CFG")), core::ConfigRead::unreadable);
  fs::remove(folder.file("VORN.CFG"));
  // Only a lower-case file exists, yet asking for VORN.CFG reads it.
  write_file(folder.file("vorn.cfg"), "&DIRECTORIES DATDIR='/lower/' /\n");
  EXPECT_EQ(core::read_configuration(folder.file("VORN.CFG")), core::ConfigRead::read);
  EXPECT_EQ(core::COMDIR.DATDIR.trimmed(), "/lower/");
}

TEST(WriteConfiguration, WritesTheProgramDirectoryAsHelpDirectory) {
  TempFolder folder;
  clear_directories();
  core::COMDIR.DATDIR = "/d/";
  core::COMDIR.REFDIR = "/r/";
  core::COMDIR.WRKDIR = "/w/";
  // set_help_directory puts dir()+Manual/ into HLPDIR. The written file must nonetheless hold the
  // program folder passed to write_configuration, and the block must keep its own value.
  core::set_help_directory(folder.dir());
  // The existing content must be replaced wholly, not appended to.
  write_file(folder.file("VORN.CFG"), "old content");
  core::write_configuration(folder.file("VORN.CFG"), folder.dir());
  EXPECT_EQ(read_file(folder.file("VORN.CFG")),
            "&DIRECTORIES\n DATDIR = \"/d/\",\n HLPDIR = \"" + folder.dir() +
                "\",\n REFDIR = \"/r/\",\n WRKDIR = \"/w/\"\n/\n");
  EXPECT_EQ(core::COMDIR.HLPDIR.trimmed(), folder.dir() + "Manual/");  // unchanged
  // No VORN.CFG.tmp may remain beside the file after the write.
  EXPECT_FALSE(fs::exists(folder.file("VORN.CFG.tmp")));
}

TEST(WriteConfiguration, AnUnwritableFileEndsTheProgramAndKeepsTheOldOne) {
  TempFolder folder;
  write_file(folder.file("VORN.CFG"), "old content");
  // The check returns ENOSPC only for the write step, so writing fails as on a full disk while
  // every other step returns 0.
  core::set_replace_check([](core::ReplaceStep step, const std::string&) {
    return step == core::ReplaceStep::kWrite ? ENOSPC : 0;
  });
  CapturedConsole console;
  // The failure must end through FatalExit. Reaching the next line means write_configuration
  // returned instead.
  try {
    core::write_configuration(folder.file("VORN.CFG"), folder.dir());
    ADD_FAILURE() << "no controlled end";
  } catch (const FatalExit& end) {
    EXPECT_EQ(end.message, "Error while writing file " + folder.file("VORN.CFG") + ": the disk is full.");
  }
  // An empty function removes the simulated failure before the file is inspected.
  core::set_replace_check({});
  EXPECT_EQ(read_file(folder.file("VORN.CFG")), "old content");
  // Exactly one entry may remain in the folder: the old file, with no leftover temporary file.
  EXPECT_EQ(std::distance(fs::directory_iterator(folder.dir()), fs::directory_iterator()), 1);
}

// A VORN.CFG that is a link (to a file in another folder) stays a link:
// the file it names is replaced, keeping its permissions (a private file
// stays private); a user's VORN.CFG.tmp beside it, a file or a link, is
// not written through.
TEST(WriteConfiguration, ReplacesTheFileALinkNamesAndLeavesVornCfgTmp) {
  // The test runs once with VORN.CFG.tmp as a plain file and once as a link to keep/other. Both
  // hold the user's text, which must survive.
  for (const bool tmp_is_link : {false, true}) {
    SCOPED_TRACE(tmp_is_link ? "VORN.CFG.tmp a link" : "VORN.CFG.tmp a file");
    TempFolder folder;
    clear_directories();
    core::COMDIR.DATDIR = "/d/";
    fs::create_directories(folder.file("keep"));
    write_file(folder.file("keep/mine.cfg"), "old content");
    ::chmod(folder.file("keep/mine.cfg").c_str(), 0600);
    // A relative link target resolves against the folder that holds the link, so VORN.CFG names
    // keep/mine.cfg.
    fs::create_symlink("keep/mine.cfg", folder.file("VORN.CFG"));
    write_file(folder.file("keep/other"), "user's");
    if (tmp_is_link)
      fs::create_symlink(folder.file("keep/other"), folder.file("VORN.CFG.tmp"));
    else
      write_file(folder.file("VORN.CFG.tmp"), "user's");
    core::write_configuration(folder.file("VORN.CFG"), folder.dir());
    EXPECT_TRUE(fs::is_symlink(folder.file("VORN.CFG")));
    EXPECT_TRUE(read_file(folder.file("keep/mine.cfg")).starts_with("&DIRECTORIES\n DATDIR = \"/d/\""));
    EXPECT_EQ(fs::status(folder.file("keep/mine.cfg")).permissions(), fs::perms::owner_read | fs::perms::owner_write);
    EXPECT_EQ(fs::is_symlink(folder.file("VORN.CFG.tmp")), tmp_is_link);
    EXPECT_EQ(read_file(folder.file("VORN.CFG.tmp")), "user's");
    EXPECT_EQ(read_file(folder.file("keep/other")), "user's");
    // keep must still hold only mine.cfg and other, so nothing written beside the link target
    // remains.
    EXPECT_EQ(std::distance(fs::directory_iterator(folder.file("keep")), fs::directory_iterator()), 2);
  }
}

TEST(HelpDirectory, IsTheProgramDirectoryWithManual) {
  clear_directories();
  // Example: the 10-character program folder plus Manual/ (7) gives LENHLP 17.
  core::set_help_directory("/opt/vorn/");
  EXPECT_EQ(core::COMDIR.HLPDIR.trimmed(), "/opt/vorn/Manual/");
  EXPECT_EQ(core::COMDIR.LENHLP, 17);
  // A folder with a run of two blanks gives 14 + 7 = 21, with the blanks kept.
  core::set_help_directory("/opt/my  prog/");
  EXPECT_EQ(core::COMDIR.HLPDIR.trimmed(), "/opt/my  prog/Manual/");
  EXPECT_EQ(core::COMDIR.LENHLP, 21);
}

// The help page is found in the whole manual folder, however long the
// program's folder: at the block's 255 bytes and one past them.
TEST(HelpDirectory, TheHelpPageIsInTheWholeFolder) {
  for (const std::size_t manual_length : {255u, 256u, 400u}) {
    SCOPED_TRACE(manual_length);
    clear_directories();
    std::string program = "/opt/my  prog/";  // a run of blanks kept too
    // The 'x' padding makes program + Manual/ exactly manual_length. The program part is 14
    // characters, then manual_length - 22 'x', then '/', then 7 for Manual/. For 255 that is 233
    // 'x'.
    program += std::string(manual_length - program.size() - 8, 'x') + "/";
    const std::string manual = program + "Manual/";
    ASSERT_EQ(manual.size(), manual_length);
    core::set_help_directory(program);
    EXPECT_EQ(core::help_page_path(), manual + "Help.htm");
    // The block holds at most 255 characters, so LENHLP is capped and HLPDIR keeps only the first
    // 255. help_page_path must still return the whole folder.
    EXPECT_EQ(core::COMDIR.LENHLP, 255);
    EXPECT_EQ(core::COMDIR.HLPDIR.trimmed(), manual.substr(0, 255));
  }
  // The block set otherwise, full or not, is the folder it holds.
  const std::string full = "/" + std::string(246, 'y') + "/Manual/";
  // When set directly, 1 + 246 + 8 = 255 characters fill the block exactly, and the path must use
  // all of them.
  core::COMDIR.HLPDIR = full;
  core::COMDIR.LENHLP = 255;
  EXPECT_EQ(core::help_page_path(), full + "Help.htm");
  // A short folder in the block gives a path built from its first 17 characters.
  core::COMDIR.HLPDIR = "/opt/vorn/Manual/";
  core::COMDIR.LENHLP = 17;
  EXPECT_EQ(core::help_page_path(), "/opt/vorn/Manual/Help.htm");
}

}  // namespace
