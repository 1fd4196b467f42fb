/*
 * Encodes an image to PNG bytes in memory, then hands the finished bytes to OutputFile. encodePng
 * packs the pixels and their row table, and writeRows has libpng deliver its output through
 * appendBytes into the caller's string. As writePng opens the target only after encoding has
 * succeeded, an encoding error does not reach the file.
 */
#include "platform/png/png.h"

#include <png.h>

#include <string>
#include <vector>

#include "platform/output/output_file.h"

namespace galilean::platform {

namespace {

// Called by libpng many times per picture, with a piece of the stream each time; the io pointer is
// the string given to png_set_write_fn.
void appendBytes(png_structp png, png_bytep data, png_size_t length) {
  static_cast<std::string*>(png_get_io_ptr(png))
      ->append(reinterpret_cast<const char*>(data), length);
}

// A null flush function would make libpng use its default, which takes the io pointer for a FILE*.
void noFlush(png_structp) {}

// libpng reports errors by longjmp; every C++ object whose destructor matters
// lives outside the function that calls setjmp.
bool writeRows(std::string& out, int width, int height, std::vector<png_bytep>& rows,
               std::string& error) {
  png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
  if (!png) {
    error = "cannot start the PNG encoder";
    return false;
  }
  png_infop info = png_create_info_struct(png);
  // Errors raised by the libpng calls below land here, after which `out` may hold the beginning of
  // a PNG.
  if (!info || setjmp(png_jmpbuf(png))) {
    png_destroy_write_struct(&png, &info);
    error = "the PNG encoder failed";
    return false;
  }
  png_set_write_fn(png, &out, appendBytes, noFlush);
  png_set_IHDR(png, info, static_cast<png_uint_32>(width), static_cast<png_uint_32>(height), 8,
               PNG_COLOR_TYPE_RGB, PNG_INTERLACE_NONE, PNG_COMPRESSION_TYPE_DEFAULT,
               PNG_FILTER_TYPE_DEFAULT);
  png_write_info(png, info);
  png_write_image(png, rows.data());
  png_write_end(png, nullptr);
  png_destroy_write_struct(&png, &info);
  return true;
}

}  // namespace

bool encodePng(const RgbImage& image, std::string& png, std::string& error) {
  if (image.width <= 0 || image.height <= 0 ||
      image.pixels.size() != static_cast<std::size_t>(image.width) * image.height) {
    error = "no picture to write";
    return false;
  }
  std::vector<std::uint8_t> bytes;
  bytes.reserve(image.pixels.size() * 3);
  for (const Rgb& p : image.pixels) {
    bytes.push_back(p.r);
    bytes.push_back(p.g);
    bytes.push_back(p.b);
  }
  // Taken once `bytes` is full, since growth of the vector could move the data the rows point to.
  // For a 2 x 3 image the rows start at bytes 0, 6 and 12.
  std::vector<png_bytep> rows(static_cast<std::size_t>(image.height));
  for (int y = 0; y < image.height; ++y) {
    rows[static_cast<std::size_t>(y)] =
        bytes.data() + static_cast<std::size_t>(y) * image.width * 3;
  }
  // appendBytes only adds to the end, so old content would stand before the PNG signature.
  png.clear();
  return writeRows(png, image.width, image.height, rows, error);
}

bool writePng(const std::string& path, const RgbImage& image, std::string& error) {
  std::string png;
  if (!encodePng(image, png, error)) {
    error = path + ": " + error;
    return false;
  }
  OutputFile file;
  if (!file.open(path, error)) return false;
  // The result can be ignored because commit reports an earlier failed write.
  file.write(png);
  return file.commit(error);
}

}  // namespace galilean::platform
