/*
 * Holds one mask colour: its settings live as XML attributes in the base class, while the
 * separation and coloration colours live in two arrays of four floats. Loading parses the colour
 * texts into the arrays, and saving formats the arrays back into the output document. The colour
 * setters change just the arrays, so code that needs current colours has to read those and not the
 * attributes. Checksum and comparison follow this split.
 */
#include "NMSeparationItem.h"

#include "ULogFailure.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstring>

NIMPLEMENT_DYNAMIC(NMSeparationItem, NMBaseXML)

namespace {

constexpr int32_t kUTF8 = NString::kEncodingUTF8;
const char* const kSeparationRGB = "separationRGB";
const char* const kColorationRGB = "colorationRGB";

} // namespace

NMSeparationItem::NMSeparationItem(void* parent)
{
    _initItem(parent);
}

NMSeparationItem::NMSeparationItem(NXML& data, void* parent)
{
    _initItem(parent);
    _load(data);
}

// Text that does not parse leaves the item with its defaults; the result of the load is not
// reported.
NMSeparationItem::NMSeparationItem(const char* text, unsigned length, void* parent)
{
    _initItem(parent);
    NXML document;
    if (ParseText(text, length, document))
        _load(document);
}

// The colour arrays belong to this class, so the base copy does not cover them and _copyItem has
// to. The parent is the one given, which lets a separation clone an item from another list as its
// own.
NMSeparationItem::NMSeparationItem(const NMSeparationItem& other, void* parent) : NMBaseXML(other)
{
    _copyItem(other);
    _parent = parent;
}

NMSeparationItem::NMSeparationItem(const NMSeparationItem& other) : NMSeparationItem(other, other._parent) {}

NMSeparationItem::~NMSeparationItem() = default;

void NMSeparationItem::_initItem(void* parent)
{
    _defaults.Create(MainKey());
    const std::string key = MainKey();
    _defaults.SetAttributeForKey(key, "Visible", "1");
    _defaults.SetAttributeForKey(key, "gradientSteps", "256");
    _defaults.SetAttributeForKey(key, "group", "0");
    _defaults.SetAttributeForKey(key, "colorID", "0");
    _defaults.SetAttributeForKey(key, "tolerance", "255");
    _defaults.SetAttributeForKey(key, "fuzziness", "0");
    _parent = parent;
}

void NMSeparationItem::_copyItem(const NMSeparationItem& other)
{
    std::memcpy(_separation, other._separation, sizeof _separation);
    std::memcpy(_coloration, other._coloration, sizeof _coloration);
}

NMSeparationItem& NMSeparationItem::operator=(const NMSeparationItem& other)
{
    if (&other != this) {
        // Copies the base part and the colours but not _parent, so an item in a list still points
        // to its own separation after being assigned to.
        _copy(other);
        _copyItem(other);
    }
    return *this;
}

NMBaseXML& NMSeparationItem::operator=(const NMBaseXML& other)
{
    if (const auto* item = dynamic_cast<const NMSeparationItem*>(&other))
        return *this = *item;
    return NMBaseXML::operator=(other);
}

int NMSeparationItem::SetData(NXML& data)
{
    return _load(data);
}

NString NMSeparationItem::ColorText(const float colour[4])
{
    NString text;
    text.InitWithFilterColor(colour, 3);
    return text;
}

// Reads up to four comma-separated components and ignores any further ones. Starting from 0, 0, 0,
// 1, the text "0.2, x, 1.5" gives 0.2, 0, 1, 1: the second piece is no number, the third is
// clamped, and the fourth is absent and keeps its value.
void NMSeparationItem::ReadColor(const NString& text, float colour[4])
{
    const std::string& bytes = text.Data(kUTF8);
    size_t begin = 0;
    for (int component = 0; component < 4; ++component) {
        const size_t comma = bytes.find(',', begin);
        std::string piece =
            bytes.substr(begin, comma == std::string::npos ? std::string::npos : comma - begin);
        const size_t first = piece.find_first_not_of(" \t");
        const size_t last = piece.find_last_not_of(" \t");
        piece = first == std::string::npos ? std::string() : piece.substr(first, last - first + 1);
        // std::from_chars does not accept a leading plus sign, so it is removed first.
        if (!piece.empty() && piece[0] == '+')
            piece.erase(0, 1);
        float value = 0;
        // from_chars ignores the locale, so the decimal separator is a point on every system. The
        // end check below rejects pieces with trailing characters, such as "0.5x".
        const auto [end, error] = std::from_chars(piece.data(), piece.data() + piece.size(), value);
        // A piece that is no number, or not a finite one, leaves the component as it was.
        if (error == std::errc() && end == piece.data() + piece.size() && !piece.empty() &&
            std::isfinite(value))
            colour[component] = std::clamp(value, 0.0f, 1.0f);
        if (comma == std::string::npos)
            break;
        begin = comma + 1;
    }
}

