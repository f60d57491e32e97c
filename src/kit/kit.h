// The platform layer in one include: windows, menus, the console editor,
// messages, boxes, choosers, help, dialogs and grids, graphics and
// toolbars, and the session.
#pragma once
#include "kit/chooser.h"
#include "kit/dialog.h"
#include "kit/editor.h"
#include "kit/failure.h"
#include "kit/graphics.h"
#include "kit/grid.h"
#include "kit/help.h"
#include "kit/message.h"
#include "kit/msgbox.h"
#include "kit/os.h"
#include "kit/pgraph.h"
#include "kit/resources.h"
#include "kit/session.h"
#include "kit/toolbar.h"
#include "kit/window.h"
