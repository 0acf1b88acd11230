// The function bar buttons' pictures: every button has one of its own, drawn on a transparent
// ground, and drawn afresh at each size asked for, so that a large toolbar or a dense screen
// gets a sharp picture rather than a small one blown up.
#include <gtest/gtest.h>

#include <QIcon>
#include <QImage>

#include <cstdint>
#include <map>
#include <vector>

#include "app/qt/command_icons.h"
#include "liveview/session/function_bars.h"
#include "resources/string_table.h"
#include "tests/gui/gui_support.h"

namespace {

QImage Render(const QIcon& icon, int size, QIcon::Mode mode = QIcon::Normal) {
  return icon.pixmap(size, size, mode).toImage().convertToFormat(QImage::Format_ARGB32);
}

// The box of the pixels that are not wholly transparent.
QRect Drawn(const QImage& image) {
  QRect box;
  for (int y = 0; y < image.height(); ++y)
    for (int x = 0; x < image.width(); ++x)
      if (qAlpha(image.pixel(x, y)) != 0) box |= QRect(x, y, 1, 1);
  return box;
}

bool HasAlpha(const QImage& image, int alpha) {
  for (int y = 0; y < image.height(); ++y)
    for (int x = 0; x < image.width(); ++x)
      if (qAlpha(image.pixel(x, y)) == alpha) return true;
  return false;
}

// The paging buttons of a bar share the picture of their direction; every other button of a
// bar is told from the others by its picture.
bool Paging(uint32_t id) {
  const std::string_view text = res::LoadString(id);
  return text.empty() || text == "Next" || text == "Previous";
}

TEST(CommandIcons, EveryButtonHasAPictureOfItsOwn) {
  gui_test::EnsureApplication();
  for (const liveview::BarLayout& layout : liveview::BarLayouts()) {
    SCOPED_TRACE(static_cast<uint32_t>(layout.bar));
    std::map<uint32_t, QImage> pictures;
    for (uint32_t id : layout.buttons) {
      SCOPED_TRACE(id);
      const QIcon icon = app::CommandIcon(id);
      ASSERT_FALSE(icon.isNull());
      const QImage image = Render(icon, 24);
      ASSERT_EQ(image.size(), QSize(24, 24));
      EXPECT_TRUE(HasAlpha(image, 0)) << "transparent around";
      EXPECT_TRUE(HasAlpha(image, 255)) << "a solid drawing";
      if (Paging(id)) continue;
      for (const auto& [other, picture] : pictures)
        EXPECT_NE(image, picture) << "the same picture as " << other;
      pictures[id] = image;
    }
  }
  EXPECT_TRUE(app::CommandIcon(0).isNull());
  EXPECT_TRUE(app::CommandIcon(32900).isNull()) << "a command of the main window, no button";
}

TEST(CommandIcons, DrawnAtTheSizeAskedForAndGreyedWhenDisabled) {
  gui_test::EnsureApplication();
  const uint32_t ids[] = {liveview::command::kSnapshot, liveview::command::kMoveFunction,
                          liveview::command::GoPreset(12), liveview::command::kHighQuality};
  for (uint32_t id : ids) {
    SCOPED_TRACE(id);
    const QIcon icon = app::CommandIcon(id);
    for (int size : {16, 24, 48, 96}) {
      SCOPED_TRACE(size);
      const QImage image = Render(icon, size);
      ASSERT_EQ(image.size(), QSize(size, size)) << "never a smaller picture";
      // The drawing fills most of the square at every size: it was drawn at that size.
      const QRect drawn = Drawn(image);
      EXPECT_GE(drawn.width(), size * 5 / 8);
      EXPECT_GE(drawn.height(), size * 5 / 8);
    }
    // At 96 pixels the edges are as sharp as at 24: the share of half-transparent pixels along
    // the drawing's edges does not grow as a blown-up picture's would.
    const auto soft = [](const QImage& image) {
      int partial = 0, drawn = 0;
      for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x) {
          const int a = qAlpha(image.pixel(x, y));
          drawn += a != 0;
          partial += a != 0 && a != 255;
        }
      return drawn ? static_cast<double>(partial) / drawn : 1.0;
    };
    EXPECT_LT(soft(Render(icon, 96)), soft(Render(icon, 24)));
    EXPECT_NE(Render(icon, 24, QIcon::Disabled), Render(icon, 24)) << "greyed when disabled";
  }
}

}  // namespace
