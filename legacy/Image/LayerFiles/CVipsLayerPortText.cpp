// A line of text rendered into an engine image.

#include "CVipsLayerPort.h"

#include "QelBundle.h"
// The engine's text header (a platform header of the same name comes first
// on the include path).
#include "../../../image/QelText.h"
#include "QelVImage.h"

#include <cmath>

std::string CVipsLayerPort::DefaultFontPath()
{
    // Used where the bundle keeps it: a copy in a shared temporary folder
    // could be replaced by another user before it is read.
    if (auto found = qelbundle::findLoadedResource("HelveticaLight", "ttf"))
        return found->string();
    return std::string();
}

namespace {

// The fixed-point resolution as whole pixels per inch, halves away from zero.
double wholeResolution(int fixed)
{
    return std::round(double(fixed) / 65536.0);
}

} // namespace

int16_t CVipsLayerPort::TextFile(QelVImage* image, const NString& text, int size, int width, int hres, int vres,
                                 void*)
{
    if (!image)
        return -1;
    void* fontMap = qel_text_newfmap();
    void* config = nullptr;
    int16_t result = 0;
    try {
        const std::string description = std::string("Arial") + " " + "Normal" + " " + NString::StringWithDoubleFP(size);
        const std::string font = DefaultFontPath();
        config = qel_text_fcConfigGetCurrent();
        if (font.empty() || !config || qel_text_addfontfile(config, font.c_str()) != 0) {
            result = -1;
        } else {
            NString markup(text);
            markup.Convert(NString::kEncodingUTF8);
            QelVImage rendered = QelVImage::qelText(markup.CStr(NString::kEncodingUTF8), description.c_str(), width,
                                                    0, wholeResolution(hres), wholeResolution(vres), fontMap);
            qel_text_fcConfigFontClear(config);
            config = nullptr;
            rendered.image()->Xres = double(float(float(hres) / 65536.0f) / 25.4f);
            rendered.image()->Yres = double(float(float(vres) / 65536.0f) / 25.4f);
            *image = rendered.invert();
        }
    } catch (...) {
        result = -1;
    }
    if (config)
        qel_text_fcConfigFontClear(config);
    qel_text_deletefmap(&fontMap);
    vips_error_clear();
    return result;
}
