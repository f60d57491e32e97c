// What the files of the dialog engine share beyond its model: the registry
// of loaded dialogs and the helpers more than one of them calls.
#pragma once

#include "kit/dialogs/dialog_engine.h"
#include "kit/session/kit_internal.h"

namespace kit::engine {

struct Registry {
  std::map<int, std::unique_ptr<LoadedDialog>> loaded;  // dialogs and pages
  int current = 0;
  std::vector<int> shown_order;  // top dialogs shown, the last on top
  int last_button = 0;
  int common_answer = 0;
  int last_error = 0;
  std::map<QWidget*, Field*> widget_fields;
  bool focus_tracking = false;
  LoadedDialog* modal = nullptr;  // the dialog of a running modal show
  Typing typing;                  // typed, not yet left
};

// dialog.cpp: the registry, loading and layout
Registry& registry();
Field* OwnField(LoadedDialog* dialog, int id);
// Field `id` seen from `base`: its own fields, then the pages of its tab
// controls (the page shown first), then the dialog holding it.
Field* ResolveIn(LoadedDialog* base, int id);

// dialog_show.cpp: showing, and the user's acts as messages
bool TakesFocus(const Field& field);
// The user shows page `page` of tab control `tab`. The program reads the
// new page when it takes the tab message, after the messages of what was
// typed on the page left; without a message, at once.
void ChoosePage(Field& tab, int page);

// dialog_fields.cpp: field values
void SelectRadio(Field* field);

// dialog_commit.cpp: the commit of typed values
// The focus moves from field `left_id` to `entered` of one dialog, and the
// message of that move says that a field typed into was left; typing held
// anywhere else (a cell, another dialog) is committed by its own message.
void TypingBeforeFocusMove(int left_id, Field& entered);
void OnFocusChanged(QWidget* old_widget, QWidget* new_widget);

}  // namespace kit::engine
