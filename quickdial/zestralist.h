// The controller's list of quick-dial categories with their open panels, and the record of a category rename.
#pragma once

#include <string>
#include <vector>

class TCZestra;

// One category of the controller's list and its open panel (null when
// closed). The list owns its elements, never their panels.
struct TSZestra {
  std::string name;
  TCZestra* panel = nullptr;

  // Elements are ordered and compared by name.
  bool operator<(const TSZestra& other) const { return name < other.name; }
  bool operator==(const TSZestra& other) const { return name == other.name; }
};

// Kept sorted by name.
using TSZestraList = std::vector<TSZestra>;

// UM_UPDATEFUNKEYS (lParam): the old and the new name of a renamed category.
// The panel builds it on its stack for the one SendMessage; the receiver
// copies what it keeps.
struct TSOldNewKey {
  const char* oldName;
  const char* newName;
};
