#include "core/inibox.h"

#include "numeric/report.h"

namespace core {

void ini_error_box(const std::string& text) { numeric::reporter().error_box("", text); }

}  // namespace core
