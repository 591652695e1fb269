// What the tests of placed geometry, groups and layouts share: image files
// made in a temporary job folder, a job over that folder refactored from a
// ticket, the output settings they use and the texts of a refactored copy.
#pragma once

#include "NRipJob.h"
#include "NRipObject.h"
#include "NRipTransform.h"
#include "NString.h"
#include "RipTestElements.h"
#include "TempDir.h"

#include <gtest/gtest.h>
#include <vips/vips.h>

#include <memory>
#include <string>

namespace riptest {

// An image file (its kind by the suffix) of `width` x `height` pixels of 0
// at `dpi`.
inline void WriteImageFile(const std::string& path, int width, int height, double dpi, int bands = 3,
                           VipsInterpretation space = VIPS_INTERPRETATION_sRGB,
                           VipsBandFormat format = VIPS_FORMAT_UCHAR)
{
    VipsImage* black = nullptr;
    VipsImage* cast = nullptr;
    VipsImage* out = nullptr;
    ASSERT_EQ(vips_black(&black, width, height, "bands", bands, nullptr), 0);
    ASSERT_EQ(vips_cast(black, &cast, format, nullptr), 0);
    ASSERT_EQ(vips_copy(cast, &out, "interpretation", space, "xres", dpi / 25.4, "yres", dpi / 25.4, nullptr), 0);
    ASSERT_EQ(vips_image_write_to_file(out, path.c_str(), nullptr), 0) << vips_error_buffer();
    g_object_unref(out);
    g_object_unref(cast);
    g_object_unref(black);
}

inline void WriteTiff(const std::string& path, int width, int height, double dpi, int bands = 3,
                      VipsInterpretation space = VIPS_INTERPRETATION_sRGB)
{
    WriteImageFile(path, width, height, dpi, bands, space);
}

// An Output at `dpi` in `space` with 8 bits.
inline std::string OutputAt(double dpi, const std::string& space = "RGB", const std::string& units = "dpi")
{
    // With a point in any locale, as a ticket writes it.
    const std::string r = NString::StringWithDoubleFP(dpi);
    return "<Output><ResolutionX>" + r + "</ResolutionX><ResolutionY>" + r + "</ResolutionY><ResolutionUnits>" +
           units + "</ResolutionUnits><Space>" + space + "</Space><BitsPerComponent>8</BitsPerComponent></Output>";
}

// A job over the folder of `dir` loaded from "<Job>" + body + "</Job>".
inline std::unique_ptr<NRipJob> JobOver(const qeltest::TempDir& dir, const std::string& body,
                                        NBaseObject* parent = nullptr)
{
    auto job = std::make_unique<NRipJob>(NPath(dir.path().string() + "/", NString::kEncodingUTF8), parent,
                                         nullptr, nullptr);
    auto xml = Xml("<Job>" + body + "</Job>");
    EXPECT_EQ(job->SetData(xml.get()), 0) << body;
    return job;
}

// The first band's value at (x, y); -1 outside the image.
inline double Pixel(const QelVImage& image, int x, int y)
{
    double* values = nullptr;
    int count = 0;
    if (vips_getpoint(image.image(), &values, &count, x, y, nullptr) != 0)
        return -1;
    const double first = values[0];
    g_free(values);
    return first;
}

inline std::string Attribute(NRipBaseObject& element, const char* name, int32_t index = 1)
{
    NString value;
    return element.AttributeForKey(name, value, index) ? std::string(value.Data(NString::kEncodingUTF8)) : "(none)";
}

// The class names of the object's manager 1, in order.
inline std::string TransformNames(NRipObject& object)
{
    std::vector<NRipTransform*> list;
    std::string names;
    if (object.TransformsAddr(&list, 1) != 0)
        return "(failed)";
    for (NRipTransform* t : list)
        names += std::string(names.empty() ? "" : " ") + t->GetRuntimeClass()->_className;
    return names;
}

} // namespace riptest
