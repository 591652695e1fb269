/*
 * Three record formulas work here: one derives an integer sort key from a colour, one converts
 * stored colours and gradients to another colour space, and one rebuilds the ramps of 8-bit
 * gradients. They share the helpers at the top, which turn stored bytes into components and back.
 * Solid colours and the deeper gradients travel through the value pointer, while 8-bit gradients
 * are read and written through the field's binary object. DoFormula returns true on its skip paths
 * too, so a record that is null, of another type or unreadable is left as it was and does not end
 * the walk by its result.
 */
#include "CVDFRecordSetFormulas.h"

#include "CStConvertColor.h"
#include "CStPrefColorSettings.h"
#include "NColor.h"
#include "NGradient.h"
#include "NString.h"
#include "UColorGradient.h"
#include "UVDBTable_v3.h"
#include "qelTypes.h"

#include <algorithm>
#include <cstring>
#include <memory>
#include <strings.h>

namespace {

// Index of HSB among the values spaceIndex gives. NColor has its own code for HSB, so
// convertGradient maps this index separately instead of passing it to SpacePS2Native.
constexpr short kHSB = 1;

short spaceIndex(unsigned char type)
{
    return static_cast<short>(UVDBTable_v3::GetColorSpace(type));
}

// Shifts rather than byte order decide the component order: 0x11223344 gives 0x11, 0x22, 0x33,
// 0x44. The memcpy makes no demand on the alignment of the value.
void colorFrom32(const void* value, unsigned char out[4])
{
    uint32_t v;
    std::memcpy(&v, value, 4);
    for (int i = 0; i < 4; ++i)
        out[i] = static_cast<unsigned char>(v >> (24 - 8 * i));
}
void colorTo32(const unsigned char in[4], void* value)
{
    const uint32_t v = uint32_t(in[0]) << 24 | uint32_t(in[1]) << 16 | uint32_t(in[2]) << 8 | in[3];
    std::memcpy(value, &v, 4);
}
// Reversing all eight bytes turns round both the order of the components and the bytes inside
// each. Stored bytes 01 to 08 become 08 07, 06 05, 04 03, 02 01, so component 0 comes from the
// last two stored bytes.
void colorFrom64(const void* value, unsigned short out[4])
{
    unsigned char bytes[8];
    std::memcpy(bytes, value, 8);
    std::reverse(bytes, bytes + 8);
    std::memcpy(out, bytes, 8);
}
// The same full reversal undoes colorFrom64, so the two must stay in step.
void colorTo64(const unsigned short in[4], void* value)
{
    unsigned char bytes[8];
    std::memcpy(bytes, in, 8);
    std::reverse(bytes, bytes + 8);
    std::memcpy(value, bytes, 8);
}

// The record of the field: 8-bit ones from the binary object, the others
// from the value's bytes.
template <typename Record> bool readRecord(fbl::I_Field* field, const void* value, Record& out)
{
    // The record's size selects the source at compile time, which works because the three gradient
    // layouts differ in size. In this branch `value` is ignored; a field that is no binary object,
    // or a short read, gives false.
    if constexpr (sizeof(Record) == sizeof(qelTypes::TGradientType8)) {
        auto* blob = dynamic_cast<fbl::I_FldBlob*>(field);
        return blob && blob->ReadData(reinterpret_cast<char*>(&out), sizeof out) == sizeof out;
    } else {
        // The length is asked of the field, not of the pointer, so `value` has to be that field's
        // current value. An exact match is needed before the copy, which otherwise could run past
        // the stored bytes.
        if (!value || field->get_Value(fbl::forReading)->get_ByteLength() != sizeof out)
            return false;
        std::memcpy(&out, value, sizeof out);
        return true;
    }
}

} // namespace

// --- Sort keys -------------------------------------------------------------------

CVDFSortColors::CVDFSortColors(unsigned char type, fbl::smart_ptr<fbl::I_Field> field, unsigned char kind,
                               fbl::smart_ptr<fbl::I_Field> keyField)
    : _type(type), _field(field), _kind(kind), _keyField(keyField)
{
}

