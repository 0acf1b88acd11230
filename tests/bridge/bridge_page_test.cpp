// The bridge's page in a real browser: headless Chromium loads `/` twice, a moment apart, and
// the screenshots must show a picture in every camera's cell, and pictures that moved.
#include <gtest/gtest.h>
#include <png.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "tests/bridge/child_process.h"

namespace {

using bridge_test::ChildProcess;

constexpr int kWindowWidth = 1000;
constexpr int kWindowHeight = 900;
constexpr int kCameras = 4;

bool OnPath(const std::string& program) {
  const char* path = std::getenv("PATH");
  std::string folders = path ? path : "";
  size_t start = 0;
  while (start <= folders.size()) {
    const size_t end = std::min(folders.find(':', start), folders.size());
    const std::string candidate = folders.substr(start, end - start) + "/" + program;
    if (end > start && ::access(candidate.c_str(), X_OK) == 0) return true;
    start = end + 1;
  }
  return false;
}

struct Picture {
  int width = 0;
  int height = 0;
  std::vector<uint8_t> rgb;  // top row first
  const uint8_t* At(int x, int y) const {
    return rgb.data() + (static_cast<size_t>(y) * width + x) * 3;
  }
};

bool ReadPng(const std::string& path, Picture* picture, std::string* why) {
  png_image image{};
  image.version = PNG_IMAGE_VERSION;
  if (!png_image_begin_read_from_file(&image, path.c_str())) {
    *why = image.message;
    return false;
  }
  image.format = PNG_FORMAT_RGB;
  if (image.width == 0 || image.height == 0 || image.width > 8192 || image.height > 8192) {
    png_image_free(&image);
    *why = "a picture of " + std::to_string(image.width) + "x" + std::to_string(image.height);
    return false;
  }
  picture->width = static_cast<int>(image.width);
  picture->height = static_cast<int>(image.height);
  picture->rgb.assign(PNG_IMAGE_SIZE(image), 0);
  if (!png_image_finish_read(&image, nullptr, picture->rgb.data(), 0, nullptr)) {
    *why = image.message;
    png_image_free(&image);
    return false;
  }
  return true;
}

struct Cell {
  int x0, y0, x1, y1;  // the picture's rectangle, ends excluded
};

// The page's background (#16181b); a cell's picture is everything else, black included
// (an image still waiting for its first picture is drawn black).
bool IsBackground(const uint8_t* p) {
  return std::abs(p[0] - 0x16) + std::abs(p[1] - 0x18) + std::abs(p[2] - 0x1b) < 12;
}

// The pictures of a grid of two columns: runs of at least 100 rows that are not all
// background across a column, which the page lays out 8 pixels in from each side with 8
// between. (A single pixel of a picture may happen to be the background's colour; a whole
// row of it, where the simulator draws colour bars, never is.)
std::vector<Cell> FindCells(const Picture& shot) {
  std::vector<Cell> cells;
  const int columnWidth = (shot.width - 3 * 8) / 2;
  std::vector<std::vector<Cell>> byColumn(2);
  for (int column = 0; column < 2; ++column) {
    const int x0 = 8 + column * (columnWidth + 8);
    int start = -1;
    for (int y = 0; y <= shot.height; ++y) {
      bool inside = false;
      for (int x = x0 + 8; y < shot.height && x < x0 + columnWidth - 8 && !inside; x += 4) {
        inside = !IsBackground(shot.At(x, y));
      }
      if (inside && start < 0) start = y;
      if (!inside && start >= 0) {
        if (y - start >= 100) byColumn[column].push_back({x0, start, x0 + columnWidth, y});
        start = -1;
      }
    }
  }
  // In the page's order: along each row, then down.
  for (size_t row = 0; row < std::max(byColumn[0].size(), byColumn[1].size()); ++row) {
    for (int column = 0; column < 2; ++column) {
      if (row < byColumn[column].size()) cells.push_back(byColumn[column][row]);
    }
  }
  return cells;
}

struct CellLook {
  double lit = 0;      // share of pixels brighter than near black
  int colours = 0;     // distinct colours, to 4 bits a channel
  double changed = 0;  // share of pixels that differ from the other shot
};

CellLook Look(const Picture& shot, const Picture& other, const Cell& c) {
  CellLook look;
  std::vector<bool> seen(4096, false);
  long lit = 0, changed = 0, pixels = 0;
  // A margin keeps the borders, where scaling blends with the background, out.
  for (int y = c.y0 + 4; y < c.y1 - 4; ++y) {
    for (int x = c.x0 + 4; x < c.x1 - 4; ++x) {
      const uint8_t* p = shot.At(x, y);
      const uint8_t* q = other.At(x, y);
      ++pixels;
      if (p[0] + p[1] + p[2] > 120) ++lit;
      if (std::abs(p[0] - q[0]) + std::abs(p[1] - q[1]) + std::abs(p[2] - q[2]) > 60) ++changed;
      const int key = (p[0] >> 4) << 8 | (p[1] >> 4) << 4 | (p[2] >> 4);
      if (!seen[key]) {
        seen[key] = true;
        ++look.colours;
      }
    }
  }
  look.lit = pixels ? static_cast<double>(lit) / pixels : 0;
  look.changed = pixels ? static_cast<double>(changed) / pixels : 0;
  return look;
}

class BridgePage : public testing::TestWithParam<const char*> {
 protected:
  void SetUp() override {
    if (!OnPath("chromium")) GTEST_SKIP() << "chromium is not installed";
    char folder[] = "/tmp/tavix-bridge-page-XXXXXX";
    ASSERT_NE(::mkdtemp(folder), nullptr);
    m_folder = folder;
  }
  void TearDown() override {
    if (!m_folder.empty()) std::filesystem::remove_all(m_folder);
  }

