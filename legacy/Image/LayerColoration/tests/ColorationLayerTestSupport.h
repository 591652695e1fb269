#pragma once

// Colorations written as text, texture files written by the image engine,
// and a host stand-in document read into layer filter chains, for the
// coloration layer filter's tests.

#include "../../LayerFilters/tests/LayerFiltersTestSupport.h"

#include "CCMMConvertColor.h"
#include "CPIImageRectSharedList.h"
#include "CPILayerNColoration.h"
#include "CPIVipsFileSharedList.h"
#include "CStPrefColorSettings.h"
#include "NColoration.h"
#include "NColorations.h"
#include "NXML.h"
#include "TempDir.h"
#include "Utf8Path.h"

#include <vips/vips.h>

#include <cstdlib>
#include <memory>
#include <string>

namespace colorationlayertest {

using layerfilterstest::CountingItem;
using layerfilterstest::LayerFiltersTest;
using layerfilterstest::RGBMap;
using qelTypes::TChannelMap;

inline std::string Gradient(const char* full)
{
    return std::string("<Gradient Space=\"RGB\" MaxIndex=\"255\">") + full + "@0.00;255,255,255@255.00</Gradient>";
}

// An item; `texture` the attributes of its texture element, if any.
inline std::string Item(int channel, const char* method, const char* full, const std::string& texture = "",
                        const std::string& extra = "")
{
    std::string text = "<ColorationItem ChannelNo=\"" + std::to_string(channel) + "\" Method=\"" + method + "\" " +
                       extra + ">" + Gradient(full);
    if (!texture.empty())
        text += "<Texture " + texture + "/>";
    return text + "</ColorationItem>";
}

inline std::string Coloration(const std::string& items, const char* space = "RGB", const char* alias = "@sRGB",
                              const std::string& extra = "")
{
    return "<Coloration " + extra + "><ProfileInfo Alias=\"" + alias + "\" Space=\"" + space + "\"/>" + items +
           "</Coloration>";
}

// Working profiles for the test's lifetime: textures without a profile of
// their own are read as sRGB.
class WorkingProfiles {
public:
    WorkingProfiles()
    {
        CStPrefColorSettings::GetRGBWorkingProfile(_rgb);
        CStPrefColorSettings::GetLabWorkingProfile(_lab);
        CStPrefColorSettings::SetRGBWorkingProfile("sRGB IEC61966-2.1");
        CStPrefColorSettings::SetLabWorkingProfile("Generic Lab Profile");
    }
    ~WorkingProfiles()
    {
        CStPrefColorSettings::SetRGBWorkingProfile(_rgb);
        CStPrefColorSettings::SetLabWorkingProfile(_lab);
    }
    WorkingProfiles(const WorkingProfiles&) = delete;
    WorkingProfiles& operator=(const WorkingProfiles&) = delete;

private:
    NString _rgb, _lab;
};

// A coloration whose document resolves texture paths against `folder`.
struct TColoration {
    NColorations document;
    std::unique_ptr<NColoration> coloration;

    TColoration(const std::string& text, const std::string& folder)
    {
        NXML xml;
        xml.SetAsString(text);
        coloration = std::make_unique<NColoration>(xml, nullptr, nullptr, 0, &document);
        coloration->SetParent(&document);
        document.SetRelativePath(NPath(qeltest::Utf8(folder + "/")));
    }
    NColoration* get() { return coloration.get(); }
};

// Writes an sRGB texture of the size whose pixel (x, y) is
// (x * 30, y * 30, 200) at `ppmm` pixels per millimetre.
inline void WriteTexture(const std::string& path, int width, int height, double ppmm)
{
    auto* data = static_cast<uint8_t*>(std::calloc(size_t(width) * height * 3, 1));
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x) {
            uint8_t* p = data + (size_t(y) * width + x) * 3;
            p[0] = uint8_t(x * 30), p[1] = uint8_t(y * 30), p[2] = 200;
        }
    VipsImage* image = vips_image_new_from_memory(data, size_t(width) * height * 3, width, height, 3,
                                                  VIPS_FORMAT_UCHAR);
    image->Type = VIPS_INTERPRETATION_sRGB;
    image->Xres = ppmm;
    image->Yres = ppmm;
    const int written = vips_image_write_to_file(image, path.c_str(), nullptr);
    g_object_unref(image);
    std::free(data);
    EXPECT_EQ(written, 0) << path;
}

// A host document of the size with the shared lists, colour management and
// working profiles; subclasses build their chains over it.
class ColorationLayerTest : public LayerFiltersTest {
protected:
    void open(int width, int height)
    {
        host().config().tileSize = 16;
        rapport = document(width, height);
        // The document's channels as the host reports them: its three
        // composite channels and their merged image.
        docMap = RGBMap();
        docMap.groups[1] = 7;
        files = std::make_unique<CPIVipsFileSharedList>(suite(), &controller);
        images = std::make_unique<CPIImageRectSharedList>(&controller);
    }
    // The filters go before the lists they hold.
    void close()
    {
        images.reset();
        files.reset();
    }

    // Textures are converted through colour management.
    CCMMConvertColor converter;
    WorkingProfiles profiles;
    qeltest::TempDir dir;
    qelTypes::TVRapportInfo rapport{};
    TChannelMap docMap{};
    std::unique_ptr<CPIVipsFileSharedList> files;
    std::unique_ptr<CPIImageRectSharedList> images;
    int view = -1;
};

} // namespace colorationlayertest