// Reduces the colour to 8-bit HSB and packs the three components into one integer, so that
// ordering by the key field orders the colours. Null records keep the key they had.
bool CVDFSortColors::DoFormula(fbl::REC_ID, const void* value, bool isNull)
{
    if (isNull || !_keyField)
        return true;
    const short space = spaceIndex(_type);
    const int precision = UVDBTable_v3::GetTypePrecision(_type);
    const bool gradient = UVDBTable_v3::IsGradientType(_type);
    unsigned char c[4] = {};
    if (precision == 8 && !gradient) {
        if (!value)
            return true;
        colorFrom32(value, c);
    } else if (precision == 8) {
        auto record = std::make_unique<qelTypes::TGradientType8>();
        if (!readRecord(_field.get(), value, *record))
            return true;
        // A gradient is sorted by the first entry of its ramp alone.
        std::memcpy(c, record->colors[0], 4);
    } else if (precision == 16) {
        unsigned short wide[4];
        if (gradient) {
            auto record = std::make_unique<qelTypes::TGradientType16>();
            if (!readRecord(_field.get(), value, *record))
                return true;
            std::memcpy(wide, record->colors[0], 8);
        } else {
            if (!value)
                return true;
            colorFrom64(value, wide);
        }
        CStConvertColor::ConvertColor16to8(wide, c, space);
    } else if (precision == 32) {
        float wide[4];
        if (gradient) {
            auto record = std::make_unique<qelTypes::TGradientType32>();
            if (!readRecord(_field.get(), value, *record))
                return true;
            std::memcpy(wide, record->colors[0], 16);
        } else {
            if (!value)
                return true;
            std::memcpy(wide, value, 16);
        }
        CStConvertColor::ConvertColor32to8(wide, c, space);
    } else {
        return true;
    }
    // Colours already in HSB skip the conversion; the others are converted without naming a
    // profile.
    if (space != kHSB)
        CStConvertColor::ConvertColor(c, space, kHSB, nullptr, nullptr, -1, -1, nullptr, -1, -1, false, -1,
                                      nullptr);
    // Widened to unsigned 32 bits so that a component of 128 or more can be shifted by 24 without
    // touching a sign bit.
    const uint32_t H = c[0], S = c[1], B = c[2];
    fbl::I_Value* key = _keyField->get_Value(fbl::forUpdate);
    // The present key is the starting value, so a kind outside 1 to 4 writes back the same number.
    uint32_t code = key->get_ULong();
    // The components occupy bits 24-31, 12-19 and 0-7 and never overlap, so the first one decides
    // and the others break ties. For kind 2, H 10, S 20, B 30 give 0x0A01401E. Kinds 1 and 3
    // complement the whole code, which reverses the order of all three components: for kind 1, B
    // 255, S 16, H 2 pack to 0xFF010002 and are stored as 0x00FEFFFD, so bright colours get small
    // keys.
    switch (_kind) {
    case 1:
        code = ~(B << 24 | S << 12 | H);
        break;
    case 2:
        code = H << 24 | S << 12 | B;
        break;
    case 3:
        code = ~(S << 24 | B << 12 | H);
        break;
    case 4:
        code = B << 24 | S << 12 | H;
        break;
    default:
        break;
    }
    key->put_ULong(code);
    _keyField->get_Table()->UpdateRecord(0);
    return true;
}

// --- Colour-space conversion -----------------------------------------------------

CVDFConvertColorSpace::CVDFConvertColorSpace(unsigned char type, unsigned char newType,
                                             fbl::smart_ptr<fbl::I_Field> field, const char* sourceProfile,
                                             const char* destinationProfile, short intent, char blackPoint)
    : _type(type), _newType(newType), _field(field), _space(spaceIndex(type)), _newSpace(spaceIndex(newType)),
      _intent(intent), _blackPoint(static_cast<signed char>(blackPoint))
{
    // Copies at most 255 bytes and adds no terminator, so the name's end, and the later test for
    // an empty name, rely on the buffer being zeroed beforehand. A null name is resolved as an
    // empty one.
    auto resolve = [](const char* name, short space, char* out) {
        NString resolved;
        CStPrefColorSettings::ResolveProfileNames(name ? name : "", space, resolved);
        const std::string bytes = resolved.DataBOM();
        std::memcpy(out, bytes.data(), std::min<size_t>(bytes.size(), 255));
    };
    resolve(sourceProfile, _space, _profileName);
    resolve(destinationProfile, _newSpace, _newProfileName);
    // Gradients use normalised settings, while solid colours are converted with the intent and
    // black point as given. An intent outside 0 to 4, such as 7, becomes -1; a black point of -1
    // takes the preference and other non-zero values count as 1.
    _gradientIntent = intent >= 0 && intent <= 4 ? intent : -1;
    _gradientBlackPoint = blackPoint == -1 ? (CStPrefColorSettings::GetBlackPtCompensation() ? 1 : 0)
                                           : (blackPoint != 0 ? 1 : 0);
    // The opened profiles serve convertGradient only; solid colours are converted by profile name.
    // A handle stays null when no name was resolved, and convertGradient then falls back to the
    // plain space.
    if (_profileName[0])
        _profile = qelCMM_LoadProfileFromName(_profileName, 0);
    if (_newProfileName[0])
        _newProfile = qelCMM_LoadProfileFromName(_newProfileName, 0);
}