  // One screenshot of `url` by a browser of its own (a fresh profile each time), which has
  // a minute at most.
  bool Screenshot(const std::string& url, const std::string& file, std::string* why) {
    const std::string profile = file + ".profile";
    std::vector<std::string> argv = {
        "chromium", "--headless", "--disable-gpu", "--hide-scrollbars", "--no-first-run",
        "--user-data-dir=" + profile,
        "--window-size=" + std::to_string(kWindowWidth) + "," + std::to_string(kWindowHeight),
        // The streams never end: the picture is taken once this
        // much of the page's time has passed.
        "--virtual-time-budget=1500", "--screenshot=" + file, url};
    // Chromium's sandbox refuses to run as root.
    if (::geteuid() == 0) argv.insert(argv.begin() + 1, "--no-sandbox");
    auto browser = ChildProcess::SpawnGroup(argv);
    if (!browser) {
      *why = "chromium did not start";
      return false;
    }
    const int code = browser->Wait(60000);
    browser->Terminate();
    std::filesystem::remove_all(profile);
    if (code != 0) {
      *why = "chromium ended with " + std::to_string(code) + ": " + browser->Err();
      return false;
    }
    return true;
  }

  std::string m_folder;
};

TEST_P(BridgePage, ChromiumShowsEveryCameraMoving) {
  auto sim = ChildProcess::Spawn({TAVIX_SIM, "--generation", GetParam(), "--cameras",
                                  std::to_string(kCameras), "--port-file", m_folder + "/sim"});
  ASSERT_NE(sim, nullptr);
  const uint16_t simPort = bridge_test::PortFromFile(*sim, m_folder + "/sim");
  ASSERT_NE(simPort, 0) << sim->Err();
  auto bridge = ChildProcess::Spawn(
      {TAVIX_BRIDGE, "--recorder", "127.0.0.1:" + std::to_string(simPort), "--user", "admin",
       "--listen", "127.0.0.1:0", "--port-file", m_folder + "/bridge"},
      {"TAVIX_PASSWORD=1234"});
  ASSERT_NE(bridge, nullptr);
  const uint16_t port = bridge_test::PortFromFile(*bridge, m_folder + "/bridge");
  ASSERT_NE(port, 0) << bridge->Err();
  const std::string url = "http://127.0.0.1:" + std::to_string(port) + "/";

  const std::string first = m_folder + "/first.png";
  const std::string second = m_folder + "/second.png";
  std::string why;
  ASSERT_TRUE(Screenshot(url, first, &why)) << why;
  // The simulator's pictures move every picture and its clock every second.
  std::this_thread::sleep_for(std::chrono::seconds(1));
  ASSERT_TRUE(Screenshot(url, second, &why)) << why;
  Picture a, b;
  ASSERT_TRUE(ReadPng(first, &a, &why)) << why;
  ASSERT_TRUE(ReadPng(second, &b, &why)) << why;
  ASSERT_EQ(a.width, kWindowWidth);
  ASSERT_EQ(a.height, kWindowHeight);
  ASSERT_EQ(b.width, a.width);
  ASSERT_EQ(b.height, a.height);

  const std::vector<Cell> cells = FindCells(a);
  ASSERT_EQ(cells.size(), static_cast<size_t>(kCameras)) << "a 2 x 2 grid of pictures";
  const std::vector<Cell> again = FindCells(b);
  ASSERT_EQ(again.size(), cells.size());
  for (size_t k = 0; k < cells.size(); ++k) {
    EXPECT_EQ(again[k].y0, cells[k].y0) << "the page laid out alike both times";
    EXPECT_EQ(again[k].y1, cells[k].y1);
  }
  for (size_t k = 0; k < cells.size(); ++k) {
    SCOPED_TRACE("camera " + std::to_string(k + 1));
    const CellLook look = Look(a, b, cells[k]);
    // The simulator's colour bars, its number and clock: far from black, many colours.
    EXPECT_GT(look.lit, 0.5);
    EXPECT_GE(look.colours, 8);
    // Its scrolling bars, moving square and clock.
    EXPECT_GT(look.changed, 0.003);
  }
  EXPECT_TRUE(bridge->Running()) << bridge->Err();
  EXPECT_EQ(bridge->Terminate(), 0);
}

INSTANTIATE_TEST_SUITE_P(Generations, BridgePage, testing::Values("plain", "tagged"));

}  // namespace
