// The script parameters of the repeat plug-in: the plain keys of a recorded
// action (values as texts with units) and the commands 'Aply' and 'Save',
// whose values come as property lists in the mark-up of the result report;
// and the script data applied to the tile record and the repeat record.

#include "IterelleRepeat.h"

#include "NString.h"
#include "RapportDialog.h"
#include "RapportScriptValues.h"

#include "qelsdk/PIUSuites.h"

#include <array>
#include <cmath>
#include <cstdlib>
#include <exception>
#include <strings.h>

using namespace rapportscript;

namespace {

// Codes are four characters long, so shorter keys are filled up with blanks, as in "Cmd " and "Md
// ".
constexpr uint32_t K(const char (&s)[5])
{
    return FourCC(s);
}

// The colour spaces of 'RDCs' and how many colour bytes each writes.
struct TSpaceName {
    // The text is looked up when reading and written back when recording. The count decides how
    // many bytes are recorded: "CMYK" writes four, "K" one.
    const char* name;
    int16_t space;
    int count;
};
constexpr TSpaceName kSpaces[] = {{"RGB", 0, 3}, {"HSB", 1, 3}, {"CMYK", 2, 4}, {"LAB", 3, 3},
                                  {"K", 4, 1},   {"HSL", 5, 3}, {"XYZ", 6, 3}};

// The position in this list is the number stored in the repeat record: 'DrRU' is at position 1 and
// is stored as 1. Reordering the list would change the meaning of stored records.
constexpr uint32_t kDirections[] = {K("DrRD"), K("DrRU"), K("DrLD"), K("DrLU")};

// 'RDCv': at most four whole numbers 0 to 255 joined by ","; any other text
// is refused, so a longer list can never run past the four colour bytes.
bool ColorBytes(const std::string& text, uint8_t (&color)[4])
{
    std::vector<int32_t> values;
    try {
        values = NString(text, 4).FilterIntValues();
    } catch (const std::exception&) {
        return false;
    }
    // All checks come before the first write, so a refused text leaves the colour untouched. A
    // shorter list is accepted: "12,34" sets the first two bytes and keeps the others.
    if (values.empty() || values.size() > 4)
        return false;
    for (int32_t v : values)
        if (v < 0 || v > 255)
            return false;
    for (size_t i = 0; i < values.size(); ++i)
        color[i] = uint8_t(values[i]);
    return true;
}

// The type of the enumeration is read because the call wants a place for it; the value alone
// counts.
DescriptorEnumID Enumerated(PIActionDescriptor d, uint32 key)
{
    DescriptorEnumTypeID type = 0;
    DescriptorEnumID value = 0;
    Check(sPSActionDescriptor->GetEnumerated(d, key, &type, &value));
    return value;
}

} // namespace

int32 IterelleRepeat::DoInitParams()
{
    // Mode 1 leads to the dialog, so a call without action parameters is interactive.
    _playMode = 1;
    return 0;
}

