/*
 * Brings colours and pixel maps into a space the base class can show, then hands them to its PS
 * drawing calls. A single colour is copied and converted through _managed, and a pixel map goes
 * through the image counterpart. Both end in CStConvertColor's static calls, so the result depends
 * on the converter installed at that moment. Painting two colours at once takes a longer path,
 * because the base call accepts one space and one options value for the pair; the monitor name
 * read in the constructor feeds that path.
 */
#include "CPSCMMDraw.h"

#include "CStConvertColor.h"
#include "qelCMM.h"

#include <cstring>

namespace {

// Null and the empty string both count as no profile, so callers may pass either.
bool named(const char* name)
{
    return name && *name;
}

// Converts in place with the fixed arguments shared by the single-colour conversions here: intent
// 2, black-point compensation on, no proofing, no gamut display.
bool toSpace(unsigned char* colour, short from, short to, const char* fromProfile, const char* toProfile)
{
    return CStConvertColor::ConvertColor(colour, from, to, fromProfile, toProfile, 2, 1, nullptr, 0, 0, false, 0,
                                         nullptr);
}

} // namespace

CPSCMMDraw::CPSCMMDraw(DisplayPixelsProc displayPixels, CMemoryController* controller, void* userData,
                       bool makeCurrent)
    : CPSDraw(displayPixels, controller, userData, makeCurrent), _memory(controller)
{
    // The defaults go in first, so a monitor profile that can't be loaded or described needs no
    // branch of its own. Copying one byte less than the array leaves its zero-initialised last
    // byte as the terminator.
    std::strncpy(_monitorDescription, kGenericSRGB, sizeof _monitorDescription - 1);
    std::strncpy(_labProfile, kGenericLab, sizeof _labProfile - 1);
    if (qelCMM_Profile monitor = qelCMM_LoadMonitorProfile()) {
        char description[kDescriptionSize] = {};
        if (qelCMM_GetProfileInformation(monitor, qelCMM_InfoDescription, description, sizeof description) == 0 &&
            description[0]) {
            // Forces a terminator even if the description filled the whole buffer, because the
            // full 256 bytes are copied next and later read as a C string.
            description[kDescriptionSize - 1] = 0;
            std::memcpy(_monitorDescription, description, sizeof _monitorDescription);
        }
        qelCMM_CloseProfile(&monitor);
    }
}

CPSCMMDraw::~CPSCMMDraw()
{
    // The block goes back to the controller that supplied it, so the controller must outlive this
    // object.
    if (_scratch && _memory)
        _memory->Release(_scratch);
}

uint32_t CPSCMMDraw::CustomGetClassID()
{
    return kClassID;
}

int16_t CPSCMMDraw::ErrorHandlerFunction(int16_t code, const char*)
{
    return code;
}

// The scratch block only grows: after a request for 1000 bytes, one for 400 keeps the block and
// its recorded size of 1000. A replacement doesn't carry over the old contents.
int16_t CPSCMMDraw::AllocGlobalMemory(uint32_t size)
{
    if (_scratch && _scratchSize >= size)
        return 0;
    if (!_memory || size > uint32_t(INT32_MAX))
        return -108;
    try {
        char* block = _memory->Alloc(int(size));
        if (!block)
            return -108;
        // The old block is given up only once the new one exists, so a failed request leaves the
        // previous block and size usable.
        if (_scratch)
            _memory->Release(_scratch);
        _scratch = block;
        _scratchSize = size;
        return 0;
    } catch (...) {
        return -108;
    }
}

short CPSCMMDraw::ModeToService(int mode)
{
    // Indexed by mode - 1: mode 3 gives space 0 and mode 9 gives space 3. Modes 2, 7 and 8 have no
    // counterpart. ServiceToMode holds the inverse, so the two tables must change together.
    static constexpr short kSpaces[9] = {4, -1, 0, 2, 5, 1, -1, -1, 3};
    return mode >= 1 && mode <= 9 ? kSpaces[mode - 1] : -1;
}

int CPSCMMDraw::ServiceToMode(short space)
{
    static constexpr int kModes[6] = {3, 6, 4, 9, 1, 5};
    return space >= 0 && space <= 5 ? kModes[space] : -1;
}

uint32_t CPSCMMDraw::ConvertColorToColorMamagement(unsigned char* colour, short& space, const char* profile)
{
    if (!colour || !named(profile))
        return 0;
    // A colour already in space 0 under exactly this profile name skips the conversion but still
    // gets options 2. The space is changed only after success.
    if (space != 0 || std::strcmp(profile, kSRGBProfile) != 0)
        if (!toSpace(colour, space, 0, profile, kSRGBProfile))
            return 0;
    space = 0;
    return 2;
}

uint32_t CPSCMMDraw::ConvertImageToColorMamagement(qelTypes::TImageRect* image, int& mode, const char* profile)
{
    if (!image || !named(profile))
        return 0;
    const short space = ModeToService(mode);
    if (space < 0)
        return 0;
    if (space != 0 || std::strcmp(profile, kSRGBProfile) != 0)
        if (!CStConvertColor::ConvertImage(image, space, 0, profile, kSRGBProfile, 2, 1, nullptr, 0, 0, false, 0,
                                           nullptr))
            return 0;
    mode = 3;
    return 2;
}

