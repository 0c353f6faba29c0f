/*
 * Converts palette BMP files to PNG with its own deflate, CRC-32 and Adler-32 code, without a
 * compression library. convert_bmp_file reads a file whole, read_bmp turns it into an IndexedImage
 * with the top row first, and encode_png writes the PNG as a series of chunks. The pixel rows pass
 * through zlib_compress, which wraps the output of deflate_fixed in a header and a checksum. The
 * lookup tables for the CRC and the Huffman codes are built on first use and only read afterwards.
 */
#include "viewer/png.hpp"

#include <algorithm>
#include <cctype>
#include <climits>
#include <filesystem>
#include <fstream>
#include <sstream>

namespace nl::view {

namespace {

std::array<uint32_t, 256> make_crc_table() {
  std::array<uint32_t, 256> t{};
  for (uint32_t n = 0; n < 256; ++n) {
    uint32_t c = n;
    // One step for each bit of the index, lowest bit first, with the CRC-32 polynomial in its
    // reflected form. An entry is thus the effect of a whole byte, which lets crc32 work byte by
    // byte.
    for (int k = 0; k < 8; ++k) c = (c & 1) ? 0xEDB88320u ^ (c >> 1) : c >> 1;
    t[n] = c;
  }
  return t;
}

// ---------------------------------------------------------------------------
// Deflate

// Bits go out least significant first; Huffman codes are sent with their
// most significant bit first, so they are reversed before they are put.
class BitWriter {
 public:
  explicit BitWriter(std::vector<uint8_t>& out) : out_(out) {}
  // value must have no bits set above `count`, or they would spoil the bits put next. Fewer than 8
  // bits remain between calls, so the 64-bit accumulator has ample room for the at most 13 bits
  // added at a time here.
  void put(uint32_t value, int count) {
    acc_ |= static_cast<uint64_t>(value) << nbits_;
    nbits_ += count;
    while (nbits_ >= 8) {
      out_.push_back(static_cast<uint8_t>(acc_));
      acc_ >>= 8;
      nbits_ -= 8;
    }
  }
  void flush() {
    // The last partial byte is filled up with zero bits. Nothing may be put after this that should
    // continue the same bit stream.
    if (nbits_ > 0) out_.push_back(static_cast<uint8_t>(acc_));
    acc_ = 0;
    nbits_ = 0;
  }

