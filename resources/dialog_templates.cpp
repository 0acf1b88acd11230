// Templates 138 ("Connect"), 139 (the live view), 172 ("IO Control") and 174 (remote playback).
#include "resources/dialog_templates.h"

#include "resources/string_ids.h"

namespace res {

namespace {

using K = ControlKind;

// The fields stand one under another, each with its label on the left; the snapshot path and
// the recorder kind share a row, as only one of them is shown at a time, and the snapshot path
// has its folder chooser beside it. The two hidden lists run parallel to the host list and are
// never seen.
constexpr ControlTemplate kConnectControls[] = {
    {kNoControlId, K::kStatic, kTextIpAddress, {8, 10, 58, 10}},
    {1000, K::kComboWithEdit, 0, {70, 8, 122, 13}},
    {kNoControlId, K::kStatic, kTextPort, {8, 28, 58, 10}},
    {1005, K::kComboWithEdit, 0, {70, 26, 50, 13}},
    {1020, K::kHiddenDropDownList, 0, {126, 26, 30, 13}},
    {1021, K::kHiddenDropDownList, 0, {160, 26, 30, 13}},
    {kNoControlId, K::kStatic, kTextUserName, {8, 46, 58, 10}},
    {1007, K::kEdit, 0, {70, 44, 122, 13}},
    {kNoControlId, K::kStatic, kTextPassword, {8, 64, 58, 10}},
    {1008, K::kPasswordEdit, 0, {70, 62, 122, 13}},
    {1036, K::kStatic, kTextSnapShotPath, {8, 82, 58, 10}},
    {1009, K::kEdit, 0, {70, 80, 88, 13}},
    {1041, K::kButton, kTextBrowse, {160, 79, 32, 15}},
    {1035, K::kStatic, kTextMdbType, {8, 82, 58, 10}},
    {1034, K::kDropDownList, 0, {70, 80, 122, 13}},
    {1033, K::kButton, kTextClearHistory, {8, 104, 62, 15}},
    {1, K::kButton, kTextOk, {100, 104, 44, 15}},
    {2, K::kButton, kTextCancel, {148, 104, 44, 15}},
};

// One row at the bottom; the dialog lays it out again in fifths of its width.
constexpr ControlTemplate kLiveViewControls[] = {
    {1030, K::kStatic, kTextTime, {0, 166, 32, 12}},
    {1031, K::kEdit, 0, {32, 166, 32, 12}},
    {1032, K::kStatic, kTextIoWait, {0, 166, 32, 12}},
    {1033, K::kEdit, 0, {32, 166, 32, 12}},
    {1014, K::kStatic, kTextCamera, {64, 166, 32, 12}},
    {1010, K::kDropDownList, 0, {96, 166, 64, 12}},
};

// The alarm tree fills the dialog above its one button.
constexpr ControlTemplate kIoControlControls[] = {
    {1018, K::kTree, 0, {4, 4, 152, 150}},
    {2, K::kButton, kTextExit, {58, 160, 44, 15}},
};

// The day tree over the list of a day's recording times, then the camera list beside the time
// stamp, and the play position under them. The camera list's height counts its opened list.
// The time stamp shares its row with the camera list: the list is hidden while a recording
// plays, and the dialog moves the slider and the time stamp to its bottom anyway.
constexpr ControlTemplate kPlaybackControls[] = {
    {1018, K::kTree, 0, {7, 10, 120, 54}},
    {1025, K::kReportList, 0, {7, 64, 120, 55}},
    {1027, K::kSlider, 0, {7, 128, 118, 15}},
    {1029, K::kDropDownList, 0, {54, 122, 72, 30}},
    {1037, K::kStatic, kTextTimStamp, {14, 122, 112, 8}},
};

constexpr DialogTemplate kTemplates[] = {
    {kConnectTemplate, kTextConnect, {0, 0, 200, 126}, kConnectControls},
    {kLiveViewTemplate, 0, {0, 0, 160, 180}, kLiveViewControls},
    {kIoControlTemplate, kTextIoControl, {0, 0, 160, 180}, kIoControlControls},
    {kPlaybackTemplate, 0, {0, 0, 134, 156}, kPlaybackControls},
};

}  // namespace

const DialogTemplate* FindDialogTemplate(int id) {
  for (const DialogTemplate& t : kTemplates)
    if (t.id == id) return &t;
  return nullptr;
}

}  // namespace res
