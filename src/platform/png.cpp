/*
 * Turns an image into a PNG written straight to the named file. writePng checks the dimensions,
 * packs the pixels into one byte array, points a row table into it and opens the file; writeRows
 * then drives libpng over those rows. The array, the table and the file belong to writePng, so
 * they outlive a longjmp out of libpng.
 */
#include "platform/png.h"

#include <png.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <memory>
#include <vector>

namespace galilean::platform {

namespace {

struct FileCloser {
  void operator()(std::FILE* f) const { std::fclose(f); }
};

// libpng reports errors by longjmp; every C++ object whose destructor matters
// lives outside the function that calls setjmp.
bool writeRows(std::FILE* file, int width, int height, std::vector<png_bytep>& rows,
               std::string& error) {
  png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
  if (!png) {
    error = "cannot start the PNG encoder";
    return false;
  }
  png_infop info = png_create_info_struct(png);
  // setjmp gives 0 at first; a libpng error in the calls below returns here with a non-zero value,
  // so this one branch cleans up for them too. It also handles a null info, for which setjmp is
  // not reached.
  if (!info || setjmp(png_jmpbuf(png))) {
    png_destroy_write_struct(&png, &info);
    error = "the PNG encoder failed";
    return false;
  }
  png_init_io(png, file);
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

bool writePng(const std::string& path, const RgbImage& image, std::string& error) {
  // The signs are tested first, as a negative size would turn into a huge unsigned one. The cast
  // widens the product: 50000 x 50000 does not fit in a 32-bit int.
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
  std::vector<png_bytep> rows(static_cast<std::size_t>(image.height));
  for (int y = 0; y < image.height; ++y) {
    // Rows are packed without padding: at width 640, row 2 starts at byte 2 * 640 * 3 = 3840.
    rows[static_cast<std::size_t>(y)] =
        bytes.data() + static_cast<std::size_t>(y) * image.width * 3;
  }
  // Opening with "wb" empties an existing file, so the image is checked before this.
  std::unique_ptr<std::FILE, FileCloser> file(std::fopen(path.c_str(), "wb"));
  if (!file) {
    error = path + ": " + std::strerror(errno);
    return false;
  }
  if (!writeRows(file.get(), image.width, image.height, rows, error)) {
    error = path + ": " + error;
    return false;
  }
  std::FILE* f = file.release();
  if (std::ferror(f) != 0 || std::fclose(f) != 0) {
    error = path + ": " + std::strerror(errno);
    return false;
  }
  return true;
}

}  // namespace galilean::platform
