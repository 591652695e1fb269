#include "URapportInfo.h"

#include <cmath>
#include <limits>

namespace {

// Half away from zero, held within the 32-bit fields.
int32_t scaled(int32_t value, double factor)
{
    const double v = std::round(double(value) * factor);
    if (v > double(std::numeric_limits<int32_t>::max()))
        return std::numeric_limits<int32_t>::max();
    if (!(v >= double(std::numeric_limits<int32_t>::min())))
        return std::numeric_limits<int32_t>::min();
    return int32_t(v);
}

} // namespace

int64_t URapportInfo::sImageMaxSize = 300000;

bool URapportInfo::GetFraction(const std::string& text, int& numerator, int& denominator)
{
    const size_t slash = text.find('/');
    if (slash == std::string::npos)
        return false;
    numerator = std::stoi(text.substr(0, slash));
    denominator = std::stoi(text.substr(slash + 1));
    return numerator != 0 && denominator != 0;
}

void URapportInfo::SetFraction(std::string& text, int numerator, int denominator)
{
    text = std::to_string(numerator) + "/" + std::to_string(denominator);
}

void URapportInfo::UpdateRapport(qelTypes::TVRapportInfo& record, uint32_t width, uint32_t height)
{
    const int64_t oldWidth = int64_t(record.rapportRect.right) - record.rapportRect.left;
    const int64_t oldHeight = int64_t(record.rapportRect.bottom) - record.rapportRect.top;
    const auto w = int32_t(std::min<uint32_t>(width, uint32_t(std::numeric_limits<int32_t>::max())));
    const auto h = int32_t(std::min<uint32_t>(height, uint32_t(std::numeric_limits<int32_t>::max())));
    record.rapportRect = {0, 0, h, w};
    if (oldWidth <= 0 || oldHeight <= 0)
        return;
    const double hr = double(w) / double(oldWidth);
    const double vr = double(h) / double(oldHeight);
    if (hr == 1.0 && vr == 1.0)
        return;
    record.finalRect = {scaled(record.finalRect.top, vr), scaled(record.finalRect.left, hr),
                        scaled(record.finalRect.bottom, vr), scaled(record.finalRect.right, hr)};
    record.offsetVertical = scaled(record.offsetVertical, vr);
    record.offsetHorizontal = scaled(record.offsetHorizontal, hr);
    // Shifted rows move across by a drop in pixels, dropped columns down.
    if (record.dropDenominator == 0)
        record.dropNumerator = scaled(record.dropNumerator, record.horizontal ? hr : vr);
}

bool URapportInfo::CopyAutoRapport(qelTypes::TAutoRapportInfo& out, const void* stored, size_t length)
{
    return qelRapp_CopyAutoRapport(&out, stored, length) != 0;
}

bool URapportInfo::IsUsableRapport(const qelTypes::TVRapportInfo& record, int64_t largest)
{
    const int64_t w = int64_t(record.rapportRect.right) - record.rapportRect.left;
    const int64_t h = int64_t(record.rapportRect.bottom) - record.rapportRect.top;
    return w >= 1 && h >= 1 && w <= largest && h <= largest && record.dropDenominator >= 0;
}
