// The colour library list's profiles and colour spaces: assigning a profile
// or an ink setting, converting the colours to another profile, space or
// depth, exchanging colour and gradient fields, and installing a profile
// that the profile list keeps only in memory.
//
// Field types: colours 100 + 14 d + s, gradients 107 + 14 d + s, where d is
// 0, 1, 2 for 8, 16, 32 bits and s the space index (0 RGB, 2 CMYK, 3 Lab).
// A space code is the host's space with 0x4000 for an ink setting.
#include "ColorLibraryViewContainerPaneUI.h"

#include "ColorLibraryProfileDialogs.h"
#include "ColorationsPanelMessages.h"

#include "CPSCMMConvertColor.h"
#include "CStPrefColorSettings.h"
#include "CStProfileList.h"
#include "CStRipSettings.h"
#include "CVDBColorManagementInfo.h"
#include "CVDBMarked.h"
#include "NInkScheme.h"
#include "NInkSchemeFolder.h"
#include "NProfile.h"
#include "UNColoration.h"
#include "UStdAlerts.h"
#include "UVDBArraySet_v3.h"
#include "UVDBDataBase_v3.h"
#include "UVDBTable_v3.h"
#include "qelCMM.h"

#include <cstring>
#include <string>

namespace msg = colorationspanels;

namespace {

constexpr const char* kWatch = "Photoshop Cursor Watch";
constexpr const char* kArrow = "Photoshop Cursor Arrow";
constexpr int16_t kInk = int16_t(msg::kInkSpaceFlag);
constexpr int kNameSize = 256;

// The profile name of the ink setting's scheme; empty without the registry
// or such a scheme.
NString inkProfile(const NString& setting)
{
    return ColorLibraryViewContainerPane::InkSettingProfile(setting);
}

// Both bounds are needed before the remainder: the types run in blocks of 14, colours in the first
// seven places and gradients in the last seven. Type 116 gives 16 % 14 = 2, a colour; type 109
// gives 9, not a colour.
bool isColor(unsigned char type)
{
    return type >= 100 && type <= 141 && (type - 100) % 14 < 7;
}

bool isGradient(unsigned char type)
{
    // The lower bound must be tested first, because a negative remainder would also be below 7:
    // type 104 gives -3. Type 123 gives 16 % 14 = 2 and passes, while type 114 gives 7 and is left
    // to isColor.
    return type >= 107 && type <= 141 && (type - 107) % 14 < 7;
}

void destroyInfo(fbl::I_ForeignPlugin* slot)
{
    // The slot holds an untyped pointer, so the cast is right only while _info is what fills it
    // with a CVDBColorManagementInfo. Clearing the slot afterwards keeps a later read from finding
    // the deleted object.
    delete static_cast<CVDBColorManagementInfo*>(slot->get_Pointer());
    slot->put_Pointer(nullptr);
}

void setEmbeddedName(fbl::smart_ptr<fbl::I_Database> database, const NString& name)
{
    // The zeroed buffer and the copy limit of 255 bytes guarantee a terminating zero; a longer
    // name is cut there.
    char buffer[kNameSize] = {};
    const std::string& text = name.DataBOM();
    std::strncpy(buffer, text.c_str(), sizeof buffer - 1);
    UVDBDataBase_v3::SetEmbededNameProfile(database, buffer, kNameSize);
}

} // namespace

CVDBColorManagementInfo* ColorLibraryViewContainerPane::_info(fbl::smart_ptr<fbl::I_Database> database,
                                                              bool create)
{
    // With create false the answer may be null, and callers must check it. With create true it is
    // null only when there is no database to attach the information to.
    auto* info = static_cast<CVDBColorManagementInfo*>(UVDBDataBase_v3::GetXtra(database));
    if (info || !create || !database)
        return info;
    // The library owns its information from now on: it goes when the
    // database does.
    info = new CVDBColorManagementInfo(_memory, reinterpret_cast<char*>(this), 0, nullptr, nullptr, nullptr,
                                       0, nullptr);
    // Registers destroyInfo as the function that deletes the object made above; nothing else in
    // this method arranges for it to be freed.
    UVDBDataBase_v3::PrepareXtra(database, destroyInfo);
    UVDBDataBase_v3::SetXtra(database, info);
    return info;
}

