// libFuzzer's entry points for one harness, named at build time by
// VORN_FUZZ_ENTRY_NAME.
#include <cstddef>
#include <cstdint>

#include "harness.h"

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  fuzz::prepare();
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  static const fuzz::Entry entry = fuzz::entries().at(VORN_FUZZ_ENTRY_NAME);
  entry(fuzz::Bytes(data, size));
  return 0;
}
