// The PNG conversion of the viewer: checksums against their published check
// values, the deflate encoder against an independent decoder written here
// from the format's rules, and BMP to PNG on hand-built images.
#include <gtest/gtest.h>

#include <cstdint>
#include <stdexcept>
#include <string>
#include <vector>

#include "viewer/png.hpp"

namespace nl::view {
namespace {

using Bytes = std::vector<uint8_t>;

Bytes bytes_of(const std::string& s) { return Bytes(s.begin(), s.end()); }

// --- An inflater for stored and fixed-code blocks -------------------------

class BitReader {
 public:
  BitReader(const Bytes& d, size_t start, size_t end) : d_(d), pos_(start), end_(end) {}
  uint32_t get(int n) {
    uint32_t v = 0;
    for (int i = 0; i < n; ++i) {
      if (pos_ >= end_) throw std::runtime_error("deflate data ends early");
      v |= static_cast<uint32_t>((d_[pos_] >> bit_) & 1) << i;
      if (++bit_ == 8) {
        bit_ = 0;
        ++pos_;
      }
    }
    return v;
  }
  void align() {
    if (bit_ != 0) {
      bit_ = 0;
      ++pos_;
    }
  }
  uint8_t byte() {
    if (pos_ >= end_) throw std::runtime_error("stored block ends early");
    return d_[pos_++];
  }
  size_t pos() const { return pos_; }