NString ColorLibraryViewContainerPane::CurrentProfileName(int16_t code)
{
    CVDBColorManagementInfo* info = _info(_database(), false);
    if (!info)
        return NString();
    if (code & kInk)
        return NString(info->GetInkSettingName(), NString::kEncodingUTF8);
    // The working-profile flag has to be asked first, since _recordProfile also fills the
    // description with the working profile's name. An empty name therefore means "the working
    // profile", or no recorded information at all.
    return info->IsWorkingProfile() ? NString() : info->GetEmbededProfileDesc()->name;
}

void ColorLibraryViewContainerPane::_recordProfile(fbl::smart_ptr<fbl::I_Database> database,
                                                   CVDBColorManagementInfo* info, const NString& profile,
                                                   int16_t space)
{
    // A named profile is looked up in all lists and clears the working flag. An empty name falls
    // through to the working profile of the given space. The flag is kept twice, in the database
    // and in the information, and both must change together.
    if (!profile.Empty()) {
        TProfileDesc found;
        if (CStProfileList::GetProfileItemByName(profile.DataBOM(), found, true, CStProfileList::kAllLists)) {
            setEmbeddedName(database, found.name);
            info->SetEmbedProfileInfo(found);
        }
        UVDBDataBase_v3::SetIsWorkingProfile(database, 0);
        info->SetIsWorkingProfile(0);
        return;
    }
    NString working;
    // The filter restricts the lookup to the profile kind of the space: 1 for RGB, 2 for CMYK, 8
    // for Lab. Any other space leaves it 0, which skips the lookup but still marks the library as
    // using the working profile.
    uint64_t filter = 0;
    switch (space) {
    case 3:
        CStPrefColorSettings::GetLabWorkingProfile(working);
        filter = 8;
        break;
    case 2:
        CStPrefColorSettings::GetCMYKWorkingProfile(working);
        filter = 2;
        break;
    case 0:
        CStPrefColorSettings::GetRGBWorkingProfile(working);
        filter = 1;
        break;
    default:
        break;
    }
    TProfileDesc found;
    if (filter != 0 && CStProfileList::GetProfileItemByName(working.DataBOM(), found, false, filter)) {
        info->SetEmbedProfileInfo(found);
        setEmbeddedName(database, found.name);
    }
    UVDBDataBase_v3::SetIsWorkingProfile(database, 1);
    info->SetIsWorkingProfile(1);
}

// ---- assign ----

NString ColorLibraryViewContainerPane::InkSettingProfile(const NString& setting)
{
    NInkSchemeFolder* registry = CStRipSettings::Settings();
    NInkScheme* scheme = registry ? registry->GetAsName(setting.Data(NString::kEncodingUTF8)) : nullptr;
    NString name;
    if (scheme) {
        NProfile profile = scheme->Profile();
        profile.AttributeForKey("ProfileName", name);
    }
    return name;
}

long ColorLibraryViewContainerPane::RunAssignDialog(int16_t code, const NString& name, NString& chosen)
{
    // Without the dialog suite the answer is 2, the same as an unchanged choice, so callers that
    // go on only for 1 do nothing; the chosen name is then left as it was.
    if (!sDialogSuite)
        return 2;
    ColorLibraryAssingProfileDialog dialog(*sDialogSuite, Suite(), code, name, true);
    const long result = dialog.Run(mPlugin, ColorLibraryAssingProfileDialog::kResourceID);
    chosen = dialog._name;
    return result;
}

// Assigning changes only what the library records about its colours; unlike ConvertColorProfile it
// leaves the field types and values alone.
void ColorLibraryViewContainerPane::_assign(int16_t code)
{
    NString chosen;
    if (RunAssignDialog(code, CurrentProfileName(code), chosen) != 1)
        return;
    auto database = _database();
    CVDBColorManagementInfo* info = _info(database, true);
    NString profile;
    int16_t space = code;
    if (!(code & kInk)) {
        profile = chosen;
        InstallColorProfile(profile);
    } else {
        // For an ink setting the dialog's choice is the setting's name, so its profile has to be
        // looked up. The setting's name is stored in the information, and the flag is removed for
        // _recordProfile, which knows only plain spaces: 0x4002 becomes 2.
        profile = inkProfile(chosen);
        info->SetInkSettingName(chosen.Data(NString::kEncodingUTF8).c_str());
        space = int16_t(code & ~kInk);
    }
    _recordProfile(database, info, profile, space);
    _announce(msg::kMsgLibraryContainer, GetContainer());
    _redraw();
}

// ---- conversions ----