// The formula owns both handles and closes them here, so they stay open for the whole walk.
CVDFConvertColorSpace::~CVDFConvertColorSpace()
{
    if (_profile)
        qelCMM_CloseProfile(&_profile);
    if (_newProfile)
        qelCMM_CloseProfile(&_newProfile);
}

// Two profiles in the same space still call for a conversion; only equal names, compared without
// regard to case, make it needless.
bool CVDFConvertColorSpace::unchanged() const
{
    return _space == _newSpace && strcasecmp(_profileName, _newProfileName) == 0;
}

// Rebuilds the ramp as an NGradient, converts that and writes it back into the record. False means
// the conversion or the export failed, and the caller must then not store the record.
template <typename Record> bool CVDFConvertColorSpace::convertGradient(Record& record)
{
    const unsigned native = _space == kHSB ? NColor::kSpaceHSB : NColor::SpacePS2Native(_space);
    NGradient gradient =
        _profile ? NGradient(256, _profile, false, nullptr) : NGradient(256, native, false, nullptr);
    const unsigned count = std::min(gradient.Components(), 4u);
    // Only entries whose stop byte is 255 are handed over with their colours; the remaining
    // entries are left to NGradient.
    for (unsigned i = 0; i < 256; ++i)
        if (record.stops[i] == 255)
            gradient.SetColor(i,
                              _profile ? NColor(_profile, count, record.colors[i])
                                       : NColor(gradient.Space(), count, record.colors[i]),
                              0);
    // Stored CMYK is inverted, so four-component gradients are turned back before they are
    // converted.
    if (gradient.Components() == 4)
        gradient.InvertComponents();
    gradient.SetHSB2LCH(UVDBTable_v3::sGradientsHSL2LCH);
    int32_t result;
    if (_newProfile) {
        void* profiles[1] = {_newProfile};
        const int intents[1] = {_gradientIntent};
        result = gradient.Convert(profiles, intents, 1, static_cast<unsigned long>(_gradientBlackPoint),
                                  _gradientOptions);
    } else {
        result = gradient.Convert(_newSpace == kHSB ? NColor::kSpaceHSB : NColor::SpacePS2Native(_newSpace));
    }
    if (result != 0)
        return false;
    // Cleared only once the conversion has succeeded and the old colours are no longer needed, so
    // nothing of the old ramp lingers in parts the export does not fill.
    std::memset(&record, 0, sizeof record);
    return gradient.GetAsTGradient(record) == 0;
}

