/*
 * Draws grey pictures in memory: a pixel buffer with clipped drawing, text rendered through
 * FreeType, and a function that composes the framed picture. framed_picture takes its positions
 * from frame_layout, then paints words, image, frame, ticks and legend onto one Picture, which
 * image() turns into a palette image for encoding. All text goes through one font face shared by
 * the whole process; when it could not be loaded, text draws nothing and the rest of the picture
 * stays the same.
 */
#include "viewer/pictures/picture.hpp"

#include <ft2build.h>
#include FT_FREETYPE_H

#include <algorithm>
#include <cstdlib>
#include <memory>

#include "io/utf8.hpp"

namespace nl::view {

namespace {

// The font, loaded once; null when it cannot be had.
struct Font {
  FT_Library lib = nullptr;
  FT_Face face = nullptr;
  Font() {
    if (FT_Init_FreeType(&lib) != 0) {
      lib = nullptr;
      return;
    }
    for (const char* path : {NAMELINKS_VIEW_FONT, "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf"}) {
      if (path[0] != '\0' && FT_New_Face(lib, path, 0, &face) == 0) return;
      // Reset after a failed try, so that a null face reliably means "no font" to has_font, text
      // and the destructor.
      face = nullptr;
    }
  }
  ~Font() {
    // The face belongs to the library object and has to go first.
    if (face) FT_Done_Face(face);
    if (lib) FT_Done_FreeType(lib);
  }
};

Font& font() {
  // Loaded at the first use and kept until the program ends, so a failed load is not tried again.
  static Font f;
  return f;
}

std::vector<uint32_t> code_points(std::string_view s) {
  std::vector<uint32_t> out;
  for (size_t i = 0; i < s.size();) {
    const Utf8Char c = decode_utf8(s, i);
    out.push_back(c.code_point);
    // The loop moves on by the decoded length, so decode_utf8 has to report at least one byte even
    // for malformed input.
    i += c.length;
  }
  return out;
}

}  // namespace

Picture::Picture(int width, int height, uint8_t background)
    : width_(width), height_(height), px_(static_cast<size_t>(width) * height, background) {}

void Picture::put(int x, int y, uint8_t v) {
  // Pixels outside the picture are dropped here, which lets fill and outline be called with
  // rectangles that stick out over an edge.
  if (x >= 0 && y >= 0 && x < width_ && y < height_) px_[static_cast<size_t>(y) * width_ + x] = v;
}

void Picture::fill(int x, int y, int w, int h, uint8_t v) {
  for (int j = y; j < y + h; ++j)
    for (int i = x; i < x + w; ++i) put(i, j, v);
}

void Picture::outline(int x, int y, int w, int h, uint8_t v) {
  fill(x, y, w, 1, v);
  fill(x, y + h - 1, w, 1, v);
  fill(x, y, 1, h, v);
  fill(x + w - 1, y, 1, h, v);
}

bool Picture::has_font() { return font().face != nullptr; }

void Picture::text(int x, int y, std::string_view utf8, int size, Anchor anchor, bool vertical) {
  FT_Face face = font().face;
  if (face == nullptr || utf8.empty()) return;
  // The size is state of the shared face, so it is set again for each text. A width of 0 means the
  // same as the height.
  FT_Set_Pixel_Sizes(face, 0, static_cast<FT_UInt>(size));
  const std::vector<uint32_t> cps = code_points(utf8);
  // Lay the text out on a strip of its own, then copy it (turned when vertical).
  int advance = 0;
  // The first pass only measures, because the strip's width and the anchor shift depend on the
  // whole advance. FreeType gives advances in 1/64 pixel, hence the shift by 6. Characters that
  // fail to load are left out in both passes.
  for (uint32_t cp : cps)
    if (FT_Load_Char(face, cp, FT_LOAD_DEFAULT) == 0) advance += static_cast<int>(face->glyph->advance.x >> 6);
  // The baseline lies `size` rows below the strip's top. For size 10 the strip has 10 rows above
  // it and 10 / 3 + 1 = 4 from it downwards.
  const int ascent = size, descent = size / 3 + 1;
  Picture strip(advance + 2, ascent + descent, 255);
  int pen = 0;
  for (uint32_t cp : cps) {
    if (FT_Load_Char(face, cp, FT_LOAD_RENDER) != 0) continue;
    const FT_GlyphSlot g = face->glyph;
    for (unsigned r = 0; r < g->bitmap.rows; ++r)
      for (unsigned c = 0; c < g->bitmap.width; ++c) {
        const int a = g->bitmap.buffer[r * static_cast<unsigned>(g->bitmap.pitch) + c];
        const int sx = pen + g->bitmap_left + static_cast<int>(c), sy = ascent - g->bitmap_top + static_cast<int>(r);
        // A glyph may reach left of the pen or beyond the strip's estimated height; those pixels
        // are cut off.
        if (sx < 0 || sy < 0 || sx >= strip.width_ || sy >= strip.height_) continue;
        uint8_t& p = strip.px_[static_cast<size_t>(sy) * strip.width_ + sx];
        // The coverage a (0..255) scales the pixel towards black: 255 gives 0, 0 leaves it as it
        // is. Where neighbouring glyphs overlap the result only gets darker.
        p = static_cast<uint8_t>(p - p * a / 255);
      }
    pen += static_cast<int>(g->advance.x >> 6);
  }
  const int shift = anchor == Anchor::start ? 0 : anchor == Anchor::middle ? advance / 2 : advance;
  for (int sy = 0; sy < strip.height_; ++sy)
    for (int sx = 0; sx < strip.width_; ++sx) {
      const uint8_t v = strip.px_[static_cast<size_t>(sy) * strip.width_ + sx];
      if (v == 255) continue;
      // Darken only: text over a swatch or a frame stays readable.
      const int tx = vertical ? x - ascent + sy : x - shift + sx;
      const int ty = vertical ? y + shift - sx : y - ascent + sy;
      if (tx >= 0 && ty >= 0 && tx < width_ && ty < height_) {
        uint8_t& p = px_[static_cast<size_t>(ty) * width_ + tx];
        p = std::min(p, v);
      }
    }
}

IndexedImage Picture::image() const {
  IndexedImage img;
  img.width = width_;
  img.height = height_;
  img.bits = 8;
  // Entry i is grey i, so the pixel values serve as palette indices unchanged.
  for (int i = 0; i < 256; ++i)
    img.palette.push_back({static_cast<uint8_t>(i), static_cast<uint8_t>(i), static_cast<uint8_t>(i)});
  img.rows = px_;
  return img;
}

FrameLayout frame_layout(int width, int height, int scale, int swatches) {
  FrameLayout l;
  l.left = 78;
  l.top = 98;
  l.scale = scale;
  l.side = width * scale;
  l.side_y = height * scale;
  // At least 620 pixels wide, so that the words have room beside a small image. A width of 100 at
  // scale 4 needs 78 + 400 + 30 = 508 and gets 620.
  l.width = std::max(l.left + l.side + 30, 620);
  l.legend_y = l.top + l.side_y + 16;
  // One swatch to a row, with room for its words.
  for (int i = 0; i < swatches; ++i) l.swatch_x.push_back(l.left);
  // 18 pixels for each legend row, then 60 for the three lines under it. framed_picture uses the
  // same 18, so the two must change together.
  l.height = l.legend_y + swatches * 18 + 60;
  return l;
}

Picture framed_picture(const IndexedImage& image, int scale, const Ticks& ticks, const FramedTexts& texts,
                       const std::vector<uint8_t>& shades) {
  const int n = image.width;
  const FrameLayout l = frame_layout(n, image.height, scale, static_cast<int>(shades.size()));
  Picture p(l.width, l.height, 255);
  p.text(4, 16, texts.title, 13);
  p.text(4, 32, texts.subtitle, 10);
  // The detail on up to two lines, broken at the ", " nearest the middle
  // when it is longer than about 100 characters.
  std::string first = texts.detail, second;
  size_t letters = 0;
  // Counts characters, not bytes: UTF-8 continuation bytes have the form 10xxxxxx and are skipped.
  for (unsigned char c : first) letters += (c & 0xC0) != 0x80;
  if (letters > 100) {
    size_t best = std::string::npos;
    // The distance to the middle is measured in bytes, which is near enough for choosing a break.
    // Without any ", " the text stays on one line.
    for (size_t at = first.find(", "); at != std::string::npos; at = first.find(", ", at + 1))
      if (best == std::string::npos || std::abs(int64_t(at) - int64_t(first.size() / 2)) <
                                           std::abs(int64_t(best) - int64_t(first.size() / 2)))
        best = at;
    if (best != std::string::npos) {
      // The comma stays at the end of the first line and the space is dropped. `second` must be
      // cut before `first` is shortened.
      second = first.substr(best + 2);
      first = first.substr(0, best + 1);
    }
  }
  p.text(4, 46, first, 10);
  p.text(4, 60, second, 10);
  p.text(l.left + l.side / 2, 76, texts.axis_x, 11, Picture::Anchor::middle);
  p.text(16, l.top + l.side_y / 2, texts.axis_y, 11, Picture::Anchor::middle, true);
  // The image, each source pixel a scale x scale square.
  const size_t row_bytes = image.bytes_per_row();
  for (int y = 0; y < image.height; ++y)
    for (int x = 0; x < n; ++x) {
      const uint8_t byte = image.rows[static_cast<size_t>(y) * row_bytes + static_cast<size_t>(x) * image.bits / 8];
      // With 1 bit per pixel the leftmost pixel is the top bit: x = 10 reads byte 1 and shifts it
      // by 7 - 2 = 5.
      const int index = image.bits == 8 ? byte : (byte >> (7 - x % 8)) & 1;
      const auto& rgb = image.palette.at(static_cast<size_t>(index));
      // Only the red component is used, which is enough for palettes whose three components are
      // equal.
      p.fill(l.left + x * scale, l.top + y * scale, scale, scale, rgb[0]);
    }
  // The frame, one pixel outside the image; ticks of 5 pixels on the top and
  // the left edge, at the middle of the tick's source pixel.
  p.outline(l.left - 1, l.top - 1, l.side + 2, l.side_y + 2, 0);
  for (const auto& [at, label] : ticks) {
    // Adding 0.5 aims at the middle of the enlarged pixel: tick 10 at scale 4 gives (10 + 0.5) * 4
    // = 42.
    const int c = static_cast<int>((at + 0.5) * scale);
    p.fill(l.left + c, l.top - 6, 1, 5, 0);
    p.text(l.left + c, l.top - 9, label, 10, Picture::Anchor::middle);
    // The same ticks serve both axes, so on an image wider than it is high those past the bottom
    // are left off the left edge.
    if (c < l.side_y) {
      p.fill(l.left - 6, l.top + c, 5, 1, 0);
      p.text(l.left - 8, l.top + c + 4, label, 10, Picture::Anchor::end);
    }
  }
  for (size_t i = 0; i < shades.size(); ++i) {
    const int x = l.swatch_x[i], y = l.legend_y + static_cast<int>(i) * 18;
    p.fill(x, y, 12, 12, shades[i]);
    p.outline(x, y, 12, 12, 80);
    // A swatch without a matching legend text is still drawn, just without words.
    if (i < texts.legend.size()) p.text(x + 17, y + 11, texts.legend[i], 11);
  }
  const int cy = l.legend_y + static_cast<int>(shades.size()) * 18 + 14;
  p.text(l.left, cy, texts.caption1, 10);
  p.text(l.left, cy + 16, texts.caption2, 10);
  p.text(l.left, cy + 32, texts.stem, 9);
  return p;
}

}  // namespace nl::view
