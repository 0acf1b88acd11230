// ImgViewDlg's I/O bars: the module chosen, the in/out, input and output bars with the output
// pages, the output buttons, and the alarm dialog that "Get Input" opens.
#include "app/qt/img_view_dlg.h"

#include <algorithm>

#include "app/qt/io_control_dlg.h"
#include "ptz/dispatch/force_output.h"

namespace app {

namespace {

namespace cmd = liveview::command;

}  // namespace

uint32_t ImgViewDlg::SelectedOutputCount() {
  const live::LiveSession& session = m_core->Session();
  const uint16_t module = m_bars.SelectedModule();
  if (module == 0 || module > session.modules.size()) return 0;
  return std::min<uint32_t>(session.modules[module - 1].outputCount, 16);
}

void ImgViewDlg::IoCommand(uint32_t id) {
  live::LiveSession& session = m_core->Session();
  bool statusOff = false;
  bool openAlarms = false;
  if (id >= cmd::kFirstModule && id < cmd::kFirstModule + 8) {
    statusOff = m_bars.SelectModule(static_cast<uint16_t>(id - cmd::kFirstModule + 1));
  } else if (const int output = cmd::OutputOf(id)) {
    ptz::ForceOutput(session, m_bars.SelectedModule(), static_cast<uint32_t>(output));
  } else {
    switch (id) {
      case cmd::kBackToModules:
        statusOff = m_bars.BackToModules();
        break;
      case cmd::kGetInput:
        statusOff = m_bars.ShowInputs();
        openAlarms = true;
        break;
      case cmd::kFirstInput:
        openAlarms = true;
        break;
      case cmd::kBackFromInputs:
        statusOff = m_bars.BackToInOut(liveview::Bar::kInput);
        break;
      case cmd::kBackFromOutputs:
        statusOff = m_bars.BackToInOut(liveview::Bar::kOutput);
        break;
      case cmd::kForceOutput:
      case cmd::kOutputsFirstPage:
      case cmd::kOutputsFirstPageBack:
        m_bars.OutputPage(1, SelectedOutputCount());
        statusOff = true;
        break;
      case cmd::kOutputsSecondPage:
      case cmd::kOutputsSecondPageBack:
        m_bars.OutputPage(2, SelectedOutputCount());
        break;
      case cmd::kOutputsThirdPage:
        m_bars.OutputPage(3, SelectedOutputCount());
        break;
      default:
        // Input buttons 2 to 16 are never shown and do nothing.
        return;
    }
  }
  FinishBarCommand(statusOff);
  if (openAlarms) OpenAlarmDialog();
  AfterSessionEvent();
}

// The dialog runs modally; the network thread polls the input status for as long as it is
// open and hands each triggered input to it.
void ImgViewDlg::OpenAlarmDialog() {
  if (m_alarmDialog || m_ending) return;
  live::LiveSession& session = m_core->Session();
  IoControlDlg dialog(this);
  dialog.SetAccepting(true);
  m_alarmDialog = &dialog;
  m_core->AttachAlarmDialog(&dialog.Inbox(), &dialog.MessageWindow());
  session.ioView = 1;
  dialog.exec();
  session.ioView = 0;
  m_core->AttachAlarmDialog(nullptr, nullptr);
  m_alarmDialog = nullptr;
}

}  // namespace app
