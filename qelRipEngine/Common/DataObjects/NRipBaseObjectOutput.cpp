// The output-setting queries of the job elements: each asks the refactored
// copy of the element and its ancestors, with a default when none answers.
#include "NRipBaseObject.h"

#include "NRipOutput.h"

#include <strings.h>

namespace {

// Settings are read here and nothing is stored, so each call climbs the tree again and sees the
// current copy 1. Three routes exist: attributes under dotted keys go through the helpers setting,
// text and number; resolution, space, bits and copies are read as element text through
// ParentValueForKey; inks and working profiles are handed to the parent's own virtual method. The
// queries are virtual too, so one that builds on another, such as the channel count on the colour
// space, follows an override of it.
constexpr int32_t kRefactored = NRipBaseObject::kRefactored;
using Value = NRipOutput::Value;

struct TSpace {
    const char* name;
    int32_t code;
    int32_t channels;
};

// Read in two directions: OutputSpace goes from name to code, channelsOf from code to channels.
// Both take the first match, so names and codes must stay unique. MULTICHANNEL has 0 channels
// because its name fixes no count; only NumChannels can supply one.
constexpr TSpace kSpaces[] = {{"MULTICHANNEL", 0, 0}, {"GRAY", 1, 1},   {"LAB", 3, 3},
                              {"CMYK", 4, 4},         {"RGB", 6, 3},    {"NCHA5", 14, 5},
                              {"NCHA6", 15, 6},       {"NCHA7", 16, 7}, {"NCHA8", 17, 8}};

int32_t channelsOf(int32_t space)
{
    for (const TSpace& s : kSpaces)
        if (s.code == space)
            return s.channels;
    // Reached for -1, the code of an unknown space. The answer is the same 0 that MULTICHANNEL
    // gives, so callers cannot tell the two apart.
    return 0;
}

} // namespace

bool NRipBaseObject::_isTrueWord(const NString& text)
{
    const std::string& bytes = text.Data(NString::kEncodingUTF8);
    // The whole text must match, without regard to case: "ON" is true, while "off", "yes please"
    // and an empty text are all false.
    for (const char* word : {"yes", "true", "on", "enabled", "1", "y"})
        if (strcasecmp(bytes.c_str(), word) == 0)
            return true;
    return false;
}

namespace {

// A bool setting: the true words when found, else the default.
bool setting(NRipBaseObject& element, const std::string& key, bool byDefault, bool (*isTrue)(const NString&))
{
    // Read as text because the bool look-up knows neither "on" nor "enabled" and would report them
    // as not found, which would bring back the default.
    NString text;
    if (!element.ParentAttributeForKey(key, text, kRefactored))
        return byDefault;
    // A value that is found replaces the default even when it is no known word: "maybe" turns off
    // a setting whose default is true.
    return isTrue(text);
}

NString text(NRipBaseObject& element, const std::string& key, const char* byDefault)
{
    NString found;
    if (!element.ParentAttributeForKey(key, found, kRefactored))
        return NString(byDefault, NString::kEncodingUTF8);
    return found;
}

int32_t number(NRipBaseObject& element, const std::string& key, int32_t byDefault)
{
    int32_t found = byDefault;
    // The result can be ignored because a look-up writes its variable only when it finds the key;
    // otherwise the default set above remains.
    element.ParentAttributeForKey(key, &found, kRefactored);
    return found;
}

// Gives null both for no parent and for a parent that is not a ticket element, so one test in the
// caller covers both ends of the climb.
NRipBaseObject* parentElement(NBaseObject* parent)
{
    return dynamic_cast<NRipBaseObject*>(parent);
}

// Pixels per inch: 72 unless both the value and its units are known.
double resolution(NRipBaseObject& element, const char* key)
{
    float value = 0;
    if (!element.ParentValueForKey(key, &value, kRefactored))
        return 72;
    // Value and units are looked up separately, so nothing here ties them to the same element. A
    // value without units is discarded for 72.
    NString units;
    if (!element.ParentValueForKey(Value::kResolutionUnits, units, kRefactored))
        return 72;
    // 100 pixel/cm becomes 254 pixels per inch. Any other unit text leaves the number as it is,
    // and a found 0 is returned as 0, not as 72.
    if (units.CompareNoCase("pixel/cm") == 0)
        return static_cast<float>(static_cast<double>(value) * 2.54);
    return value;
}

} // namespace

