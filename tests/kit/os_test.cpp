// Program arguments and full path names.
#include "kit/session/os.h"

#include <QDir>
#include <gtest/gtest.h>

TEST(Os, FullPathnameIsAbsoluteAndCleanWithoutResolvingLinks) {
  const std::string cwd = QDir::currentPath().toStdString();
  std::string full;
  // "." and ".." are removed by text alone, and a relative name is joined to the current
  // directory.
  kit::IOsFullPathname("sub/../bin/vorn", full);
  EXPECT_EQ(full, cwd + "/bin/vorn");
  kit::IOsFullPathname("/tmp/./x/../link/vorn", full);
  // The link part of the path stays as written; it is not resolved to its target.
  EXPECT_EQ(full, "/tmp/link/vorn");
}

TEST(Os, ArgumentZeroOfABareNameIsFoundInPath) {
  char sh[] = "sh";
  char* argv[] = {sh, nullptr};
  // Only argv[0] is given, and it is a bare name.
  kit::SetProgramArguments(1, argv);
  std::string argument;
  kit::IOsArgument(0, argument);
  // A bare argv[0] is looked up along PATH, giving a full name that ends in "/sh".
  EXPECT_TRUE(argument.ends_with("/sh")) << argument;
  kit::IOsArgument(1, argument);
  // Asking for an argument past the last one gives an empty string.
  EXPECT_EQ(argument, "");
  EXPECT_EQ(kit::InfoOpSystem(6), '/');
}
