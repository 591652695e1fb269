#include "NRasterType.h"

#include "NRipLeadingNumber.h"
#include "NRipTransformExceptions.h"
#include "NString.h"
#include "QelHalftone.h"

#include <cstdlib>
#include <cstring>
#include <strings.h>

const char* const NRasterType::kShapeNames[16] = {"round",
                                                  "line",
                                                  "diamond",
                                                  "euclidean",
                                                  "cross",
                                                  "lineX",
                                                  "lineY",
                                                  "double",
                                                  "cosineDot",
                                                  "doubleDot",
                                                  "invertedDouble",
                                                  "invertedDoubleDot",
                                                  "invertedSimpleDot",
                                                  "rhomboid",
                                                  "square",
                                                  "psDiamond"};
const char* const NRasterType::kVariantNames[7] = {"matrix",  "randomFM", "mixedMatrix", "accumatrix",
                                                   "matrix2", "matrix3",  "matrix4"};

namespace {

bool attribute(NDataContainer& element, const char* name, std::string& value)
{
    value.clear();
    return element.GetMainAttributeByName(name, value);
}

int32_t indexOf(const char* const* names, int32_t count, const std::string& word)
{
    for (int32_t i = 0; i < count; ++i)
        if (word == names[i])
            return i;
    return -1;
}

int32_t intOf(const std::string& text)
{
    return NString(text, NString::kEncodingUTF8).IntValue();
}

double realOf(const std::string& text)
{
    return NString(text, NString::kEncodingUTF8).DoubleValue();
}

uint64_t unsignedOf(const std::string& text)
{
    return NString(text, NString::kEncodingUTF8).UIntValue();
}

std::string shortest(double value)
{
    return NString::StringWithFormat("%.15g", value);
}

} // namespace

bool NRasterType::IsYes(const std::string& text)
{
    for (const char* word : {"yes", "true", "on", "enabled", "1", "Y"})
        if (strcasecmp(text.c_str(), word) == 0)
            return true;
    return false;
}

std::vector<double> NRasterType::ParseLevels(const std::string& text, int32_t count)
{
    std::vector<double> values;
    size_t start = 0;
    while (true) {
        const size_t end = text.find_first_of("|,;", start);
        const std::string piece =
            text.substr(start, end == std::string::npos ? std::string::npos : end - start);
        values.push_back(RipNumberOf(piece));
        if (end == std::string::npos)
            break;
        start = end + 1;
    }
    if (count < 0 || values.size() != size_t(count))
        return {};
    return values;
}

bool NRasterType::Read(NDataContainer& element, const CurveResolver& resolveCurve)
{
    std::string v;
    const bool typed = attribute(element, "type", v);
    if (typed && v == "FM") {
        kind = 0;
        if (attribute(element, "variant", v) && indexOf(kVariantNames, 7, v) >= 0)
            variant = indexOf(kVariantNames, 7, v);
    } else {
        kind = 1;
        if (attribute(element, "shape", v) && indexOf(kShapeNames, 16, v) >= 0)
            shape = indexOf(kShapeNames, 16, v);
    }
    if (attribute(element, "levels", v))
        levels = intOf(v);
    if (attribute(element, "frecuency", v))
        frequency = realOf(v);
    if (attribute(element, "angle", v))
        angle = realOf(v);
    if (attribute(element, "cell", v))
        cell = intOf(v);
    if (attribute(element, "seamless", v))
        seamless = IsYes(v);
    if (attribute(element, "enhanceLevels", v))
        enhanceLevels = IsYes(v);
    normalized = attribute(element, "normalized", v) && IsYes(v);
    if (attribute(element, "XLevels", v))
        xLevels = ParseLevels(v, levels);
    if (attribute(element, "YLevels", v))
        yLevels = ParseLevels(v, levels);
    if (attribute(element, "DropSizes", v))
        dropSizes = ParseLevels(v, levels);
    // Arrays inherited from the element that no longer fit this level count.
    for (std::vector<double>* array : {&xLevels, &yLevels, &dropSizes})
        if (!array->empty() && array->size() != size_t(std::max(levels, 0)))
            array->clear();
    if (attribute(element, "mtxHoles", v))
        holes = realOf(v) / 100.0;
    encoded = !attribute(element, "encoded", v) || IsYes(v);

    if (attribute(element, "curveID", v)) {
        if (!resolveCurve)
            return false;
        std::string path;
        if (!resolveCurve(v, path))
            return false;
        if (path.size() >= kMaxCurvePath)
            throw NRipHalftoneTransformException(NString::StringWithFormat(
                "The curve file of source %s has a path of %zu bytes, longer than a screen holds", v.c_str(),
                path.size()));
        curve = path;
        curveID = v;
    }
    if (attribute(element, "curveIndex", v))
        curveIndex = intOf(v);
    if (attribute(element, "smoothness", v))
        smoothness = intOf(v);
    if (attribute(element, "dotgainFM", v))
        dotGain = realOf(v);
    if (attribute(element, "flagsFM", v))
        flagsFM = unsignedOf(v);
    mtxFlags = attribute(element, "mtxFlags", v) ? unsignedOf(v) : 0;
    offsetX = attribute(element, "mtxOffsetX", v) && !v.empty() ? intOf(v) : -1;
    offsetY = attribute(element, "mtxOffsetY", v) && !v.empty() ? intOf(v) : -1;
    return true;
}

