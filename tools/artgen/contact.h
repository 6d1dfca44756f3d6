#pragma once

#include <string>

namespace artgen {

// Writes the review sheet: every cell and picture enlarged on a checker, with
// frame numbers. Reads the files just written so it shows what ships.
bool WriteContactSheet(const std::string& resDir, const std::string& path);

}  // namespace artgen
