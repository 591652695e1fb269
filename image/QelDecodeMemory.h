#pragma once

// The memory one image's decode may hold. A reader that must hold more than
// a few lines of the image at once (a JPEG written in several scans holds
// all its coefficients, an interlaced PNG all its pixels) asks before it
// decodes anything: a file of a few kilobytes may claim billions of pixels,
// and its decode would take gigabytes before its first line. Such a decode
// is held to the engine's memory (QelVips::GetEngineMemory, the preference
// MaxMemory), in bytes.

#include <cstdint>

namespace qelvips {

// True when a decode holding `bytes` at once fits the engine's memory;
// otherwise false with the refusal posted to libvips' error buffer under
// `domain`, naming the image's size (`width` x `height` pixels), what it
// needs, why (`why`, e.g. "a JPEG in several scans is held whole as its
// coefficients"), and the cap.
bool DecodeFitsMemory(const char* domain, uint64_t width, uint64_t height, double bytes, const char* why);

} // namespace qelvips