// Converts the value in place. The type's precision must equal Depth, since the copies below
// assume that layout; other records pass through unchanged.
template <int Depth> bool CVDFConvertColorSpaceOf<Depth>::DoFormula(fbl::REC_ID, void* value, bool& isNull)
{
    if (isNull || unchanged() || UVDBTable_v3::GetTypePrecision(_type) != Depth)
        return true;
    // An unresolved profile goes to the converter as null rather than as an empty name.
    const char* from = _profileName[0] ? _profileName : nullptr;
    const char* to = _newProfileName[0] ? _newProfileName : nullptr;
    if (UVDBTable_v3::IsColorType(_type)) {
        if (!value)
            return true;
        // In all three depths the work is done on a local copy that is written back only if the
        // converter reports success, so a failure leaves the stored colour intact.
        if constexpr (Depth == 8) {
            unsigned char c[4];
            colorFrom32(value, c);
            if (CStConvertColor::ConvertColor(c, _space, _newSpace, from, to, _intent, _blackPoint, nullptr,
                                              -1, -1, false, -1, nullptr))
                colorTo32(c, value);
        } else if constexpr (Depth == 16) {
            unsigned short c[4];
            colorFrom64(value, c);
            if (CStConvertColor::ConvertColor(c, _space, _newSpace, from, to, _intent, _blackPoint, nullptr,
                                              -1, -1, false, -1, nullptr))
                colorTo64(c, value);
        } else {
            float c[4];
            std::memcpy(c, value, 16);
            if (CStConvertColor::ConvertColor(c, _space, _newSpace, from, to, _intent, _blackPoint, nullptr,
                                              -1, -1, false, -1, nullptr))
                std::memcpy(value, c, 16);
        }
        return true;
    }
    if (!UVDBTable_v3::IsGradientType(_type))
        return true;
    using Record = std::conditional_t<
        Depth == 8, qelTypes::TGradientType8,
        std::conditional_t<Depth == 16, qelTypes::TGradientType16, qelTypes::TGradientType32>>;
    auto record = std::make_unique<Record>();
    if (!readRecord(_field.get(), value, *record) || !convertGradient(*record))
        return true;
    // An 8-bit gradient goes back to the binary object it was read from, and `value` stays
    // untouched.
    if constexpr (Depth == 8) {
        if (auto* blob = dynamic_cast<fbl::I_FldBlob*>(_field.get()))
            blob->WriteData(reinterpret_cast<const char*>(record.get()), sizeof(Record));
    } else {
        // Fits in place because readRecord has already required the stored length to equal the
        // record's size.
        std::memcpy(value, record.get(), sizeof(Record));
    }
    return true;
}

// The member is defined in this source file, so these instantiations supply its code to other
// units; a new depth needs its own line here.
template class CVDFConvertColorSpaceOf<8>;
template class CVDFConvertColorSpaceOf<16>;
template class CVDFConvertColorSpaceOf<32>;

// Any depth other than 16 or 8 yields the 32-bit formula. The caller owns the result, and the
// depth should match the precision of `type`, or DoFormula passes over the records.
CVDFConvertColorSpace* CreateCVDFConvertColorSpace(unsigned char type, unsigned char newType,
                                                   fbl::smart_ptr<fbl::I_Field> field, unsigned short depth,
                                                   char* sourceProfile, char* destinationProfile,
                                                   short intent, char blackPoint)
{
    if (depth == 16)
        return new CVDFConvertColorSpace16(type, newType, field, sourceProfile, destinationProfile, intent,
                                           blackPoint);
    if (depth == 8)
        return new CVDFConvertColorSpace8(type, newType, field, sourceProfile, destinationProfile, intent,
                                          blackPoint);
    return new CVDFConvertColorSpace32(type, newType, field, sourceProfile, destinationProfile, intent,
                                       blackPoint);
}

// --- Gradient ramps ------------------------------------------------------------

CVDFUpdateGradients::CVDFUpdateGradients(unsigned char type, fbl::smart_ptr<fbl::I_Field> field)
    : _type(type), _field(field),
      _space(type >= 100 && type <= 113 ? static_cast<short>((type - 100) % 7) : static_cast<short>(-1))
{
}

bool CVDFUpdateGradients::DoFormula(fbl::REC_ID, void* value, bool& isNull)
{
    // Only types 107 to 113 are handled. The constructor maps them to spaces 0 to 6 by (type -
    // 100) % 7, so 107 gives 0 and 113 gives 6.
    if (isNull || _type < 107 || _type > 113)
        return true;
    auto record = std::make_unique<qelTypes::TGradientType8>();
    if (!readRecord(_field.get(), value, *record))
        return true;
    // Works in place on the 256 entries and their stop bytes; the whole record is then written
    // back to the binary object.
    UColorGradient::UpdateGradient(&record->colors[0][0], record->stops, 256, _space);
    if (auto* blob = dynamic_cast<fbl::I_FldBlob*>(_field.get()))
        blob->WriteData(reinterpret_cast<const char*>(record.get()), sizeof *record);
    return true;
}
