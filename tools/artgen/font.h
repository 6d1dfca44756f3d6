#pragma once

#include <string>
#include <vector>

namespace artgen {

// Coverage of a line of text, 0..1 per pixel, rows top to bottom.
struct TextMask {
    int w = 0, h = 0;
    int baseline = 0;  // row of the baseline
    std::vector<float> cov;
    float at(int x, int y) const {
        return x < 0 || y < 0 || x >= w || y >= h ? 0.0f : cov[y * w + x];
    }
};

// A TrueType face read from a file, rasterised with stb_truetype.
class Font {
public:
    // Exits with a message when the file cannot be read: the generator has no
    // use without its letters.
    explicit Font(const std::string& path);
    // Renders text with capital letters pixelHeight tall (by the face's cap
    // height), extra pixels between letters, and a margin on every side.
    TextMask Render(const std::string& text, float capHeight, float tracking = 0,
                    int margin = 2) const;

private:
    std::vector<unsigned char> data_;
    std::vector<unsigned char> info_;  // stbtt_fontinfo, kept opaque here
};

// Where the Debian font packages put their files: DejaVu (fonts-dejavu-core,
// fonts-dejavu-extra) and the URW script face Z003 (fonts-urw-base35).
std::string FontPath(const std::string& file);
inline const char* kScriptFont = "/usr/share/fonts/opentype/urw-base35/Z003-MediumItalic.otf";

}  // namespace artgen