 private:
  const Bytes& d_;
  size_t pos_, end_;
  int bit_ = 0;
};

// The fixed literal/length code, read one bit at a time, most significant
// bit of the code first.
int fixed_symbol(BitReader& br) {
  uint32_t code = 0;
  for (int len = 1; len <= 9; ++len) {
    code = code << 1 | br.get(1);
    if (len == 7 && code <= 0x17) return static_cast<int>(256 + code);
    if (len == 8 && code >= 0x30 && code <= 0xBF) return static_cast<int>(code - 0x30);
    if (len == 8 && code >= 0xC0 && code <= 0xC7) return static_cast<int>(280 + code - 0xC0);
    if (len == 9 && code >= 0x190) return static_cast<int>(144 + code - 0x190);
  }
  throw std::runtime_error("bad literal/length code");
}

// Length of symbol 257..285 and distance of code 0..29, built from the
// format's rule (the extra bits grow by one every four codes).
uint32_t length_of(int sym, BitReader& br) {
  if (sym == 285) return 258;
  uint32_t base = 3;
  for (int s = 257; s < sym; ++s) base += 1u << (s - 257 < 8 ? 0 : (s - 261) / 4);
  const int extra = sym - 257 < 8 ? 0 : (sym - 261) / 4;
  return base + br.get(extra);
}
uint32_t distance_of(int code, BitReader& br) {
  if (code > 29) throw std::runtime_error("bad distance code");
  uint32_t base = 1;
  for (int d = 0; d < code; ++d) base += 1u << (d < 4 ? 0 : (d - 2) / 2);
  const int extra = code < 4 ? 0 : (code - 2) / 2;
  return base + br.get(extra);
}

Bytes inflate_zlib(const Bytes& z) {
  if (z.size() < 6) throw std::runtime_error("too short");
  if ((z[0] & 15) != 8 || (z[0] * 256 + z[1]) % 31 != 0) throw std::runtime_error("bad zlib header");
  BitReader br(z, 2, z.size() - 4);
  Bytes out;
  bool final = false;
  while (!final) {
    final = br.get(1) == 1;
    const uint32_t type = br.get(2);
    if (type == 0) {
      br.align();
      const uint32_t len = br.byte() | br.byte() << 8;
      const uint32_t nlen = br.byte() | br.byte() << 8;
      if ((len ^ 0xFFFF) != nlen) throw std::runtime_error("bad stored length");
      for (uint32_t i = 0; i < len; ++i) out.push_back(br.byte());
    } else if (type == 1) {
      while (true) {
        const int sym = fixed_symbol(br);
        if (sym < 256) {
          out.push_back(static_cast<uint8_t>(sym));
        } else if (sym == 256) {
          break;
        } else {
          const uint32_t len = length_of(sym, br);
          uint32_t code = 0;
          for (int i = 0; i < 5; ++i) code = code << 1 | br.get(1);
          const uint32_t dist = distance_of(static_cast<int>(code), br);
          if (dist > out.size() || dist > 32768) throw std::runtime_error("distance too far back");
          for (uint32_t i = 0; i < len; ++i) out.push_back(out[out.size() - dist]);
        }
      }
    } else {
      throw std::runtime_error("unexpected block type");
    }
  }
  br.align();
  if (br.pos() != z.size() - 4) throw std::runtime_error("data after the final block");
  const uint32_t adler = static_cast<uint32_t>(z[z.size() - 4]) << 24 | z[z.size() - 3] << 16 |
                         z[z.size() - 2] << 8 | z[z.size() - 1];
  if (adler != adler32(out.data(), out.size())) throw std::runtime_error("Adler-32 mismatch");
  return out;
}

// --- PNG chunks ------------------------------------------------------------

struct Chunk {
  std::string type;
  Bytes data;
};

uint32_t be32(const Bytes& b, size_t at) {
  return static_cast<uint32_t>(b[at]) << 24 | b[at + 1] << 16 | b[at + 2] << 8 | b[at + 3];
}

std::vector<Chunk> chunks_of(const Bytes& png) {
  const Bytes signature = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};
  EXPECT_TRUE(std::equal(signature.begin(), signature.end(), png.begin()));
  std::vector<Chunk> out;
  size_t at = 8;
  while (at < png.size()) {
    const uint32_t n = be32(png, at);
    Chunk c{std::string(png.begin() + at + 4, png.begin() + at + 8),
            Bytes(png.begin() + at + 8, png.begin() + at + 8 + n)};
    EXPECT_EQ(be32(png, at + 8 + n), crc32(png.data() + at + 4, n + 4)) << c.type;
    out.push_back(std::move(c));
    at += 12 + n;
  }
  return out;
}

// --- A BMP writer for the fixtures ----------------------------------------

void le(std::string& s, uint32_t v, int n) {
  for (int i = 0; i < n; ++i) s += static_cast<char>((v >> (8 * i)) & 0xFF);
}

// rows_in_file: the pixel rows as stored, each padded to 4 bytes.
std::string bmp(int32_t width, int32_t height, int bits, const std::vector<uint32_t>& palette_rgb,
                const std::string& rows_in_file) {
  std::string s = "BM";
  const uint32_t offset = 54 + 4 * static_cast<uint32_t>(palette_rgb.size());
  le(s, offset + static_cast<uint32_t>(rows_in_file.size()), 4);
  le(s, 0, 4);
  le(s, offset, 4);
  le(s, 40, 4);
  le(s, static_cast<uint32_t>(width), 4);
  le(s, static_cast<uint32_t>(height), 4);
  le(s, 1, 2);
  le(s, static_cast<uint32_t>(bits), 2);
  le(s, 0, 4);
  le(s, static_cast<uint32_t>(rows_in_file.size()), 4);
  le(s, 3780, 4);
  le(s, 3780, 4);
  le(s, 0, 4);
  le(s, 0, 4);
  for (uint32_t p : palette_rgb) le(s, p, 4);  // stored blue, green, red, 0
  return s + rows_in_file;
}

// --- Tests -----------------------------------------------------------------

TEST(ViewerPng, ChecksumsGiveTheirCheckValues) {
  const Bytes digits = bytes_of("123456789");
  EXPECT_EQ(crc32(digits.data(), digits.size()), 0xCBF43926u);
  EXPECT_EQ(crc32(digits.data(), 4, crc32(digits.data() + 4, 0)), crc32(digits.data(), 4));
  EXPECT_EQ(crc32(digits.data() + 4, 5, crc32(digits.data(), 4)), 0xCBF43926u);
  const Bytes wiki = bytes_of("Wikipedia");
  EXPECT_EQ(adler32(wiki.data(), wiki.size()), 0x11E60398u);
  // n bytes of 255: A = 1 + 255 n, B = n + 255 n (n + 1) / 2, both mod 65521.
  const uint64_t n = 100000;
  const Bytes ff(n, 0xFF);
  const uint64_t a = (1 + 255 * n) % 65521, b = (n + 255 * n * (n + 1) / 2) % 65521;
  EXPECT_EQ(adler32(ff.data(), ff.size()), static_cast<uint32_t>(b << 16 | a));
}

TEST(ViewerPng, DeflateRoundTrips) {
  Bytes random(50000);
  uint32_t x = 12345;
  for (auto& v : random) {
    x = x * 1103515245u + 12345u;
    v = static_cast<uint8_t>(x >> 24);
  }
  Bytes twice(2 * 32768);  // repeats at the largest distance
  for (size_t i = 0; i < twice.size(); ++i) twice[i] = random[i % 32768];
  Bytes rows;  // like a mostly white 1-bit image
  for (int r = 0; r < 500; ++r) {
    rows.push_back(0);
    for (int k = 0; k < 120; ++k) rows.push_back(k == r % 120 ? 0x7F : 0xFF);
  }
  const std::vector<Bytes> inputs = {{}, bytes_of("a"), bytes_of("abcabcabcabcabcabcabcabcabcabc"),
                                     Bytes(70000, 0xFF), random, twice, rows};
  for (const Bytes& in : inputs) {
    const Bytes z = zlib_compress(in.data(), in.size());
    EXPECT_EQ(inflate_zlib(z), in) << in.size();
  }
  EXPECT_LT(zlib_compress(inputs[3].data(), inputs[3].size()).size(), 1000u);
  const Bytes z = zlib_compress(twice.data(), twice.size());
  // Random bytes cost about 8.5 bits each in the fixed code, some 34800 bytes
  // for the first copy; the second copy is found as matches and costs little.
  EXPECT_LT(z.size(), 36000u);
}

TEST(ViewerPng, OneBitImageKeepsItsPixelsTopRowFirst) {
  // 10 x 3, rows of 2 bytes padded to 4; the file holds the bottom row first.
  const std::string top = "\xF0\x3F", middle = "\x0F\xC0", bottom = "\xAA\x80";
  const std::string pad = std::string("\xFF\xFF", 2);
  const std::string file = bmp(10, 3, 1, {0x000000, 0xFFFFFF}, bottom + pad + middle + pad + top + pad);
  const IndexedImage img = read_bmp(file, "#x.bmp");
  EXPECT_EQ(img.width, 10);
  EXPECT_EQ(img.height, 3);
  EXPECT_EQ(img.bits, 1);
  EXPECT_EQ(img.rows, bytes_of(top + middle + bottom));

  const std::vector<Chunk> ch = chunks_of(encode_png(img));
  ASSERT_EQ(ch.size(), 4u);
  EXPECT_EQ(ch[0].type, "IHDR");
  EXPECT_EQ(ch[0].data, (Bytes{0, 0, 0, 10, 0, 0, 0, 3, 1, 3, 0, 0, 0}));
  EXPECT_EQ(ch[1].type, "PLTE");
  EXPECT_EQ(ch[1].data, (Bytes{0, 0, 0, 255, 255, 255}));
  EXPECT_EQ(ch[2].type, "IDAT");
  EXPECT_EQ(inflate_zlib(ch[2].data), bytes_of(std::string(1, '\0') + top + std::string(1, '\0') + middle +
                                               std::string(1, '\0') + bottom));
  EXPECT_EQ(ch[3].type, "IEND");
  EXPECT_TRUE(ch[3].data.empty());
}

TEST(ViewerPng, EightBitImageWithGreyRampAndTopDownRows) {
  std::vector<uint32_t> ramp;
  for (uint32_t i = 0; i < 256; ++i) ramp.push_back(i << 16 | i << 8 | i);
  // Height -2: rows stored top row first. Rows of 3 bytes padded to 4.
  const std::string file = bmp(3, -2, 8, ramp, std::string("\x00\xC8\xFF\x00\x64\x00\xFF\x00", 8));
  const IndexedImage img = read_bmp(file, "@x.bmp");
  EXPECT_EQ(img.height, 2);
  EXPECT_EQ(img.rows, (Bytes{0x00, 0xC8, 0xFF, 0x64, 0x00, 0xFF}));
  const std::vector<Chunk> ch = chunks_of(encode_png(img));
  EXPECT_EQ(ch[0].data[8], 8);
  ASSERT_EQ(ch[1].data.size(), 768u);
  EXPECT_EQ(ch[1].data[3 * 200], 200);
  EXPECT_EQ(inflate_zlib(ch[2].data), (Bytes{0, 0x00, 0xC8, 0xFF, 0, 0x64, 0x00, 0xFF}));
}

TEST(ViewerPng, PaletteIsFilledUpToTheBitDepth) {
  // An 8-bit image that declares only two colours.
  std::string file = bmp(1, 1, 8, {0xFF0000, 0x00FF00}, std::string("\x01\x00\x00\x00", 4));
  file[46] = 2;  // colours used
  const std::vector<Chunk> ch = chunks_of(encode_png(read_bmp(file, "@x.bmp")));
  ASSERT_EQ(ch[1].data.size(), 768u);
  EXPECT_EQ(ch[1].data[0], 255);  // entry 0: red
  EXPECT_EQ(ch[1].data[4], 255);  // entry 1: green
  EXPECT_EQ(ch[1].data[6], 0);    // entry 2 on: black
}

TEST(ViewerPng, UnsupportedOrDamagedImagesAreNamed) {
  const std::string good = bmp(8, 1, 1, {0, 0xFFFFFF}, std::string("\x00\x00\x00\x00", 4));
  std::string wide = good;
  wide[28] = 24;
  std::string packed = good;
  packed[30] = 1;
  const std::pair<std::string, std::string> cases[] = {
      {"PK" + good.substr(2), "#x.bmp: not a BMP image"},
      {wide, "#x.bmp: 24 bits per pixel"},
      {packed, "#x.bmp: compressed BMP images are not converted"},
      {good.substr(0, good.size() - 1), "#x.bmp: the file is shorter than its pixel rows need"},
  };
  for (const auto& [file, message] : cases) {
    try {
      read_bmp(file, "#x.bmp");
      ADD_FAILURE() << "no error for " << message;
    } catch (const ImageError& e) {
      EXPECT_NE(std::string(e.what()).find(message), std::string::npos) << e.what();
    }
  }
}

}  // namespace
}  // namespace nl::view
