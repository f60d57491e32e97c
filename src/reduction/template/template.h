// reduction/template: Multiple, the reduction of many raw files with the
// settings of one reduced measurement.
//
// Multiple: the reduction of raw files with a reduced measurement as
// template.
#pragma once

namespace reduction {

// The menu command on the template named by INIFNM (step 4): dialog 131,
// then the Run over the chosen raw files.
void TMPRED();

}  // namespace reduction
