// A sized, possibly turned font rendered with FreeType: the text overlays' font object.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

struct FT_LibraryRec_;
struct FT_FaceRec_;

namespace platform {

// What a caller asks for, in the terms of the old font description.
struct FontDescription {
  std::string face = "Arial";
  // Positive: the cell height in pixels (ascent plus descent). Negative: the character
  // height (the em size). Zero: the default, a 12-pixel cell.
  int height = 0;
  // Angle of the baseline in tenths of a degree, counterclockwise from the x-axis. Text is
  // turned in quarter turns only (the nearest one is taken): 0 is upright, 2700 reads from
  // top to bottom. The glyphs turn with the baseline.
  int escapement = 0;
};

// Not thread-safe: one thread at a time may use a Font (each has its own FreeType library,
// so different Fonts may be used on different threads at once).
class Font {
 public:
  // One rendered character: 8-bit coverage (0 none, 255 full), rows top-down, placed
  // relative to the pen on the baseline of upright text.
  struct Glyph {
    int width = 0;
    int rows = 0;
    int left = 0;     // from the pen to the first column
    int top = 0;      // from the baseline up to the first row
    int advance = 0;  // whole pixels the pen moves on
    std::vector<uint8_t> coverage;
  };

  // Null when no font file can be found or loaded, or the height is beyond 1024 pixels.
  static std::unique_ptr<Font> Create(const FontDescription& description);
  ~Font();
  Font(const Font&) = delete;
  Font& operator=(const Font&) = delete;

  const std::string& Family() const { return m_family; }
  int CellHeight() const { return m_cellHeight; }
  int Ascent() const { return m_ascent; }
  // The escapement as counterclockwise quarter turns, 0 to 3 (2700 is 3).
  int QuarterTurns() const { return m_quarterTurns; }

  // The rendered character; a character the font lacks gets the font's missing-glyph box.
  // Antialiased (8-bit coverage) and hinted. The reference stays valid until the next call.
  const Glyph& GlyphOf(char32_t character);

 private:
  Font() = default;

  FT_LibraryRec_* m_library = nullptr;
  FT_FaceRec_* m_face = nullptr;
  std::string m_family;
  int m_cellHeight = 0;
  int m_ascent = 0;
  int m_quarterTurns = 0;
  std::unordered_map<char32_t, Glyph> m_glyphs;
};

}  // namespace platform
