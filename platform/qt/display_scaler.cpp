// DisplayScaler: RENDER pictures, a shared-memory pixmap for the picture and shared-memory
// puts for the window image's changed parts.
#include "platform/qt/display_scaler.h"

#include <sys/ipc.h>
#include <sys/shm.h>
#include <xcb/render.h>
#include <xcb/shm.h>
#include <xcb/xcbext.h>

#include <cmath>
#include <cstdlib>
#include <cstring>

#include "platform/window/placed_picture.h"
#include "platform/window/planar_pixels.h"
#include "platform/window/screen_words.h"

namespace platform {

namespace {

// The display's answer to a request, freed with free() as xcb hands it out.
template <typename Reply>
using ReplyPtr = std::unique_ptr<Reply, decltype(&std::free)>;

template <typename Reply>
ReplyPtr<Reply> Owned(Reply* reply) {
  return ReplyPtr<Reply>(reply, &std::free);
}

bool RequestSucceeded(xcb_connection_t* c, xcb_void_cookie_t cookie) {
  xcb_generic_error_t* error = xcb_request_check(c, cookie);
  std::free(error);
  return error == nullptr;
}

// The RENDER format the window's visual uses, when it is 24-bit red, green, blue in the low
// three bytes of a word (what the window image's words hold); 0 otherwise.
uint32_t FormatOfVisual(xcb_connection_t* c, xcb_visualid_t visual) {
  auto formats =
      Owned(xcb_render_query_pict_formats_reply(c, xcb_render_query_pict_formats(c), nullptr));
  if (!formats) return 0;
  uint32_t format = 0;
  for (auto s = xcb_render_query_pict_formats_screens_iterator(formats.get()); s.rem && !format;
       xcb_render_pictscreen_next(&s)) {
    for (auto d = xcb_render_pictscreen_depths_iterator(s.data); d.rem && !format;
         xcb_render_pictdepth_next(&d)) {
      for (auto v = xcb_render_pictdepth_visuals_iterator(d.data); v.rem;
           xcb_render_pictvisual_next(&v)) {
        if (v.data->visual == visual) {
          format = v.data->format;
          break;
        }
      }
    }
  }
  for (auto f = xcb_render_query_pict_formats_formats_iterator(formats.get()); f.rem;
       xcb_render_pictforminfo_next(&f)) {
    const xcb_render_pictforminfo_t& info = *f.data;
    if (info.id != format) continue;
    const xcb_render_directformat_t& d = info.direct;
    const bool words = info.type == XCB_RENDER_PICT_TYPE_DIRECT && info.depth == 24 &&
                       d.red_shift == 16 && d.red_mask == 0xFF && d.green_shift == 8 &&
                       d.green_mask == 0xFF && d.blue_shift == 0 && d.blue_mask == 0xFF;
    return words ? format : 0;
  }
  return 0;
}

// Whether the display keeps depth-24 images as 32-bit words, least significant byte first.
bool HoldsWords(xcb_connection_t* c) {
  const xcb_setup_t* setup = xcb_get_setup(c);
  if (setup->image_byte_order != XCB_IMAGE_ORDER_LSB_FIRST) return false;
  for (auto f = xcb_setup_pixmap_formats_iterator(setup); f.rem; xcb_format_next(&f))
    if (f.data->depth == 24) return f.data->bits_per_pixel == 32;
  return false;
}

// The picture's segments, used in turn, and how often the display is asked whether it has
// caught up: a segment is written again only after an answer that covers its last use, and
// with these numbers that question went out at least two pictures earlier.
constexpr size_t kPictureSlots = 4;
constexpr uint64_t kSyncEvery = 3;
static_assert(kPictureSlots > kSyncEvery, "a slot comes round again before its use is answered");
// What X requests can carry: 16-bit sizes and signed 16-bit places. A picture or destination
// beyond them (no camera's, but a window image is not bound to one) is drawn by the program.
constexpr int kLargestSide = 32767;
// Parts of the window image up to this size go inside the request (no waiting on shared
// memory); larger ones (a first paint, an exposure) through shared memory.
constexpr size_t kSmallPartWords = 16384;

// Whether the display can scale the placed picture into the window `all`.
bool Composable(const PlacedPicture& placed, const Rect& all) {
  const Rect& d = placed.destination;
  const Rect visible = Intersect(d, all);
  return placed.Width() <= kLargestSide && placed.Height() <= kLargestSide &&
         d.Width() <= kLargestSide && d.Height() <= kLargestSide &&
         visible.left - d.left <= kLargestSide && visible.top - d.top <= kLargestSide;
}

xcb_render_fixed_t Fixed(double value) {
  return static_cast<xcb_render_fixed_t>(std::lround(value * 65536.0));
}

}  // namespace

// A System V shared-memory segment the display has attached. The segment is marked for
// removal as soon as both sides hold it, so that nothing is left behind if the program dies.
struct DisplayScaler::Segment {
  xcb_connection_t* connection = nullptr;
  xcb_shm_seg_t id = 0;
  uint8_t* address = nullptr;
  size_t bytes = 0;
  ~Segment() {
    if (id) xcb_shm_detach(connection, id);
    if (address) shmdt(address);
  }
};

DisplayScaler::DisplayScaler(xcb_connection_t* connection, xcb_window_t window)
    : m_connection(connection), m_window(window), m_pictureSlots(kPictureSlots) {}

std::unique_ptr<DisplayScaler> DisplayScaler::Create(xcb_connection_t* c, xcb_window_t window,
                                                     std::string* why) {
  const auto fail = [why](const char* text) {
    *why = text;
    return nullptr;
  };
  if (!c || !window) return fail("no X connection or window");
  const xcb_query_extension_reply_t* render = xcb_get_extension_data(c, &xcb_render_id);
  const xcb_query_extension_reply_t* shm = xcb_get_extension_data(c, &xcb_shm_id);
  if (!render || !render->present) return fail("the display has no RENDER extension");
  if (!shm || !shm->present) return fail("the display has no MIT-SHM extension");
  auto version = Owned(xcb_render_query_version_reply(
      c, xcb_render_query_version(c, XCB_RENDER_MAJOR_VERSION, XCB_RENDER_MINOR_VERSION), nullptr));
  // Filters and transforms came with RENDER 0.6.
  if (!version || (version->major_version == 0 && version->minor_version < 6))
    return fail("the display's RENDER is older than 0.6");
  if (!HoldsWords(c)) return fail("the display does not keep 24-bit pixels as 32-bit words");
  auto attributes =
      Owned(xcb_get_window_attributes_reply(c, xcb_get_window_attributes(c, window), nullptr));
  if (!attributes) return fail("the window is gone");

  std::unique_ptr<DisplayScaler> scaler(new DisplayScaler(c, window));
  scaler->m_format = FormatOfVisual(c, attributes->visual);
  if (!scaler->m_format) return fail("the window's pixels are not 24-bit red, green, blue");
  scaler->m_windowPicture = xcb_generate_id(c);
  if (!RequestSucceeded(c, xcb_render_create_picture_checked(c, scaler->m_windowPicture, window,
                                                             scaler->m_format, 0, nullptr))) {
    scaler->m_windowPicture = 0;
    return fail("the display refused a picture of the window");
  }
  scaler->m_gc = xcb_generate_id(c);
  const uint32_t noExposures = 0;
  xcb_create_gc(c, scaler->m_gc, window, XCB_GC_GRAPHICS_EXPOSURES, &noExposures);
  // A display on another machine refuses the attach: nothing is shared with it.
  if (!scaler->EnsureSegment(scaler->m_pictureSlots[0].segment, 4096))
    return fail("the display cannot share memory with this program");
  return scaler;
}

DisplayScaler::~DisplayScaler() {
  WaitUntilTaken(m_show);
  if (m_pixmapPicture) xcb_render_free_picture(m_connection, m_pixmapPicture);
  if (m_pixmap) xcb_free_pixmap(m_connection, m_pixmap);
  if (m_gc) xcb_free_gc(m_connection, m_gc);
  // The window may have been destroyed already, taking its picture with it: an error then is
  // expected and dropped here rather than reported to the toolkit.
  if (m_windowPicture)
    RequestSucceeded(m_connection, xcb_render_free_picture_checked(m_connection, m_windowPicture));
  m_screenWords.segment.reset();
  m_pictureSlots.clear();
  xcb_flush(m_connection);
}

bool DisplayScaler::EnsureSegment(std::unique_ptr<Segment>& segment, size_t bytes) {
  if (segment && segment->bytes >= bytes) return true;
  segment.reset();
  auto fresh = std::make_unique<Segment>();
  fresh->connection = m_connection;
  const int shmid = shmget(IPC_PRIVATE, bytes, IPC_CREAT | 0600);
  if (shmid < 0) return false;
  void* address = shmat(shmid, nullptr, 0);
  if (address == reinterpret_cast<void*>(-1)) {
    shmctl(shmid, IPC_RMID, nullptr);
    return false;
  }
  fresh->address = static_cast<uint8_t*>(address);
  fresh->bytes = bytes;
  const xcb_shm_seg_t id = xcb_generate_id(m_connection);
  const bool attached =
      RequestSucceeded(m_connection, xcb_shm_attach_checked(m_connection, id, shmid, 1));
  shmctl(shmid, IPC_RMID, nullptr);
  if (!attached) return false;
  fresh->id = id;
  segment = std::move(fresh);
  return true;
}

void DisplayScaler::AskForSync() {
  const uint64_t covered = m_inShow ? m_show - 1 : m_show;
  if (!m_syncs.empty() && m_syncs.back().show >= covered) return;
  m_syncs.push_back({covered, xcb_get_input_focus(m_connection).sequence});
}

void DisplayScaler::CollectAnsweredSyncs() {
  while (!m_syncs.empty()) {
    void* reply = nullptr;
    xcb_generic_error_t* error = nullptr;
    if (!xcb_poll_for_reply(m_connection, m_syncs.front().sequence, &reply, &error)) return;
    std::free(reply);
    std::free(error);
    m_takenUpTo = m_syncs.front().show;
    m_syncs.erase(m_syncs.begin());
  }
}

void DisplayScaler::WaitUntilTaken(uint64_t show) {
  CollectAnsweredSyncs();
  if (m_takenUpTo >= show) return;
  if (m_syncs.empty() || m_syncs.back().show < show) AskForSync();
  while (!m_syncs.empty() && m_takenUpTo < show) {
    xcb_get_input_focus_cookie_t cookie{m_syncs.front().sequence};
    std::free(xcb_get_input_focus_reply(m_connection, cookie, nullptr));
    m_takenUpTo = m_syncs.front().show;
    m_syncs.erase(m_syncs.begin());
  }
}

void DisplayScaler::PutScreenRects(const ScreenImage& screen, const std::vector<Rect>& rects) {
  const Rect all{0, 0, screen.width, screen.height};
  if (all.IsEmpty() || rects.empty()) return;
  const WidenRow widen = BestWidenRow();
  bool shared = false;
  for (const Rect& wanted : rects) {
    const Rect r = Intersect(wanted, all);
    if (r.IsEmpty()) continue;
    const size_t words = static_cast<size_t>(r.Width()) * r.Height();
    if (words <= kSmallPartWords) {
      m_smallWords.resize(words);
      for (int y = r.top; y < r.bottom; ++y) {
        widen(m_smallWords.data() + static_cast<size_t>(y - r.top) * r.Width(),
              screen.Row(y) + static_cast<size_t>(r.left) * 3, static_cast<size_t>(r.Width()));
      }
      xcb_put_image(m_connection, XCB_IMAGE_FORMAT_Z_PIXMAP, m_window, m_gc,
                    static_cast<uint16_t>(r.Width()), static_cast<uint16_t>(r.Height()),
                    static_cast<int16_t>(r.left), static_cast<int16_t>(r.top), 0, 24,
                    static_cast<uint32_t>(words * 4),
                    reinterpret_cast<const uint8_t*>(m_smallWords.data()));
      continue;
    }
    if (!shared) {
      WaitUntilTaken(m_screenWords.usedAt);
      if (!EnsureSegment(m_screenWords.segment,
                         static_cast<size_t>(screen.width) * screen.height * 4))
        return;
      shared = true;
    }
    auto* base = reinterpret_cast<uint32_t*>(m_screenWords.segment->address);
    for (int y = r.top; y < r.bottom; ++y) {
      widen(base + static_cast<size_t>(y) * screen.width + r.left,
            screen.Row(y) + static_cast<size_t>(r.left) * 3, static_cast<size_t>(r.Width()));
    }
    xcb_shm_put_image(m_connection, m_window, m_gc, static_cast<uint16_t>(screen.width),
                      static_cast<uint16_t>(screen.height), static_cast<uint16_t>(r.left),
                      static_cast<uint16_t>(r.top), static_cast<uint16_t>(r.Width()),
                      static_cast<uint16_t>(r.Height()), static_cast<int16_t>(r.left),
                      static_cast<int16_t>(r.top), 24, XCB_IMAGE_FORMAT_Z_PIXMAP, 0,
                      m_screenWords.segment->id, 0);
  }
  if (shared) {
    m_screenWords.usedAt = m_show;
    AskForSync();
  }
}

bool DisplayScaler::CompositePicture(const PlacedPicture& placed, const Rect& visible,
                                     bool upload) {
  const int width = placed.Width();
  const int height = placed.Height();
  if (upload) {
    Slot& slot = m_pictureSlots[m_nextPictureSlot];
    m_nextPictureSlot = (m_nextPictureSlot + 1) % m_pictureSlots.size();
    WaitUntilTaken(slot.usedAt);
    const size_t bytes = static_cast<size_t>(width) * height * 4;
    if (!EnsureSegment(slot.segment, bytes)) return false;
    slot.usedAt = m_show;
    if (width != m_pixmapWidth || height != m_pixmapHeight) {
      if (m_pixmapPicture) xcb_render_free_picture(m_connection, m_pixmapPicture);
      if (m_pixmap) xcb_free_pixmap(m_connection, m_pixmap);
      m_pixmap = xcb_generate_id(m_connection);
      xcb_create_pixmap(m_connection, 24, m_pixmap, m_window, static_cast<uint16_t>(width),
                        static_cast<uint16_t>(height));
      m_pixmapPicture = xcb_generate_id(m_connection);
      // The edges repeat the outer pixels, as the program's own smooth stretch has them.
      const uint32_t pad = XCB_RENDER_REPEAT_PAD;
      xcb_render_create_picture(m_connection, m_pixmapPicture, m_pixmap, m_format,
                                XCB_RENDER_CP_REPEAT, &pad);
      static constexpr char kBilinear[] = "bilinear";
      xcb_render_set_picture_filter(m_connection, m_pixmapPicture, sizeof kBilinear - 1, kBilinear,
                                    0, nullptr);
      m_pixmapWidth = width;
      m_pixmapHeight = height;
      m_transformFor = Rect{};
    }
    // The rows go over in memory order, bottom row first; the transform turns them upright.
    uint32_t* words = reinterpret_cast<uint32_t*>(slot.segment->address);
    if (placed.planar) {
      PlanarToWords(placed.planes.View(), words, static_cast<size_t>(width));
    } else {
      BestWidenRow()(words, placed.picture.pixels.data(), static_cast<size_t>(width) * height);
    }
    xcb_shm_put_image(m_connection, m_pixmap, m_gc, static_cast<uint16_t>(width),
                      static_cast<uint16_t>(height), 0, 0, static_cast<uint16_t>(width),
                      static_cast<uint16_t>(height), 0, 0, 24, XCB_IMAGE_FORMAT_Z_PIXMAP, 0,
                      slot.segment->id, 0);
  }
  if (!m_pixmapPicture) return false;
  const Rect& d = placed.destination;
  if (!(m_transformFor == d)) {
    // From a point of the destination to the picture: across scaled, down scaled and turned
    // over, since the picture's first row is its bottom one.
    const double across = static_cast<double>(width) / d.Width();
    const double down = static_cast<double>(height) / d.Height();
    const xcb_render_transform_t transform{Fixed(across), 0, 0, 0,       Fixed(-down),
                                           Fixed(height), 0, 0, Fixed(1)};
    xcb_render_set_picture_transform(m_connection, m_pixmapPicture, transform);
    m_transformFor = d;
  }
  xcb_render_composite(
      m_connection, XCB_RENDER_PICT_OP_SRC, m_pixmapPicture, XCB_RENDER_PICTURE_NONE,
      m_windowPicture, static_cast<int16_t>(visible.left - d.left),
      static_cast<int16_t>(visible.top - d.top), 0, 0, static_cast<int16_t>(visible.left),
      static_cast<int16_t>(visible.top), static_cast<uint16_t>(visible.Width()),
      static_cast<uint16_t>(visible.Height()));
  return true;
}

void DisplayScaler::Show(ScreenImage& screen, const std::vector<Rect>& exposed) {
  ++m_show;
  m_inShow = true;
  CollectAnsweredSyncs();
  const Rect all{0, 0, screen.width, screen.height};
  const PlacedPicture& placed = screen.placed;
  if (placed.present && !Composable(placed, all)) DrawPlacedPicture(screen);
  std::vector<Rect> own = screen.allChanged ? std::vector<Rect>{all} : screen.changed;
  own.insert(own.end(), exposed.begin(), exposed.end());
  screen.allChanged = false;
  screen.changed.clear();

  const Rect visible = placed.present ? Intersect(placed.destination, all) : Rect{};
  if (!visible.IsEmpty()) {
    const bool fresh = placed.serial != m_uploadedSerial;
    bool redraw = fresh;
    for (const Rect& e : exposed) redraw = redraw || !Intersect(e, visible).IsEmpty();
    // The window image's pixels under the picture are stale, except where something was
    // drawn over it: those are put again over a picture drawn again, and otherwise where they
    // changed.
    std::vector<Rect> put = Subtract(own, visible);
    if (!redraw) {
      for (const Rect& r : own)
        for (const Rect& over : placed.drawnOver) put.push_back(Intersect(over, r));
    } else if (CompositePicture(placed, visible, fresh)) {
      m_uploadedSerial = placed.serial;
      put.insert(put.end(), placed.drawnOver.begin(), placed.drawnOver.end());
    } else {
      // No memory to share for it: the program draws this picture.
      DrawPlacedPicture(screen);
      put = {all};
    }
    own = std::move(put);
  }
  PutScreenRects(screen, own);
  m_inShow = false;
  if (m_show % kSyncEvery == 0) AskForSync();
  xcb_flush(m_connection);
}

}  // namespace platform
