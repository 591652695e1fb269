/*
 * Keeps one colour with its profile, or an image path, in a layout field, draws it, filters it
 * into pixels and exchanges it with keyed containers. The colour is held as four floats whatever
 * depth it came in, and the field type records both space and depth, so drawing and export get the
 * space back through PSColorSpaceByType. The mode chooses between colour and image, and the
 * composition flag makes colour mode draw through Draw1Composition instead. Conversion, proof and
 * ink settings are only stored by their setters; each draw packs them into small structures for
 * ULayoutFilterColorDrawer.
 */
#include "CLayoutFilterColorItem.h"

#include "CDataContainer.h"
#include "CLayoutSharedImageController.h"
#include "CProfileInfo.h"
#include "CProofingInfo.h"
#include "NDrawer.h"
#include "NString.h"
#include "UColor32.h"
#include "UUnitConvert.h"

#include <algorithm>
#include <cstring>
#include <memory>
#include <string>

namespace {

constexpr int32_t kUtf8 = 4;
constexpr int32_t kPathSize = 512;
constexpr int32_t kColourSize = 16;
constexpr int32_t kGradientSize = int32_t(sizeof(qelTypes::TGradientType32));
constexpr uint32_t kPathFlavor = layoutcodes::Code("path");
constexpr uint32_t kProfileFlavor = layoutcodes::Code("fvPf");

bool isColourType(uint8_t type)
{
    // The three numbers are the first types of the 8, 16 and 32 bit depths in ColorDepthByType.
    return CLayoutFilterColorItem::InRun(type, 100) || CLayoutFilterColorItem::InRun(type, 114) ||
           CLayoutFilterColorItem::InRun(type, 128);
}

// Copies at most 255 bytes of the text and the terminator.
void copyText(char* field, const char* text)
{
    // A text that is too long is cut here, while StoreName drops it whole. Null gives an empty
    // string. The field must have room for kNameSize bytes.
    const size_t n = text ? strnlen(text, CLayoutFilterColorItem::kNameSize - 1) : 0;
    if (n > 0)
        std::memcpy(field, text, n);
    field[n] = 0;
}

// Reads a yes/no word: 1, 0, or -1 for neither.
int yesNo(const NString& word)
{
    if (word.CompareNoCase("Y") == 0)
        return 1;
    if (word.CompareNoCase("N") == 0)
        return 0;
    return -1;
}

} // namespace

CLayoutFilterColorItem::CLayoutFilterColorItem(CMemoryController* controller, CLayoutElement* parent,
                                               const char* imagePath)
    : CLayoutFieldItem(controller, parent)
{
    InitLayoutFilterColorItem(imagePath);
}

CLayoutFilterColorItem::CLayoutFilterColorItem(const CLayoutFilterColorItem& other, CLayoutElement* parent)
    : CLayoutFieldItem(other.GetMemoryController(), parent)
{
    // The copy below writes through _image, so the controller has to exist first.
    InitLayoutFilterColorItem(nullptr);
    CopyLayoutFilterColorItem(other);
}

CLayoutFilterColorItem::~CLayoutFilterColorItem()
{
    DisposeLayoutFilterColorItem();
}

void CLayoutFilterColorItem::InitLayoutFilterColorItem(const char* imagePath)
{
    // The controller is created before Reset, which clears the image through it. The folder is set
    // after Reset, so that nothing the image reset does can undo it.
    _image = new CLayoutSharedImageController(GetMemoryController(), imagePath);
    CLayoutFilterColorItem::Reset();
    // The controller keeps the folder the item was made with.
    _image->SetSharedImageRelPath(imagePath ? NString(imagePath, kUtf8) : NString());
    // Each name here has its branch in SetOptionValue, which compares the same spelling with the
    // equals sign included. Keep the two lists in step when adding an option.
    for (const char* name : {"COMPOSITION=", "ARRANGE=", "GAP_WIDTH=", "GAP_HEIGHT=", "GAP_DELTA=", "COMPSEP=",
                             "COMPCOMPACT=", "COMPPERCENT=", "COMPPRECISION=", "PATH=", "RATE="})
        AddOptionName(name);
}

void CLayoutFilterColorItem::DisposeLayoutFilterColorItem()
{
    // The item owns the controller. Clearing the pointer makes a second call harmless and lets
    // Reset skip the image.
    delete _image;
    _image = nullptr;
}

uint32_t CLayoutFilterColorItem::GetClassID() const
{
    return layoutcodes::kFilterColorItem;
}

CLayoutElement* CLayoutFilterColorItem::Clone(CLayoutElement* parent) const
{
    // The new item starts from the Reset defaults under the given parent, and the assignment then
    // brings the values over.
    auto* copy = new CLayoutFilterColorItem(GetMemoryController(), parent, nullptr);
    *copy = *this;
    return copy;
}

CLayoutFilterColorItem& CLayoutFilterColorItem::operator=(const CLayoutFilterColorItem& other)
{
    // Copying an item onto itself would give memcpy overlapping buffers, which it does not allow.
    if (this != &other)
        CopyLayoutFilterColorItem(other);
    return *this;
}

