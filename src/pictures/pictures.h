// The picture writer: the observer's chart and view (cairo) and the
// interactive program's screenshot (libpng), a module of its own,
// galilean-pictures.so, so that the commands that draw nothing never load
// cairo, libpng, fontconfig, freetype or X11.  The executable opens it only
// to draw (cli/modules.h); the module binds to the executable's own code for
// everything below it.
#pragma once

#include <ostream>
#include <string>

#include "charts/charts.h"
#include "console/video.h"
#include "theory/theory.h"

namespace galilean::pictures {

// What the module exports: `galilean_pictures_module`, an extern "C"
// function returning its table.  `build` is the version of galilean the
// module was built with; a module of another version is refused.  The
// functions are those of charts/charts.h and platform/png/png.h.
struct PicturesModule {
  const char* build;
  void (*renderChart)(const theory::Theory& theory, const charts::ChartRequest& request,
                      std::ostream& out);
  void (*renderView)(const theory::Theory& theory, const charts::ViewRequest& request,
                     std::ostream& out);
  double (*apparentEquatorialRadiusArcsec)(double distanceAu);
  bool (*writeScreenshot)(const std::string& path, const console::VideoState& video,
                          std::string& error);
};
using PicturesModuleEntry = const PicturesModule* (*)();
inline constexpr const char* kPicturesModuleEntry = "galilean_pictures_module";

}  // namespace galilean::pictures