int32 IterelleRepeat::DoReadScriptParams(void* message)
{
    // A fresh record, so no group given in an earlier run still counts as given.
    _script = TIterelleScriptData();
    auto* m = static_cast<PSActionsPlugInMessage*>(message);
    if (!m || !m->actionParameters)
        return _error;
    // Taken before the descriptor is tested, so the host's play mode holds even when no descriptor
    // comes with it.
    _playMode = m->actionParameters->playInfo;
    PIActionDescriptor d = m->actionParameters->descriptor;
    if (!d || !sPSActionDescriptor.get())
        return _error;
    TIterelleScriptData& s = _script;
    try {
        // The presence of the command key decides between the two forms; a descriptor that has it
        // is not searched for the plain keys.
        if (!Has(d, K("Cmd "))) {
            if (Has(d, K("Drop"))) {
                const std::string drop = KeyText(d, K("Drop"), 256);
                // A slash marks a fraction: "1/2" gives value 1 and denominator 2. Without one the
                // text is a length with its unit, and the denominator is set to 0, which the later
                // steps take as the sign of a length.
                if (drop.find('/') != std::string::npos)
                    RapportDialog::GetFraction(drop.c_str(), s.dropValue, s.dropDenominator);
                else {
                    ValueWithUnit(drop, s.dropValue, s.dropUnit);
                    s.dropDenominator = 0;
                }
                s.dropGiven = 1;
            }
            if (Has(d, K("Md  "))) {
                s.horizontal = Enumerated(d, K("Md  ")) == K("Hrzn");
                // The direction alone already counts as a drop, so the drop value is then applied
                // with whatever the fresh script record holds.
                s.dropGiven = 1;
            }
            ReadFinalSizeKeys(d, s);
            // Two keys share one flag. If just one is present, the other percentage is still
            // applied, with the value of the fresh record.
            if (Has(d, K("RaRp"))) {
                s.outputPercentage = Number(KeyText(d, K("RaRp"), 256));
                s.resolutionGiven = 1;
            }
            if (Has(d, K("PrRp"))) {
                s.previewPercentage = Number(KeyText(d, K("PrRp"), 256));
                s.resolutionGiven = 1;
            }
            // Any of the seven distance keys sets the common flag, and RepeatDistanceScriptData
            // then applies the whole group. Keys left out come from the fresh script record, not
            // from the document; the direction is the one that can stay as stored.
            if (Has(d, K("RDsH"))) {
                ValueWithUnit(KeyText(d, K("RDsH"), 256), s.distanceHorizontal, s.distanceHorizontalUnit);
                s.distanceGiven = 1;
            }
            if (Has(d, K("RDsV"))) {
                ValueWithUnit(KeyText(d, K("RDsV"), 256), s.distanceVertical, s.distanceVerticalUnit);
                s.distanceGiven = 1;
            }
            if (Has(d, K("RDMd"))) {
                s.relative = Enumerated(d, K("RDMd")) == K("Rltv");
                s.distanceGiven = 1;
            }
            if (Has(d, K("RDMt"))) {
                s.blend = Enumerated(d, K("RDMt"));
                s.distanceGiven = 1;
            }
            if (Has(d, K("RDDr"))) {
                s.direction = Enumerated(d, K("RDDr"));
                s.distanceGiven = 1;
            }
            if (Has(d, K("RDCv"))) {
                // A refused colour text is no failure: the bytes keep their former values and the
                // group still counts as given.
                ColorBytes(KeyText(d, K("RDCv"), 256), s.color);
                s.distanceGiven = 1;
            }
            if (Has(d, K("RDCs"))) {
                const std::string name = KeyText(d, K("RDCs"), 256);
                // A name that is not in the table leaves the colour space as it was.
                for (const TSpaceName& space : kSpaces)
                    if (Same(name, space.name))
                        s.colorSpace = space.space;
                s.distanceGiven = 1;
            }
            if (Has(d, K("MkRp")))
                s.makeRepeat = BooleanKey(d, K("MkRp"));
            return _error;
        }

        s.command = Enumerated(d, K("Cmd "));
        // An unknown command is no error here. The run starts, _scripted sees the result and
        // returns before it reads or writes any resource.
        if (s.command != kAply && s.command != kSave) {
            s.result = kUnkn;
            return _error;
        }
        // A missing key yields an empty text and leaves its flag alone, so its loop sets nothing
        // and the group is not applied later.
        const auto text = [&](const char(&key)[5], uint8_t& given) {
            if (!Has(d, K(key)))
                return std::string();
            given = 1;
            return KeyText(d, K(key), 0);
        };
        for (const TProperty& p : Properties(text("XRap", s.dropGiven))) {
            // In these lists a truth value is carried by the kind of the property, not by its
            // value text; any kind other than "true" counts as false.
            if (Same(p.id, "Horizontal"))
                s.horizontal = Same(p.kind, "true");
            else if (Same(p.id, "SetOrigin"))
                s.setOrigin = Same(p.kind, "true");
            else if (Same(p.id, "Drop_Units") && Same(p.kind, "string")) {
                // For "1/3" the parts before and after the slash give 1 and 3. A part that is not
                // a number gives 0.
                const size_t slash = p.value.find('/');
                if (slash != std::string::npos) {
                    s.dropValue = std::strtod(p.value.substr(0, slash).c_str(), nullptr);
                    s.dropDenominator = std::strtod(p.value.substr(slash + 1).c_str(), nullptr);
                } else {
                    ValueWithUnit(p.value, s.dropValue, s.dropUnit);
                    s.dropDenominator = 0;
                }
            }
        }
        for (const TProperty& p : Properties(text("XFsz", s.finalGiven))) {
            if (!Same(p.kind, "string"))
                continue;
            if (Same(p.id, "FinalSizeHorizontal_Units"))
                ValueWithUnit(p.value, s.finalWidth, s.finalWidthUnit);
            else if (Same(p.id, "FinalSizeVertical_Units"))
                ValueWithUnit(p.value, s.finalHeight, s.finalHeightUnit);
            else if (Same(p.id, "FinalOriginHorizontal_Units"))
                ValueWithUnit(p.value, s.finalOriginHorizontal, s.finalOriginHorizontalUnit);
            else if (Same(p.id, "FinalOriginVertical_Units"))
                ValueWithUnit(p.value, s.finalOriginVertical, s.finalOriginVerticalUnit);
        }
        for (const TProperty& p : Properties(text("XOff", s.offsetGiven))) {
            if (!Same(p.kind, "string"))
                continue;
            if (Same(p.id, "OffsetHorizontal_Units"))
                ValueWithUnit(p.value, s.offsetHorizontal, s.offsetHorizontalUnit);
            else if (Same(p.id, "OffsetVertical_Units"))
                ValueWithUnit(p.value, s.offsetVertical, s.offsetVerticalUnit);
        }
        // Pixel counts for the box that ExecuteSave fits the final rectangle into. They are read
        // as decimal whole numbers, so the text stops counting at the first character that is not
        // a digit.
        for (const TProperty& p : Properties(text("XPsz", s.previewSizeGiven))) {
            if (!Same(p.kind, "number"))
                continue;
            if (Same(p.id, "PreviewSizeHorizontal_Pix"))
                s.previewWidth = int32_t(std::strtol(p.value.c_str(), nullptr, 10));
            else if (Same(p.id, "PreviewSizeVertical_Pix"))
                s.previewHeight = int32_t(std::strtol(p.value.c_str(), nullptr, 10));
        }
    } catch (int32 code) {
        // RunAsHistoryStep returns this code at once, so nothing is done to the document.
        _error = code;
    }
    return _error;
}

