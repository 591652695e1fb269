// What the geometric transform tests share: a list of one transform run over
// an image through the fixture's manager, and libvips' own operations on the
// same image for comparison.
#pragma once

#include "TransformTestSupport.h"

#include <vips/vips.h>

#include <functional>

namespace geometrytest {

// The list applied to the image: the output, or an invalid image when the
// apply failed. `errors` keeps what was reported.
inline QelVImage Applied(transformtest::TJobFixture& fixture, const QelVImage& input)
{
    QelVImage output;
    if (fixture.manager->Apply(input, output, nullptr) != 0)
        return QelVImage();
    return output;
}

// libvips' own result of `operation` on the image, as a new handle.
inline QelVImage Vips(const QelVImage& input, const std::function<int(VipsImage*, VipsImage**)>& operation)
{
    VipsImage* out = nullptr;
    EXPECT_EQ(operation(input.image(), &out), 0) << vips_error_buffer();
    QelVImage result(out);
    // The handle borrows: the memory copy owns what the comparison reads.
    QelVImage copy = result.write();
    g_object_unref(out);
    return copy;
}

// The largest difference between two images of the same size and format.
inline int MaxDifference(const QelVImage& a, const QelVImage& b)
{
    const std::vector<uint8_t> x = transformtest::Bytes(a), y = transformtest::Bytes(b);
    EXPECT_EQ(x.size(), y.size());
    int worst = 0;
    for (size_t i = 0; i < std::min(x.size(), y.size()); ++i)
        worst = std::max(worst, std::abs(int(x[i]) - int(y[i])));
    return worst;
}

} // namespace geometrytest