long ColorLibraryViewContainerPane::RunConvertDialog(int16_t source, const NString& name, int16_t target,
                                                     NString& chosenName, int16_t& chosenTarget,
                                                     int16_t& intent, uint8_t& compensation)
{
    if (!sDialogSuite)
        return 2;
    // This constructor leaves the intent at -1 and the compensation at 255, so the colour
    // preferences decide unless the user picks something else.
    ColorLibraryConvertToProfileDialog dialog(*sDialogSuite, Suite(), source, name, target, NString());
    const long result = dialog.Run(mPlugin, ColorLibraryConvertToProfileDialog::kResourceID);
    chosenName = dialog._targetName;
    chosenTarget = dialog._targetCode;
    intent = int16_t(dialog._intent);
    compensation = dialog._compensation;
    return result;
}

void ColorLibraryViewContainerPane::_convert(int32_t codes)
{
    // The source code travels in the low 16 bits and the target in the high 16. For example
    // 0x40020000 means from RGB (0) to a CMYK ink set (0x4002).
    const int16_t source = int16_t(uint32_t(codes) & 0xFFFF), target = int16_t(uint32_t(codes) >> 16);
    const NString current = CurrentProfileName(source);
    NString name;
    int16_t chosenTarget = target, intent = -1;
    uint8_t compensation = 255;
    if (RunConvertDialog(source, current, target, name, chosenTarget, intent, compensation) != 1)
        return;
    const bool blackPoint = compensation == 1;
    // The dialog's markers -1 and 255 become null pointers, which ConvertColorProfile reads as
    // "ask the preferences". Otherwise the pointers refer to locals here, valid for the length of
    // the call.
    ConvertColorProfile(_table(), chosenTarget, current, name, intent == -1 ? nullptr : &intent,
                        compensation == 255 ? nullptr : &blackPoint);
    InstallColorProfile(name);
    _announce(msg::kMsgLibraryContainer, GetContainer());
    _announce(msg::kMsgLibraryConverted, nullptr);
    _redraw();
}

void ColorLibraryViewContainerPane::_convertToWorking(int16_t code)
{
    if (code & kInk)
        return;
    CVDBColorManagementInfo* info = _info(_database(), false);
    // The name is taken straight from the description, because CurrentProfileName would return an
    // empty one for a library on the working profile and the conversion would lose its source.
    const NString source = info ? info->GetEmbededProfileDesc()->name : NString();
    // The empty target name makes _recordProfile pick the working profile of the space and set the
    // working flag; the two null pointers leave intent and compensation to the preferences.
    ConvertColorProfile(_table(), code, source, NString(), nullptr, nullptr);
    _announce(msg::kMsgLibraryContainer, GetContainer());
    _redraw();
}

void ColorLibraryViewContainerPane::ConvertColorProfile(fbl::smart_ptr<fbl::I_Table> table, int16_t code,
                                                        const NString& source, const NString& target,
                                                        const int16_t* intent, const bool* blackPoint)
{
    fbl::smart_ptr<fbl::I_Database> database = table ? table->get_Database() : nullptr;
    if (!table || !database)
        return;
    CVDBColorManagementInfo* info = _info(database, false);
    // A library with ink enabled is converted from the profile of its own recorded ink setting;
    // the caller's source name then plays no part.
    const NString from = info && info->IsInkEnable()
                             ? inkProfile(NString(info->GetInkSettingName(), NString::kEncodingUTF8))
                             : source;
    NString to = target;
    int16_t space = code;
    if (code & kInk) {
        if (!CStRipSettings::Settings())
            return; // an ink setting cannot be read without the registry
        to = inkProfile(target);
        space = int16_t(code & ~kInk);
    }
    const bool compensation = blackPoint ? *blackPoint : CStPrefColorSettings::GetBlackPtCompensation();
    // Both texts stay in locals for the whole loop because ChangeColorSpace is given raw pointers
    // into them.
    std::string fromText = from.Data(NString::kEncodingUTF8), toText = to.Data(NString::kEncodingUTF8);

    _cursor(kWatch);
    const int count = int(table->get_FieldCount());
    for (int i = 1; i <= count; ++i) {
        const unsigned char type = UVDBTable_v3::GetFieldType(table, i);
        const bool gradient = isGradient(type);
        if (!gradient && !isColor(type))
            continue;
        if (space != 0 && space != 2 && space != 3)
            continue;
        // The offset splits into space and depth. Gradient type 123 gives 16, so space 2 and depth
        // step 1; converted to RGB it becomes 107 + 14 + 0 = 121, keeping its 16-bit depth.
        const int offset = type - (gradient ? 107 : 100);
        const int fieldSpace = offset % 14, depthStep = offset / 14;
        // A field is left alone only when both space and profile stay the same. Two CMYK profiles
        // with different names still need a conversion, although the field type does not change.
        if (fieldSpace == space && fromText == toText)
            continue;
        const auto newType = static_cast<unsigned char>((gradient ? 107 : 100) + 14 * depthStep + space);
        // The preferred intent is asked for each field, since it depends on the field's own space
        // and one table may mix several.
        const short fieldIntent = intent ? *intent
                                         : short(CStPrefColorSettings::GetRenderingIntentForConversion(
                                               from, int16_t(fieldSpace), to, space));
        fbl::smart_ptr<fbl::ArraySet> unused;
        // A field that does not convert leaves the others to go on.
        UVDBArraySet_v3::ChangeColorSpace(&unused, table, UVDBTable_v3::GetField(table, i), newType,
                                          fromText.data(), toText.data(), fieldIntent, compensation ? 1 : 0);
    }
    _cursor(kArrow);

    // Fetched again with create true, because the first look may have found no information and the
    // result must now be recorded.
    info = _info(database, true);
    // The ink flag set here decides which source profile the next conversion uses, so it has to be
    // cleared when the colours leave an ink setting.
    if (!(code & kInk)) {
        info->ClearInkSettingName();
        info->SetInkEnable(0);
    } else {
        info->SetInkSettingName(target.Data(NString::kEncodingUTF8).c_str());
        info->SetInkEnable(1);
        // The lookup answers 0 when the field is absent; the test keeps repeated ink conversions
        // from adding a second "InkLevels" field.
        if (UVDBTable_v3::FindFieldByName(table, "InkLevels", 0) == 0)
            UVDBTable_v3::AddField(table, "InkLevels", UVDBTable_v3::kTypeInkLevels, 0, 0);
    }
    _recordProfile(database, info, to, space);
}