// The reply is built in a new descriptor and replaces the host's one at the very end, so a failure
// half way leaves the host with what it had.
int32 IterelleRepeat::DoWriteScriptParams(void* message)
{
    auto* m = static_cast<PSActionsPlugInMessage*>(message);
    if (!m || !m->actionParameters || !sPSActionDescriptor.get())
        return _error;
    const TIterelleScriptData& s = _script;
    PIActionDescriptor out = nullptr;
    if (const OSErr err = sPSActionDescriptor->Make(&out)) {
        _error = err;
        return _error;
    }
    // The first failure sticks: each of the three helpers does nothing once err is set, so the
    // puts below need no checks of their own and the error is handled in one place.
    OSErr err = 0;
    const auto putText = [&](const char(&key)[5], const std::string& text) {
        if (!err)
            err = sPSActionDescriptor->PutString(out, K(key), const_cast<char*>(text.c_str()));
    };
    const auto putEnum = [&](const char(&key)[5], const char(&type)[5], uint32 value) {
        if (!err)
            err = sPSActionDescriptor->PutEnumerated(out, K(key), K(type), value);
    };
    const auto putTrue = [&](const char(&key)[5]) {
        if (!err)
            err = sPSActionDescriptor->PutBoolean(out, K(key), true);
    };
    if (s.command == kPSAc) {
        if (s.dropGiven) {
            // Mirrors the reading: a denominator other than 0 gives the fraction, and 0 gives the
            // length with its unit.
            if (s.dropDenominator != 0) {
                char fraction[64] = {};
                RapportDialog::SeFraction(fraction, sizeof fraction, s.dropValue, s.dropDenominator);
                putText("Drop", fraction);
            } else {
                putText("Drop", PlainText(s.dropValue, s.dropUnit));
            }
            putEnum("Md  ", "RpMd", s.horizontal ? K("Hrzn") : K("Vrtc"));
        }
        if (s.finalGiven) {
            // For a minimum repeat the flag is enough, as playing the action works the size out
            // from the drop; origin and size are left out.
            if (s.minimumRepeat) {
                putTrue("MnRp");
            } else {
                putText("ROrH", PlainText(s.finalOriginHorizontal, s.finalOriginHorizontalUnit));
                putText("ROrV", PlainText(s.finalOriginVertical, s.finalOriginVerticalUnit));
                putText("RWdt", PlainText(s.finalWidth, s.finalWidthUnit));
                putText("RHgt", PlainText(s.finalHeight, s.finalHeightUnit));
            }
        }
        if (s.resolutionGiven) {
            putText("RaRp", NString::StringWithDouble(s.outputPercentage, 2) + " %");
            putText("PrRp", NString::StringWithDouble(s.previewPercentage, 2) + " %");
        }
        if (s.distanceGiven) {
            putText("RDsH", PlainText(s.distanceHorizontal, s.distanceHorizontalUnit));
            putText("RDsV", PlainText(s.distanceVertical, s.distanceVerticalUnit));
            putEnum("RDMd", "RDMd", s.relative ? K("Rltv") : K("Absl"));
            putEnum("RDMt", "RDMt", s.blend);
            putEnum("RDDr", "RDDr", s.direction);
            // RGB serves as the fallback when the stored number matches no entry.
            const TSpaceName* space = &kSpaces[0];
            for (const TSpaceName& candidate : kSpaces)
                if (candidate.space == s.colorSpace)
                    space = &candidate;
            std::string color;
            // For RGB and the bytes 12, 34, 56 the text is "12,34,56"; for "K" it is just "12". At
            // most four numbers are written, which ColorBytes accepts.
            for (int i = 0; i < space->count; ++i)
                color += (i ? "," : "") + std::to_string(int(s.color[i]));
            putText("RDCv", color);
            putText("RDCs", space->name);
        }
        if (s.makeRepeat)
            putTrue("MkRp");
    } else if (s.command == kAply || s.command == kSave) {
        // The result code is sent in any case, the report text with kOK alone.
        putEnum("Rslt", "TRsl", s.result);
        if (s.result == kOK)
            putText("XFph", _resultXML);
    } else {
        // An unknown command answers nothing.
        _script.result = kUnkn;
    }
    // The new descriptor has not been handed over yet, so it has to be freed here.
    if (err) {
        sPSActionDescriptor->Free(out);
        _error = err;
        return _error;
    }
    // The old descriptor is freed before its pointer is overwritten; after that the new one
    // belongs to the message and must not be freed here.
    if (m->actionParameters->descriptor)
        sPSActionDescriptor->Free(m->actionParameters->descriptor);
    m->actionParameters->descriptor = out;
    m->actionParameters->recordInfo = 0;
    return _error;
}

