#include "TransformTestSupport.h"

QEL_IMPLEMENT_TRANSFORM_CLASS(TInvertTestTransform, NRipTransform, "InvertTest", nullptr)

QelVImage TInvertTestTransform::_link(const QelVImage& input)
{
    _preLink(input);
    QelVImage result;
    if (!_getById(kRefactored))
        throw -1;
    VipsImage* out = nullptr;
    if (vips_invert(input.image(), &out, nullptr) != 0)
        throw vips::VError(vips_error_buffer());
    result = QelVImage(out);
    g_object_unref(out);
    _postLink(result);
    return result;
}

const auto* const kWorld = ::testing::AddGlobalTestEnvironment(new transformtest::WorldEnvironment);