 private:
  std::vector<uint8_t>& out_;
  uint64_t acc_ = 0;
  int nbits_ = 0;
};

uint32_t reverse_bits(uint32_t code, int len) {
  uint32_t r = 0;
  // For example, code 1 in 5 bits, 00001, becomes 10000.
  for (int i = 0; i < len; ++i) r |= ((code >> i) & 1u) << (len - 1 - i);
  return r;
}

struct Code {
  uint32_t bits;  // already reversed
  int len;
};

// The fixed literal/length code: 0..143 in 8 bits from 0x30, 144..255 in 9
// bits from 0x190, 256..279 in 7 bits from 0, 280..287 in 8 bits from 0xC0.
std::array<Code, 288> make_fixed_codes() {
  std::array<Code, 288> t{};
  for (uint32_t s = 0; s < 288; ++s) {
    uint32_t code;
    int len;
    if (s < 144) {
      code = 0x30 + s;
      len = 8;
    } else if (s < 256) {
      code = 0x190 + (s - 144);
      len = 9;
    } else if (s < 280) {
      code = s - 256;
      len = 7;
    } else {
      code = 0xC0 + (s - 280);
      len = 8;
    }
    // Byte 65 gets 0x30 + 65 = 0x71, which is 01110001 in 8 bits and is stored reversed as 0x8E.
    t[s] = Code{reverse_bits(code, len), len};
  }
  return t;
}

// Entry i belongs to length symbol 257 + i: the shortest length it covers, and in kLenExtra the
// number of extra bits that select a length above it.
constexpr std::array<uint16_t, 29> kLenBase = {3,  4,  5,  6,  7,  8,  9,  10,  11,  13,  15,  17,  19,  23, 27,
                                               31, 35, 43, 51, 59, 67, 83, 99, 115, 131, 163, 195, 227, 258};
constexpr std::array<uint8_t, 29> kLenExtra = {0, 0, 0, 0, 0, 0, 0, 0, 1, 1, 1, 1, 2, 2, 2,
                                               2, 3, 3, 3, 3, 4, 4, 4, 4, 5, 5, 5, 5, 0};
// The same scheme for distances, with i itself as the symbol.
constexpr std::array<uint16_t, 30> kDistBase = {1,   2,   3,   4,   5,   7,    9,    13,   17,   25,
                                                33,  49,  65,  97,  129, 193,  257,  385,  513,  769,
                                                1025, 1537, 2049, 3073, 4097, 6145, 8193, 12289, 16385, 24577};
constexpr std::array<uint8_t, 30> kDistExtra = {0, 0, 0, 0, 1, 1, 2, 2, 3, 3, 4, 4, 5, 5, 6,
                                                6, 7, 7, 8, 8, 9, 9, 10, 10, 11, 11, 12, 12, 13, 13};

// Must stay a power of two, since positions are reduced to slots with & (kWindow - 1). It is also
// the longest distance deflate can express.
constexpr size_t kWindow = 32768;
constexpr size_t kMinMatch = 3;
constexpr size_t kMaxMatch = 258;
// Limits the candidates tried at one position. A higher value can find longer matches but takes
// more time on repetitive data.
constexpr int kMaxChain = 48;
constexpr int kHashBits = 15;

// Reads three bytes, so callers first check that pos + kMinMatch <= n.
uint32_t hash3(const uint8_t* p) {
  const uint32_t v = static_cast<uint32_t>(p[0]) | static_cast<uint32_t>(p[1]) << 8 |
                     static_cast<uint32_t>(p[2]) << 16;
  // The top 15 bits of the product are kept, giving an index of 0..32767 that fits the head table.
  return (v * 2654435761u) >> (32 - kHashBits);
}

void put_length(BitWriter& bw, const std::array<Code, 288>& codes, size_t len) {
  // Searches down for the largest base not above len, which must be at least 3 for the search to
  // stop. Length 20 finds base 19 at i = 12, so symbol 269 goes out with the value 1 in 2 extra
  // bits. Length 258 has an entry of its own and needs no extra bits.
  size_t i = kLenBase.size() - 1;
  while (kLenBase[i] > len) --i;
  const Code& c = codes[257 + i];
  bw.put(c.bits, c.len);
  // Extra bits are a plain number, so unlike the Huffman codes they are not reversed.
  if (kLenExtra[i] > 0) bw.put(static_cast<uint32_t>(len - kLenBase[i]), kLenExtra[i]);
}

void put_distance(BitWriter& bw, size_t dist) {
  // dist must be at least 1. Distance 10 finds base 9 at i = 6 and sends the value 1 in 2 extra
  // bits.
  size_t i = kDistBase.size() - 1;
  while (kDistBase[i] > dist) --i;
  // Fixed distance codes are simply the symbol in 5 bits, so no table is needed.
  bw.put(reverse_bits(static_cast<uint32_t>(i), 5), 5);
  if (kDistExtra[i] > 0) bw.put(static_cast<uint32_t>(dist - kDistBase[i]), kDistExtra[i]);
}

void put_u32_be(std::vector<uint8_t>& out, uint32_t v) {
  out.push_back(static_cast<uint8_t>(v >> 24));
  out.push_back(static_cast<uint8_t>(v >> 16));
  out.push_back(static_cast<uint8_t>(v >> 8));
  out.push_back(static_cast<uint8_t>(v));
}

void put_chunk(std::vector<uint8_t>& out, const char type[4], const std::vector<uint8_t>& data) {
  put_u32_be(out, static_cast<uint32_t>(data.size()));
  // Taken after the length is written, because a chunk's CRC covers its type and data but not its
  // length.
  const size_t start = out.size();
  out.insert(out.end(), type, type + 4);
  out.insert(out.end(), data.begin(), data.end());
  put_u32_be(out, crc32(out.data() + start, out.size() - start));
}

// ---------------------------------------------------------------------------
// BMP

uint32_t le32(std::string_view b, size_t at) {
  return static_cast<uint32_t>(static_cast<uint8_t>(b[at])) |
         static_cast<uint32_t>(static_cast<uint8_t>(b[at + 1])) << 8 |
         static_cast<uint32_t>(static_cast<uint8_t>(b[at + 2])) << 16 |
         static_cast<uint32_t>(static_cast<uint8_t>(b[at + 3])) << 24;
}
uint16_t le16(std::string_view b, size_t at) {
  return static_cast<uint16_t>(static_cast<uint8_t>(b[at]) | static_cast<uint8_t>(b[at + 1]) << 8);
}

[[noreturn]] void bad_image(std::string_view name, const std::string& what) {
  throw ImageError(std::string(name) + ": " + what);
}

}  // namespace

uint32_t crc32(const uint8_t* data, size_t n, uint32_t crc) {
  static const std::array<uint32_t, 256> table = make_crc_table();
  // The inversion here undoes the one at the end, so passing an earlier result as crc continues
  // that checksum over further data.
  uint32_t c = crc ^ 0xFFFFFFFFu;
  for (size_t i = 0; i < n; ++i) c = table[(c ^ data[i]) & 0xFF] ^ (c >> 8);
  return c ^ 0xFFFFFFFFu;
}

uint32_t adler32(const uint8_t* data, size_t n, uint32_t adler) {
  // The two running sums are packed into one value, a in the low and b in the high 16 bits.
  // Passing an earlier result continues it, and empty input returns it unchanged.
  uint32_t a = adler & 0xFFFF, b = adler >> 16;
  while (n > 0) {
    // 5552 bytes keep both sums below 2^32 before the reduction.
    const size_t chunk = std::min<size_t>(n, 5552);
    for (size_t i = 0; i < chunk; ++i) {
      a += data[i];
      b += a;
    }
    a %= 65521;
    b %= 65521;
    data += chunk;
    n -= chunk;
  }
  return b << 16 | a;
}

std::vector<uint8_t> deflate_fixed(const uint8_t* data, size_t n) {
  static const std::array<Code, 288> codes = make_fixed_codes();
  std::vector<uint8_t> out;
  out.reserve(n / 8 + 64);
  BitWriter bw(out);
  // Both header fields go out lowest bit first, so the first three bits of the stream are 1, 1, 0.
  bw.put(1, 1);  // final block
  bw.put(1, 2);  // fixed Huffman codes

  // head holds the newest position for each hash, and prev links each position to the one before
  // it with the same hash. -1 means there is none.
  std::vector<int64_t> head(size_t{1} << kHashBits, -1);
  std::vector<int64_t> prev(kWindow, -1);
  auto insert = [&](size_t pos) {
    const uint32_t h = hash3(data + pos);
    // The old head must be saved before it is replaced. The slot is shared by positions 32768
    // apart, so links older than the window get overwritten.
    prev[pos & (kWindow - 1)] = head[h];
    head[h] = static_cast<int64_t>(pos);
  };

  size_t pos = 0;
  while (pos < n) {
    size_t best_len = 0, best_dist = 0;
    if (pos + kMinMatch <= n) {
      // Keeps a match within both the format's maximum and the remaining input, so the comparison
      // below does not read past the end.
      const size_t limit = std::min(kMaxMatch, n - pos);
      int64_t cand = head[hash3(data + pos)];
      for (int chain = 0; chain < kMaxChain && cand >= 0; ++chain) {
        const size_t cp = static_cast<size_t>(cand);
        // Candidates come newest first, so once one is too far away the rest are too.
        if (pos - cp > kWindow) break;
        // Bytes are compared from the start, so a hash collision only yields a short length. A
        // match may run on into the bytes being coded: "aaaaaa" becomes one literal and a match of
        // length 5 at distance 1.
        size_t len = 0;
        while (len < limit && data[cp + len] == data[pos + len]) ++len;
        // Strictly longer, so among equal lengths the nearest candidate wins, whose distance never
        // needs more extra bits.
        if (len > best_len) {
          best_len = len;
          best_dist = pos - cp;
          if (len == limit) break;
        }
        const int64_t next = prev[cp & (kWindow - 1)];
        if (next >= cand) break;  // the slot was overwritten by a newer position
        cand = next;
      }
    }
    if (best_len >= kMinMatch) {
      put_length(bw, codes, best_len);
      put_distance(bw, best_dist);
      // Every position a match covers is entered as well, so later matches can start inside it.
      // Positions with fewer than three bytes left cannot be hashed and are skipped.
      for (size_t i = 0; i < best_len; ++i, ++pos)
        if (pos + kMinMatch <= n) insert(pos);
    } else {
      const Code& c = codes[data[pos]];
      bw.put(c.bits, c.len);
      // Entered only after the search, so that a position does not find itself at distance 0.
      if (pos + kMinMatch <= n) insert(pos);
      ++pos;
    }
  }
  // Symbol 256 ends the block. For empty input the stream is just the 3 header bits and this 7-bit
  // code, 2 bytes in all.
  const Code& end = codes[256];
  bw.put(end.bits, end.len);
  bw.flush();
  return out;
}

std::vector<uint8_t> zlib_compress(const uint8_t* data, size_t n) {
  std::vector<uint8_t> out = {0x78, 0x01};  // deflate, 32 KB window; check bits make it a multiple of 31
  const std::vector<uint8_t> body = deflate_fixed(data, n);
  out.insert(out.end(), body.begin(), body.end());
  // The checksum is taken over the uncompressed data and stored high byte first.
  put_u32_be(out, adler32(data, n));
  return out;
}

IndexedImage read_bmp(std::string_view b, std::string_view name) {
  if (b.size() < 54 || b[0] != 'B' || b[1] != 'M') bad_image(name, "not a BMP image (no \"BM\" header)");
  const uint32_t offset = le32(b, 10);
  const uint32_t info = le32(b, 14);
  if (info < 40) bad_image(name, "unsupported BMP information header of " + std::to_string(info) + " bytes");
  const int32_t width = static_cast<int32_t>(le32(b, 18));
  const int32_t height_field = static_cast<int32_t>(le32(b, 22));
  const uint16_t planes = le16(b, 26);
  const uint16_t bits = le16(b, 28);
  const uint32_t compression = le32(b, 30);
  const uint32_t used = le32(b, 46);
  if (planes != 1) bad_image(name, "a BMP image must have one colour plane");
  if (bits != 1 && bits != 4 && bits != 8)
    bad_image(name, std::to_string(bits) + " bits per pixel; only palette images of 1, 4 or 8 bits are converted");
  if (compression != 0) bad_image(name, "compressed BMP images are not converted");
  if (width <= 0 || height_field == 0 || height_field == INT32_MIN)
    bad_image(name, "the image has no pixels");
  // The sign only tells the row order. INT32_MIN was refused above, so the magnitude fits the
  // 32-bit height again.
  const int64_t height = height_field < 0 ? -static_cast<int64_t>(height_field) : height_field;
  if (static_cast<int64_t>(width) * height > (int64_t{1} << 30)) bad_image(name, "the image is too large");

  const size_t max_colours = size_t{1} << bits;
  const size_t colours = used == 0 ? max_colours : used;
  if (colours > max_colours) bad_image(name, "the palette holds more colours than the pixels can address");
  const size_t palette_at = 14 + static_cast<size_t>(info);
  if (palette_at + 4 * colours > offset || offset > b.size())
    bad_image(name, "the palette or the pixel data lies outside the file");

  IndexedImage img;
  img.width = width;
  img.height = static_cast<int32_t>(height);
  img.bits = bits;
  for (size_t i = 0; i < colours; ++i) {
    const size_t at = palette_at + 4 * i;
    // The file's order is blue, green, red, unused. A palette shorter than 2^bits is kept short
    // here and filled with black in encode_png.
    img.palette.push_back({static_cast<uint8_t>(b[at + 2]), static_cast<uint8_t>(b[at + 1]),
                           static_cast<uint8_t>(b[at])});
  }
  // Stored rows take a multiple of 4 bytes: 33 pixels of 1 bit need 8, of which row_bytes = 5 are
  // copied and the padding is left behind.
  const size_t stride = (static_cast<size_t>(width) * bits + 31) / 32 * 4;
  const size_t needed = static_cast<size_t>(offset) + stride * static_cast<size_t>(height);
  if (b.size() < needed)
    bad_image(name, "the file is shorter than its pixel rows need (" + std::to_string(b.size()) + " bytes, " +
                        std::to_string(needed) + " needed)");
  const size_t row_bytes = img.bytes_per_row();
  img.rows.resize(row_bytes * static_cast<size_t>(height));
  for (int64_t y = 0; y < height; ++y) {
    // Rows are stored bottom row first unless the height is negative.
    const int64_t stored = height_field > 0 ? height - 1 - y : y;
    const char* src = b.data() + offset + stride * static_cast<size_t>(stored);
    std::copy(src, src + row_bytes, img.rows.begin() + static_cast<std::ptrdiff_t>(row_bytes * y));
  }
  return img;
}

std::vector<uint8_t> encode_png(const IndexedImage& image) {
  // The fixed PNG signature, which precedes the first chunk.
  std::vector<uint8_t> out = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};
  std::vector<uint8_t> ihdr;
  put_u32_be(ihdr, static_cast<uint32_t>(image.width));
  put_u32_be(ihdr, static_cast<uint32_t>(image.height));
  ihdr.push_back(static_cast<uint8_t>(image.bits));
  ihdr.push_back(3);  // palette colour
  ihdr.push_back(0);  // deflate
  ihdr.push_back(0);  // adaptive filtering (every row here uses filter 0)
  ihdr.push_back(0);  // not interlaced
  put_chunk(out, "IHDR", ihdr);

