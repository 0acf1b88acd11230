// Toolbar 136, the main frame's command bar, 142-170, the live view's function bars, and 175,
// the remote playback dialog's.
#include "resources/toolbars.h"

namespace res {

namespace {

constexpr uint32_t kCommandBar[] = {32772, 32900};

// The function bars; each starts with its way back ("Exit" on the main bar). The preset and
// output bars hold the buttons of all their pages, with the "Next" and "Previous" buttons
// between them; which are shown is the live view's business.
constexpr uint32_t kMoveBar[] = {32804, 32784, 32785, 32786, 32787, 32788, 32789};
constexpr uint32_t kFocusBar[] = {32803, 32790, 32791, 32792, 32793, 32794};
constexpr uint32_t kPresetBar[] = {32805, 32889, 32795, 32796, 32797, 32798, 32799, 32800,
                                   32801, 65535, 32892, 32802, 32882, 32883, 32884, 32885,
                                   32886, 32887, 32893, 32894, 32890, 32891};
constexpr uint32_t kMainBar[] = {32809, 32806, 32807, 32808, 32810, 32820, 32873, 32773};
constexpr uint32_t kImageBar[] = {32816, 32812, 32813, 32814, 32811, 32815, 32871, 32872};
constexpr uint32_t kModuleBar[] = {32868, 32822, 32823, 32824, 32825, 32826, 32827, 32828, 32829};
constexpr uint32_t kInputBar[] = {32847, 32831, 32832, 32833, 32834, 32835, 32836, 32837, 32838,
                                  32839, 32840, 32841, 32842, 32843, 32844, 32845, 32846};
constexpr uint32_t kOutputBar[] = {32864, 32895, 32848, 32849, 32850, 32851, 32852, 32853,
                                   32854, 32898, 32896, 32855, 32856, 32857, 32858, 32859,
                                   32860, 32861, 32899, 32897, 32862, 32863};
constexpr uint32_t kInOutBar[] = {32867, 32865, 32866};
constexpr uint32_t kMonitoringBar[] = {32879, 32875, 32876, 32877, 32878};

// Play and Pause stand side by side in the resource; the dialog hides one of the two.
constexpr uint32_t kPlaybackBar[] = {32902, 32905, 32903, 32904, 32906};

constexpr ToolbarTemplate kToolbars[] = {
    {kCommandBarToolbar, kCommandBar},
    {142, kMoveBar},
    {150, kFocusBar},
    {154, kPresetBar},
    {156, kMainBar},
    {158, kImageBar},
    {162, kModuleBar},
    {164, kInputBar},
    {166, kOutputBar},
    {168, kInOutBar},
    {170, kMonitoringBar},
    {kPlaybackToolbar, kPlaybackBar},
};

}  // namespace

const ToolbarTemplate* FindToolbar(int id) {
  for (const ToolbarTemplate& t : kToolbars)
    if (t.id == id) return &t;
  return nullptr;
}

}  // namespace res
