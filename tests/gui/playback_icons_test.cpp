// The remote playback dialog's pictures: every image of its two image lists and every toolbar
// command has a picture of its list's size, drawn on a transparent ground, each one its own;
// an index or a command outside the lists has none.
#include <gtest/gtest.h>

#include <QIcon>
#include <QImage>

#include <cstdint>
#include <functional>
#include <vector>

#include "app/qt/playback_icons.h"
#include "resources/string_ids.h"
#include "tests/gui/gui_support.h"

namespace {

struct Family {
  const char* name;
  std::function<QIcon(int)> icon;
  std::vector<int> keys;     // the indexes or command ids that have a picture
  std::vector<int> missing;  // ones that have none
  int size;
};

bool HasPixel(const QImage& image, const std::function<bool(int)>& alpha_matches) {
  for (int y = 0; y < image.height(); ++y)
    for (int x = 0; x < image.width(); ++x)
      if (alpha_matches(qAlpha(image.pixel(x, y)))) return true;
  return false;
}

TEST(PlaybackIcons, EveryImageIsDrawnAtItsSizeOnATransparentGround) {
  gui_test::EnsureApplication();
  const Family families[] = {
      {"tree", [](int i) { return app::PlaybackTreeIcon(i); }, {0, 1, 2, 3, 4}, {-1, 5}, 16},
      {"list", [](int i) { return app::PlaybackListIcon(i); }, {0, 1, 2, 3}, {-1, 4}, 14},
      {"toolbar",
       [](int id) { return app::PlaybackCommandIcon(static_cast<uint32_t>(id)); },
       {res::kCmd32902, res::kCmd32905, res::kCmd32903, res::kCmd32904, res::kCmd32906},
       {0, res::kTextRemotePlayBack, res::kCmd32815},
       16},
  };
  for (const Family& family : families) {
    SCOPED_TRACE(family.name);
    std::vector<QImage> images;
    for (int key : family.keys) {
      SCOPED_TRACE(key);
      const QIcon icon = family.icon(key);
      ASSERT_FALSE(icon.isNull());
      EXPECT_EQ(icon.availableSizes(), QList<QSize>({QSize(family.size, family.size)}));
      const QImage image =
          icon.pixmap(family.size, family.size).toImage().convertToFormat(QImage::Format_ARGB32);
      ASSERT_EQ(image.size(), QSize(family.size, family.size));
      EXPECT_TRUE(HasPixel(image, [](int alpha) { return alpha == 0; })) << "transparent around";
      EXPECT_TRUE(HasPixel(image, [](int alpha) { return alpha == 255; })) << "a solid drawing";
      for (size_t i = 0; i < images.size(); ++i)
        EXPECT_NE(image, images[i]) << "the same picture as key " << family.keys[i];
      images.push_back(image);
    }
    for (int key : family.missing) {
      SCOPED_TRACE(key);
      EXPECT_TRUE(family.icon(key).isNull());
    }
  }
}

}  // namespace
