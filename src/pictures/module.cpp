// The picture writer's entry as a module.
#include "charts/charts.h"
#include "pictures/pictures.h"
#include "platform/png/png.h"

// C linkage and default visibility keep the symbol findable under the exact name in
// kPicturesModuleEntry; the static table outlives the call.
extern "C" __attribute__((visibility("default"))) const galilean::pictures::PicturesModule*
galilean_pictures_module() {
  static const galilean::pictures::PicturesModule module{
      GALILEAN_VERSION, &galilean::charts::renderChart, &galilean::charts::renderView,
      &galilean::charts::apparentEquatorialRadiusArcsec, &galilean::platform::writeScreenshot};
  return &module;
}
