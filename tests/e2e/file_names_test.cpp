// Whole sessions about file names on a disk that tells letter case apart:
// what is asked before a file is replaced, which names the choosers offer
// and refuse, where the configuration goes and how a graph is named.
#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <vector>

#include "core/startup/rdcfg.h"
#include "support/vorn_session.h"

namespace {

namespace fs = std::filesystem;

bool shows(const VornSandbox::Result& session, const std::string& line) {
  return session.transcript.find(line + "\n") != std::string::npos;
}

std::vector<std::string> files_in(const std::string& folder) {
  std::vector<std::string> names;
  for (const auto& entry : fs::directory_iterator(folder)) names.push_back(entry.path().filename().string());
  std::sort(names.begin(), names.end());
  return names;
}

TEST(FileNameSession, EachRuleInOneSession) {
  using Check = std::function<void(const VornSandbox&, const VornSandbox::Result&)>;
  struct Case {
    const char* what;
    std::function<void(const VornSandbox&)> prepare;
    std::function<std::string(const VornSandbox&)> script;
    VornSandbox::Start start;
    int status;
    Check check;
  };
  const Case cases[] = {
      {"started by a relative path, the configuration is written after a folder chooser",
       [](const VornSandbox& box) { fs::create_directories(box.dir("WORK2")); },
       [](const VornSandbox& box) { return "menu 40202\nbutton 1230\ndir " + box.dir("WORK2") + "\nbutton 1\nclose\n"; },
       VornSandbox::Start::relative, 0,
       [](const VornSandbox& box, const VornSandbox::Result&) {
         const auto written = core::parse_directories_group(read_text_file(box.config_path()));
         ASSERT_TRUE(written);
         EXPECT_EQ(written->WRKDIR, box.dir("WORK2"));
         EXPECT_EQ(written->HLPDIR, box.program_dir());
         EXPECT_EQ(files_in(box.dir("WORK2")), std::vector<std::string>{});
       }},
  };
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
