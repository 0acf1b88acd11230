// Toolbar 136, the main frame's command bar.
#include "resources/toolbars.h"

namespace res {

namespace {

constexpr uint32_t kCommandBar[] = {32772, 32900};

constexpr ToolbarTemplate kToolbars[] = {
    {kCommandBarToolbar, kCommandBar},
};

}  // namespace

const ToolbarTemplate* FindToolbar(int id) {
  for (const ToolbarTemplate& t : kToolbars)
    if (t.id == id) return &t;
  return nullptr;
}

}  // namespace res
