/*
 * Runs the pre-link and post-link steps around an input it returns untouched.
 */
#include "NRipColorspecialExTransform.h"

QEL_IMPLEMENT_TRANSFORM_CLASS(NRipColorspecialExTransform, NRipTransform, "Colorspecial", nullptr)

QelVImage NRipColorspecialExTransform::_link(const QelVImage& input)
{
    _preLink(input);
    _postLink(input);
    return input;
}
