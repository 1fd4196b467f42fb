#include "charts/canvas.h"

#include <cairo-pdf.h>
#include <cairo-svg.h>
#include <libdeflate.h>
#include <png.h>

#include <algorithm>
#include <bit>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

#include "charts/fonts.h"

namespace galilean::charts::detail {

namespace {

cairo_status_t writeToStream(void* closure, const unsigned char* data, unsigned int length) {
  auto* out = static_cast<std::ostream*>(closure);
  out->write(reinterpret_cast<const char*>(data), static_cast<std::streamsize>(length));
  return *out ? CAIRO_STATUS_SUCCESS : CAIRO_STATUS_WRITE_ERROR;
}

bool validUtf8(std::string_view text) {
  std::size_t i = 0;
  while (i < text.size()) {
    const auto lead = static_cast<unsigned char>(text[i]);
    std::size_t length = 0;
    unsigned int codePoint = 0;
    if (lead < 0x80) {
      length = 1;
      codePoint = lead;
    } else if ((lead & 0xE0) == 0xC0) {
      length = 2;
      codePoint = lead & 0x1Fu;
    } else if ((lead & 0xF0) == 0xE0) {
      length = 3;
      codePoint = lead & 0x0Fu;
    } else if ((lead & 0xF8) == 0xF0) {
      length = 4;
      codePoint = lead & 0x07u;
    } else {
      return false;
    }
    if (i + length > text.size()) return false;
    for (std::size_t k = 1; k < length; ++k) {
      const auto next = static_cast<unsigned char>(text[i + k]);
      if ((next & 0xC0) != 0x80) return false;
      codePoint = (codePoint << 6) | (next & 0x3Fu);
    }
    static constexpr unsigned int kSmallest[] = {0, 0, 0x80, 0x800, 0x10000};
    if (codePoint < kSmallest[length] || codePoint > 0x10FFFF ||
        (codePoint >= 0xD800 && codePoint <= 0xDFFF) || codePoint < 0x20 || codePoint == 0x7F) {
      return false;
    }
    i += length;
  }
  return true;
}

void appendToStream(png_structp png, png_bytep data, png_size_t length) {
  auto* out = static_cast<std::ostream*>(png_get_io_ptr(png));
  out->write(reinterpret_cast<const char*>(data), static_cast<std::streamsize>(length));
  if (!*out) png_error(png, "write error");
}

void flushNothing(png_structp) {}

[[noreturn]] void pngFailed(png_structp png, png_const_charp) { png_longjmp(png, 1); }
void pngWarning(png_structp, png_const_charp) {}

// One row of the image surface (RGB24: one 32-bit word a pixel, x R G B
// from the high byte down) as a PNG row without a filter: the filter's type
// byte, then R G B a pixel.  `row` has room for 3 * width + 2 bytes: each
// pixel is stored as four bytes, the fourth overwritten by the next.
void pngRowOf(const unsigned char* source, int width, unsigned char* row) {
  row[0] = 0;  // no filter
  unsigned char* at = row + 1;
  for (int x = 0; x < width; ++x, at += 3) {
    std::uint32_t pixel;
    std::memcpy(&pixel, source + 4 * static_cast<std::ptrdiff_t>(x), 4);
    if constexpr (std::endian::native == std::endian::little) {
      const std::uint32_t rgb = __builtin_bswap32(pixel << 8);  // R G B 0 in memory
      std::memcpy(at, &rgb, 4);
    } else {
      at[0] = static_cast<unsigned char>(pixel >> 16);
      at[1] = static_cast<unsigned char>(pixel >> 8);
      at[2] = static_cast<unsigned char>(pixel);
    }
  }
}

// The deflate level, measured on a month's chart (6.5 MB of rows): libdeflate
// at level 5 writes 235,144 bytes in 9.8 ms, where zlib at level 4 took
// 19 ms for 242,099.  Levels 2 to 4 save half a millisecond for 3 % more
// bytes, 6 takes 1.3 ms more for 0.6 % fewer, 7 to 9 take 1.4 to 4.4 times
// as long.  No row filter: sub, up, average and Paeth make the file 14, 41,
// 53 and 23 % larger.
constexpr int kDeflateLevel = 5;

// The image surface as an 8-bit RGB PNG: the rows are laid out in place in
// the surface's own buffer (each PNG row, 3 * width + 1 bytes, begins no
// later than its pixels, 4 * width bytes a row, so no pixel is overwritten
// before it is read), compressed at once by libdeflate into one IDAT chunk,
// and framed by libpng.  The surface's pixels are gone afterwards.
bool writePngOf(cairo_surface_t* surface, std::ostream& out) {
  const int width = cairo_image_surface_get_width(surface);
  const int height = cairo_image_surface_get_height(surface);
  const int stride = cairo_image_surface_get_stride(surface);
  unsigned char* data = cairo_image_surface_get_data(surface);
  if (data == nullptr || width <= 0 || height <= 0) return false;
  const std::size_t rowBytes = 3 * static_cast<std::size_t>(width) + 1;
  std::vector<unsigned char> row(rowBytes + 1);
  for (int y = 0; y < height; ++y) {
    pngRowOf(data + static_cast<std::ptrdiff_t>(y) * stride, width, row.data());
    std::memmove(data + static_cast<std::size_t>(y) * rowBytes, row.data(), rowBytes);
  }
  const std::size_t rawBytes = rowBytes * static_cast<std::size_t>(height);

  libdeflate_compressor* compressor = libdeflate_alloc_compressor(kDeflateLevel);
  if (compressor == nullptr) return false;
  // A picture on white paper compresses to a few percent of its rows: try a
  // quarter of them first, and the worst case only when that is too little.
  std::vector<unsigned char> compressed(rawBytes / 4 + 1024);
  std::size_t compressedBytes =
      libdeflate_zlib_compress(compressor, data, rawBytes, compressed.data(), compressed.size());
  if (compressedBytes == 0) {
    compressed.resize(libdeflate_zlib_compress_bound(compressor, rawBytes));
    compressedBytes =
        libdeflate_zlib_compress(compressor, data, rawBytes, compressed.data(), compressed.size());
  }
  libdeflate_free_compressor(compressor);
  // A chunk holds at most 2^31 - 1 bytes.
  constexpr std::size_t kMaxChunkBytes = 0x7FFFFFFF;
  if (compressedBytes == 0) return false;

  png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, pngFailed, pngWarning);
  if (png == nullptr) return false;
  png_infop info = png_create_info_struct(png);
  if (info == nullptr || setjmp(png_jmpbuf(png))) {
    png_destroy_write_struct(&png, &info);
    return false;
  }
  png_set_write_fn(png, &out, appendToStream, flushNothing);
  png_set_IHDR(png, info, static_cast<png_uint_32>(width), static_cast<png_uint_32>(height), 8,
               PNG_COLOR_TYPE_RGB, PNG_INTERLACE_NONE, PNG_COMPRESSION_TYPE_DEFAULT,
               PNG_FILTER_TYPE_DEFAULT);
  png_write_info(png, info);
  for (std::size_t at = 0; at < compressedBytes; at += kMaxChunkBytes) {
    png_write_chunk(png, reinterpret_cast<png_const_bytep>("IDAT"), compressed.data() + at,
                    std::min(kMaxChunkBytes, compressedBytes - at));
  }
  png_write_chunk(png, reinterpret_cast<png_const_bytep>("IEND"), nullptr, 0);
  png_destroy_write_struct(&png, &info);
  return static_cast<bool>(out);
}

}  // namespace

