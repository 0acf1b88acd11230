// The live view's window-free session logic.
#include "liveview/session/live_view_logic.h"

#include "live/camera_table.h"
#include "live/tagged_control.h"
#include "liveview/session/view_commands.h"
#include "resources/string_ids.h"

namespace liveview {

namespace {

// The capability bit of the I/O module functions (the module bar).
constexpr uint32_t kModuleFunctionsBit = 1u << 11;

}  // namespace

bool LiveViewLogic::IsPlain() const { return m_session.hello.Word(0) == live::kPlainHello; }

void LiveViewLogic::PublishSelection() {
  // The network thread masks the frames' channel bits by the view on screen.
  m_session.cameraCount = m_box.cameraCount;
  m_session.selectedEntry = m_box.selection;
  m_cameraName = m_box.SelectedText();
}

LiveViewLogic::Connected LiveViewLogic::OnPlainConnected() {
  if (m_session.loginPending.load()) return Connected::kIgnored;
  if (!m_session.credentialsReached.load()) {
    m_failureText = res::kTextConnectedFailed;
    return Connected::kFailed;
  }
  // A login that ended after the credentials were sent is not a session: the refused password
  // gets its own text, anything else is a failed connect.
  if (const uint32_t error = m_session.loginError.load()) {
    m_failureText = (error == res::kErrSendPassword || error == res::kErrNameOrPassword)
                        ? error
                        : error == res::kErrServerRejectClientType ? res::kTextServerRejectClient
                                                                   : res::kTextConnectedFailed;
    return Connected::kFailed;
  }
  if (m_firstView) {
    QueueFirstView(*m_firstView);
    return Connected::kConnected;
  }
  FillCameraBox();
  // The desktop view sends the whole sequence whatever becomes of each command; each one that
  // did not go out has been reported already.
  bool sent = true;
  auto note = [&](live::CommandHandOff result) { sent = NoteSequenceStep(result) && sent; };
  if (const int preferred = PreferredEntry(); preferred >= 0) {
    m_box.selection = preferred;
    m_requestedView = preferred;
    PublishSelection();
    note(QueueSelectView(m_session, SelectionViewCode(m_box, m_session.cameraTable.data(), preferred)));
  } else if (m_box.HasSelection()) {
    const uint32_t view = ConnectViewCode(m_box, m_session.cameraTable.data(),
                                          m_session.multiViewFlags, &m_requestedView);
    note(QueueSelectView(m_session, view));
  }
  note(SetPictureSize(PictureSize::k176x144));
  note(SetQuality(Quality::kMid));
  m_firstViewUnsent = !sent;
  return Connected::kConnected;
}

bool LiveViewLogic::NoteSequenceStep(live::CommandHandOff result) {
  // One slot carries the commands one after another, so the last command's answer comes after
  // the answers to all before it.
  m_firstViewAnswered = result == live::CommandHandOff::kTaken;
  return live::HandedOver(result);
}

void LiveViewLogic::RequestFirstView(const FirstView& view) {
  m_firstView = view;
  m_session.requestedFirstCamera = view.splitCells ? 0 : view.camera;
}

bool LiveViewLogic::ResolveFirstView(const FirstView& view, int* entry, uint32_t* code) const {
  const uint8_t* table = m_session.cameraTable.data();
  if (view.splitCells == FirstView::kLargestSplitView) {
    if (!m_box.HasSelection()) return false;
    int requested = -1;
    *code = ConnectViewCode(m_box, table, m_session.multiViewFlags, &requested);
    *entry = requested;
    return *entry >= 0;
  }
  if (view.splitCells) {
    *entry = m_box.Views().EntryOf(view.splitCells);
    *code = live::SplitViewCode(view.splitCells);
    return *entry >= 0;
  }
  // View codes 16-18 name the split views, so code 14 reaches the cameras of slots 0-15 only.
  const int slot = view.camera ? view.camera - 1 : CameraSlotOfPresent(table, 0);
  if (slot < 0 || slot >= 16) return false;
  *entry = EntryOfCameraSlot(table, slot);
  *code = static_cast<uint32_t>(slot);
  return *entry >= 0;
}

void LiveViewLogic::QueueFirstView(const FirstView& view) {
  // The network thread starts a picture exchange as soon as a view is selected; held back, the
  // first stream (or still picture) comes with the requested size, quality and rotation, and
  // in the requested mode.
  m_session.holdPictures = 1;
  m_session.transferMode = view.transferMode;
  FillCameraBox();
  int entry = -1;
  uint32_t code = 0;
  if (!ResolveFirstView(view, &entry, &code)) {
    m_firstViewRefused = true;
    m_session.holdPictures = 0;
    return;
  }
  m_box.selection = entry;
  m_requestedView = entry;
  PublishSelection();
  // A command the recorder could not be given ends the sequence: what follows it would set
  // up a view other than the one asked for.
  const bool sent = NoteSequenceStep(QueueSelectView(m_session, code)) &&
                    NoteSequenceStep(SetPictureSize(view.size)) &&
                    NoteSequenceStep(SetQuality(view.quality)) &&
                    (!view.rotate || NoteSequenceStep(QueueRotate(m_session)));
  if (!sent) {
    m_firstViewUnsent = true;
    m_firstViewAnswered = false;
  }
  m_session.holdPictures = 0;
}

void LiveViewLogic::OnTaggedConnected() {
  FillTaggedCameraBox(m_box, m_session.cameraList, m_session.selectedEntry.load());
  m_currentListEntry = m_box.selection;
  PublishSelection();
  // A tagged recorder reports no capability bits. The module its login found (inputs or
  // outputs in the name block) is offered on the module bar, as the plain bit 11 would.
  if (m_session.moduleCount > 0) m_session.capabilityBits.fetch_or(kModuleFunctionsBit);
  // The login chose its own camera; the one last watched here replaces it.
  const int preferred = PreferredEntry();
  if (preferred >= 0 && preferred != m_box.selection) {
    m_box.selection = preferred;
    ApplyCameraSelection();
  }
}

int LiveViewLogic::PreferredEntry() const {
  if (m_preferredEntry.empty()) return -1;
  for (size_t i = 0; i < m_box.entries.size(); ++i)
    if (m_box.entries[i] == m_preferredEntry) return static_cast<int>(i);
  return -1;
}

live::CommandHandOff LiveViewLogic::SetQuality(Quality quality) {
  const live::CommandHandOff result = QueueQuality(m_session, quality);
  if (live::HandedOver(result)) m_quality = quality;
  return result;
}

live::CommandHandOff LiveViewLogic::SetPictureSize(PictureSize size) {
  const live::CommandHandOff result = QueuePictureSize(m_session, size);
  if (live::HandedOver(result)) m_pictureSize = size;
  return result;
}

void LiveViewLogic::FillCameraBox() {
  if (m_box.HasSelection() || !IsPlain()) return;
  // Only an answered request brings a list to fill the box from; one still on its way is kept
  // by the network thread for a later request to take.
  m_cameraListReceived = QueueCameraList(m_session) == live::CommandHandOff::kTaken;
  if (!m_cameraListReceived) return;
  live::TakeCameraTable(m_session);
  FillPlainCameraBox(m_box, m_session.cameraTable.data(), m_session.multiViewFlags);
  PublishSelection();
}

void LiveViewLogic::ApplyCameraSelection() {
  // A list that comes too late to wait for leaves the entries turned into slots with the list
  // the box was filled from.
  if (QueueCameraList(m_session) == live::CommandHandOff::kTaken) live::TakeCameraTable(m_session);
  const int s = m_box.selection;
  if (s >= 0) {
    if (IsPlain()) {
      m_requestedView = s;
      QueueSelectView(m_session, SelectionViewCode(m_box, m_session.cameraTable.data(), s));
    } else {
      // The entry's own camera: entries count the cameras present, which need not start at
      // camera 1.
      live::SelectTaggedCameras(m_session, live::TaggedCameraBitOfEntry(m_session.cameraMask, s));
      m_currentListEntry = s;
      m_session.Hooks().SetupPtz(s);
    }
  }
  PublishSelection();
}

}  // namespace liveview
