// The framed pictures of --png: a matrix pass's image enlarged by a whole
// number, with a frame, a title, axis captions, ticks and a legend drawn
// around it, as an 8-bit grey picture (0 black .. 255 white). Text is drawn
// with FreeType from the DejaVu Sans font; without the font the pictures
// are drawn without their words.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "viewer/pictures/png.hpp"

namespace nl::view {

class Picture {
 public:
  enum class Anchor { start, middle, end };

  Picture(int width, int height, uint8_t background = 255);
  int width() const { return width_; }
  int height() const { return height_; }
  uint8_t at(int x, int y) const { return px_[static_cast<size_t>(y) * width_ + x]; }
  void put(int x, int y, uint8_t v);
  void fill(int x, int y, int w, int h, uint8_t v);
  void outline(int x, int y, int w, int h, uint8_t v);  // one pixel wide, inside the rectangle
  // Black text of `size` pixels with its baseline at y; vertical text runs
  // upwards, its baseline at x.
  void text(int x, int y, std::string_view utf8, int size, Anchor anchor = Anchor::start, bool vertical = false);
  // An 8-bit palette image with the grey ramp, for encode_png.
  IndexedImage image() const;

  // Whether text can be drawn (the font was found).
  static bool has_font();

 private:
  int width_, height_;
  std::vector<uint8_t> px_;
};

// Where the parts of a framed picture go (the tests check these pixels).
struct FrameLayout {
  int left = 0, top = 0;     // the image's top-left pixel
  int side = 0;              // the image's width on the picture (width x scale)
  int side_y = 0;            // and its height
  int scale = 1;
  int width = 0, height = 0;
  int legend_y = 0;          // top of the legend's swatches (12 x 12 pixels)
  std::vector<int> swatch_x; // left of each swatch
};

struct FramedTexts {
  std::string title, subtitle, axis_x, axis_y, caption1, caption2;
  std::vector<std::string> legend;  // one per swatch
  std::string detail;  // a line under the subtitle (the parameters in words)
  std::string stem;    // small, under the captions (the pass's name)
};

// tick = (position on the image's axis in source pixels from 0, label)
using Ticks = std::vector<std::pair<double, std::string>>;

// The layout for a width x height image at `scale` with `swatches` legend entries.
FrameLayout frame_layout(int width, int height, int scale, int swatches);

// The window-pair image (1 bit: palette 0 black, 1 white) and the grey image
// (8 bits, grey ramp) framed. `shades` are the grey values of the swatches.
Picture framed_picture(const IndexedImage& image, int scale, const Ticks& ticks, const FramedTexts& texts,
                       const std::vector<uint8_t>& shades);

}  // namespace nl::view