void CLayoutFilterColorItem::CopyLayoutFilterColorItem(const CLayoutFilterColorItem& other)
{
    // The ink flags, levels and colours, the engine configuration and the one-draw suppression are
    // not carried over. A new copy therefore has their Reset defaults, and an item that is
    // assigned to keeps its own.
    CopyLayoutFieldItem(other);
    std::memcpy(_colour, other._colour, sizeof _colour);
    std::memcpy(_profile, other._profile, sizeof _profile);
    _composition = other._composition;
    _compSpace = other._compSpace;
    _separator = other._separator;
    _precision = other._precision;
    _compact = other._compact;
    _percent = other._percent;
    _arrangement = other._arrangement;
    _gapWidth = other._gapWidth;
    _gapHeight = other._gapHeight;
    _gapDistance = other._gapDistance;
    _targetSpace = other._targetSpace;
    std::memcpy(_targetProfile, other._targetProfile, sizeof _targetProfile);
    _preserve = other._preserve;
    _targetIntent = other._targetIntent;
    _targetBlackPoint = other._targetBlackPoint;
    std::memcpy(_proofProfile, other._proofProfile, sizeof _proofProfile);
    _proofIntent = other._proofIntent;
    _proofBlackPoint = other._proofBlackPoint;
    _blackInk = other._blackInk;
    _paperWhite = other._paperWhite;
    _showProof = other._showProof;
    _showGamut = other._showGamut;
    std::memcpy(_gamut, other._gamut, sizeof _gamut);
    _image->CopyLayoutSharedImageValue(*other._image);
    _mode = other._mode;
}

void CLayoutFilterColorItem::Reset()
{
    CLayoutFieldItem::Reset();
    // With type 128, set further down, this is white: (128 - 100) % 7 is space 0, RGB, held as
    // floats from 0 to 1.
    _colour[0] = _colour[1] = _colour[2] = 1;
    _colour[3] = 0;
    _profile[0] = 0;
    _composition = false;
    _compSpace = -1;
    _separator = NString();
    _precision = 1;
    _arrangement = 2;
    _gapWidth = 0.0;
    _gapHeight = 0.0;
    _gapDistance = 20;
    ResetProfileInfo();
    ResetProofingInfo();
    if (_image)
        _image->ResetSharedImage();
    _mode = kModeColour;
    _suppressed = false;
    _inksSupported = false;
    _inksEnabled = false;
    std::memset(&_levels, 0, sizeof _levels);
    std::memset(&_inks, 0, sizeof _inks);
    _engineVersion = 0;
    _engineSpace = 0;
    _engineBase[0] = 0;
    _engineExtra[0] = 0;
    _compact = false;
    _percent = false;
    // Set after the base class Reset, so that this class's type and caption setting are the ones
    // that stand.
    SetFieldType(128);
    UseCaption(true);
}

void CLayoutFilterColorItem::ResetProfileInfo()
{
    // This is the state of an item without profile information. TakeSettings returns here when it
    // is given none, so an earlier target does not linger.
    _targetSpace = -1;
    _targetProfile[0] = 0;
    _preserve = false;
    _targetIntent = -1;
    _targetBlackPoint = -1;
}

void CLayoutFilterColorItem::ResetProofingInfo()
{
    _proofProfile[0] = 0;
    _proofIntent = -1;
    _proofBlackPoint = -1;
    _blackInk = _paperWhite = _showProof = _showGamut = false;
    // TakeSettings starts from the same 255, 0, 0 and replaces three bytes; the fourth stays 0.
    _gamut[0] = 255, _gamut[1] = 0, _gamut[2] = 0, _gamut[3] = 0;
}

// --- Static helpers ------------------------------------------------------

void CLayoutFilterColorItem::SetGapLastColor(const unsigned char* colour)
{
    // The colour is a static of the drawer, so it is shared by all items rather than kept per
    // item. Four bytes are read; null leaves the last colour in place.
    if (colour)
        std::memcpy(ULayoutFilterColorDrawer::sGapLastColor, colour, 4);
}

void CLayoutFilterColorItem::ResetGapLastColor()
{
    std::memset(ULayoutFilterColorDrawer::sGapLastColor, 0, 4);
}

int16_t CLayoutFilterColorItem::PSColorSpaceByType(uint8_t type)
{
    // Each depth spans 14 types, two runs of seven, so the remainder by seven gives the space at
    // any depth. Types 103, 117 and 131 give 3, 17 and 31, all with remainder 3, which is Lab. A
    // type outside 100 to 141 gives -1, which callers pass on as "no colour space".
    return type >= 100 && type <= 141 ? int16_t((type - 100) % 7) : int16_t(-1);
}

int CLayoutFilterColorItem::ColorDepthByType(uint8_t type)
{
    if (type >= 100 && type <= 113)
        return 8;
    if (type >= 114 && type <= 127)
        return 16;
    if (type >= 128 && type <= 141)
        return 32;
    return -1;
}