// _isTrueWord is protected, so the free helper cannot name it. The macro expands inside a member
// function, which may, and passes it on as a plain function pointer.
#define QEL_BOOL_SETTING(query, key, byDefault)                                                              \
    bool NRipBaseObject::query()                                                                             \
    {                                                                                                        \
        return setting(*this, key, byDefault, &NRipBaseObject::_isTrueWord);                                 \
    }
#define QEL_TEXT_SETTING(query, key, byDefault)                                                              \
    NString NRipBaseObject::query()                                                                          \
    {                                                                                                        \
        return text(*this, key, byDefault);                                                                  \
    }
#define QEL_INT_SETTING(query, key, byDefault)                                                               \
    int32_t NRipBaseObject::query()                                                                          \
    {                                                                                                        \
        return number(*this, key, byDefault);                                                                \
    }

double NRipBaseObject::OutputResolutionX()
{
    return resolution(*this, Value::kResolutionX);
}

double NRipBaseObject::OutputResolutionY()
{
    return resolution(*this, Value::kResolutionY);
}

int32_t NRipBaseObject::OutputSpace()
{
    NString space;
    if (!ParentValueForKey(Value::kSpace, space, kRefactored))
        return -1;
    // An unlisted name ends in the same -1 as a missing one.
    for (const TSpace& s : kSpaces)
        if (space.CompareNoCase(s.name) == 0)
            return s.code;
    return -1;
}

int32_t NRipBaseObject::OutputBPC()
{
    int32_t bits = 8;
    ParentValueForKey(Value::kBitsPerComponent, &bits, kRefactored);
    return bits;
}

int32_t NRipBaseObject::OutputChannels()
{
    // An explicit NumChannels wins over the colour space, even when the two disagree.
    int32_t channels = 0;
    if (ParentAttributeForKey("NumChannels", &channels, kRefactored))
        return channels;
    // Without NumChannels, "NCHA6" gives code 15 and from it 6 channels.
    return channelsOf(OutputSpace());
}

NString NRipBaseObject::OutputProfileEngine()
{
    NString engine;
    // The first key is tried up the whole chain before the second is asked, so an
    // OutputProfile.CMM on a distant ancestor beats a WorkingProfile.CMM on the element itself.
    if (ParentAttributeForKey("OutputProfile.CMM", engine, kRefactored) ||
        ParentAttributeForKey("WorkingProfile.CMM", engine, kRefactored))
        return engine;
    return NString("lcms", NString::kEncodingUTF8);
}

QEL_TEXT_SETTING(OutputProfileFilename, "OutputProfile.Filename", "")
QEL_TEXT_SETTING(OutputProfileSpace, "OutputProfile.Space", "")
QEL_TEXT_SETTING(OutputProfileIntent, "OutputProfile.intent", "relative")
QEL_BOOL_SETTING(OutputProfileBPC, "OutputProfile.blackPoint", true)
QEL_BOOL_SETTING(OutputProfileWPF, "OutputProfile.whiteProof", false)
QEL_BOOL_SETTING(OutputProfileBPF, "OutputProfile.blackProof", false)
QEL_BOOL_SETTING(OutputProfileHIPC, "OutputProfile.hiResPreCalc", true)
QEL_BOOL_SETTING(OutputProfileLOPC, "OutputProfile.loResPreCalc", false)
QEL_TEXT_SETTING(OutputProfileQuality, "OutputProfile.quality", "normal")
QEL_BOOL_SETTING(OutputProfileGamutchk, "OutputProfile.GamutCheck", false)

