/*
 * One ConsoleIo, made on first use and shared by every caller.
 */
#include "core/console_io.h"

namespace core {

ConsoleIo& console_io() {
  static ConsoleIo instance;
  return instance;
}

}  // namespace core