uint32_t CLayoutFilterColorItem::FlavorOf(char kind, int16_t space)
{
    // The order is that of the space numbers, and the letters' case is part of the code. Kind 'f'
    // with space 0 packs to "fRGB", 0x66524742. The casts to uint8_t keep a negative char from
    // spreading into the higher bytes. A space outside 0 to 6 gives 0.
    static const char* const kSpaces[7] = {"RGB", "HSB", "CMY", "Lab", "Gry", "HSL", "XYZ"};
    if (space < 0 || space > 6)
        return 0;
    const char* s = kSpaces[space];
    return uint32_t(uint8_t(kind)) << 24 | uint32_t(uint8_t(s[0])) << 16 | uint32_t(uint8_t(s[1])) << 8 |
           uint32_t(uint8_t(s[2]));
}

void CLayoutFilterColorItem::StoreName(char* field, const char* name)
{
    // Clearing first means that a null or too long name leaves the field empty instead of keeping
    // the old one. It also means that name must not point into the field itself.
    field[0] = 0;
    if (name && std::strlen(name) <= size_t(kNameSize - 1))
        std::strcpy(field, name);
}

// --- Colour access ---------------------------------------------------------

void CLayoutFilterColorItem::StoreColour(const float* colour, const char* profile)
{
    std::memcpy(_colour, colour, sizeof _colour);
    StoreName(_profile, profile);
}

void CLayoutFilterColorItem::TakeSettings(const CProfileInfo* profileInfo, const CProofingInfo* proofingInfo)
{
    if (profileInfo) {
        _targetSpace = int8_t(profileInfo->GetColorSpace());
        // Zeroed beforehand, so the stored name is empty if the call writes nothing.
        char name[kNameSize] = {};
        profileInfo->GetProfileName(name, sizeof name);
        copyText(_targetProfile, name);
        _preserve = profileInfo->GetPreserveColors() != 0;
        _targetIntent = profileInfo->GetRenderingIntent();
        _targetBlackPoint = profileInfo->GetBlackPointCompensation();
    } else {
        ResetProfileInfo();
    }
    if (proofingInfo) {
        _showProof = proofingInfo->GetShow() != 0;
        char name[kNameSize] = {};
        proofingInfo->GetProfileName(name, sizeof name);
        copyText(_proofProfile, name);
        _proofIntent = proofingInfo->GetRenderingIntent();
        _proofBlackPoint = proofingInfo->GetBlackPointCompensation();
        _blackInk = proofingInfo->GetBlackInk() != 0;
        _paperWhite = proofingInfo->GetWhitePaper() != 0;
        _showGamut = proofingInfo->GetShowGammut() != 0;
        // Preset to the default colour, which stays if the call leaves the array untouched.
        uint8_t gamut[3] = {255, 0, 0};
        proofingInfo->GetColorGammut(gamut);
        std::memcpy(_gamut, gamut, 3);
    } else {
        ResetProofingInfo();
    }
}

void CLayoutFilterColorItem::SetFieldAsFilterColor(const float* colour, int16_t space, const char* profile,
                                                   const CProfileInfo* profileInfo,
                                                   const CProofingInfo* proofingInfo)
{
    // Null leaves the whole item as it was, mode and settings included. Otherwise four floats are
    // read, whatever the space.
    if (!colour)
        return;
    StoreColour(colour, profile);
    // Space 2 becomes type 130. A space outside 0 to 6 becomes type 0, which PSColorSpaceByType
    // later reads back as -1. The composition flag is not touched, so a composed item goes on
    // being composed with the new colour.
    SetFieldType(space >= 0 && space < 7 ? uint8_t(128 + space) : 0);
    _mode = kModeColour;
    TakeSettings(profileInfo, proofingInfo);
}

void CLayoutFilterColorItem::SetFieldAsFilterColor(const unsigned char* colour, int16_t space, const char* profile,
                                                   const CProfileInfo* profileInfo,
                                                   const CProofingInfo* proofingInfo)
{
    if (!colour)
        return;
    float f[4] = {0, 0, 0, 0};
    BytesToFloats(colour, f, space);
    SetFieldAsFilterColor(f, space, profile, profileInfo, proofingInfo);
    // The float version has just set a 32 bit type, so the 8 bit type must be set after it: Lab
    // goes to 131 first and ends as 103. The colour itself stays in floats.
    SetFieldType(space >= 0 && space < 7 ? uint8_t(100 + space) : 0);
}

void CLayoutFilterColorItem::SetFieldAsFilterColor(const unsigned short* colour, int16_t space,
                                                   const char* profile, const CProfileInfo* profileInfo,
                                                   const CProofingInfo* proofingInfo)
{
    if (!colour)
        return;
    float f[4] = {0, 0, 0, 0};
    UColor32::Color16ToColor32(colour, f, space);
    SetFieldAsFilterColor(f, space, profile, profileInfo, proofingInfo);
    // As with bytes, the depth is corrected last: Lab passes through 131 and ends as 117.
    SetFieldType(space >= 0 && space < 7 ? uint8_t(114 + space) : 0);
}

