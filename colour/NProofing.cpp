/*
 * Adds the simulation settings to a profile setting by keeping them as attributes of the same
 * element, so the class has no data members of its own. Each constructor passes the key to
 * NProfile and then runs _init, which fills in the defaults for the added attributes. Reading and
 * writing go through the attribute calls, with the marking colour translated by the table of
 * spaces below. Checksum, comparison and assignment let NProfile do its part first.
 */
#include "NProofing.h"

#include "UColorAttributes.h"

#include <Poco/Exception.h>

#include <algorithm>
#include <cstring>
#include <utility>

NIMPLEMENT_DYNAMIC(NProofing, NProfile)

namespace {

const char* const kKey = "ProofingInfo";

// Read in both directions: GammutColor goes from the text to the code, SetGammutColor from the
// code to the text. The component count sets how many bytes are copied, so it must not exceed the
// four bytes of the buffer in GammutColor.
const struct {
    int code;
    const char* name;
    unsigned components;
} kGammutSpaces[] = {{NProofing::kGammutRGB, "RGB", 3},
                     {NProofing::kGammutCMYK, "CMYK", 4},
                     {NProofing::kGammutLAB, "LAB", 3}};

} // namespace

// --- Construction -------------------------------------------------------------------------

void NProofing::_init()
{
    // Written to the defaults and not to the stored element, so a document that lacks these
    // attributes does not gain them by being read.
    for (const auto& [name, value] : {std::pair{"Active", "N"},
                                      {"BlackInk", "Y"},
                                      {"WhitePaper", "Y"},
                                      {"ShowGammut", "N"},
                                      {"GammutColor", "255,0,0"},
                                      {"GammutSpace", "RGB"}})
        _defaults.SetAttributeForKey(kKey, name, value);
}

// The key is handed over explicitly because a virtual MainKey called while NProfile is being
// constructed would not yet reach the override in this class.
NProofing::NProofing(NColorBaseXML* parent) : NProfile(0, kKey, parent)
{
    _init();
}

NProofing::NProofing(int engine, NColorBaseXML* parent) : NProfile(engine, kKey, parent)
{
    _init();
}

NProofing::NProofing(const char* text, unsigned length, int engine, NColorBaseXML* parent)
    : NProfile(text, length, engine, kKey, parent)
{
    _init();
}

NProofing::NProofing(NXML& element, int engine, NColorBaseXML* parent)
    : NProfile(element, engine, kKey, parent)
{
    _init();
}

NProofing::NProofing(const NProofing& other, NColorBaseXML* parent) : NProfile(other, kKey, parent)
{
    _init();
    // Comes after _init because the assignment takes over the other's defaults as well as its
    // stored element. The parent is not assigned, so the one given to the constructor stays.
    NProfile::operator=(other);
}

// The copy shares the other's parent, which is not owned and has to outlive both.
NProofing::NProofing(const NProofing& other) : NProofing(other, other.Parent()) {}

NProofing::~NProofing() = default;

NProofing& NProofing::operator=(const NProofing& other)
{
    NProfile::operator=(other);
    return *this;
}

std::string NProofing::MainKey() const
{
    return kKey;
}

// --- Attributes -------------------------------------------------------------------------------

bool NProofing::Active() const
{
    NString text;
    return AttributeForKey("Active", text) && text.CompareNoCase("Y") == 0;
}

void NProofing::SetActive(bool active)
{
    SetAttributeForKey("Active", active ? "Y" : "N");
}

int NProofing::BlackInk() const
{
    return _triAttribute("BlackInk");
}

int NProofing::WhitePaper() const
{
    return _triAttribute("WhitePaper");
}

void NProofing::SetBlackInk(int value)
{
    _setTriAttribute("BlackInk", value);
}

void NProofing::SetWhitePaper(int value)
{
    _setTriAttribute("WhitePaper", value);
}

bool NProofing::ShowGammut() const
{
    NString text;
    return AttributeForKey("ShowGammut", text) && text.CompareNoCase("Y") == 0;
}

void NProofing::SetShowGammut(bool show)
{
    SetAttributeForKey("ShowGammut", show ? "Y" : "N");
}

bool NProofing::GammutColor(unsigned char* components, int* space) const
{
    NString color, spaceText;
    // Both attributes are needed, because the numbers mean nothing without their space. Leaving
    // here touches neither output.
    if (!AttributeForKey("GammutColor", color) || !AttributeForKey("GammutSpace", spaceText))
        return false;
    // The text may list any number of values: it is parsed into room of our
    // own and only as many bytes as the space has reach the caller.
    unsigned char parsed[4] = {};
    try {
        color.FilterColorValue(parsed, sizeof parsed);
    } catch (const Poco::Exception&) {
        return false;
    }
    // Either output pointer may be null. For "CMYK" four bytes are copied and the code is 2; for
    // "LAB" it is three bytes and 3.
    for (const auto& known : kGammutSpaces) {
        if (spaceText.CompareNoCase(known.name) == 0) {
            if (components)
                std::memcpy(components, parsed, known.components);
            if (space)
                *space = known.code;
            return true;
        }
    }
    // False does not mean an untouched buffer: with an unknown space the first three bytes are
    // still handed over, while the space output keeps its old value.
    if (components)
        std::memcpy(components, parsed, 3);
    return false;
}

void NProofing::SetGammutColor(const unsigned char* components, int space)
{
    if (!components)
        return;
    // The caller's array must hold as many bytes as the space has, four for code 2 and three for 0
    // or 3. The bytes 255, 0, 0 with code 0 are stored as "255,0,0" and "RGB". Code 1 matches no
    // entry, so both attributes keep their values.
    for (const auto& known : kGammutSpaces) {
        if (known.code == space) {
            NString text;
            text.InitWithFilterColor(components, known.components);
            SetAttributeForKey("GammutColor", text);
            SetAttributeForKey("GammutSpace", known.name);
            return;
        }
    }
}

// --- Checksum and comparison ----------------------------------------------------------------------

void NProofing::UpdateChecksum(NChecksum* checksum)
{
    NProfile::UpdateChecksum(checksum);
    // An attribute added to this class belongs in this list, in operator== and in _init; otherwise
    // a change to it would go unnoticed by the checksum or the comparison.
    UColorAttributes::UpdateChecksum(
        *this, checksum, {"Active", "BlackInk", "WhitePaper", "GammutColor", "GammutSpace", "ShowGammut"});
}

bool NProofing::operator==(const NProofing& other) const
{
    // The two switches are compared by meaning and the ink texts without regard to case, but the
    // colour as text, so "255,0,0" and "255,00,0" count as different.
    return NProfile::operator==(other) && CompareBoolAttributeForKey("Active", other) &&
           CompareNoCaseAttributeForKey("BlackInk", other) &&
           CompareNoCaseAttributeForKey("WhitePaper", other) &&
           CompareAttributeForKey("GammutColor", other) && CompareAttributeForKey("GammutSpace", other) &&
           CompareBoolAttributeForKey("ShowGammut", other);
}

bool NProofing::operator!=(const NProofing& other) const
{
    return !(*this == other);
}
