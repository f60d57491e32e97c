// Calculate EXAFS onto an existing .CHI file, as the user runs it: No at
// the question names another file, Cancel then leaves every file as it was.
#include <gtest/gtest.h>

#include <filesystem>
#include <limits>
#include <optional>
#include <span>
#include <fstream>
#include <string>

#include "core/blocks/capacity.h"
#include "core/blocks/eqini.h"
#include "core/files/inilayout.h"
#include "reduction/reduction_session.h"

namespace {

// PreEdge, edge, background and normalisation by the background: CU.INI
// ready for its .CHI file.
const std::string kNormalise = command(40016, "CU.INI") + "key 13\nline 0\nline\n" + command(40017, "CU.INI") +
                               "key 13\nline 0\nline\n" + command(40019, "CU.INI") + "button 1035\n" +
                               command(40005, "CU.INI") + "line 2\nline\n";

TEST(FinchiSession, NoAtAnExistingChiNamesAnotherFileAndCancelWritesNothing) {
  ReductionSandbox sandbox(kCopperFoil);
  ASSERT_EQ(sandbox.run(kNormalise).status, 0);
  {
    std::ofstream old(sandbox.work("CU.CHI"), std::ios::binary);
    old << "old\n";
  }
  const std::string chooser = "chooser: EXAFS Data File | EXAFS Data|*.CHI;*.INF;*.CAL;*.REF| -> ";
  const std::string question = "box: VORN | CU.CHI already exists. Do you want to overwrite this file ? -> no\n";

  // No, the name typed offered again and No, then another name.
  const auto session =
      sandbox.run(command(40001, "CU.INI") + "key 13\nfile CU.CHI\nbox no\nfile\nbox no\nfile CU2.CHI\nline\n");
  ASSERT_EQ(session.status, 0) << session.transcript << session.errors;
  EXPECT_NE(session.transcript.find(chooser + sandbox.work("CU.CHI") + "\n" + question + chooser +
                                    sandbox.work("CU.CHI") + "\n" + question + chooser + sandbox.work("CU2.CHI") +
                                    "\n"),
            std::string::npos)
      << session.transcript;
  EXPECT_NE(session.transcript.find("console: *** File CU2.CHI has been created. ***\n"), std::string::npos);
  EXPECT_EQ(sandbox.bytes("CU.CHI"), "old\n");
  const std::string chi = sandbox.bytes("CU2.CHI");
  EXPECT_TRUE(chi.starts_with(" CU2.CHI")) << chi;
  EXPECT_NE(sandbox.bytes("CU.JOU").find("    FILE CU2.CHI CREATED\n"), std::string::npos);

  // No, then Cancel in the chooser: the command ends as before.
  const std::string ini = sandbox.bytes("CU.INI"), journal = sandbox.bytes("CU.JOU");
  const auto cancelled = sandbox.run(command(40001, "CU.INI") + "key 13\nfile CU.CHI\nbox no\nfile cancel\n");
  ASSERT_EQ(cancelled.status, 0) << cancelled.transcript << cancelled.errors;
  EXPECT_NE(cancelled.transcript.find(question + chooser + "cancel\nprompt: Enter Number: \n"), std::string::npos)
      << cancelled.transcript;
  EXPECT_EQ(sandbox.bytes("CU.CHI"), "old\n");
  EXPECT_EQ(sandbox.bytes("CU2.CHI"), chi);
  EXPECT_EQ(sandbox.bytes("CU.INI"), ini);
  EXPECT_EQ(sandbox.bytes("CU.JOU"), journal);
}

// The .CHI is never written over the measurement it is made of or over
// its journal, named in other letters or through a link: refused with
// the reason and asked again; both keep their bytes.
TEST(FinchiSession, AChiOntoItsMeasurementOrJournalIsRefused) {
  ReductionSandbox sandbox(kCopperFoil);
  ASSERT_EQ(sandbox.run(kNormalise).status, 0);
  std::filesystem::create_symlink("CU.INI", sandbox.work("LINK.CHI"));
  std::filesystem::create_hard_link(sandbox.work("CU.JOU"), sandbox.work("HARD.CHI"));
  const std::string ini = sandbox.bytes("CU.INI");
  const auto session = sandbox.run(command(40001, "CU.INI") +
                                   "key 13\nfile cu.ini\nbox ok\nfile LINK.CHI\nbox ok\nfile HARD.CHI\nbox ok\n"
                                   "file CU.CHI\nline\n");
  ASSERT_EQ(session.status, 0) << session.transcript << session.errors;
  const std::string again = "; choose another name -> ok\n";
  for (const std::string& line : {"CU.INI is the measurement of this chi" + again,
                                 "LINK.CHI is the measurement of this chi (one file through a link)" + again,
                                 "HARD.CHI is the journal of this measurement (one file through a link)" + again}) {
    EXPECT_NE(session.transcript.find("box: VORN error | " + line), std::string::npos) << line << session.transcript;
  }
  EXPECT_EQ(sandbox.bytes("CU.INI"), ini);
  EXPECT_NE(sandbox.bytes("CU.JOU").find("    FILE CU.CHI CREATED\n"), std::string::npos);
  EXPECT_TRUE(sandbox.bytes("CU.CHI").starts_with(" CU.CHI"));
}

// The name offered for a measurement of ten letters keeps .CHI whole
// within the 13 characters of an EXAFS file: RETURN writes it, the
// journal records it and the Multiple Shells dialog, the narrowest reader
// of .CHI files, takes it. A typed name of 14 characters is refused,
// naming the limit, and asked again; so is a name of another extension.
TEST(FinchiSession, TheChiNameFitsItsReaders) {
  ReductionSandbox sandbox(kCopperFoil);
  ASSERT_EQ(sandbox.run(kNormalise).status, 0);
  for (const char* extension : {".INI", ".JOU"})
    std::filesystem::rename(sandbox.work(std::string("CU") + extension),
                            sandbox.work(std::string("CUFOIL1234") + extension));
  const auto session = sandbox.run(command(40001, "CUFOIL1234.INI") + "key 13\nfile OUT.TXT\nfile CUFOIL1234.CHI\nbox ok\nfile\nline\n" +
                                   "menu 40028\nfocus 1094\nbutton 1083\nfile CUFOIL123.CHI\nbutton 8\n");
  ASSERT_EQ(session.status, 0) << session.transcript << session.errors;
  const std::string chooser = "chooser: EXAFS Data File | EXAFS Data|*.CHI;*.INF;*.CAL;*.REF| -> ";
  EXPECT_NE(session.transcript.find(chooser + sandbox.work("CUFOIL1234.CHI") +
                                    "\nbox: VORN error | The file name CUFOIL1234.CHI is too long: names can not "
                                    "exceed 13 characters. -> ok\n" +
                                    chooser + sandbox.work("CUFOIL123.CHI") + "\n"),
            std::string::npos)
      << session.transcript;
  EXPECT_NE(session.transcript.find("console: *** File CUFOIL123.CHI has been created. ***\n"), std::string::npos);
  EXPECT_NE(sandbox.bytes("CUFOIL1234.JOU").find("    FILE CUFOIL123.CHI CREATED\n"), std::string::npos);
  EXPECT_FALSE(std::filesystem::exists(sandbox.work("CUFOIL1234.CHI")));
  EXPECT_NE(session.transcript.find("Files with extension .TXT cannot be used here."), std::string::npos)
      << "no reader of EXAFS files lists another extension\n" << session.transcript;
  EXPECT_FALSE(std::filesystem::exists(sandbox.work("OUT.TXT")));
  EXPECT_NE(session.transcript.find("dialog 105 field 1094 = CUFOIL123.CHI"), std::string::npos) << session.transcript;
}

// With the measurement on disk in small, capital or mixed letters, a
// .CHI named as a hard or a symbolic link to it is refused as the
// measurement itself, whatever the case of the link's name; the
// measurement keeps its bytes and the next name is written.
TEST(FinchiSession, AChiOntoALinkOfItsMeasurementIsRefusedWhateverTheCaseOnDisk) {
  ReductionSandbox sandbox(kCopperFoil);
  ASSERT_EQ(sandbox.run(kNormalise).status, 0);
  struct Case {
    const char* what;
    const char *on_disk, *link;  // CU.INI and the .CHI typed, as on disk
    bool hard;
  };
  const Case cases[] = {
      {"small letters, a hard link", "cu.ini", "hard.chi", true},
      {"capitals, a hard link", "CU.INI", "HARD.CHI", true},
      {"mixed case, a symbolic link", "cu.INI", "Link.Chi", false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    std::filesystem::rename(sandbox.work("CU.INI"), sandbox.work(c.on_disk));
    if (c.hard)
      std::filesystem::create_hard_link(sandbox.work(c.on_disk), sandbox.work(c.link));
    else
      std::filesystem::create_symlink(c.on_disk, sandbox.work(c.link));
    const std::string ini = sandbox.bytes(c.on_disk);
    const auto session =
        sandbox.run(command(40001, "CU.INI") + "key 13\nfile " + c.link + "\nbox ok\nfile NEW.CHI\nline\n");
    ASSERT_EQ(session.status, 0) << session.transcript << session.errors;
    EXPECT_NE(session.transcript.find("box: VORN error | " + std::string(c.link) +
                                      " is the measurement of this chi (one file through a link); choose another "
                                      "name -> ok\n"),
              std::string::npos)
        << session.transcript;
    EXPECT_EQ(sandbox.bytes(c.on_disk), ini);
    EXPECT_TRUE(sandbox.bytes("NEW.CHI").starts_with(" NEW.CHI"));
    std::filesystem::remove(sandbox.work(c.link));
    std::filesystem::remove(sandbox.work("NEW.CHI"));
    std::filesystem::rename(sandbox.work(c.on_disk), sandbox.work("CU.INI"));
  }
}

// A chi that cannot be normalised writes no file and says why in words:
// the header value that makes it so, never only "a divisor".
TEST(FinchiSession, AChiThatCannotBeNormalisedSaysTheTrueCause) {
  struct Case {
    const char* what;
    int normalisation;  // 1 by the edge jump, 2 by the background
    std::optional<float> preliminary_jump;  // DC(PRELIM), else the measurement's own
    float edge_jump;
    const char* cause;
  };
  const float infinity = std::numeric_limits<float>::infinity();
  const Case cases[] = {
      {"DC(PRELIM) 0", 2, 0.0f, 1.0f, "its preliminary edge jump DC(PRELIM) is 0"},
      {"DC(PRELIM) not finite", 2, infinity, 1.0f, "its preliminary edge jump DC(PRELIM) is Infinity"},
      {"the edge jump 0, normalised by it", 1, std::nullopt, 0.0f, "its edge jump is 0"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    ReductionSandbox sandbox(kCopperFoil);
    ASSERT_EQ(sandbox.run(kNormalise).status, 0);
    // The normalised measurement with one header value changed.
    const std::string bytes = sandbox.bytes("CU.INI");
    core::DecodedIni ini = core::decode_ini(std::span(reinterpret_cast<const unsigned char*>(bytes.data()), bytes.size()),
                                            core::kMaxPoints);
    ASSERT_EQ(ini.framing, core::IniFraming::kCurrent);
    core::IniContent& m = ini.content;
    m.ipar[core::ipar::kNormalisation] = c.normalisation;
    if (c.preliminary_jump) m.rpar[core::rpar::kPreliminaryJump] = *c.preliminary_jump;
    m.rpar[core::rpar::kEdgeJump] = c.edge_jump;
    const std::vector<unsigned char> changed =
        core::encode_ini(m.title, m.energy, m.signal1, m.signal2, m.signal3, m.ipar, m.rpar, m.xtal);
    {
      std::ofstream out(sandbox.work("CU.INI"), std::ios::binary);
      out.write(reinterpret_cast<const char*>(changed.data()), static_cast<std::streamsize>(changed.size()));
    }
    // RETURN at the question, then at the pause after the refusal.
    const auto session = sandbox.run(command(40001, "CU.INI") + "key 13\nline\n");
    ASSERT_EQ(session.status, 0) << session.transcript << session.errors;
    // The console wraps a long line; joined, it names the cause.
    std::string console = session.transcript;
    for (std::size_t at; (at = console.find("\nconsole: ", console.find("No .CHI file written"))) != std::string::npos &&
                         console.compare(at, 11, "\nconsole: \n") != 0;)
      console.erase(at, 10);
    EXPECT_NE(console.find("console: No .CHI file written: chi of CU.INI cannot be normalised: " +
                                      std::string(c.cause) + ".\n"),
              std::string::npos)
        << session.transcript;
    EXPECT_FALSE(std::filesystem::exists(sandbox.work("CU.CHI")));
  }
}

}  // namespace