void CLayoutFilterColorItem::BytesToFloats(const unsigned char* in, float* out, int16_t space)
{
    out[0] = out[1] = out[2] = out[3] = 0;
    // RGB and HSB read three bytes and leave the fourth float at 0. Lab maps the first byte to 0
    // to 100 and shifts the other two by 128, so 255, 128, 0 becomes 100, 0, -128. The other
    // spaces, Gray, HSL and XYZ among them, read four bytes, so the caller's buffer must hold that
    // many.
    switch (space) {
    case 0:
    case 1:
        for (int i = 0; i < 3; ++i)
            out[i] = in[i] / 255.0f;
        break;
    case 3:
        out[0] = in[0] * 100.0f / 255.0f;
        out[1] = float(in[1]) - 128.0f;
        out[2] = float(in[2]) - 128.0f;
        break;
    default:
        for (int i = 0; i < 4; ++i)
            out[i] = in[i] / 255.0f;
        break;
    }
}

void CLayoutFilterColorItem::NameOut(const char* profile, char* name, size_t size)
{
    if (!name || size == 0)
        return;
    // The name is copied whole or not at all. An 8 character name needs a size of 9; with 8 the
    // caller gets an empty string, not a cut name.
    const size_t length = std::strlen(profile);
    if (size > length)
        std::memcpy(name, profile, length + 1);
    else
        name[0] = 0;
}

void CLayoutFilterColorItem::GetFieldAsFilterColor(unsigned char* colour, uint8_t* space, char* name,
                                                   size_t size) const
{
    const int16_t s = PSColorSpaceByType(GetFieldType());
    if (colour)
        UColor32::Color32ToColor(_colour, colour, s);
    // A field type that is no colour has space -1, which the caller receives as 255.
    if (space)
        *space = uint8_t(s);
    NameOut(_profile, name, size);
}

void CLayoutFilterColorItem::GetFieldAsFilterColor(unsigned short* colour, uint8_t* space, char* name,
                                                   size_t size) const
{
    const int16_t s = PSColorSpaceByType(GetFieldType());
    if (colour)
        UColor32::Color32ToColor16(_colour, colour, s);
    if (space)
        *space = uint8_t(s);
    NameOut(_profile, name, size);
}

void CLayoutFilterColorItem::GetFieldAsFilterColor(float* colour, uint8_t* space, char* name, size_t size) const
{
    if (colour)
        std::memcpy(colour, _colour, sizeof _colour);
    if (space)
        *space = uint8_t(PSColorSpaceByType(GetFieldType()));
    NameOut(_profile, name, size);
}

void CLayoutFilterColorItem::SetFieldBlank()
{
    // Only the colour, the type and the image path are cleared. Unlike Reset, this keeps the
    // profile, the mode, the composition and the conversion settings.
    _colour[0] = _colour[1] = _colour[2] = 1;
    _colour[3] = 0;
    SetFieldType(128);
    _image->ResetSharedImageFilePath();
}

// --- Composition, gaps, image mode ---------------------------------------

int16_t CLayoutFilterColorItem::GetColorSpaceComposition() const
{
    return _compSpace;
}

void CLayoutFilterColorItem::SetColorSpaceComposition(int16_t space)
{
    // Setting a space also turns composition on and leaves image mode. That holds for -1 too,
    // which is the value for NATIVE and does not mean "off"; Reset turns composition off.
    _compSpace = space;
    _composition = true;
    _mode = kModeColour;
}

void CLayoutFilterColorItem::GetCompositionSeparator(char* buffer, size_t size) const
{
    CopyOut(_separator.DataBOM(), buffer, size);
}

void CLayoutFilterColorItem::SetCompositionSeparator(const NString& separator)
{
    _separator = separator;
}

int16_t CLayoutFilterColorItem::GetCompositionPrecision() const
{
    return _precision;
}

void CLayoutFilterColorItem::SetCompositionPrecision(int16_t precision)
{
    _precision = precision;
}

bool CLayoutFilterColorItem::GetCompositionCompact() const
{
    return _compact;
}

void CLayoutFilterColorItem::SetCompositionCompact(bool flag)
{
    _compact = flag;
}

bool CLayoutFilterColorItem::GetCompositionPercent() const
{
    return _percent;
}

void CLayoutFilterColorItem::SetCompositionPercent(bool flag)
{
    _percent = flag;
}

int16_t CLayoutFilterColorItem::GetArrangement() const
{
    return _arrangement;
}

void CLayoutFilterColorItem::SetArrangement(int16_t value)
{
    _arrangement = value;
}

bool CLayoutFilterColorItem::IsGapEnable() const
{
    // Both values are cut to whole numbers at scale 1, so a gap of 0.9 counts as none and 1.0
    // counts. One direction is enough to enable gaps.
    return long(_gapWidth.GetValue(1)) != 0 || long(_gapHeight.GetValue(1)) != 0;
}

