// Whole sessions of the reduction of a real spectrum to chi(k).
#include <gtest/gtest.h>

#include "reduction/reduction_session.h"

namespace {

TEST(ReductionSession, Explore) {
  ReductionSandbox sandbox(kCopperFoil);
  const auto result = sandbox.run(command(40016, "CU.INI") + "key 13\nline 0\nline\n" +
                                  command(40017, "CU.INI") + "key 13\nline 0\nline\n" +
                                  command(40019, "CU.INI") + "button 1036\nbutton 1035\n" +
                                  command(40005, "CU.INI") + "line 1\nkey 13\nline 0\nline\n" +
                                  command(40001, "CU.INI") + "key 13\nfile CU.CHI\nline\n");
  std::printf("%s\n%s\n", result.transcript.c_str(), result.errors.c_str());
  std::printf("%s\n", sandbox.bytes("CU.JOU").c_str());
  std::FILE* f = std::fopen("/tmp/i20_CU.CHI", "wb"); std::fputs(sandbox.bytes("CU.CHI").c_str(), f); std::fclose(f);
}

}  // namespace
