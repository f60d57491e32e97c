// The console dialogue layer in one include: output, reading, parsing and
// the ask family.
#pragma once
#include "core/askint.h"
#include "core/console_io.h"
#include "core/fmtint.h"
#include "core/msglin.h"
#include "core/nrmstr.h"
#include "core/prsint.h"
#include "core/rdansw.h"
