// Animated GIF (GIF89a) files of RGB frames, coded here (LZW): the colours
// of all frames in one table, and each frame after the first only as the
// rectangle where it differs from the one before, drawn over it.
#pragma once

#include <string>
#include <vector>

#include "png_file.h"

namespace pictures {

struct GifFrame {
  Pixels pixels;   // all of one size
  int hundredths;  // how long it stands, in 1/100 s
};

// The file's bytes, played in a loop. Frames the same as the one before add
// their time to it. Throws std::runtime_error for frames of different sizes,
// none at all, or more than 256 colours.
std::string EncodeGif(const std::vector<GifFrame>& frames);

}  // namespace pictures
