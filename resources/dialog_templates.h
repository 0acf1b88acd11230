// The dialog templates: for each dialog its controls with their ids, kinds, texts and places.
#pragma once

#include <cstdint>
#include <span>

namespace res {

inline constexpr int kConnectTemplate = 138;
inline constexpr int kLiveViewTemplate = 139;
inline constexpr int kIoControlTemplate = 172;
inline constexpr int kPlaybackTemplate = 174;
// The id of a control that nothing refers to, such as a field's label.
inline constexpr int kNoControlId = -1;

enum class ControlKind {
  kStatic,
  kEdit,
  kPasswordEdit,
  kComboWithEdit,       // a list with an edit field above it
  kDropDownList,        // a list that shows only its selection
  kHiddenDropDownList,  // a list the dialog keeps beside another one, never shown
  kButton,
  kTree,        // a tree with lines and buttons, also at its root
  kReportList,  // a list of rows under a header of columns, one row chosen at a time
  kSlider,      // a horizontal slider
};

// A rectangle in dialog units: a quarter of the dialog font's average character width
// across, an eighth of its height down.
struct DialogRect {
  int x = 0;
  int y = 0;
  int width = 0;
  int height = 0;
};

struct ControlTemplate {
  int id;
  ControlKind kind;
  uint32_t text;  // string table id of the initial text; 0 for none
  DialogRect rect;
};

struct DialogTemplate {
  int id;
  uint32_t title;  // string table id; 0 for a dialog without title
  DialogRect size;
  std::span<const ControlTemplate> controls;
};

// The template of `id`; null when there is none.
const DialogTemplate* FindDialogTemplate(int id);

}  // namespace res
