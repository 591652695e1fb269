#pragma once

// NRipTexturizeTransform ("Texturize"): multiplies ("multiply") or screens
// ("screen", the text without case) the image with a texture, the image of
// the job source "textureID", repeated from the top-left corner to cover the
// image and cut to its size. With "channel" -1 (the default) every band meets
// the same band of the texture; otherwise band "channel" of the image meets
// band "textureChannel" of the texture into band "channel".
//
// "normal" passes validation and is refused at link time ("Blend mode %s not
// supported"). A missing source is "Can't find the texture sourceID %s"; a
// texture without pixels is refused before its repeats are counted. Every
// failure, of any kind, ends the link with the empty image (reported).

#include "NRipTransformClass.h"

QEL_DECLARE_TRANSFORM_CLASS(NRipTexturizeTransform, NRipTransform)