std::vector<std::pair<std::string, std::string>> NRasterType::ToAttributes() const
{
    std::vector<std::pair<std::string, std::string>> out;
    const auto flag = [](bool b) { return std::string(b ? "true" : "false"); };
    out.emplace_back("type", kind == 0 ? "FM" : "AM");
    if (kind != 0) {
        if (shape >= 0 && shape < 16)
            out.emplace_back("shape", kShapeNames[shape]);
        if (frequency != 0)
            out.emplace_back("frecuency", shortest(frequency));
        if (angle != 0)
            out.emplace_back("angle", shortest(angle));
        out.emplace_back("cell", std::to_string(cell));
        out.emplace_back("seamless", flag(seamless));
        out.emplace_back("enhanceLevels", flag(enhanceLevels));
    } else {
        if (variant >= 0 && variant < 7)
            out.emplace_back("variant", kVariantNames[variant]);
        out.emplace_back("smoothness", std::to_string(smoothness));
        out.emplace_back("flagsFM", std::to_string(flagsFM));
        out.emplace_back("dotgainFM", NString::StringWithFormat("%.2f", dotGain));
        out.emplace_back("mtxFlags", std::to_string(mtxFlags));
        out.emplace_back("mtxOffsetX", std::to_string(offsetX));
        out.emplace_back("mtxOffsetY", std::to_string(offsetY));
    }
    out.emplace_back("levels", std::to_string(levels));
    if (!curve.empty()) {
        out.emplace_back("curve", curve);
        out.emplace_back("curveID", curveID);
        out.emplace_back("curveIndex", std::to_string(curveIndex));
    }
    out.emplace_back("normalized", flag(normalized));
    out.emplace_back("encoded", flag(encoded));
    return out;
}

void NRasterType::Fill(htCfgCh& r, int32_t band) const
{
    std::memset(&r, 0, sizeof r);
    r.kind = kind;
    r.shape = shape;
    r.variant = variant;
    r.frequency = frequency;
    r.angle = angle;
    r.cell = cell;
    r.levels = levels;
    std::memcpy(r.curve, curve.data(), std::min(curve.size(), sizeof r.curve - 1));
    r.curveIndex = curveIndex;
    r.seamless = seamless ? 1 : 0;
    r.band = band;
    r.smoothness = smoothness;
    r.dotGainFM = dotGain;
    r.flagsFM = int64_t(flagsFM);
    r.mtxFlags = int64_t(mtxFlags);
    r.mtxOffsetX = offsetX;
    r.mtxOffsetY = offsetY;
    r.normalized = normalized ? 1 : 0;
    r.enhance = enhanceLevels ? 1 : 0;
    r.holes = holes;
}
