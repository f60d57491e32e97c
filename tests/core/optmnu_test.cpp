#include "core/console/optmnu.h"

#include <gtest/gtest.h>

#include "support/fake_console.h"

namespace {

const std::vector<std::string> kOptions = {"Plot the data", "Change range", "Save"};
const std::string kMenu =
    "\n"
    "Choose one of the following options.\n"
    "     1. Plot the data\n"
    "     2. Change range\n"
    "     3. Save\n"
    "\n";

TEST(Optmnu, ReturnsTheAcceptedChoiceAfterRefusedAnswers) {
  FakeConsole console;
  console.type("7").type("\\HELP").type("2");
  int status = -5;
  std::int32_t choice = 0;
  core::OPTMNU(3, kOptions, 1, 3, "None", status, choice);
  EXPECT_EQ(status, 0);
  EXPECT_EQ(choice, 2);
  EXPECT_EQ(console.text(), kMenu +
                                "\n"
                                "Your answer must be in the range            1 ..            3.\n" +
                                kMenu + "\nNo help available!!\n" + kMenu);
  EXPECT_EQ(console.defaults, (std::vector<std::string>{"3", "3", "3"}));
  EXPECT_EQ(console.prompts.back(), "Enter number of your choice: ");
}

TEST(Optmnu, DefaultsEscapeAndHelpKeys) {
  struct Case {
    const char* what;
    std::int32_t ilo, idef;
    const char* help_key;
    std::vector<const char*> answers;  // nullptr: RETURN on the default
    int status;
    std::int32_t choice;
    std::vector<std::string> defaults;
    const char* last_line;
  };
  const Case cases[] = {
      {"RETURN takes the default", 1, 2, "None", {nullptr}, 0, 2, {"2"}, "     3. Save"},
      {"escape leaves the choice", 1, 2, "None", {"\\ESCAPE"}, 1, -9, {"2"}, "     3. Save"},
      {"no default from 1", 1, -1, "None", {"3"}, 0, 3, {}, "     3. Save"},
      {"default 0 when the menu starts at 0", 0, -1, "None", {nullptr}, 0, 0, {"0"}, "     2. Save"},
      {"help key other than None", 1, -1, "PRE1", {"\\help", "1"}, 0, 1, {}, "     3. Save"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    FakeConsole console;
    for (const char* answer : c.answers) answer ? console.type(answer) : console.press_return();
    int status = -5;
    std::int32_t choice = -9;
    core::OPTMNU(c.ilo + 2, kOptions, c.ilo, c.idef, c.help_key, status, choice);
    EXPECT_EQ(status, c.status);
    EXPECT_EQ(choice, c.choice);
    EXPECT_EQ(console.defaults, c.defaults);
    EXPECT_EQ(console.lines[console.lines.size() - 2], c.last_line);
    const bool help_shown = console.text().find("\nHelp not implemented yet!!\n") != std::string::npos;
    EXPECT_EQ(help_shown, std::string(c.help_key) != "None");
  }
}

}  // namespace
