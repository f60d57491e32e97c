// Names of the raw input and of the .INI written beside it.
#include "file_names.h"

#include <gtest/gtest.h>

TEST(FileNames, InputIsTheArgumentCutTo14Characters) {
  struct Case { const char* argument; const char* input; };
  const Case cases[] = {
      {"DATA1.BIN", "DATA1.BIN"},
      {"ABCDEFGHIJK.XYZ", "ABCDEFGHIJK.XY"},
      {"DATA1   ", "DATA1"},
      {"DATA1         X", "DATA1"},  // the cut leaves trailing blanks
      {"", ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.argument);
    EXPECT_EQ(tarnex::input_file_name(c.argument), c.input);
  }
}

TEST(FileNames, OutputTakesIniAfterTheFirstDotOrAppendsIt) {
  struct Case { const char* input; const char* output; };
  const Case cases[] = {
      {"DATA1.BIN", "DATA1.INI"},
      {"DATA1", "DATA1.INI"},
      {"DATA1.", "DATA1.INI"},
      {"A.B.C", "A.INI"},                      // first dot, not last
      {"ABCDEFGHIJK.XY", "ABCDEFGHIJK.IN"},    // 14 characters at most
      {"ABCDEFGHIJK", "ABCDEFGHIJK.IN"},
      {"ABCDEFGHIJKLMN", "ABCDEFGHIJKLMN"},    // same as the input: refused later
      {"DATA1.INI", "DATA1.INI"},
      {"r.2/DATA1", "r.2/DATA1.INI"},          // a dot in a folder is no extension
      {"../DATA1.BIN", "../DATA1.INI"},
      {"./D.BIN", "./D.INI"},
      {"AB CD.X", "AB CD.INI"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.input);
    EXPECT_EQ(tarnex::output_file_name(c.input), c.output);
  }
}
