// Font: opening the located face with FreeType, sizing it by cell height, rendering glyphs.
#include "platform/window/font.h"

#include <ft2build.h>
#include FT_FREETYPE_H
#include FT_TRUETYPE_TABLES_H

#include <cmath>
#include <cstdlib>

#include "platform/window/font_locator.h"

namespace platform {

namespace {

constexpr int kDefaultCellHeight = 12;
constexpr int kLargestHeight = 1024;
// Camera names and notices use few distinct characters; the cache is emptied beyond this.
constexpr size_t kGlyphCacheLimit = 512;

int QuarterTurnsOf(int escapement) {
  const int tenths = ((escapement % 3600) + 3600) % 3600;
  return ((tenths + 450) / 900) % 4;
}

// The font's ascent and descent in font units as the old text engine measured a cell: the
// Windows metrics of the OS/2 table, else the face's own ascender and descender.
void CellMetrics(FT_Face face, long& ascent, long& descent) {
  const auto* os2 = static_cast<const TT_OS2*>(FT_Get_Sfnt_Table(face, FT_SFNT_OS2));
  if (os2 && os2->usWinAscent + os2->usWinDescent > 0) {
    ascent = os2->usWinAscent;
    descent = os2->usWinDescent;
  } else {
    ascent = face->ascender;
    descent = -face->descender;
  }
  if (ascent + descent <= 0) {
    ascent = face->units_per_EM;
    descent = 0;
  }
}

}  // namespace

std::unique_ptr<Font> Font::Create(const FontDescription& description) {
  if (std::abs(description.height) > kLargestHeight) return nullptr;
  const std::optional<FontFile> file = LocateFont(description.face);
  if (!file) return nullptr;

  std::unique_ptr<Font> font(new Font());
  if (FT_Init_FreeType(&font->m_library) != 0) return nullptr;
  if (FT_New_Face(font->m_library, file->path.c_str(), file->index, &font->m_face) != 0)
    return nullptr;
  FT_Face face = font->m_face;
  if (!FT_IS_SCALABLE(face) || face->units_per_EM == 0) return nullptr;

  long ascent = 0;
  long descent = 0;
  CellMetrics(face, ascent, descent);
  const double cellUnits = static_cast<double>(ascent + descent);
  // A positive height is the whole cell, so the em is smaller by the cell's share of it.
  const int height = description.height == 0 ? kDefaultCellHeight : description.height;
  const double em = height > 0 ? height * face->units_per_EM / cellUnits : -height;
  const double cell = height > 0 ? height : em * cellUnits / face->units_per_EM;
  const FT_F26Dot6 em26 = std::max<FT_F26Dot6>(64, std::lround(em * 64));
  if (FT_Set_Char_Size(face, 0, em26, 72, 72) != 0) return nullptr;

  font->m_cellHeight = std::max(1, static_cast<int>(std::lround(cell)));
  font->m_ascent = static_cast<int>(std::lround(cell * ascent / cellUnits));
  font->m_quarterTurns = QuarterTurnsOf(description.escapement);
  font->m_family = file->family.empty() ? description.face : file->family;
  return font;
}

Font::~Font() {
  if (m_face) FT_Done_Face(m_face);
  if (m_library) FT_Done_FreeType(m_library);
}

const Font::Glyph& Font::GlyphOf(char32_t character) {
  if (auto it = m_glyphs.find(character); it != m_glyphs.end()) return it->second;
  if (m_glyphs.size() >= kGlyphCacheLimit) m_glyphs.clear();

  Glyph glyph;
  const FT_UInt index = FT_Get_Char_Index(m_face, character);
  if (FT_Load_Glyph(m_face, index, FT_LOAD_DEFAULT) == 0 &&
      FT_Render_Glyph(m_face->glyph, FT_RENDER_MODE_NORMAL) == 0) {
    const FT_GlyphSlot slot = m_face->glyph;
    const FT_Bitmap& bitmap = slot->bitmap;
    glyph.advance = static_cast<int>((slot->advance.x + 32) >> 6);
    glyph.left = slot->bitmap_left;
    glyph.top = slot->bitmap_top;
    glyph.width = static_cast<int>(bitmap.width);
    glyph.rows = static_cast<int>(bitmap.rows);
    glyph.coverage.assign(static_cast<size_t>(glyph.width) * glyph.rows, 0);
    for (int y = 0; y < glyph.rows; ++y) {
      // A negative pitch means the buffer starts with the bottom row.
      const int memoryRow = bitmap.pitch >= 0 ? y : glyph.rows - 1 - y;
      const unsigned char* row =
          bitmap.buffer + static_cast<ptrdiff_t>(memoryRow) * std::abs(bitmap.pitch);
      uint8_t* out = glyph.coverage.data() + static_cast<size_t>(y) * glyph.width;
      for (int x = 0; x < glyph.width; ++x) {
        if (bitmap.pixel_mode == FT_PIXEL_MODE_GRAY)
          out[x] = row[x];
        else if (bitmap.pixel_mode == FT_PIXEL_MODE_MONO)
          out[x] = (row[x >> 3] & (0x80 >> (x & 7))) ? 255 : 0;
      }
    }
  }
  return m_glyphs.emplace(character, std::move(glyph)).first->second;
}

}  // namespace platform