int32_t NRipBaseObject::OutputInkSet(NDataContainerArray& inks)
{
    // The base holds no inks itself. The call climbs until an override answers; if none does, the
    // list stays untouched and the result is 0.
    NRipBaseObject* parent = parentElement(_parent);
    return parent ? parent->OutputInkSet(inks) : 0;
}

int32_t NRipBaseObject::OutputInkNames(std::vector<NString>& names)
{
    NRipBaseObject* parent = parentElement(_parent);
    return parent ? parent->OutputInkNames(names) : 0;
}

int32_t NRipBaseObject::OutputInkColors(std::vector<_DisplayInfo>& colours)
{
    NRipBaseObject* parent = parentElement(_parent);
    return parent ? parent->OutputInkColors(colours) : 0;
}

QEL_TEXT_SETTING(OutputPath, NRipOutput::ValueKey(Value::kOutputPath), "")

NPath NRipBaseObject::OutputFileName()
{
    NString name;
    // Without a name the path stays empty and the format is not asked for, so no path consisting
    // of an extension alone can arise.
    if (!ParentAttributeForKey(NRipOutput::ValueKey(Value::kOutputFileName), name, kRefactored))
        return NPath();
    return _outputFileName(name, OutputFormat());
}

NPath NRipBaseObject::_outputFileName(const NString& name, const NString& format)
{
    NPath path(name);
    // With an empty format, "page.tif" keeps the extension it came with.
    if (!format.Empty())
        path.SetExtension(format);
    return path;
}

QEL_TEXT_SETTING(OutputFormat, NRipOutput::ValueKey(Value::kOutputFormat), "")
QEL_TEXT_SETTING(OutputCompressionType, "OutputEncodingOptions.CompressionType", "")
QEL_INT_SETTING(OutputCompressionValue, "OutputEncodingOptions.CompressionValue", 0)
QEL_INT_SETTING(OutputEncodingTileWidth, "OutputEncodingOptions.TileWidth", 0)
QEL_INT_SETTING(OutputEncodingTileHeight, "OutputEncodingOptions.TileHeight", 0)
QEL_TEXT_SETTING(OutputByteOrder, "OutputEncodingOptions.ByteOrder", "")
QEL_BOOL_SETTING(OutputAntialiasing, NRipOutput::ValueKey(Value::kAntialiasing), false)
QEL_TEXT_SETTING(OutputRipEngine, "Output.RipCMM", "")
QEL_TEXT_SETTING(OutputExtraParams, "OutputEncodingOptions.ExtraParams", "")

int32_t NRipBaseObject::OutputCopies()
{
    // 0 also stands for no copy count in the ticket, so callers must be ready for it.
    int32_t copies = 0;
    ParentValueForKey(Value::kCopies, &copies, kRefactored);
    return copies;
}

QEL_BOOL_SETTING(OutputCollateCopies, Value::kCollate, true)
QEL_BOOL_SETTING(OutputSplit, NRipOutput::ValueKey(Value::kSplit), false)

NPath NRipBaseObject::OutputRipCMMSchema()
{
    NString name;
    return ParentAttributeForKey("RipCMM.Filename", name, kRefactored) ? NPath(name) : NPath();
}

NPath NRipBaseObject::OutputRipSettingsFolder()
{
    NString name;
    return ParentAttributeForKey("RipSettings.Foldername", name, kRefactored) ? NPath(name) : NPath();
}

int32_t NRipBaseObject::WorkingCMM()
{
    // Unlike the settings above, this reads no copy of the element: an override further up must
    // supply the value, or the result is 0.
    NRipBaseObject* parent = parentElement(_parent);
    return parent ? parent->WorkingCMM() : 0;
}

NPath NRipBaseObject::WorkingRGBProfile()
{
    NRipBaseObject* parent = parentElement(_parent);
    return parent ? parent->WorkingRGBProfile() : NPath();
}

NPath NRipBaseObject::WorkingCMYKProfile()
{
    NRipBaseObject* parent = parentElement(_parent);
    return parent ? parent->WorkingCMYKProfile() : NPath();
}
