// The five tool pages, in tab order.
#pragma once

#include <array>

#include "pages/page_spec.h"

namespace kestrix {

// Describes the tool pages as constant rows, indexed by the enumerators, with PageCount giving the
// table its size. The enumerators and the rows must therefore stay in the same order.
enum PageIndex { CjpegPage, DjpegPage, JpegtranPage, RdjpgcomPage, WrjpgcomPage, PageCount };

inline constexpr std::array<PageSpec, PageCount> pageTable = {{
    {"CJPEG", "cjpeg", "cjpeglink", "cjpeg -h",
     "File to process: ", "Choose a PNM or targa or RLE(need URT library) picture...",
     "Destination JPEG file: ", "Choose a destination for JPEG picture...",
     " _Compress ", "View _Source", "View _Destination", "_Compress",
     {4, 5, 6, 7, 8, 9, 10}, true, false, true, true, "Cjpeg is running: %ld once..."},
    {"DJPEG", "djpeg", "djpeglink", "djpeg -h",
     "JPEG file to process: ", "Choose a JPEG picture...",
     "Destination file: ", "Choose a destination for new picture...",
     " _Decompress ", "View _Source", "View _Destination", "_Decompress",
     {11, 12, 13, 15, 17, 18, 16}, true, false, true, true, "Djpeg is running: %ld once..."},
    {"JPEGTRAN", "jpegtran", "jpegtranlink", "jpegtran -h",
     "JPEG file to transform: ", "Choose a JPEG picture to transform...",
     "Destination JPEG file: ", "Choose a destination for new JPEG picture...",
     " _Transform ", "View _source", "View _destination", "_Transform",
     {19, 20, 21, 22, 24, 25, 23}, true, false, true, false, "Jpegtran is running: %ld once..."},
    {"RDJPGCOM", "rdjpgcom", "rdjpgcomlink", "rdjpgcom -h",
     "JPEG file to read: ", "Choose a JPEG picture to read its comment...",
     nullptr, nullptr,
     " Read _comment ", "View _picture", nullptr, "Read _comment",
     {26, 27, 0, 28, 31, 30, 29}, true, true, false, false, "Rdjpgcom is running: %ld once..."},
    {"WRJPGCOM", "wrjpgcom", "wrjpgcomlink", "wrjpgcom -h",
     "JPEG file to comment: ", "Choose a JPEG picture to write comment...",
     "Destination JPEG file: ", "Choose a destination for new JPEG picture...",
     " _Write comment ", "View _source", "View _destination", "_Write comment",
     {32, 33, 34, 35, 36, 38, 37}, false, false, false, true, "Wrjpgcom is running: %ld once..."},
}};

}  // namespace kestrix
