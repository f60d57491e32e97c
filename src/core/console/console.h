// core/console: the dialogue with the user in the console and in small
// boxes: messages, prompts, answers, number parsing, menus, lists, Yes/No.
//
// The console dialogue layer in one include: output, reading, parsing and
// the ask family.
#pragma once
#include "core/console/askint.h"
#include "core/console/console_io.h"
#include "core/console/fmtint.h"
#include "core/console/msglin.h"
#include "core/console/nrmstr.h"
#include "core/console/prsint.h"
#include "core/console/rdansw.h"