int NMSeparationItem::_load(NXML& in)
{
    try {
        // The base has to take in the attributes before the colours can be looked up. A colour
        // attribute that is missing leaves its array unchanged.
        NMBaseXML::_load(in);
        NString text;
        if (AttributeForKey(kSeparationRGB, text))
            ReadColor(text, _separation);
        if (AttributeForKey(kColorationRGB, text))
            ReadColor(text, _coloration);
        return 0;
    } catch (const std::exception& e) {
        ULogFailure("separation item not loaded", e);
        return -1;
    }
}

void NMSeparationItem::_save(NXML& out) const
{
    NMBaseXML::_save(out);
    std::string key;
    out.GetDocumentName(key);
    // Written after the base part so that the current arrays replace any colour text from an
    // earlier load.
    out.SetAttributeForKey(key, kSeparationRGB, ColorText(_separation).Data(kUTF8));
    out.SetAttributeForKey(key, kColorationRGB, ColorText(_coloration).Data(kUTF8));
}

void NMSeparationItem::SeparationRGB(float out[4]) const
{
    // The size comes from the member because an array parameter is really a pointer, whose sizeof
    // would be that of an address. The caller must supply room for four floats.
    std::memcpy(out, _separation, sizeof _separation);
}

void NMSeparationItem::SetSeparationRGB(const float in[4])
{
    // Takes the components as given; the clamping to 0..1 in ReadColor applies to text, not to
    // values set here.
    std::memcpy(_separation, in, sizeof _separation);
}

void NMSeparationItem::ColorationRGB(float out[4]) const
{
    std::memcpy(out, _coloration, sizeof _coloration);
}

void NMSeparationItem::SetColorationRGB(const float in[4])
{
    std::memcpy(_coloration, in, sizeof _coloration);
}

int NMSeparationItem::GradientSteps() const
{
    int steps = 256;
    AttributeForKey("gradientSteps", &steps);
    return steps;
}

void NMSeparationItem::SetGradientSteps(int steps)
{
    SetAttributeForKey("gradientSteps", steps);
}

bool NMSeparationItem::PainInk() const
{
    // A plain ink is not stored separately: it is an item with exactly one gradient step.
    return GradientSteps() == 1;
}

void NMSeparationItem::SetPainInk(bool plain)
{
    // Switching off writes 256, so a step count set before switching on is not restored.
    SetGradientSteps(plain ? 1 : 256);
}

double NMSeparationItem::Tolerance() const
{
    double tolerance = 255;
    AttributeForKey("tolerance", &tolerance);
    return tolerance;
}

void NMSeparationItem::SetTolerance(double tolerance)
{
    SetAttributeForKey("tolerance", tolerance);
}

NMSeparationItem::SubstractMethod NMSeparationItem::MethodFromString(const NString& text)
{
    if (text.CompareNoCase("DivideRGB") == 0)
        return kDivideRGB;
    if (text.CompareNoCase("RemoveRGB") == 0)
        return kRemoveRGB;
    // An unknown text, including the "None" that SetExportRGB writes for off, counts as no
    // subtraction.
    return kNoSubstraction;
}

const char* NMSeparationItem::MethodToString(int method)
{
    switch (method) {
    case kDivideRGB:
        return "DivideRGB";
    case kRemoveRGB:
        return "RemoveRGB";
    default:
        return "NoSubstraction";
    }
}

void NMSeparationItem::UpdateChecksum(NChecksum* checksum) const
{
    if (!checksum)
        return;
    // Visible is left out here and in operator==, so showing or hiding a colour changes neither
    // the checksum nor equality.
    for (const char* name : {"gradientSteps", "group", "colorID", "tolerance", "fuzziness"}) {
        NString text;
        if (AttributeForKey(name, text))
            checksum->Update(text.Data(kUTF8));
    }
    // The colours are formatted from the arrays, since their attributes may be out of date after a
    // setter.
    checksum->Update(ColorText(_separation).Data(kUTF8));
    checksum->Update(ColorText(_coloration).Data(kUTF8));
}

uint32_t NMSeparationItem::Checksum() const
{
    NChecksum checksum;
    UpdateChecksum(&checksum);
    return checksum.Checksum();
}

bool NMSeparationItem::operator==(const NMSeparationItem& other) const
{
    // The colours must match exactly in all four components, without a tolerance. colorID is
    // compared too, so the same colour at two numbered positions is not equal.
    return CompareIntAttributeForKey("gradientSteps", other) && CompareIntAttributeForKey("group", other) &&
           CompareIntAttributeForKey("colorID", other) && CompareFloatAttributeForKey("tolerance", other) &&
           CompareFloatAttributeForKey("fuzziness", other) &&
           std::equal(_separation, _separation + 4, other._separation) &&
           std::equal(_coloration, _coloration + 4, other._coloration);
}
