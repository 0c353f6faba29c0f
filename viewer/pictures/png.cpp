/*
 * Reads palette BMP images from memory into IndexedImage, encodes such images as PNG through
 * libpng, and lists the matrix images of a folder. read_bmp checks the header fields before it
 * uses them as offsets or sizes, and its top-down rows can go straight to encode_png. That
 * function prepares everything that owns memory, then hands plain pointers to write_png, where
 * libpng's errors come back by a long jump. Failures reach the caller as ImageError.
 */
#include "io/texts.hpp"
#include "viewer/pictures/png.hpp"

#include <png.h>

#include <algorithm>
#include <cctype>
#include <climits>
#include <csetjmp>
#include <cstdio>
#include <filesystem>

namespace nl::view {

namespace {

// ---------------------------------------------------------------------------
// PNG through libpng, written into memory

struct PngSink {
  // Not owned; the vector in encode_png has to outlive the write.
  std::vector<uint8_t>* out;
  char message[200];
};

void sink_write(png_structp png, png_bytep data, png_size_t n) {
  auto* sink = static_cast<PngSink*>(png_get_io_ptr(png));
  sink->out->insert(sink->out->end(), data, data + n);
}
void sink_flush(png_structp) {}

// libpng reports an error by calling this and not coming back: the message is
// kept and control goes back to the setjmp in write_png.
void sink_error(png_structp png, png_const_charp message) {
  auto* sink = static_cast<PngSink*>(png_get_error_ptr(png));
  // Copied because control leaves this call at once and libpng's text need not outlive it. A
  // longer message is cut to fit the array.
  std::snprintf(sink->message, sizeof sink->message, "%s", message);
  png_longjmp(png, 1);
}
void sink_warning(png_structp, png_const_charp) {}

// Only plain data between setjmp and the writes, so that the jump back skips
// no destructor. Returns false with sink.message on a libpng error.
bool write_png(PngSink& sink, const IndexedImage& image, const png_color* palette, int entries,
               png_bytep* rows) {
  // The sink is given to libpng twice: here as the error pointer, and below as the pointer for
  // writing.
  png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, &sink, sink_error, sink_warning);
  if (png == nullptr) return false;
  png_infop info = png_create_info_struct(png);
  // setjmp returns 0 when first called and nonzero when sink_error jumps back, so this one branch
  // cleans up for every later libpng error. png and info are not assigned between setjmp and a
  // jump, so their values still hold here.
  if (info == nullptr || setjmp(png_jmpbuf(png))) {
    png_destroy_write_struct(&png, &info);
    return false;
  }
  // Must come before the first write, since the default output of libpng is a FILE*.
  png_set_write_fn(png, &sink, sink_write, sink_flush);
  png_set_compression_level(png, 9);
  png_set_IHDR(png, info, static_cast<png_uint_32>(image.width), static_cast<png_uint_32>(image.height),
               image.bits, PNG_COLOR_TYPE_PALETTE, PNG_INTERLACE_NONE, PNG_COMPRESSION_TYPE_DEFAULT,
               PNG_FILTER_TYPE_DEFAULT);
  png_set_PLTE(png, info, palette, entries);
  png_write_info(png, info);
  png_write_image(png, rows);
  png_write_end(png, info);
  png_destroy_write_struct(&png, &info);
  return true;
}

// ---------------------------------------------------------------------------
// BMP

uint32_t le32(std::string_view b, size_t at) {
  // Each char goes through uint8_t first; a signed char of 0x80 or more would otherwise spread its
  // sign over the higher bytes. There is no bounds check, so the caller makes sure that at + 3 is
  // inside.
  return static_cast<uint32_t>(static_cast<uint8_t>(b[at])) |
         static_cast<uint32_t>(static_cast<uint8_t>(b[at + 1])) << 8 |
         static_cast<uint32_t>(static_cast<uint8_t>(b[at + 2])) << 16 |
         static_cast<uint32_t>(static_cast<uint8_t>(b[at + 3])) << 24;
}
uint16_t le16(std::string_view b, size_t at) {
  return static_cast<uint16_t>(static_cast<uint8_t>(b[at]) | static_cast<uint8_t>(b[at + 1]) << 8);
}

// `text`: the words in the language of the texts (nl::tr, nl::trf).
[[noreturn]] void bad_image(std::string_view name, const std::string& text) {
  // The text is already in the chosen language, so both messages of the error are the same.
  const std::string said = std::string(name) + ": " + text;
  throw ImageError(said, said);
}

}  // namespace