// --- Script values to pixels ---------------------------------------------------------------------

int32_t IterelleRepeat::ToPixels(double value, int32_t unit, bool horizontal, int32_t keep) const
{
    // The flag picks the side of the document, width or height, that belongs to the value; keep is
    // the answer for a unit that is not converted.
    return rapportscript::ToPixels(value, unit, _documentInfo.resolution,
                                   horizontal ? _documentInfo.width : _documentInfo.height, keep);
}

void IterelleRepeat::RapportDropScriptData()
{
    const TIterelleScriptData& s = _script;
    _rapportInfo.horizontal = s.horizontal;
    if (s.dropDenominator != 0) {
        // Fractions are cut to whole numbers, so 2.9 becomes 2.
        _rapportInfo.dropNumerator = int32_t(std::trunc(s.dropValue));
        _rapportInfo.dropDenominator = int32_t(std::trunc(s.dropDenominator));
    } else {
        // The drop already in the record is passed as the value to keep.
        _rapportInfo.dropNumerator =
            ToPixels(s.dropValue, s.dropUnit, s.horizontal != 0, _rapportInfo.dropNumerator);
        _rapportInfo.dropDenominator = 0;
    }
}

void IterelleRepeat::RepeatFinalSizeScriptData(bool minimumRepeat)
{
    const TIterelleScriptData& s = _script;
    qelTypes::VRect& f = _rapportInfo.finalRect;
    const int32_t d = _rapportInfo.dropDenominator;
    // Denominator times numerator tiles are certain to close the pattern. For a tile of 100 x 200
    // with a drop of 1/2, a horizontal repeat gives 100 x 400 and a vertical one 200 x 200. A drop
    // given as a length has no such count and falls through to the explicit size.
    if (minimumRepeat && d != 0) {
        const double n = double(d) * _rapportInfo.dropNumerator;
        const double w = _documentInfo.width, h = _documentInfo.height;
        f.top = f.left = 0;
        f.right = int32_t(std::trunc(w * (_rapportInfo.horizontal ? 1 : n)));
        f.bottom = int32_t(std::trunc(h * (_rapportInfo.horizontal ? n : 1)));
        return;
    }
    // The old size must be taken before the origin is overwritten below.
    const int32_t width = f.right - f.left, height = f.bottom - f.top;
    f.left = ToPixels(s.finalOriginHorizontal, s.finalOriginHorizontalUnit, true, f.left);
    f.top = ToPixels(s.finalOriginVertical, s.finalOriginVerticalUnit, false, f.top);
    // A size whose unit is not converted keeps the old side from the new origin.
    f.right = ToPixels(s.finalWidth, s.finalWidthUnit, true, width) + f.left;
    f.bottom = ToPixels(s.finalHeight, s.finalHeightUnit, false, height) + f.top;
}

