// Values typed into the Multiple Shell Analysis dialog and followed
// straight by a button or a tab switch reach the model and its file.
#include <gtest/gtest.h>

#include "fit/model/fitmod.h"
#include "fit/model/rdsetf.h"
#include "fit/shells/mulshl.h"
#include "kit/scripted.h"  // tests/kit
#include "support/work_dir.h"

namespace {

using fit::FITMOD;

// One Cu shell, k 3-14, left field by field and cell by cell as a user
// who presses TAB after each value.
const std::string kCuShell =
    "button 1081\n"
    "cell 1052 1 1 Cu\ncell 1052 1 5 12\ncell 1052 1 7 0.003\ncell 1052 1 9 2.546\n"
    "field 1100 3\nfield 1101 14\n";

TEST(MulshlTyping, ATypedValueFollowedByAButtonOrTabIsTheOneSaved) {
  struct Case {
    const char* what;
    std::string typed;
    double kmax, sigma2, r;
    const char* transcript;  // a line the session shows, or ""
  };
  const Case cases[] = {
      {"k to, then Save Model", "type 1101 12\n", 12.0, 0.003, 2.546, ""},
      {"k to, then the Limits tab", "type 1101 12\ntab 1050 108\ntab 1050 106\n", 12.0, 0.003, 2.546, ""},
      {"an R cell, then Save Model", "typecell 1052 1 9 2.5\n", 14.0, 0.003, 2.5, ""},
      {"an R cell, then a click into k from", "typecell 1052 1 9 2.5\nfocus 1100\n", 14.0, 0.003, 2.5, ""},
      {"a sigma2 cell, then the Limits tab", "typecell 1052 1 7 0.004\ntab 1050 108\ntab 1050 106\n", 14.0, 0.004,
       2.546, ""},
      {"k to that is no number", "type 1101 12,5\n", 14.0, 0.003, 2.546, "dialog 105 field 1101 refused 12,5"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    TemporaryWorkDir dirs;
    FITMOD = fit::Fitmod{};
    fit::FITFMT = fit::Fitfmt{};
    ScriptedKit session(kCuShell + c.typed + "button 1090\nfile TYPED.FIN\nbutton 8\n");
    ASSERT_EQ(ScriptedKit::ExitStatusOf(fit::MULSHL), -1) << session.transcript();
    const std::string file = TemporaryWorkDir::read(dirs.work("TYPED.FIN"));
    const std::size_t label = file.find("%Maximum k-value");
    const std::size_t line = file.rfind('\n', label) + 1;
    ASSERT_NE(label, std::string::npos) << file;
    EXPECT_EQ(file.substr(line, label - line), c.kmax == 12.0 ? "   12.000000       " : "   14.000000       ");
    fit::Fitmod saved;
    ASSERT_TRUE(fit::RDSETF("TYPED.FIN", saved));
    EXPECT_EQ(saved.KMAX, c.kmax);
    EXPECT_EQ(saved.param(fit::par::kSigma2, 1), c.sigma2);
    EXPECT_EQ(saved.param(fit::par::kR, 1), c.r);
    for (const int j : {fit::par::kSigma2, fit::par::kR}) {
      EXPECT_EQ(saved.haslow(j, 1), 0) << "no limit read from the page shown after the typing";
      EXPECT_EQ(saved.hasupp(j, 1), 0);
    }
    EXPECT_EQ(FITMOD.KMAX, c.kmax) << "the model the dialog holds";
    if (*c.transcript) {
      EXPECT_NE(session.transcript().find(c.transcript), std::string::npos) << session.transcript();
    }
  }
}

}  // namespace
