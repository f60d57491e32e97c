// The message enables a dialog with its own loop works under.
#pragma once
#include <algorithm>
#include <array>
#include <initializer_list>
#include <vector>

#include "kit/session/message.h"

namespace reduction {

// The message types a dialog loop acts on are enabled, the others not;
// the earlier states come back when the loop ends.
class MessageStates {
 public:
  explicit MessageStates(std::initializer_list<int> wanted) : wanted_(wanted) {
    for (int type = 1; type <= kit::kMessageTypes; ++type) saved_[type - 1] = kit::WInfoMessage(type);
    apply();
  }
  void apply() const {
    for (int type = 1; type <= kit::kMessageTypes; ++type)
      kit::WMessageEnable(type, std::find(wanted_.begin(), wanted_.end(), type) != wanted_.end() ? 1 : 0);
  }
  ~MessageStates() { restore(); }
  MessageStates(const MessageStates&) = delete;
  MessageStates& operator=(const MessageStates&) = delete;
  void restore() const {
    for (int type = 1; type <= kit::kMessageTypes; ++type) kit::WMessageEnable(type, saved_[type - 1]);
  }

 private:
  std::vector<int> wanted_;
  std::array<int, kit::kMessageTypes> saved_{};
};

}  // namespace reduction
