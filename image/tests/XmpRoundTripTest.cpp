// The XMP packet through the TIFF and PSD savers and loaders: a packet that
// another XMP writer (Exempi) made goes into the file where the format keeps
// XMP (TIFF tag 700, PSD resource 1060) and comes back as "xmp-data", byte
// for byte and readable by that writer again.

#include "ImageTestSupport.h"
#include "QelPsdLib.h"
#include "TempDir.h"

#include <exempi/xmp.h>
#include <exempi/xmpconsts.h>
#include <gtest/gtest.h>
#include <tiffio.h>
#include <vips/vips.h>

#include <cstdlib>
#include <string>
#include <vector>

namespace {

using imagetest::ImageOf;
using imagetest::TakeVipsError;
using F = vips::VImage::TBandFmt;

constexpr char kCreatorTool[] = "Loom Studio 7.2 (Exempi test)";

// A packet with its wrapper and padding, as Exempi serialises it.
std::string ExempiPacket()
{
    EXPECT_TRUE(xmp_init());
    XmpPtr xmp = xmp_new_empty();
    EXPECT_TRUE(xmp_set_property(xmp, NS_XAP, "CreatorTool", kCreatorTool, 0));
    EXPECT_TRUE(xmp_set_property(xmp, NS_DC, "format", "image/tiff", 0));
    XmpStringPtr text = xmp_string_new();
    EXPECT_TRUE(xmp_serialize(xmp, text, 0, 0));
    std::string packet = xmp_string_cstr(text);
    xmp_string_free(text);
    xmp_free(xmp);
    return packet;
}

// The creator tool Exempi reads in a packet, or "(unreadable)".
std::string CreatorToolOf(const std::string& packet)
{
    XmpPtr xmp = xmp_new(packet.data(), packet.size());
    if (!xmp)
        return "(unreadable)";
    XmpStringPtr value = xmp_string_new();
    std::string tool = "(none)";
    if (xmp_get_property(xmp, NS_XAP, "CreatorTool", value, nullptr))
        tool = xmp_string_cstr(value);
    xmp_string_free(value);
    xmp_free(xmp);
    return tool;
}

std::string BlobOf(VipsImage* image, const char* name)
{
    const void* data = nullptr;
    size_t size = 0;
    if (!vips_image_get_typeof(image, name) || vips_image_get_blob(image, name, &data, &size))
        return "(none)";
    return std::string(static_cast<const char*>(data), size);
}

// Saves through the file saver libvips chooses for the name: 0 or -1.
int Save(VipsImage* image, const std::string& path)
{
    const char* saver = vips_foreign_find_save(path.c_str());
    return saver ? vips_call(saver, image, path.c_str(), nullptr) : -1;
}

// Loads through the file loader libvips chooses for the file; null when it
// fails.
VipsImage* Load(const std::string& path)
{
    const char* loader = vips_foreign_find_load(path.c_str());
    VipsImage* out = nullptr;
    return loader && vips_call(loader, path.c_str(), &out, nullptr) == 0 ? out : nullptr;
}

// Saved through the system's saver for the name and loaded back through its
// loader; null when either fails.
VipsImage* RoundTrip(VipsImage* image, const std::string& path, const char* saver, const char* loader)
{
    EXPECT_STREQ(vips_foreign_find_save(path.c_str()), saver);
    if (Save(image, path))
        return nullptr;
    EXPECT_STREQ(vips_foreign_find_load(path.c_str()), loader);
    return Load(path);
}

TEST(XmpRoundTrip, APacketOfAnotherWriterGoesThroughTiffAndPsd)
{
    qeltest::TempDir dir;
    const std::string packet = ExempiPacket();
    ASSERT_EQ(CreatorToolOf(packet), kCreatorTool);
    ASSERT_NE(packet.find("<?xpacket begin="), std::string::npos);

    QelVImage image =
        ImageOf<uint8_t>(std::vector<uint8_t>(8 * 6 * 3, 90), 8, 6, 3, F::FMTUCHAR, VIPS_INTERPRETATION_sRGB);
    vips_image_set_blob_copy(image.image(), "xmp-data", packet.data(), packet.size());

    // TIFF: the packet is tag 700 of the file.
    const std::string tiff = dir / "design.tif";
    VipsImage* fromTiff = RoundTrip(image.image(), tiff, "VipsForeignSaveQelTiff", "VipsForeignLoadQelTiff");
    ASSERT_NE(fromTiff, nullptr) << TakeVipsError();
    EXPECT_EQ(BlobOf(fromTiff, "xmp-data"), packet);
    TIFF* tif = TIFFOpen(tiff.c_str(), "r");
    ASSERT_NE(tif, nullptr);
    uint32_t length = 0;
    void* data = nullptr;
    ASSERT_EQ(TIFFGetField(tif, TIFFTAG_XMLPACKET, &length, &data), 1);
    EXPECT_EQ(std::string(static_cast<const char*>(data), length), packet);
    TIFFClose(tif);

    // PSD, from the image the TIFF loader gave: resource 1060.
    VipsImage* fromPsd = RoundTrip(fromTiff, dir / "design.psd", "VipsForeignSavePsd", "VipsForeignLoadPsd");
    g_object_unref(fromTiff);
    ASSERT_NE(fromPsd, nullptr) << TakeVipsError();
    EXPECT_EQ(BlobOf(fromPsd, "xmp-data"), packet);
    const std::string resources = BlobOf(fromPsd, "photoshop-resources-data");
    void* block = nullptr;
    size_t size = 0;
    ASSERT_EQ(_psdGetFromRsrcPtr(resources.data(), resources.size(), QelFourCC("8BIM"), 1060, &block, &size),
              0);
    EXPECT_EQ(std::string(static_cast<const char*>(block), size), packet);

    // And back to TIFF from the PSD loader's image: still the same bytes,
    // still the other writer's packet.
    VipsImage* again =
        RoundTrip(fromPsd, dir / "again.tif", "VipsForeignSaveQelTiff", "VipsForeignLoadQelTiff");
    g_object_unref(fromPsd);
    ASSERT_NE(again, nullptr) << TakeVipsError();
    const std::string last = BlobOf(again, "xmp-data");
    g_object_unref(again);
    EXPECT_EQ(last, packet);
    EXPECT_EQ(CreatorToolOf(last), kCreatorTool);
}

// A PSD-only packet (resource 1060 with no "xmp-data") is kept by the PSD
// saver and written as tag 700 by the TIFF saver.
TEST(XmpRoundTrip, AResourcePacketIsKeptAndBecomesTheTiffTag)
{
    qeltest::TempDir dir;
    const std::string packet = ExempiPacket();
    QelVImage image =
        ImageOf<uint8_t>(std::vector<uint8_t>(4 * 4 * 3, 30), 4, 4, 3, F::FMTUCHAR, VIPS_INTERPRETATION_sRGB);
    void* blob = nullptr;
    size_t length = 0;
    ASSERT_EQ(_psdAddToRsrcPtr(&blob, &length, QelFourCC("8BIM"), 1060, packet.data(), packet.size()), 0);
    vips_image_set_blob_copy(image.image(), "photoshop-resources-data", blob, length);
    std::free(blob);
    for (const char* name : {"resource.tif", "resource.psd"}) {
        SCOPED_TRACE(name);
        const std::string path = dir / name;
        ASSERT_EQ(Save(image.image(), path), 0) << TakeVipsError();
        VipsImage* back = Load(path);
        ASSERT_NE(back, nullptr) << TakeVipsError();
        EXPECT_EQ(BlobOf(back, "xmp-data"), packet);
        g_object_unref(back);
    }
}

} // namespace
