/*
 * Builds the process's colour objects as members of one instance, tears them down in a set order
 * and hands the exported C calls on to that instance. Static pointers keep the registered reader
 * maker and the latest instance, so a reader is made whether registration or construction comes
 * first. Working profiles are set by name, so a profile file is first turned into a name through
 * the profile list.
 */
#include "WColorationGlobals.h"

#include "UColorGradient.h"

#include "CCMMConvertColor.h"
#include "CNewDataController.h"
#include "CStDraw.h"
#include "CStPrefColorSettings.h"
#include "CStProperties.h"
#include "CStProfileList.h"
#include "CStRipSettingsList.h"

namespace {

bool given(const char* text)
{
    return text && *text;
}

// The name of the profile of a file: the listed one, else the one read from
// the file, which then joins the list. False when it cannot be read.
bool profileNameOfFile(const char* file, NString& name)
{
    TProfileDesc descriptor;
    const std::string key = NString(file).DataBOM(NString::kEncodingUTF8);
    if (!CStProfileList::GetProfileItemByFileName(key.c_str(), descriptor, true, CStProfileList::kAllLists)) {
        // Only a miss in the list reads the file. On failure `name` keeps its old value and
        // nothing joins the list.
        if (!CStProfileList::GetProfileFromFile(file, descriptor))
            return false;
        CStProfileList::AddProfileDescriptor(descriptor, false);
    }
    name = descriptor.name;
    return true;
}

} // namespace

// Members are built in their declared order, so the memory controller exists before all the
// others.
WColorationGlobals::WColorationGlobals()
    : _memory(std::make_unique<CNewDataController>()), _profiles(std::make_unique<CStProfileList>(false)),
      _preferences(std::make_unique<CStPrefColorSettings>()), _ripSettings(std::make_unique<CStRipSettingsList>()),
      _draw(std::make_unique<CStDraw>(true)), _converter(std::make_unique<CCMMConvertColor>()),
      _properties(std::make_unique<CStProperties>(true))
{
    // Gradients of the process follow the hue-preserving method in eight-bit
    // arithmetic unless a caller switches them around a single call.
    UColorGradient::sMode = 1;
    UColorGradient::sMethod = 4;
    _makeImageReader();
    sLatest = this;
}

WColorationGlobals* WColorationGlobals::sLatest = nullptr;
WColorationGlobals::TReaderMaker WColorationGlobals::sMakeReader = nullptr;
WColorationGlobals::TReaderRelease WColorationGlobals::sReleaseReader = nullptr;

void WColorationGlobals::RegisterImageReader(TReaderMaker make, TReaderRelease release)
{
    sMakeReader = make;
    // Without a maker the release goes too, so the two are set or cleared as a pair.
    sReleaseReader = make ? release : nullptr;
    if (sLatest)
        sLatest->_makeImageReader();
}

void WColorationGlobals::_makeImageReader()
{
    // A reader once made stays: a later registration does not replace it.
    if (_imageReader || !sMakeReader)
        return;
    _imageReader = sMakeReader();
    // The release is kept beside its reader, because the static may belong to another maker by the
    // time this object dies.
    _releaseReader = sReleaseReader;
}

WColorationGlobals::~WColorationGlobals()
{
    // Destroying an older instance must not unregister a newer one.
    if (sLatest == this)
        sLatest = nullptr;
    if (_imageReader && _releaseReader)
        _releaseReader(_imageReader);
    _imageReader = nullptr;
    // The order is spelled out because it is not the plain reverse of construction: the
    // print-scheme list outlives the preferences and the profiles, and the memory controller goes
    // last.
    _properties.reset();
    _converter.reset();
    _draw.reset();
    _preferences.reset();
    _profiles.reset();
    _ripSettings.reset();
    _memory.reset();
}

int WColorationGlobals::SetWorkingProfiles(const char* rgbName, const char* rgbFile, const char* cmykName,
                                           const char* cmykFile, int engine)
{
    // Steps take effect one by one and are not rolled back: when the CMYK file cannot be read, the
    // engine and the RGB profile are already changed and the Lab profile is not yet set.
    CCMMConvertColor::SetCurrentEngine(engine);
    NString name;
    if (given(rgbFile)) {
        if (!profileNameOfFile(rgbFile, name))
            return -1;
        CStPrefColorSettings::SetRGBWorkingProfile(name);
    } else {
        CStPrefColorSettings::SetRGBWorkingProfile(given(rgbName) ? rgbName : "Generic sRGB Profile");
    }
    if (given(cmykFile)) {
        if (!profileNameOfFile(cmykFile, name))
            return -1;
        CStPrefColorSettings::SetCMYKWorkingProfile(name);
    } else if (given(cmykName)) {
        CStPrefColorSettings::SetCMYKWorkingProfile(cmykName);
    }
    CStPrefColorSettings::SetLabWorkingProfile("Generic Lab Profile");
    return 0;
}

int WColorationGlobals::SetRipSettingsFolder(const char* folder)
{
    if (folder)
        CStRipSettingsList::SetFolder(folder, false);
    return 0;
}

extern "C" {

WColorationGlobals* qel_InitColorationGlobals()
{
    return new WColorationGlobals;
}

void qel_EndColorationGlobals(WColorationGlobals* globals)
{
    delete globals;
}

int qel_WorkingProfilesColorationGlobals(WColorationGlobals* globals, const char* rgbName, const char* rgbFile,
                                         const char* cmykName, const char* cmykFile, int colourEngine)
{
    if (!globals)
        return -1;
    return globals->SetWorkingProfiles(rgbName, rgbFile, cmykName, cmykFile, colourEngine);
}

int qel_RipSettingsFolderColorationGlobals(WColorationGlobals* globals, const char* folder)
{
    if (globals)
        globals->SetRipSettingsFolder(folder);
    return 0;
}

} // extern "C"
