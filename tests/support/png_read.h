// Reads a PNG file back for tests: width, height and 8-bit RGB pixels,
// whatever the file's colour type and depth (libpng converts).
#pragma once

#include <png.h>

#include <array>
#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

namespace galilean::testing {

struct PngImage {
  int width = 0;
  int height = 0;
  std::vector<std::uint8_t> rgb;  // row-major, 3 bytes a pixel
  std::string error;              // empty when the file was read

  bool ok() const { return error.empty(); }
  std::array<std::uint8_t, 3> at(int x, int y) const {
    const auto i = (static_cast<std::size_t>(y) * static_cast<std::size_t>(width) +
                    static_cast<std::size_t>(x)) *
                   3;
    return {rgb[i], rgb[i + 1], rgb[i + 2]};
  }
};

namespace png_detail {

// Kept apart from readPng so that no object with a destructor lives in the
// frame that libpng may longjmp out of.
inline bool decode(std::FILE* file, PngImage& image, std::vector<png_bytep>& rows) {
  png_structp png = png_create_read_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
  if (!png) return false;
  png_infop info = png_create_info_struct(png);
  if (!info || setjmp(png_jmpbuf(png))) {
    png_destroy_read_struct(&png, &info, nullptr);
    return false;
  }
  png_init_io(png, file);
  png_read_info(png, info);
  png_set_expand(png);
  png_set_strip_16(png);
  png_set_strip_alpha(png);
  png_set_gray_to_rgb(png);
  png_read_update_info(png, info);
  image.width = static_cast<int>(png_get_image_width(png, info));
  image.height = static_cast<int>(png_get_image_height(png, info));
  if (png_get_rowbytes(png, info) != static_cast<std::size_t>(image.width) * 3) {
    png_destroy_read_struct(&png, &info, nullptr);
    return false;
  }
  image.rgb.resize(static_cast<std::size_t>(image.width) * image.height * 3);
  rows.resize(static_cast<std::size_t>(image.height));
  for (int y = 0; y < image.height; ++y) {
    rows[static_cast<std::size_t>(y)] =
        image.rgb.data() + static_cast<std::size_t>(y) * static_cast<std::size_t>(image.width) * 3;
  }
  png_read_image(png, rows.data());
  png_read_end(png, nullptr);
  png_destroy_read_struct(&png, &info, nullptr);
  return true;
}

}  // namespace png_detail

inline PngImage readPng(const std::string& path) {
  PngImage image;
  std::FILE* file = std::fopen(path.c_str(), "rb");
  if (!file) {
    image.error = "cannot open " + path;
    return image;
  }
  std::vector<png_bytep> rows;
  const bool decoded = png_detail::decode(file, image, rows);
  std::fclose(file);
  if (!decoded) {
    image = PngImage{};
    image.error = "not a readable PNG: " + path;
  }
  return image;
}

}  // namespace galilean::testing