long CLayoutFilterColorItem::GapWidthPix(double res, double scale) const
{
    // The cast drops the fraction, so 12.5 pixels become 12.
    return long(UUnitConvert::Convert(_gapWidth.GetValue(scale), res, 0, UUnitConvert::kPoints,
                                      UUnitConvert::kPixels));
}

long CLayoutFilterColorItem::GapHeightPix(double res, double scale) const
{
    return long(UUnitConvert::Convert(_gapHeight.GetValue(scale), res, 0, UUnitConvert::kPoints,
                                      UUnitConvert::kPixels));
}

void CLayoutFilterColorItem::GetFieldAsPath(char* buffer, size_t size) const
{
    CLayoutFieldItem::GetFieldAsPath(buffer, size);
}

void CLayoutFilterColorItem::SetFieldAsPath(const NString& path)
{
    CLayoutFieldItem::SetFieldAsPath(path);
    // The colour is kept while the item shows an image. Setting a colour or a composition space
    // later switches the mode back.
    _mode = kModeImage;
}

void CLayoutFilterColorItem::GetFilePath(char* buffer, size_t size) const
{
    _image->GetSharedImageFilePath(buffer, size);
}

int16_t CLayoutFilterColorItem::SetFilePath(const NString& path)
{
    const int16_t result = _image->SetSharedImageFilePath(path);
    // The field text is taken from the controller after it has accepted the path, so the two
    // agree. On a non-zero result the text and the mode stay as they were.
    if (result == 0)
        SetFieldAsPath(NString(_image->FilePath().DataBOM(kUtf8), kUtf8));
    return result;
}

void CLayoutFilterColorItem::GetRelPath(char* buffer, size_t size) const
{
    _image->GetSharedImageRelPath(buffer, size);
}

void CLayoutFilterColorItem::SetRelPath(const NString& path)
{
    _image->SetSharedImageRelPath(path);
}

int32_t CLayoutFilterColorItem::GetRateType() const
{
    return _image->GetSharedImageRateType();
}

void CLayoutFilterColorItem::SetRateType(int32_t type)
{
    _image->SetSharedImageRateType(type);
}

int64_t CLayoutFilterColorItem::GetModeUse() const
{
    return _mode;
}

void CLayoutFilterColorItem::DisableTemporalDraw()
{
    // Holds for one draw: DrawSelf skips a plain colour once and clears the flag. Images,
    // compositions and the border are drawn regardless.
    _suppressed = true;
}

// --- Inks and engine -------------------------------------------------------

void CLayoutFilterColorItem::SetInkSupported(bool flag)
{
    _inksSupported = flag;
}

bool CLayoutFilterColorItem::IsInkSupported() const
{
    return _inksSupported;
}

void CLayoutFilterColorItem::SetInkEnable(bool flag)
{
    _inksEnabled = flag;
}

bool CLayoutFilterColorItem::IsInkEnable() const
{
    return _inksEnabled;
}

void CLayoutFilterColorItem::SetInkLevels(const qelTypes::TRipInkLevels& levels)
{
    _levels = levels;
}

void CLayoutFilterColorItem::GetInkLevels(qelTypes::TRipInkLevels& levels) const
{
    levels = _levels;
}

qelTypes::TRipInkLevels* CLayoutFilterColorItem::GetInkLevelsAddr()
{
    // This is the live member, not a copy. A change made through it shows in the next composition
    // draw, and the pointer is good only as long as the item.
    return &_levels;
}

void CLayoutFilterColorItem::SetInkColors(const qelTypes::TRipInkColors& colours)
{
    _inks = colours;
}

void CLayoutFilterColorItem::GetInkColors(qelTypes::TRipInkColors& colours) const
{
    colours = _inks;
}

qelTypes::TRipInkColors* CLayoutFilterColorItem::GetInkColorsAddr()
{
    return &_inks;
}

void CLayoutFilterColorItem::SetChromundConfig(int32_t version, int16_t space, const char* baseConfiguration,
                                               const char* extraParameters)
{
    _engineVersion = version;
    _engineSpace = space;
    // Null stores an empty string, and a text that is too long is cut, so the address getters
    // return terminated text.
    copyText(_engineBase, baseConfiguration);
    copyText(_engineExtra, extraParameters);
}

int32_t CLayoutFilterColorItem::GetChromundVersion() const
{
    return _engineVersion;
}

int16_t CLayoutFilterColorItem::GetChromundSpace() const
{
    return _engineSpace;
}

const char* CLayoutFilterColorItem::GetChromundBaseConfigAddr() const
{
    return _engineBase;
}

const char* CLayoutFilterColorItem::GetChromundExtraParamsAddr() const
{
    return _engineExtra;
}

// --- Scaling and options ---------------------------------------------------

