// tarnex: converts a raw binary measurement file into the .INI file that
// vorn reads. Usage: tarnex <input file>
#include <iostream>
#include <string>
#include <vector>

#include "convert.h"

int main(int argc, char** argv) {
  const std::vector<std::string> arguments(argv + (argc > 0 ? 1 : 0), argv + argc);
  return tarnex::run_tarnex(arguments, std::cerr);
}
