// Error boxes of the .INI file layer.
#pragma once
#include <string>

namespace core {

// The error box titled "VORN error" with `text`.
void ini_error_box(const std::string& text);

}  // namespace core