void CLayoutFilterColorItem::Scale(double newScale)
{
    // Has to be read before the base class stores the new scale. The image is scaled by the ratio,
    // so going from 1 to 2 passes 2 and going back passes 0.5. The tests keep zero or negative
    // scales out of the division and skip a ratio of 1.
    const double previous = GetScale();
    CLayoutTextItem::Scale(newScale);
    if (newScale > 0 && previous > 0 && newScale != previous)
        _image->ScaleSharedImage(newScale / previous);
}

void CLayoutFilterColorItem::TextScale(double factor)
{
    // Only a composition takes the text item's scaling; a plain colour or an image takes the plain
    // element's.
    if (_composition)
        CLayoutTextItem::TextScale(factor);
    else
        CLayoutElement::TextScale(factor);
}

int CLayoutFilterColorItem::SetOptionValue(const char* name, const char* value, long length,
                                           const char* basePath)
{
    // The value is read by length and a negative length counts as empty.
    const size_t n = size_t(length > 0 ? length : 0);
    const NString text(value, n, kUtf8);
    if (std::strcmp(name, "COMPOSITION=") == 0) {
        // The position less one is the space number, so NATIVE gives -1, RGB 0 and CMYK 2. The
        // order must stay that of FlavorOf. An unknown word changes nothing and does not turn
        // composition on.
        static const char* const kWords[] = {"NATIVE", "RGB", "HSB", "CMYK", "LAB", "GRAY", "HSL", "XYZ"};
        for (int i = 0; i < 8; ++i)
            if (text.CompareNoCase(kWords[i]) == 0) {
                SetColorSpaceComposition(int16_t(i - 1));
                break;
            }
    } else if (std::strcmp(name, "COMPSEP=") == 0) {
        SetCompositionSeparator(NString(text.DataBOM(), kUtf8));
    } else if (std::strcmp(name, "COMPPRECISION=") == 0) {
        SetCompositionPrecision(int16_t(text.IntValue()));
    } else if (std::strcmp(name, "COMPCOMPACT=") == 0) {
        // A word that is neither yes nor no gives -1 and leaves the flag as it was.
        if (const int flag = yesNo(text); flag >= 0)
            SetCompositionCompact(flag == 1);
    } else if (std::strcmp(name, "COMPPERCENT=") == 0) {
        if (const int flag = yesNo(text); flag >= 0)
            SetCompositionPercent(flag == 1);
    } else if (std::strcmp(name, "ARRANGE=") == 0) {
        // Any word other than H or V keeps the present arrangement.
        if (text.CompareNoCase("H") == 0)
            SetArrangement(1);
        else if (text.CompareNoCase("V") == 0)
            SetArrangement(2);
    } else if (std::strcmp(name, "GAP_WIDTH=") == 0) {
        // The number is stored as a value at scale 1, the scale at which IsGapEnable reads it
        // back.
        _gapWidth.SetValue(text.DoubleValue(), 1);
    } else if (std::strcmp(name, "GAP_HEIGHT=") == 0) {
        _gapHeight.SetValue(text.DoubleValue(), 1);
    } else if (std::strcmp(name, "GAP_DELTA=") == 0) {
        _gapDistance = text.IntValue();
    } else if (std::strcmp(name, "PATH=") == 0) {
        // The result is not passed on: a path the controller refuses leaves the item unchanged,
        // and the option still counts as handled.
        SetFilePath(NString(text.DataBOM(), kUtf8));
    } else if (std::strcmp(name, "RATE=") == 0) {
        _image->ApplyRateOption(value, length, *this);
    } else {
        return CLayoutFieldItem::SetOptionValue(name, value, length, basePath);
    }
    // Tells that the name was known, not that its value was usable.
    return 1;
}

// --- Drawing and pixels ----------------------------------------------------

ULayoutFilterColorDrawer::TTarget CLayoutFilterColorItem::Target() const
{
    ULayoutFilterColorDrawer::TTarget t;
    t.space = _targetSpace;
    t.profile = _targetProfile;
    t.preserve = _preserve;
    t.intent = short(_targetIntent);
    t.blackPoint = char(_targetBlackPoint);
    return t;
}

ULayoutFilterColorDrawer::TProof CLayoutFilterColorItem::Proof() const
{
    ULayoutFilterColorDrawer::TProof p;
    p.show = _showProof;
    p.profile = _proofProfile;
    p.intent = short(_proofIntent);
    p.blackPoint = char(_proofBlackPoint);
    p.paperWhite = _paperWhite;
    p.blackInk = _blackInk;
    p.gamutWarning = false;
    p.gamutColour = _gamut;
    return p;
}