IndexedImage read_bmp(std::string_view b, std::string_view name) {
  // 54 bytes are the 14-byte file header and the 40-byte information header, which covers all the
  // fixed fields read below.
  if (b.size() < 54 || b[0] != 'B' || b[1] != 'M') bad_image(name, nl::tr("это не рисунок BMP (нет заголовка \"BM\")"));
  const uint32_t offset = le32(b, 10);
  const uint32_t info = le32(b, 14);
  if (info < 40)
    bad_image(name, nl::trf("заголовок рисунка BMP в {n} байт не поддерживается", {{"n", std::to_string(info)}}));
  const int32_t width = static_cast<int32_t>(le32(b, 18));
  const int32_t height_field = static_cast<int32_t>(le32(b, 22));
  const uint16_t planes = le16(b, 26);
  const uint16_t bits = le16(b, 28);
  const uint32_t compression = le32(b, 30);
  const uint32_t used = le32(b, 46);
  if (planes != 1) bad_image(name, nl::tr("у рисунка BMP должна быть одна цветовая плоскость"));
  if (bits != 1 && bits != 4 && bits != 8)
    bad_image(name, nl::trf("{n} бит на точку; переводятся только рисунки с палитрой в 1, 4 или 8 бит",
                            {{"n", std::to_string(bits)}}));
  if (compression != 0) bad_image(name, nl::tr("сжатые рисунки BMP не переводятся"));
  // INT32_MIN is refused because its magnitude does not fit the 32-bit height of the result.
  if (width <= 0 || height_field == 0 || height_field == INT32_MIN)
    bad_image(name, nl::tr("в рисунке нет ни одной точки"));
  // A negative height marks rows stored top first. It is widened before the sign change to avoid
  // overflow.
  const int64_t height = height_field < 0 ? -static_cast<int64_t>(height_field) : height_field;
  if (static_cast<int64_t>(width) * height > (int64_t{1} << 30)) bad_image(name, nl::tr("рисунок слишком велик"));

  const size_t max_colours = size_t{1} << bits;
  // A count of 0 stands for the full palette of 2^bits colours.
  const size_t colours = used == 0 ? max_colours : used;
  if (colours > max_colours) bad_image(name, nl::tr("в палитре больше цветов, чем можно указать точкой"));
  const size_t palette_at = 14 + static_cast<size_t>(info);
  // The palette has to end before the pixels start. With a 40-byte header and 8 bits, 54 + 4 * 256
  // = 1078 is the smallest offset allowed.
  if (palette_at + 4 * colours > offset || offset > b.size())
    bad_image(name, nl::tr("палитра или точки рисунка лежат за концом файла"));

  IndexedImage img;
  img.width = width;
  img.height = static_cast<int32_t>(height);
  img.bits = bits;
  for (size_t i = 0; i < colours; ++i) {
    const size_t at = palette_at + 4 * i;
    // BMP stores blue, green, red and an unused byte; the palette here is red, green, blue.
    img.palette.push_back({static_cast<uint8_t>(b[at + 2]), static_cast<uint8_t>(b[at + 1]),
                           static_cast<uint8_t>(b[at])});
  }
  // A palette of fewer colours than the pixels can address (the field
  // "colours used" below 2^bits) is filled up with black, as the PNG's is:
  // every pixel value then has a colour.
  img.palette.resize(max_colours, {0, 0, 0});
  // BMP rows are padded to a multiple of 4 bytes. For 10 pixels of 1 bit, (10 + 31) / 32 * 4 = 4
  // bytes are stored, while row_bytes is 2.
  const size_t stride = (static_cast<size_t>(width) * bits + 31) / 32 * 4;
  const size_t needed = static_cast<size_t>(offset) + stride * static_cast<size_t>(height);
  // Checked before any row is copied, as the loop below reads without further tests.
  if (b.size() < needed)
    bad_image(name, nl::trf("файл короче, чем нужно для строк рисунка ({size} байт, нужно {needed})",
                            {{"size", std::to_string(b.size())}, {"needed", std::to_string(needed)}}));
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
  // The palette filled up to 2^bits entries, so that every pixel value has a
  // colour.
  const int entries = 1 << image.bits;
  std::vector<png_color> palette(static_cast<size_t>(entries), png_color{0, 0, 0});
  for (size_t i = 0; i < image.palette.size() && i < palette.size(); ++i)
    palette[i] = png_color{image.palette[i][0], image.palette[i][1], image.palette[i][2]};
  const size_t row_bytes = image.bytes_per_row();
  // libpng reads through bare row pointers, so the buffer must have exactly the size that the
  // dimensions call for.
  if (image.width <= 0 || image.height <= 0 || image.rows.size() != row_bytes * static_cast<size_t>(image.height))
    throw ImageError(nl::tr("PNG: строки рисунка не сходятся с его размером"),
                     nl::tr("PNG: строки рисунка не сходятся с его размером"));
  std::vector<png_bytep> rows(static_cast<size_t>(image.height));
  for (size_t y = 0; y < rows.size(); ++y)
    rows[y] = const_cast<png_bytep>(image.rows.data() + row_bytes * y);

  std::vector<uint8_t> out;
  // This text is what gets reported if libpng returns null without having called sink_error.
  PngSink sink{&out, "libpng could not start"};
  if (!write_png(sink, image, palette.data(), entries, rows.data()))
    throw ImageError(nl::trf("PNG не записан (libpng): {what}", {{"what", sink.message}}),
                     nl::trf("PNG не записан (libpng): {what}", {{"what", sink.message}}));
  return out;
}

std::vector<std::string> matrix_images_in(const std::string& dir) {
  std::vector<std::string> out;
  std::error_code ec;
  // When the folder cannot be opened, the iterator with ec equals the end and the loop does
  // nothing; the error is then raised after it.
  for (const auto& entry : std::filesystem::directory_iterator(dir, ec)) {
    if (!entry.is_regular_file()) continue;
    const std::string name = entry.path().filename().string();
    std::string ext = entry.path().extension().string();
    // Lower case lets ".BMP" match too. The unsigned parameter matters because tolower is
    // undefined for negative values.
    std::transform(ext.begin(), ext.end(), ext.begin(), [](unsigned char ch) { return std::tolower(ch); });
    if ((name[0] == '#' || name[0] == '@') && ext == ".bmp") out.push_back(entry.path().string());
  }
  if (ec) {
    const std::string said = nl::trf("{folder}: папка не читается", {{"folder", dir}});
    throw ImageError(said, said);
  }
  std::sort(out.begin(), out.end());
  return out;
}

}  // namespace nl::view
