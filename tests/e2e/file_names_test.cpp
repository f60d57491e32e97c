// Whole sessions about file names on a disk that tells letter case apart:
// what is asked before a file is replaced, which names the choosers offer
// and refuse, where the configuration goes and how a graph is named.
#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <vector>

#include "core/console/msglin.h"
#include "core/startup/rdcfg.h"
#include "support/reduction_inis.h"
#include "support/vorn_session.h"

namespace {

namespace fs = std::filesystem;

// Appending the newline makes a longer line that merely starts with `line` fail to match. A line
// that ends with `line` still matches.
bool shows(const VornSandbox::Result& session, const std::string& line) {
  return session.transcript.find(line + "\n") != std::string::npos;
}

// All real data are reached through the build's VORN_REALDATA_DIR. The cases treat these shared
// files as read-only.
std::string realdata(const std::string& name) { return std::string(VORN_REALDATA_DIR) + "/" + name; }

// The copper foil measurement in the work folder as `name`.
void write_copper_ini(const VornSandbox& box, const std::string& name) {
  // write_reduction_ini writes the copper foil's .INI under its own name in the work folder. The
  // rename gives each case the exact letter case it tests.
  write_reduction_ini(kCopperFoil, box.dir("WORK"));
  fs::rename(box.dir("WORK") + kCopperFoil.ini_name, box.dir("WORK") + name);
  // Removing the CU.JOU journal leaves only the named .INI in the work folder. The PNG case relies
  // on this when it lists the folder's exact contents.
  fs::remove(box.dir("WORK") + "CU.JOU");
}

// cu10k.chi, which the FEFF conversion reads, as a file of the work folder.
// cu10k.chi, and a copy of it as the file converted (a conversion is
// never written over its own input).
void copy_cu10k(const VornSandbox& box) {
  // src.chi is the input the conversion reads. cu10k.chi is the existing file whose name differs
  // from the output name CU10K.CHI only in letter case.
  for (const char* name : {"cu10k.chi", "src.chi"}) {
    fs::copy_file(realdata("chi/cu10k.chi"), box.dir("WORK") + name);
    // The user's own files, writable (the shared real data are read-only).
    fs::permissions(box.dir("WORK") + name, fs::perms::owner_write, fs::perm_options::add);
  }
}

// Convert, FEFF chi.dat to .CHI, of cu10k.chi into the name CU10K.CHI.
const std::string kConvertCu10k = "menu 40201\nradio 1185\nbutton 1\nfile src.chi\nfile CU10K.CHI\n";
// This is the question asked before replacing cu10k.chi. Each case appends the answer that the
// transcript records after "-> ".
const std::string kReplaceCu10k = "box: VORN | cu10k.chi already exists. Do you want to overwrite this file ? -> ";

// The names are sorted so that a comparison with an expected list does not depend on the order the
// directory iterator returns them.
std::vector<std::string> files_in(const std::string& folder) {
  std::vector<std::string> names;
  for (const auto& entry : fs::directory_iterator(folder)) names.push_back(entry.path().filename().string());
  std::sort(names.begin(), names.end());
  return names;
}

// All file-name rules run as cases of one test. Each case has its own sandbox, so a file one case
// writes never reaches another.
TEST(FileNameSession, EachRuleInOneSession) {
  using Check = std::function<void(const VornSandbox&, const VornSandbox::Result&)>;
  // In each case, `what` labels the trace and `prepare` fills the sandbox. `script` builds the
  // input from the sandbox's folders, `start` picks an absolute or a relative launch, `status` is
  // the expected exit code and `check` inspects the files and transcript.
  struct Case {
    const char* what;
    std::function<void(const VornSandbox&)> prepare;
    std::function<std::string(const VornSandbox&)> script;
    VornSandbox::Start start;
    int status;
    Check check;
  };
  const Case cases[] = {
      {"a new output that is an existing file in another case: No keeps it",
       copy_cu10k, [](const VornSandbox&) { return kConvertCu10k + "box no\nfile cancel\nclose\n"; },
       VornSandbox::Start::absolute, 0,
       [](const VornSandbox& box, const VornSandbox::Result& session) {
         // After No, cu10k.chi still has the bytes of the shared real file, and the cancelled
         // second chooser leaves only the two prepared names.
         EXPECT_TRUE(shows(session, kReplaceCu10k + "no")) << session.transcript;
         EXPECT_EQ(read_text_file(box.dir("WORK") + "cu10k.chi"), read_text_file(realdata("chi/cu10k.chi")));
         EXPECT_EQ(files_in(box.dir("WORK")), (std::vector<std::string>{"cu10k.chi", "src.chi"}));
       }},
      {"the same: Yes replaces it in place, with no second copy",
       copy_cu10k, [](const VornSandbox&) { return kConvertCu10k + "box yes\nclose\n"; },
       VornSandbox::Start::absolute, 0,
       [](const VornSandbox& box, const VornSandbox::Result& session) {
         EXPECT_TRUE(shows(session, kReplaceCu10k + "yes")) << session.transcript;
         // The chooser answers with the file on disk: its own name heads it.
         EXPECT_TRUE(read_text_file(box.dir("WORK") + "cu10k.chi").starts_with(" cu10k.chi"));
         // Only two names remain, so the output replaced cu10k.chi itself instead of adding a
         // CU10K.CHI beside it.
         EXPECT_EQ(files_in(box.dir("WORK")), (std::vector<std::string>{"cu10k.chi", "src.chi"}));
       }},
      {"a typed name longer than the one offered is taken whole",
       [](const VornSandbox& box) { fs::copy_file(realdata("chi/cu10k.chi"), box.dir("WORK") + "k.chi"); },
       [](const VornSandbox&) {
         // COPPER_NW.CHI is 9 + 4 = 13 characters: longer than the default the chooser offers, yet
         // within the name limit of a .CHI file.
         return "menu 40201\nradio 1185\nbutton 1\nfile k.chi\nfile COPPER_NW.CHI\nclose\n";
       },
       VornSandbox::Start::absolute, 0,
       [](const VornSandbox& box, const VornSandbox::Result&) {
         // The file's first line starts with the name it was written under, which shows the typed
         // name was used unshortened.
         EXPECT_TRUE(read_text_file(box.dir("WORK") + "COPPER_NW.CHI").starts_with(" COPPER_NW.CHI"));
         EXPECT_EQ(files_in(box.dir("WORK")), (std::vector<std::string>{"COPPER_NW.CHI", "k.chi"}));
       }},
      {"RETURN on the offered upper-case name opens the lower-case file",
       [](const VornSandbox& box) { write_copper_ini(box, "cu.INI"); },
       [](const VornSandbox&) { return "menu 40001\nfile cu.INI\nline\nmenu 40001\nfile\nline\nclose\n"; },
       VornSandbox::Start::absolute, 0,
       [](const VornSandbox& box, const VornSandbox::Result& session) {
         // The first open chooses cu.INI by name. The second sends a bare "file" line (RETURN on
         // the offered upper-case name), and both must show the same lower-case path on disk.
         const std::string opened =
             "chooser: Select file for Data Reduction | .INI file|*.INI| -> " + box.dir("WORK") + "cu.INI\n";
         const std::size_t first = session.transcript.find(opened);
         ASSERT_NE(first, std::string::npos) << session.transcript;
         EXPECT_NE(session.transcript.find(opened, first + 1), std::string::npos) << session.transcript;
         // The console names the file as CU.INI even though the chooser opened cu.INI.
         EXPECT_TRUE(shows(session, "console: CU.INI not ready for .CHI file production.")) << session.transcript;
       }},
      {"15 and 19 characters are refused whole and the chooser comes back",
       [](const VornSandbox& box) {
         // ABCDEFGHIJK.INI is 11 + 4 = 15 characters and COPPER_FOIL_10K.CHI is 15 + 4 = 19. Cut
         // to 14, they become ABCDEFGHIJK.IN and COPPER_FOIL_10, which are also written, so
         // opening a cut name would succeed and show up.
         write_copper_ini(box, "ABCDEFGHIJK.INI");
         // The names cut to 14 characters stand for files too.
         write_copper_ini(box, "ABCDEFGHIJK.IN");
         for (const char* name : {"COPPER_FOIL_10K.CHI", "COPPER_FOIL_10"})
           fs::copy_file(realdata("chi/cu10k.chi"), box.dir("WORK") + name);
       },
       [](const VornSandbox&) {
         // Each long name gets an error box, then the chooser returns and is cancelled. The
         // Background-style command and the .CHI command are each tried once.
         return "menu 40017\nfile ABCDEFGHIJK.INI\nbox ok\nfile cancel\n"
                "menu 40037\nfile COPPER_FOIL_10K.CHI\nbox ok\nfile cancel\nclose\n";
       },
       VornSandbox::Start::absolute, 0,
       [](const VornSandbox&, const VornSandbox::Result& session) {
         for (const char* name : {"ABCDEFGHIJK.INI", "COPPER_FOIL_10K.CHI"}) {
           EXPECT_TRUE(shows(session, std::string("box: VORN error | The file name ") + name +
                                          " is too long: names can not exceed 14 characters. -> ok"))
               << session.transcript;
         }
         // No other refusal, read error, grid of dialog 138 or edge-energy question appears. So
         // neither cut name was opened after the refusal.
         EXPECT_EQ(session.transcript.find("cannot be used here"), std::string::npos) << session.transcript;
         EXPECT_EQ(session.transcript.find("Error reading"), std::string::npos) << session.transcript;
         EXPECT_EQ(session.transcript.find("dialog 138 grid"), std::string::npos) << session.transcript;
         EXPECT_EQ(session.transcript.find("Edge energy"), std::string::npos) << session.transcript;
       }},
      {"started by a relative path, the configuration is written after a folder chooser",
       [](const VornSandbox& box) { fs::create_directories(box.dir("WORK2")); },
       [](const VornSandbox& box) { return "menu 40202\nbutton 1230\ndir " + box.dir("WORK2") + "\nbutton 1\nclose\n"; },
       VornSandbox::Start::relative, 0,
       [](const VornSandbox& box, const VornSandbox::Result&) {
         // With a relative start, the configuration is read back from its place. WRKDIR is the
         // folder picked in the folder chooser and HLPDIR is the program's folder, and the new
         // work folder stays empty.
         const auto written = core::parse_directories_group(read_text_file(box.config_path()));
         ASSERT_TRUE(written);
         EXPECT_EQ(written->WRKDIR, box.dir("WORK2"));
         EXPECT_EQ(written->HLPDIR, box.program_dir());
         EXPECT_EQ(files_in(box.dir("WORK2")), std::vector<std::string>{});
       }},
      {"a raw file chosen by its full path elsewhere: the next line names the data folder searched",
       [](const VornSandbox&) {},
       [](const VornSandbox&) { return "menu 40201\nbutton 1\nfile " + realdata("raw/srs9.dat") + "\nfile cancel\nclose\n"; },
       VornSandbox::Start::absolute, 0,
       [](const VornSandbox& box, const VornSandbox::Result& session) {
         // The second console line is wrapped by the program's own wrapper, so the expected text
         // breaks exactly where the program breaks it.
         std::string lines = "console: srs9.dat does not exist!\n";
         for (const std::string& piece : core::wrap_console_line("Looked for in the data directory " + box.dir("DATA") +
                                                                 " (set in File, Directories)."))
           lines += "console: " + piece + "\n";
         // The message is followed directly by the data-file chooser, so the command asks again
         // rather than ending.
         EXPECT_NE(session.transcript.find(lines + "chooser: Select Datafile"), std::string::npos) << session.transcript;
       }},
      {"Save Plot of mux with the PNG type writes mux.png as PNG",
       [](const VornSandbox& box) { write_copper_ini(box, "CU.INI"); },
       [](const VornSandbox&) { return "menu 40044\nfile CU.INI\nbox ok\nbutton 40004\nfile mux type 1\nbutton 1\nclose\n"; },
       VornSandbox::Start::absolute, 0,
       [](const VornSandbox& box, const VornSandbox::Result& session) {
         // The image line names mux.png in lower case, as typed with the PNG type chosen.
         EXPECT_TRUE(shows(session, "image: " + box.dir("WORK") + "mux.png")) << session.transcript;
         // The file starts with the eight-byte PNG signature, so its contents are PNG and not only
         // its name.
         EXPECT_TRUE(read_text_file(box.dir("WORK") + "mux.png").starts_with("\x89PNG\r\n\x1a\n"));
         EXPECT_EQ(files_in(box.dir("WORK")), (std::vector<std::string>{"CU.INI", "mux.png"}));
       }},
  };
  // SCOPED_TRACE attaches the case's label to every failure inside the loop. The sandbox is
  // created with its own directories before `prepare` fills it.
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    VornSandbox box(VORN_BINARY);
    box.use_own_directories();
    c.prepare(box);
    const VornSandbox::Result session = box.run(c.script(box), c.start);
    EXPECT_EQ(session.status, c.status) << session.transcript << session.errors;
    c.check(box, session);
  }
}

}  // namespace