void CPSCMMDraw::CustomPaintRect(const RGBColor& colour, const Rect& rect, void* port, const char* text)
{
    unsigned char bytes[4];
    _rgbBytes(colour, bytes);
    CustomPaintRect(bytes, 0, rect, port, text);
}

bool CPSCMMDraw::_managed(const unsigned char* colour, short colorType, const char* profile, unsigned char* out,
                          short& space, uint32_t& options)
{
    if (!colour)
        return false;
    // Four bytes are read whatever the space, so even a one-component colour must come in a
    // four-byte array. Working on the copy leaves the caller's colour unchanged.
    std::memcpy(out, colour, 4);
    space = colorType;
    options = ConvertColorToColorMamagement(out, space, profile);
    // With a name, options 0 means the conversion it asks for failed.
    return !(named(profile) && options == 0);
}

void CPSCMMDraw::CustomPaintRect(const unsigned char* colour, short colorType, const Rect& rect, void* port,
                                 const char* text)
{
    unsigned char c[4];
    short space = 0;
    uint32_t options = 0;
    if (_managed(colour, colorType, text, c, space, options))
        PSPaintRect(c, space, &rect, options, port);
}

bool CPSCMMDraw::_toMonitorRGB(unsigned char* colour, short& space, const char* profile)
{
    if (!toSpace(colour, space, 0, profile, _monitorDescription))
        return false;
    space = 0;
    return true;
}

void CPSCMMDraw::CustomPaintRect(const unsigned char* colour, short colorType, const unsigned char* colour2,
                                 short colorType2, const Rect& rect, int split, void* port, const char* text,
                                 const char* text2)
{
    if (!colour || !colour2)
        return;
    unsigned char c1[4], c2[4];
    std::memcpy(c1, colour, 4);
    std::memcpy(c2, colour2, 4);
    short s1 = colorType, s2 = colorType2;
    if (!named(text) && !named(text2)) {
        // Without names, two colours of one space are painted as they are. With spaces 2 and 0,
        // both go to monitor RGB, after which s1 is 0 and describes the pair.
        if (s1 != s2 && (!_toMonitorRGB(c1, s1, nullptr) || !_toMonitorRGB(c2, s2, nullptr)))
            return;
        PSPaintRect(c1, c2, s1, &rect, split, 0, port);
        return;
    }
    // This test follows the one for two unnamed colours, so it is reached only when at least one
    // has a name. With spaces 3 and 0, only the second colour is converted.
    if (s1 == 3 || s2 == 3) {
        // One Lab colour: both shown as Lab, without profiles.
        if (s1 != 3 && !toSpace(c1, s1, 3, nullptr, nullptr))
            return;
        if (s2 != 3 && !toSpace(c2, s2, 3, nullptr, nullptr))
            return;
        PSPaintRect(c1, c2, 3, &rect, split, 0, port);
        return;
    }
    const char* p1 = text;
    const char* p2 = text2;
    if (!named(p1) || !named(p2)) {
        // A missing name on one side sends both colours through monitor RGB, the named one from
        // its own profile. Both then carry the monitor's name, so the sRGB step below treats them
        // alike.
        if (!_toMonitorRGB(c1, s1, p1) || !_toMonitorRGB(c2, s2, p2))
            return;
        p1 = p2 = _monitorDescription;
    }
    const uint32_t o1 = ConvertColorToColorMamagement(c1, s1, p1);
    const uint32_t o2 = ConvertColorToColorMamagement(c2, s2, p2);
    if (o1 == 0 || o2 == 0)
        return;
    // Both calls succeeded, so both colours are in space 0 and o1 equals o2; either value could be
    // passed.
    PSPaintRect(c1, c2, 0, &rect, split, o1, port);
}

void CPSCMMDraw::CustomDisplayPixels(const qelTypes::TImageRect& image, int h, int v, int mode, void* port,
                                     const char* text)
{
    // The conversion may alter the record and the mode, so it gets local copies, and the drawing
    // call uses the mode it leaves behind.
    qelTypes::TImageRect record = image;
    int m = mode;
    const uint32_t options = ConvertImageToColorMamagement(&record, m, text);
    if (named(text) && options == 0)
        return;
    PSDisplayPixels(&record, m, v, h, options, port);
}

void CPSCMMDraw::CustomPaintTriangle(const RGBColor& colour, const Rect& rect, void* port, const char* text)
{
    unsigned char bytes[4];
    _rgbBytes(colour, bytes);
    CustomPaintTriangle(bytes, 0, rect, port, text);
}

void CPSCMMDraw::CustomPaintTriangle(const unsigned char* colour, short colorType, const Rect& rect, void* port,
                                     const char* text)
{
    unsigned char c[4];
    short space = 0;
    uint32_t options = 0;
    if (_managed(colour, colorType, text, c, space, options))
        PSPaintTriangle(c, space, &rect, options, port, 0);
}