void ColorLibraryViewContainerPane::InstallColorProfile(const NString& name)
{
    TProfileDesc found;
    if (name.Empty() ||
        !CStProfileList::GetProfileItemByName(name.DataBOM(), found, true, CStProfileList::kAllLists) ||
        !found.hasRawData || !found.rawData)
        return; // only a profile held in memory needs a file
    qelCMM_Profile handle = nullptr;
    TProfileDesc opened;
    // A profile that cannot be opened is passed over without a message; an alert is shown only
    // when writing the file itself fails.
    if (!CStProfileList::OpenProfileFromMem(found.rawData, found.rawSize, &opened, &handle) || !handle)
        return;
    NProfile profile(handle, CPSCMMConvertColor::GetCurrentEngine(), nullptr);
    const int32_t result = UNColoration::InstallProfileFile(profile, handle);
    qelCMM_CloseProfile(&handle);
    if (result != 0)
        AlertErrorStrResCode(mPlugin, kStrProfileError, result);
}

// ---- depth and kinds ----

void ColorLibraryViewContainerPane::_convertDepth(int16_t depth)
{
    auto table = _table();
    // A table already at the wanted depth returns before the cursor, container or target is
    // touched.
    if (UVDBTable_v3::GetColorDepth(table) == depth)
        return;
    _cursor(kWatch);
    const int count = int(table->get_FieldCount());
    for (int i = 1; i <= count; ++i) {
        const unsigned char type = UVDBTable_v3::GetFieldType(table, i);
        if (type >= UVDBTable_v3::kFirstColorType && type <= UVDBTable_v3::kLastColorType)
            UVDBTable_v3::ConvertColorDepth(table, i, depth, nullptr);
    }
    // The field types have changed under the view, so the same container is set again before
    // redrawing.
    SetContainer(GetContainer());
    _redraw();
    _cursor(kArrow);
    SetTarget(static_cast<ItemPane*>(this));
}

void ColorLibraryViewContainerPane::_exchangeKinds(bool toGradients)
{
    auto table = _table();
    _cursor(kWatch);
    const int count = int(table->get_FieldCount());
    for (int i = 1; i <= count;) {
        const unsigned char type = UVDBTable_v3::GetFieldType(table, i);
        // A field that has been converted belongs to the other kind and fails this test, so it is
        // not turned back when the loop meets it again.
        if (toGradients ? isColor(type) : isGradient(type)) {
            UVDBTable_v3::ConvertColorType(table, i, nullptr);
            // The number is looked at again only when it now holds another
            // field type; a conversion that failed moves on.
            if (UVDBTable_v3::GetFieldType(table, i) != type)
                continue;
        }
        ++i;
    }
    SetContainer(GetContainer());
    _redraw();
    _cursor(kArrow);
}