void checkWidth(int width, const char* what) {
  if (width < kMinWidthPixels || width > kMaxWidthPixels) {
    throw InvalidInput(std::string(what) + " must be from " + std::to_string(kMinWidthPixels) +
                       " to " + std::to_string(kMaxWidthPixels) + ", not " + std::to_string(width));
  }
}

void checkText(std::string_view text, const char* what) {
  if (!validUtf8(text)) {
    throw InvalidInput(std::string(what) + " is not printable UTF-8 text");
  }
}

void checkInstant(const theory::Theory& theory, theory::Instant t, const char* what) {
  if (!std::isfinite(t.dayCount) || !theory.covers(t)) {
    throw InvalidInput(std::string(what) + " lies outside the span of the " +
                       std::string(theory.name()) + " theory");
  }
}

Canvas::Canvas(Format format, double width, double height, double outputWidth, std::ostream& out,
               const std::string& title)
    : format_(format), out_(out) {
  const double scale = outputWidth / width;
  const double outputHeight = height * scale;
  switch (format) {
    case Format::kSvg:
      surface_ =
          cairo_svg_surface_create_for_stream(writeToStream, &out_, outputWidth, outputHeight);
      break;
    case Format::kPdf:
      surface_ =
          cairo_pdf_surface_create_for_stream(writeToStream, &out_, outputWidth, outputHeight);
      cairo_pdf_surface_set_metadata(surface_, CAIRO_PDF_METADATA_TITLE, title.c_str());
      cairo_pdf_surface_set_metadata(surface_, CAIRO_PDF_METADATA_CREATOR, "galilean");
      break;
    case Format::kPng:
      surface_ =
          cairo_image_surface_create(CAIRO_FORMAT_RGB24, static_cast<int>(std::lround(outputWidth)),
                                     static_cast<int>(std::lround(outputHeight)));
      break;
  }
  cr_ = cairo_create(surface_);
  if (scale != 1) cairo_scale(cr_, scale, scale);
  // Paper is white: a transparent PNG prints and shows on dark viewers badly.
  cairo_set_source_rgb(cr_, 1, 1, 1);
  cairo_paint(cr_);
}

