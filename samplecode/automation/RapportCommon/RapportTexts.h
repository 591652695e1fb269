#pragma once

// The question after an automatic repeat detection: a translated format
// with the drop as a fraction text, the direction word and the score in
// percent. The format comes from a translation catalog, so it is used only
// when its conversions are exactly two texts and then one floating value,
// in that order (flags, width and precision allowed, "%%" a percent sign);
// any other format gives the built-in text.

#include <string>

namespace rapporttexts {

bool IsDetectionFormat(const std::string& format);
std::string DetectionQuestion(const std::string& format, const std::string& fraction,
                              const std::string& direction, double percent);

} // namespace rapporttexts