ULayoutFilterColorDrawer::TComposition CLayoutFilterColorItem::Composition(double res, double scale) const
{
    ULayoutFilterColorDrawer::TComposition c;
    c.space = _compSpace;
    c.arrangement = _arrangement;
    c.separator = _separator.DataBOM(kUtf8).c_str();
    c.captions = HaveCaption();
    c.fontName = FontName();
    c.fontNumber = GetFontNum();
    // Turns points into pixels: at a resolution of 144 and scale 1 the factor is 2.
    c.fontSize = GetFontSize(res * scale / 72.0);
    c.fontStyle = GetFontStyle();
    GetForeColor(c.textColour);
    // Either flag alone is not enough; the levels and colours are handed over in both cases.
    c.inksOn = _inksSupported && _inksEnabled;
    // These point at the item's own members, so the structure must not outlive the item.
    c.levels = &_levels;
    c.inks = &_inks;
    c.compact = _compact;
    c.percent = _percent;
    c.precision = _precision;
    c.inkStep = 0;
    return c;
}

void CLayoutFilterColorItem::DrawSelf(void* drawerPtr, double scale)
{
    auto* drawer = static_cast<NDrawer*>(drawerPtr);
    // Leaving here does not clear the suppression, which then waits for the next draw that gets
    // past this test.
    if (!drawer || !IsVisible())
        return;
    const double r = GetResolution();
    const long top = CalculateDrawingTopPix(r, scale);
    const long left = CalculateDrawingLeftPix(r, scale);
    const long width = GetWidthPix(r, scale, 0);
    const long height = GetHeightPix(r, scale, 0);
    const Rect rect = MakeRect(top, left, top + height, left + width);
    if (_mode == kModeImage) {
        // Setting a path does not clear the composition flag, so an item can be in image mode with
        // composition on. It then draws its border and nothing else.
        if (!_composition)
            _image->DrawSharedImage(drawer, rect, scale);
    } else {
        const int16_t space = PSColorSpaceByType(GetFieldType());
        if (_composition) {
            // This named string has to live until the draw call is over, because c is given a
            // pointer to its characters.
            const std::string separator = NString::RemoveBOMEncoding(_separator.Data(kUtf8));
            ULayoutFilterColorDrawer::TComposition c = Composition(r, scale);
            c.separator = separator.c_str();
            ULayoutFilterColorDrawer::Draw1Composition(drawer, rect, _colour, space, _profile, Target(), c);
        } else if (!_suppressed) {
            // Drawing works from bytes, while FilterSelf hands over the floats.
            unsigned char c8[4] = {};
            UColor32::Color32ToColor(_colour, c8, space);
            ULayoutFilterColorDrawer::Draw1Color(drawer, rect, c8, space, GapWidthPix(r, scale),
                                                 GapHeightPix(r, scale), _gapDistance, false, _profile, Target(),
                                                 Proof());
        }
    }
    // Cleared whatever was drawn, so a suppression never reaches a second draw, even when the item
    // showed an image or a composition.
    _suppressed = false;
    DrawBorder(drawer, rect, scale);
}

int16_t CLayoutFilterColorItem::FilterSelf(qelTypes::VRect*, qelTypes::TImageRect* image, int mode, int,
                                           double scale, const char* profileName, uint8_t preserve, int intent,
                                           char blackPoint)
{
    // Only a visible plain colour changes pixels. The other cases also answer 0, so the result
    // does not tell whether anything was filtered.
    if (!IsVisible() || _composition || _mode != kModeColour || !image)
        return 0;
    const double r = GetResolution();
    const long top = CalculateDrawingTopPix(r, scale);
    const long left = CalculateDrawingLeftPix(r, scale);
    const long width = GetWidthPix(r, scale, 0);
    const long height = GetHeightPix(r, scale, 0);
    const long bw = GetBorderWidthPix(r, scale), bh = GetBorderHeightPix(r, scale);
    // The border is kept out of the filtered area on all four sides. With top 10, height 50 and a
    // border 2 high, the rows run from 12 to 58.
    const qelTypes::VRect area{int32_t(top + bh), int32_t(left + bw), int32_t(top + height - bh),
                               int32_t(left + width - bw)};
    // The caller's destination is separate from the item's own Target, and both go to the filter.
    // Its space is left at the structure's default.
    ULayoutFilterColorDrawer::TTarget destination;
    destination.profile = profileName;
    destination.preserve = preserve != 0;
    destination.intent = short(intent);
    destination.blackPoint = blackPoint;
    ULayoutFilterColorDrawer::Filter1Color(
        image, mode, area, GetGlobalFilterOriginHPix(r, scale), GetGlobalFilterOriginVPix(r, scale), _colour,
        PSColorSpaceByType(GetFieldType()), GapWidthPix(r, scale), GapHeightPix(r, scale), _gapDistance, _profile,
        Target(), destination);
    return 0;
}

// --- Exchange with keyed containers -------------------------------------