Canvas::~Canvas() {
  cairo_destroy(cr_);
  cairo_surface_destroy(surface_);
}

void Canvas::finish() {
  if (cairo_status(cr_) != CAIRO_STATUS_SUCCESS) {
    throw OutputError(std::string("cannot draw: ") + cairo_status_to_string(cairo_status(cr_)));
  }
  cairo_status_t status = CAIRO_STATUS_SUCCESS;
  if (format_ == Format::kPng) {
    cairo_surface_flush(surface_);
    if (!writePngOf(surface_, out_)) status = CAIRO_STATUS_WRITE_ERROR;
  } else {
    cairo_show_page(cr_);
    cairo_surface_finish(surface_);
    status = cairo_surface_status(surface_);
  }
  out_.flush();
  if (status != CAIRO_STATUS_SUCCESS || !out_) {
    throw OutputError(status == CAIRO_STATUS_SUCCESS || status == CAIRO_STATUS_WRITE_ERROR
                          ? std::string("cannot write the picture")
                          : std::string("cannot write the picture: ") +
                                cairo_status_to_string(status));
  }
}

namespace {

// The weight setFont() asked for, until text is measured or drawn: the face
// is chosen then, at the transformation in force, as cairo's toy font is.
const cairo_user_data_key_t kPendingWeight{};
int kNormal = 0, kBold = 1;

void useFont(cairo_t* cr) {
  void* pending = cairo_get_user_data(cr, &kPendingWeight);
  if (pending == nullptr) return;
  cairo_set_font_face(cr, sansSerifFace(cr, pending == &kBold));
  cairo_set_user_data(cr, &kPendingWeight, nullptr, nullptr);
}

}  // namespace

void setFont(cairo_t* cr, double size, bool bold) {
  cairo_set_font_size(cr, size);
  cairo_set_user_data(cr, &kPendingWeight, bold ? &kBold : &kNormal, nullptr);
}

double textWidth(cairo_t* cr, const std::string& text) {
  useFont(cr);
  cairo_text_extents_t extents;
  cairo_text_extents(cr, text.c_str(), &extents);
  return extents.x_advance;
}

void showText(cairo_t* cr, double x, double y, const std::string& text, Align align) {
  double left = x;
  if (align != Align::kLeft) {
    const double width = textWidth(cr, text);
    left = align == Align::kCentre ? x - width / 2 : x - width;
  }
  useFont(cr);
  cairo_move_to(cr, left, y);
  cairo_show_text(cr, text.c_str());
  cairo_new_path(cr);
}

void setMoonColour(cairo_t* cr, std::size_t moon) {
  const MoonStyle& s = kMoonStyles[moon];
  cairo_set_source_rgb(cr, s.red, s.green, s.blue);
}

void setMoonLine(cairo_t* cr, std::size_t moon) {
  const MoonStyle& s = kMoonStyles[moon];
  setMoonColour(cr, moon);
  cairo_set_line_width(cr, s.lineWidthPoints);
  cairo_set_line_cap(cr, CAIRO_LINE_CAP_BUTT);
  cairo_set_line_join(cr, CAIRO_LINE_JOIN_ROUND);
  if (s.dashPoints[0] > 0) {
    cairo_set_dash(cr, s.dashPoints.data(), static_cast<int>(s.dashPoints.size()), 0);
  } else {
    cairo_set_dash(cr, nullptr, 0, 0);
  }
}

// Dots, thinner than any moon's own line and apart by more than their size,
// in the moon's colour: the moon is there but cannot be seen.
void setHiddenLine(cairo_t* cr, std::size_t moon) {
  static constexpr double kDots[] = {0.0, 2.2};
  setMoonColour(cr, moon);
  cairo_set_line_width(cr, 0.9);
  cairo_set_line_cap(cr, CAIRO_LINE_CAP_ROUND);
  cairo_set_dash(cr, kDots, 2, 0);
}

}  // namespace galilean::charts::detail
