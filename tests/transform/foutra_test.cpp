#include "transform/foutra.h"

#include <gtest/gtest.h>

namespace {

// The transform's name offered for its data file: the base with the
// whole .FT, within the 13 characters its readers take.
TEST(Foutra, TheOfferedNameKeepsTheWholeExtension) {
  const struct {
    const char* source;
    const char* offered;
  } cases[] = {
      {"CU10K.CHI", "CU10K.FT"},
      {"CU10K", "CU10K.FT"},
      {"ABCDEFGHIJ.CHI", "ABCDEFGHIJ.FT"},   // 13 characters: fills the name
      {"ABCDEFGHIJK.CHI", "ABCDEFGHIJ.FT"},  // a base one longer is shortened
      {".CHI", "UNKNOWN.FT"},
  };
  for (const auto& c : cases) EXPECT_EQ(transform::ft_default_name(c.source), c.offered) << c.source;
}

}  // namespace