int16_t CLayoutFilterColorItem::AddFlavors(CDataContainer* container, Point) const
{
    if (!container)
        return 0;
    const char* name = FieldName().CStr();
    // An image item exports its path alone, without colour or profile. The item has a fixed 512
    // bytes, and the zeroed buffer keeps stray memory out of the part after the text.
    if (_mode == kModeImage) {
        char path[kPathSize] = {};
        CopyOut(StringUtf8(), path, sizeof path);
        return container->AddItem(kPathFlavor, 0, name, path, kPathSize, nullptr);
    }
    int16_t result = 0;
    const uint8_t type = GetFieldType();
    if (isColourType(type)) {
        // The kind is 'f' for every depth, since the stored colour is four floats: type 103 goes
        // out as "fLab" with 16 bytes.
        result = container->AddItem(FlavorOf('f', PSColorSpaceByType(type)), 0, name, _colour, kColourSize,
                                    nullptr);
        if (result != 0)
            return result;
    }
    if (_profile[0] != 0) {
        char profile[kNameSize] = {};
        std::memcpy(profile, _profile, sizeof profile);
        result = container->AddItem(kProfileFlavor, 0, name, profile, kNameSize, nullptr);
    }
    return result;
}

bool CLayoutFilterColorItem::IsAvailableFlavor(CDataContainer* container, uint32_t, Point) const
{
    if (!container)
        return false;
    if (container->CountItems(kPathFlavor, 0) > 0)
        return true;
    // Looks at the container alone. ReciveFlavors can still refuse a colour because of the field's
    // type, or an 'r' item because of the flags.
    for (const char kind : {'g', 'f', 'r'})
        for (int16_t space = 0; space < 7; ++space)
            if (container->CountItems(FlavorOf(kind, space), 0) > 0)
                return true;
    return false;
}

bool CLayoutFilterColorItem::ReceivePath(CDataContainer* container, int32_t index)
{
    char path[kPathSize + 1] = {};
    int32_t size = kPathSize;
    if (container->GetItemIndexed(kPathFlavor, 0, index, path, &size) != 0)
        return false;
    // The buffer has one byte more than may be read, so a path of the full 512 bytes still gets
    // its terminator. The clamp keeps the index inside the buffer if the returned size is out of
    // range.
    path[std::clamp<int32_t>(size, 0, kPathSize)] = 0;
    SetFieldAsPath(NString(path, kUtf8));
    return true;
}

void CLayoutFilterColorItem::ReceiveProfile(CDataContainer* container, int32_t index,
                                            char (&profile)[kNameSize + 1])
{
    // A missing profile is not an error and gives an empty name. The extra last byte ends a name
    // that fills all kNameSize bytes; StoreName then finds it too long and stores nothing.
    std::memset(profile, 0, sizeof profile);
    int32_t size = kNameSize;
    if (container->GetItemIndexed(kProfileFlavor, 0, index, profile, &size) != 0)
        profile[0] = 0;
    profile[kNameSize] = 0;
}

bool CLayoutFilterColorItem::ReciveFlavors(CDataContainer* container, uint32_t flags, Point, int32_t index)
{
    if (!container)
        return false;
    // A path wins over any colour at the same index and is taken whatever the field's type.
    if (ReceivePath(container, index))
        return true;
    char profile[kNameSize + 1];
    ReceiveProfile(container, index, profile);
    const uint8_t type = GetFieldType();
    if (!(InRun(type, 100) || InRun(type, 128)))
        return false;
    int32_t size = 0;
    for (int16_t space = 0; space < 7; ++space) {
        float colour[4] = {};
        // The size is both input and output, so it is set again for each try. Only an item of
        // exactly 16 bytes counts, and the first space that matches wins: RGB is taken before Lab.
        size = kColourSize;
        if (container->GetItemIndexed(FlavorOf('f', space), 0, index, colour, &size) == 0 && size == kColourSize) {
            // The field becomes a 32 bit type even if it held bytes before. The two nulls put the
            // target and proofing settings back to their defaults.
            SetFieldAsFilterColor(colour, space, profile, nullptr, nullptr);
            return true;
        }
    }
    // Tried only when no plain colour was found. The table is held on the heap, and just its first
    // colour is used.
    auto gradient = std::make_unique<qelTypes::TGradientType32>();
    int16_t space = 0;
    if (!ReceiveGradient(container, flags, index, *gradient, space))
        return false;
    SetFieldAsFilterColor(gradient->colors[0], space, profile, nullptr, nullptr);
    return true;
}

bool CLayoutFilterColorItem::ReceiveGradient(CDataContainer* container, uint32_t flags, int32_t index,
                                             qelTypes::TGradientType32& table, int16_t& space)
{
    const char kinds[2] = {'r', 'g'};
    // Bit 0x80 lets the 'r' kind in and tries it in all seven spaces before 'g'. Without the bit
    // the loop starts at 1 and only 'g' is tried.
    for (int k = (flags & 0x80) ? 0 : 1; k < 2; ++k)
        for (int16_t s = 0; s < 7; ++s) {
            int32_t size = kGradientSize;
            // The item must fill the table exactly. The space is set only on success, while a
            // failed try may have written to the table, so the caller must not use it after false.
            if (container->GetItemIndexed(FlavorOf(kinds[k], s), 0, index, &table, &size) == 0 &&
                size == kGradientSize) {
                space = s;
                return true;
            }
        }
    return false;
}