void IterelleRepeat::RepeatResolutionScriptData()
{
    // At 300 and 50 percent the result is 150; a percentage of 0 gives a resolution of 0.
    _repeatInfo.firstResolution = _documentInfo.resolution * _script.outputPercentage / 100;
    _repeatInfo.secondResolution = _documentInfo.resolution * _script.previewPercentage / 100;
}

void IterelleRepeat::RepeatDistanceScriptData()
{
    const TIterelleScriptData& s = _script;
    // Distances are stored in 16 bits, so the pixel count has to lie within -32768 to 32767.
    _repeatInfo.horizontalDistance = int16_t(
        ToPixels(s.distanceHorizontal, s.distanceHorizontalUnit, true, _repeatInfo.horizontalDistance));
    _repeatInfo.verticalDistance =
        int16_t(ToPixels(s.distanceVertical, s.distanceVerticalUnit, false, _repeatInfo.verticalDistance));
    _repeatInfo.gapFlag = s.relative ? 1 : 0;
    _repeatInfo.blendMode = s.blend;
    // An unknown direction code matches nothing and leaves the stored direction in place.
    for (int16_t i = 0; i < 4; ++i)
        if (kDirections[i] == s.direction)
            _repeatInfo.direction = i;
    _repeatInfo.colorSpace = s.colorSpace;
    // All four bytes are copied, including those that the colour space does not use.
    for (int i = 0; i < 4; ++i)
        _repeatInfo.color[i] = s.color[i];
}
