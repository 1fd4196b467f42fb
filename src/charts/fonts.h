// The pictures' text face: what cairo's toy font "sans-serif" resolves to,
// without paying fontconfig's start (reading its XML configuration and its
// caches, some 4 ms and 24 M instructions) on every run.
//
// cairo resolves a toy face once in a process, through fontconfig, at the
// font size, transformation and font options of the first text measured or
// drawn with it, and uses that face, its hinting and its antialiasing at
// every size after.  sansSerifFace() does the same resolution, step for
// step, and remembers fontconfig's answer in the user's cache folder
// ($XDG_CACHE_HOME/galilean/fonts, else ~/.cache/galilean/fonts), each
// answer under its weight, pixel size and font options.  The file is
// trusted only while everything fontconfig's answer depends on is as it
// was: the versions of fontconfig and cairo, the program's name, the
// environment fontconfig reads, and the state (inode, size, times) of each
// configuration file and folder fontconfig loaded, of the files they
// include (there or not), of the font folders (there or not) and of the
// font files chosen.  Anything else (a file cut short, altered, of another
// version, a folder that cannot be written) and fontconfig is asked as
// cairo would; the file is written anew beside itself and renamed into
// place, and a failure to write it is ignored.
#pragma once

#include <cairo.h>

#include <string>

namespace galilean::charts::detail {

// The face for cr's next text at its current font size and transformation:
// sans-serif, upright, bold or not.  Owned by the process; never fails
// (without any font, cairo's own fallback face).
cairo_font_face_t* sansSerifFace(cairo_t* cr, bool bold);

// Where the cache lives for this environment ("" for none).
std::string fontCachePath();

}  // namespace galilean::charts::detail
