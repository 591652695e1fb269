/*
 * Reads a repeat's offset and direction out of XMP text into a record. The record is reset first,
 * then the namespace is settled, then the offset and the tile type are looked up separately, the
 * integer struct before the text one. The helpers turn fractions into two numbers and compare
 * names without case; what they throw is caught in GetRapportInfoFromXMP and becomes false.
 */
#include "PSXMPRapport.h"

#include "PSRapportRecords.h"
#include "QelXMP.h"

#include <algorithm>
#include <cctype>
#include <stdexcept>
#include <string_view>

namespace psxmp {

namespace {

int32_t Number(const std::string& side)
{
    size_t used = 0;
    const long long v = std::stoll(side, &used, 10); // throws std::invalid_argument
    // The wider type lets 3000000000 parse and then be refused here instead of wrapping to a
    // negative int32_t.
    if (v < INT32_MIN || v > INT32_MAX)
        throw std::out_of_range("fraction side out of range");
    return int32_t(v);
}

bool EqualNoCase(const std::string& a, const char* b)
{
    const std::string_view bv(b);
    // The sizes are compared first because std::equal takes its length from a alone; the uint8_t
    // casts keep negative char values away from tolower, where they are undefined.
    return a.size() == bv.size() &&
           std::equal(a.begin(), a.end(), bv.begin(), [](char x, char y) { return std::tolower(uint8_t(x)) == std::tolower(uint8_t(y)); });
}

struct TFraction {
    int32_t a, b;
};
// Indexed by the BrickOffset value less one: 5 picks entry 4, which is 3/4.
constexpr TFraction kBrickOffsets[] = {{1, 4}, {1, 3}, {1, 2}, {2, 3}, {3, 4}, {1, 5}, {2, 5}, {3, 5}, {4, 5}};

} // namespace

std::string DeclaredNamespace(std::string_view text)
{
    const size_t at = text.find("xmlns:textile=");
    if (at == std::string_view::npos)
        return {};
    const size_t open = text.find('"', at);
    if (open == std::string_view::npos)
        return {};
    const size_t close = text.find('"', open + 1);
    if (close == std::string_view::npos)
        return {};
    return std::string(text.substr(open + 1, close - open - 1));
}

bool GetFraction(const std::string& text, int32_t& numerator, int32_t& denominator)
{
    const size_t slash = text.find('/');
    if (slash == std::string::npos)
        return false;
    numerator = Number(text.substr(0, slash));
    denominator = Number(text.substr(slash + 1));
    // "3/4" gives 3 and 4 and true; "0/4" sets both outputs but answers false.
    return numerator != 0 && denominator != 0;
}

} // namespace psxmp

bool GetRapportInfoFromXMP(const char* xmp, size_t length, qelTypes::TVRapportInfo* record, uint32_t width,
                           uint32_t height, uint32_t largest, bool terminate)
{
    if (!record || !qelxmp::Initialize())
        return false;
    psrapport::ResetVRapport(*record, width, height, largest);
    bool found = false;
    try {
        qelxmp::XMPMeta meta;
        // A null text is parsed as length 0, whatever length the caller gave.
        meta.ParseFromBuffer(xmp, xmp ? length : 0);
        std::string ns;
        if (!qelxmp::GetNamespaceURI("textile:", ns))
            ns = psxmp::DeclaredNamespace(std::string_view(xmp ? xmp : "", xmp ? length : 0));
        if (!ns.empty()) {
            bool offsetFound = false, typeFound = false;
            int64_t value = 0;
            std::string text;
            if (meta.GetProperty_Int64(ns, qelxmp::ComposeStructFieldPath(ns, "PatternProp", ns, "BrickOffset"),
                                       value)) {
                offsetFound = true;
                if (value >= 1 && value <= 9) {
                    record->dropNumerator = psxmp::kBrickOffsets[value - 1].a;
                    record->dropDenominator = psxmp::kBrickOffsets[value - 1].b;
                }
            } else if (meta.GetProperty(ns, qelxmp::ComposeStructFieldPath(ns, "PatternPropRIP", ns, "BrickOffset"),
                                        text) &&
                       text.find('/') != std::string::npos) {
                int32_t a = 0, b = 0;
                offsetFound = psxmp::GetFraction(text, a, b);
                record->dropNumerator = a;
                record->dropDenominator = b;
            }
            // An integer other than 1 or 2 is passed over, and the text form gets its turn.
            if (meta.GetProperty_Int64(ns, qelxmp::ComposeStructFieldPath(ns, "PatternProp", ns, "TileType"), value) &&
                (value == 1 || value == 2)) {
                record->horizontal = value == 1 ? 1 : 0;
                typeFound = true;
            } else if (meta.GetProperty(ns, qelxmp::ComposeStructFieldPath(ns, "PatternPropRIP", ns, "TileType"),
                                        text)) {
                if (psxmp::EqualNoCase(text, "BrickByRow"))
                    record->horizontal = 1;
                else if (psxmp::EqualNoCase(text, "DropByColumn"))
                    record->horizontal = 0;
            }
            found = offsetFound && typeFound;
        }
    } catch (...) {
        found = false;
    }
    // Reached after success and after an exception alike; meta has gone out of scope by then, so
    // it does not outlive the toolkit.
    if (terminate)
        qelxmp::Terminate();
    return found;
}