  std::vector<uint8_t> plte;
  const size_t entries = size_t{1} << image.bits;
  for (size_t i = 0; i < entries; ++i) {
    // Indices beyond the given palette become black, so a 1-bit image has 2 entries and an 8-bit
    // one 256.
    const std::array<uint8_t, 3> rgb = i < image.palette.size() ? image.palette[i] : std::array<uint8_t, 3>{};
    plte.insert(plte.end(), rgb.begin(), rgb.end());
  }
  put_chunk(out, "PLTE", plte);

  const size_t row_bytes = image.bytes_per_row();
  std::vector<uint8_t> raw;
  // One extra byte per row for the filter type. An image of 10 x 3 pixels at 1 bit gives (2 + 1) *
  // 3 = 9 bytes.
  raw.reserve((row_bytes + 1) * static_cast<size_t>(image.height));
  for (int32_t y = 0; y < image.height; ++y) {
    raw.push_back(0);  // filter: none
    // image.rows has to hold bytes_per_row() bytes for each of the height rows, as they are copied
    // by position.
    const auto row = image.rows.begin() + static_cast<std::ptrdiff_t>(row_bytes * static_cast<size_t>(y));
    raw.insert(raw.end(), row, row + static_cast<std::ptrdiff_t>(row_bytes));
  }
  put_chunk(out, "IDAT", zlib_compress(raw.data(), raw.size()));
  put_chunk(out, "IEND", {});
  return out;
}

