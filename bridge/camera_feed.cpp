// CameraFeed: the camera's session, its reconnects and its pictures.
#include "bridge/camera_feed.h"

#include <algorithm>

#include "live/wire_formats.h"
#include "platform/window/headless_window.h"
#include "ptz/control_channel.h"
#include "resources/string_ids.h"
#include "resources/string_table.h"

namespace bridge {

namespace {

// A session that stayed up this long starts the next wait from the first one again.
constexpr auto kSteadySession = std::chrono::seconds(30);
constexpr int64_t kStreamingWindowMs = 2000;
// How long the feed's thread runs the window's loop between its own checks.
constexpr uint32_t kLoopSliceMs = 50;

std::u16string Widen(const std::string& text) {
  // Names and passwords go on the wire as 8-bit characters; each byte stands for itself.
  std::u16string wide;
  // The byte is taken as unsigned so that 0xE9 becomes 0x00E9; from a signed char it would be
  // sign-extended to 0xFFE9.
  for (unsigned char c : text) wide.push_back(c);
  return wide;
}

// Steady-clock time as a plain integer, so that the last picture's time fits an atomic and is read
// without m_lock.
int64_t NowMs() {
  return std::chrono::duration_cast<std::chrono::milliseconds>(Clock::now().time_since_epoch())
      .count();
}

std::string TextOf(uint32_t id) {
  return std::string(res::LoadString(id));
}

// What the live view told its user last, as the desktop program would show it.
std::string FailureText(const liveview::LiveViewCore& view) {
  // A close text, when its id is not 0, goes before the messages; of those the newest counts, and
  // with none the general disconnect text is used.
  if (const uint32_t text = view.CloseText()) return TextOf(text);
  const std::vector<uint32_t> messages = view.Messages();
  return TextOf(messages.empty() ? res::kTextDisconnect : messages.back());
}

}  // namespace

CameraFeed::CameraFeed(FeedSettings settings, int camera,
                       std::function<void(const std::vector<cli::RecorderCamera>&)> on_cameras,
                       CodedPictureSink coded_pictures)
    : m_settings(std::move(settings)),
      m_camera(camera),
      m_onCameras(std::move(on_cameras)),
      m_codedPictures(std::move(coded_pictures)) {
  m_encoder.Init(m_settings.jpegQuality);
}

CameraFeed::~CameraFeed() {
  Stop();
}

bool CameraFeed::Start() {
  // Joinable means started and not yet joined. Assigning a new thread over a joinable one would
  // terminate the program.
  if (m_thread.joinable()) return false;
  try {
    m_thread = std::thread([this] { Run(); });
  } catch (const std::system_error&) {
    // A final state, so that anyone waiting for a picture or the camera list returns now and not
    // at the deadline.
    SetStatus(FeedState::kStopped, "");
    return false;
  }
  return true;
}

void CameraFeed::RequestStop() {
  {
    // The flag is atomic, yet it is set under m_lock: otherwise Pause() could test it, miss the
    // notification before falling asleep, and sleep its full time.
    std::lock_guard<std::mutex> guard(m_lock);
    m_stop = true;
  }
  m_changed.notify_all();
}

void CameraFeed::Stop() {
  RequestStop();
  // Must not run on the feed's own thread, for example from the camera list callback: a thread
  // cannot join itself. Once joined, a later call finds nothing to wait for.
  if (m_thread.joinable()) m_thread.join();
}

FeedStatus CameraFeed::Status() const {
  std::lock_guard<std::mutex> guard(m_lock);
  return m_status;
}

std::optional<std::vector<cli::RecorderCamera>> CameraFeed::Cameras() const {
  std::lock_guard<std::mutex> guard(m_lock);
  return m_cameras;
}

void CameraFeed::AddWatcher() {
  m_watchers++;
}

void CameraFeed::RemoveWatcher() {
  std::lock_guard<std::mutex> guard(m_lock);
  // The time is stored before the count drops, so whoever reads 0 watchers and then asks
  // IdleSince() gets this departure and not an earlier one.
  m_idleSince = Clock::now();
  m_watchers--;
}

Clock::time_point CameraFeed::IdleSince() const {
  std::lock_guard<std::mutex> guard(m_lock);
  return m_idleSince;
}

CameraFeed::Wait CameraFeed::WaitForPicture(uint64_t after, Clock::time_point deadline) const {
  std::unique_lock<std::mutex> lock(m_lock);
  // RequestStop() alone does not end this wait: the predicate looks at the state, which turns
  // final only when Run() has finished its session.
  m_changed.wait_until(lock, deadline, [&] {
    return (m_latest && m_latest->sequence > after) || IsFinal(m_status.state);
  });
  Wait wait;
  // Tested again because the wait may also have ended by the deadline or a final state. With
  // `after` 7 and pictures 8 and 9 made meanwhile, the caller gets 9.
  if (m_latest && m_latest->sequence > after) wait.picture = m_latest;
  wait.status = m_status;
  return wait;
}

std::optional<std::vector<cli::RecorderCamera>> CameraFeed::WaitForCameras(
    Clock::time_point deadline) const {
  std::unique_lock<std::mutex> lock(m_lock);
  m_changed.wait_until(lock, deadline,
                       [&] { return m_cameras.has_value() || IsFinal(m_status.state); });
  return m_cameras;
}

uint64_t CameraFeed::LatestSequence() const {
  std::lock_guard<std::mutex> guard(m_lock);
  return m_sequence;
}

bool CameraFeed::Streaming() const {
  // The last picture's time outlives its session, so m_connected is needed to turn the answer
  // false as soon as the session ends.
  const int64_t last = m_lastPictureMs.load();
  return m_connected.load() && last != 0 && NowMs() - last < kStreamingWindowMs;
}

void CameraFeed::SetStatus(FeedState state, std::string reason) {
  {
    std::lock_guard<std::mutex> guard(m_lock);
    m_status = {state, std::move(reason), Clock::now()};
  }
  m_changed.notify_all();
}

void CameraFeed::Pause(uint32_t ms) {
  std::unique_lock<std::mutex> lock(m_lock);
  // Pictures, states and camera lists are announced on the same condition variable; testing only
  // m_stop keeps them from cutting the wait short.
  m_changed.wait_for(lock, std::chrono::milliseconds(ms), [&] { return m_stop.load(); });
}

void CameraFeed::OnPicture(const media::PlanarPicture& picture) {
  // Count and time are kept up without watchers too: RunSession() measures its stall by them, and
  // a lingering feed would otherwise seem to have lost its recorder.
  m_decoded++;
  m_lastPictureMs = NowMs();
  // Nobody watches while the feed lingers after its last viewer: nothing to encode for.
  if (m_watchers.load() == 0) return;
  const int height = picture.ShownHeight();
  // Three bytes a pixel plus 4096 spare: 176 by 144 gives 76032 + 4096 = 80128. The buffer grows
  // when needed and is kept for the next picture.
  const size_t capacity = static_cast<size_t>(picture.width) * height * 3 + 4096;
  if (m_encodeBuffer.size() < capacity) m_encodeBuffer.resize(capacity);
  size_t length = 0;
  // A picture that cannot be encoded is dropped: m_latest and the sequence stay as they were,
  // though it has already counted as decoded.
  if (!m_encoder.EncodePlanar(picture, m_encodeBuffer.data(), m_encodeBuffer.size(), &length)) {
    return;
  }
  // Encoding and copying happen outside m_lock, so viewers are not held up. Once published the
  // picture is not changed, and a viewer still sending the previous one keeps it alive by its own
  // reference.
  auto encoded = std::make_shared<EncodedPicture>();
  encoded->jpeg.assign(m_encodeBuffer.begin(), m_encodeBuffer.begin() + length);
  encoded->width = picture.width;
  encoded->height = height;
  {
    std::lock_guard<std::mutex> guard(m_lock);
    // Numbered and published under one lock, so m_sequence matches m_latest for every reader. The
    // number runs on across reconnects, which keeps a viewer's `after` valid in the next session.
    encoded->sequence = ++m_sequence;
    m_latest = std::move(encoded);
  }
  m_changed.notify_all();
}

bool CameraFeed::Offered(TappedLiveView& view) const {
  live::LiveSession& s = view.Session();
  if (s.hello.Word(0) == live::kServerMagic) {
    // The tagged login selects the lowest camera present when the one asked for is missing.
    return m_camera >= 1 && m_camera <= 32 && ((s.cameraMask >> (m_camera - 1)) & 1) != 0;
  }
  return !view.Logic().FirstViewRefused();
}

CameraFeed::Outcome CameraFeed::RunSession() {
  Outcome out;
  platform::HeadlessWindow window(platform::Size{0, 0});  // no client area: nothing to stretch
  liveview::PresenterSettings presenter;
  presenter.scrambleKey = m_settings.scrambleKey;
  presenter.tagMask = m_settings.maskTag;
  TappedLiveView view(window,
                      live::LoginSettings{Widen(m_settings.host), Widen(m_settings.port),
                                          Widen(m_settings.user), Widen(m_settings.password)},
                      std::move(presenter), ptz::MakeControlChannelFactory(), m_codedPictures);
  liveview::FirstView first;
  first.camera = m_camera;
  first.size = m_settings.size;
  first.quality = m_settings.quality;
  view.Logic().RequestFirstView(first);
  // The window has no area, so the presenter hands over the decoder's own planes: no
  // picture goes to blue-green-red only to be turned back for the encoder.
  view.Presentation().SetPlanarObserver([this](const media::PlanarPicture& picture, bool decoded) {
    if (decoded) OnPicture(picture);
  });

  const Clock::time_point start = Clock::now();
  const auto connectLimit = std::chrono::milliseconds(m_settings.connectTimeoutMs);
  if (view.Start()) {
    // The loop can end in several ways, and the tests below ask again which one it was. A stop is
    // tested first, so that a session cut short while connecting is not reported as a failed
    // connect.
    while (!view.Connected() && !view.Closed() && !m_stop.load() &&
           Clock::now() - start < connectLimit) {
      window.RunFor(kLoopSliceMs);
    }
  }
  const bool tagged = view.Session().hello.Word(0) == live::kServerMagic;
  if (m_stop.load()) {
    out.ending = Ending::kStopped;
  } else if (!view.Connected()) {
    out.ending = Ending::kConnectFailed;
    out.reason = view.Closed() ? FailureText(view) : TextOf(res::kTextTimedOut);
  } else if (!tagged && !view.Logic().CameraListReceived()) {
    out.ending = Ending::kConnectFailed;
    out.reason = "the recorder did not send its camera list";
  } else if (!tagged && view.Logic().FirstViewUnsent()) {
    out.ending = Ending::kConnectFailed;
    out.reason = TextOf(res::kErrUiSendCommand);
  } else {
    std::vector<cli::RecorderCamera> cameras =
        cli::CamerasOf(view.Session(), view.Logic().Box(), tagged);
    // Called without m_lock: the registry's callback takes the registry's lock, and Acquire()
    // takes this feed's lock while holding that one, so the opposite order could deadlock. It also
    // comes before m_cameras is set, so a caller woken by WaitForCameras() finds the registry's
    // list already stored.
    if (m_onCameras) m_onCameras(cameras);
    {
      std::lock_guard<std::mutex> guard(m_lock);
      m_cameras = std::move(cameras);
    }
    m_changed.notify_all();
    if (!Offered(view)) {
      out.ending = Ending::kNotOffered;
      out.reason = "camera " + std::to_string(m_camera) + " is not offered by this recorder";
    } else {
      const Clock::time_point connected = Clock::now();
      const int64_t connectedMs = NowMs();
      m_connected = true;
      SetStatus(FeedState::kStreaming, "");
      out.ending = Ending::kLost;
      while (!view.Closed() && !m_stop.load()) {
        window.RunFor(kLoopSliceMs);
        // Until this session's first picture, the stall is counted from its connect; the time left
        // by an earlier session could end it at once.
        const int64_t last = std::max(m_lastPictureMs.load(), connectedMs);
        if (NowMs() - last > static_cast<int64_t>(m_settings.pictureStallMs)) {
          out.reason = "no pictures for " + std::to_string(m_settings.pictureStallMs / 1000) + " s";
          break;
        }
      }
      m_connected = false;
      out.connectedFor = Clock::now() - connected;
      if (m_stop.load()) {
        out.ending = Ending::kStopped;
      } else if (out.reason.empty()) {
        // A stall has set its own reason above; an empty one means that the view closed by itself.
        out.reason = FailureText(view);
      }
    }
  }
  // The observer calls into this feed, so it is taken off before the session is torn down.
  view.Presentation().SetPlanarObserver(nullptr);
  view.TearDown();
  return out;
}

void CameraFeed::Run() {
  uint32_t backoff = m_settings.backoffFirstMs;
  bool everConnected = false;
  while (!m_stop.load()) {
    const Outcome outcome = RunSession();
    if (m_stop.load() || outcome.ending == Ending::kStopped) break;
    if (outcome.ending == Ending::kNotOffered) {
      SetStatus(FeedState::kNotOffered, outcome.reason);
      // Returns rather than breaks, because kStopped after the loop would overwrite the answer and
      // its reason.
      return;
    }
    if (outcome.ending == Ending::kConnectFailed && !everConnected) {
      // Nobody has seen this camera through the bridge yet: the viewers are told why at once
      // rather than kept waiting for a recorder that said no.
      SetStatus(FeedState::kRefused, outcome.reason);
      return;
    }
    if (outcome.ending == Ending::kLost) {
      everConnected = true;
      // Only a session of 30 seconds or more resets the wait; a recorder that accepts and soon
      // drops the connection still meets growing waits.
      if (outcome.connectedFor >= kSteadySession) backoff = m_settings.backoffFirstMs;
    }
    SetStatus(FeedState::kReconnecting, outcome.reason);
    Pause(backoff);
    // With the default settings the waits are 500, 1000, 2000, 4000, 8000 and then 10000 ms each
    // time.
    backoff = std::min(backoff * 2, m_settings.backoffMaxMs);
  }
  SetStatus(FeedState::kStopped, "");
}

}  // namespace bridge