std::string convert_bmp_file(const std::string& bmp_path) {
  std::ifstream in(bmp_path, std::ios::binary);
  if (!in) throw ImageError(bmp_path + ": cannot open the file");
  std::ostringstream buf;
  buf << in.rdbuf();
  const std::string bytes = buf.str();
  // The conversion is finished before the output is opened, so a BMP that is refused leaves an
  // existing PNG untouched.
  const std::vector<uint8_t> png = encode_png(read_bmp(bytes, bmp_path));

  std::filesystem::path out(bmp_path);
  // The PNG is placed beside the BMP under the same name, and an older one there is replaced.
  out.replace_extension(".png");
  std::ofstream os(out, std::ios::binary | std::ios::trunc);
  os.write(reinterpret_cast<const char*>(png.data()), static_cast<std::streamsize>(png.size()));
  // Closed before the test because buffered bytes may only be written now. The test then covers a
  // failed open, write or close.
  os.close();
  if (!os) throw ImageError(out.string() + ": cannot write the file");
  return out.string();
}

std::vector<std::string> matrix_images_in(const std::string& dir) {
  std::vector<std::string> out;
  std::error_code ec;
  for (const auto& entry : std::filesystem::directory_iterator(dir, ec)) {
    if (!entry.is_regular_file()) continue;
    const std::string name = entry.path().filename().string();
    std::string ext = entry.path().extension().string();
    std::transform(ext.begin(), ext.end(), ext.begin(), [](unsigned char ch) { return std::tolower(ch); });
    // The first character of the name and the extension decide; the content is not looked at.
    // Paths are returned with the folder in front, ready for opening.
    if ((name[0] == '#' || name[0] == '@') && ext == ".bmp") out.push_back(entry.path().string());
  }
  // A folder that could not be opened gives an empty loop, so without this test it would look like
  // one with no images.
  if (ec) throw ImageError(dir + ": cannot list the folder");
  std::sort(out.begin(), out.end());
  return out;
}

}  // namespace nl::view
