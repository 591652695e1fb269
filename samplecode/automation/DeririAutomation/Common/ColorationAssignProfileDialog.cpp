#include "ColorationAssignProfileDialog.h"

#include "CPSCMMConvertColor.h"
#include "CStProfileList.h"
#include "CStRipSettings.h"
#include "ChannelAssignProfileDialog.h"
#include "NColoration.h"
#include "NColorations.h"
#include "NInkSchemeFolder.h"
#include "NInkSetting.h"
#include "NProfile.h"
#include "PushButtonPanes.h"
#include "TogglePanes.h"
#include "UNColoration.h"

namespace {

constexpr int32_t kUTF8 = NString::kEncodingUTF8;

std::string plain(const NString& text)
{
    return NString::RemoveBOMEncoding(text.Data(kUTF8));
}

} // namespace

ColorationAssignProfileDialog::ColorationAssignProfileDialog(qelADMDialogSuite5& dialogs,
                                                             qelADMItemSuite& items, NColoration* coloration,
                                                             const std::string& message)
    : ColorationsDialogFrame(dialogs, items), _coloration(coloration),
      _snapshot(coloration ? std::make_unique<NColoration>(*coloration) : nullptr), _message(message)
{
}

ColorationAssignProfileDialog::~ColorationAssignProfileDialog() = default;

void ColorationAssignProfileDialog::UpdateColorationProfileSRGB()
{
    *_coloration = *_snapshot;
    _coloration->UseEnmbededSRGB();
}

void ColorationAssignProfileDialog::UpdateColorationProfile(const NString& name)
{
    *_coloration = *_snapshot;
    const int engine = CPSCMMConvertColor::GetCurrentEngine();
    NProfile profile(name, engine, nullptr);
    _coloration->AssignProfile(&profile, engine, nullptr);
}

void ColorationAssignProfileDialog::UpdateColorationInkset(const NString& name)
{
    *_coloration = *_snapshot;
    if (NInkSchemeFolder* folder = CStRipSettings::Settings())
        _coloration->ConvertColoration(folder->GetAsName(plain(name), true), true,
                                       CPSCMMConvertColor::GetCurrentEngine());
}

void ColorationAssignProfileDialog::_assign()
{
    if (_inkSet)
        UpdateColorationInkset(_proposed);
    else
        UpdateColorationProfile(_proposed);
}

void ColorationAssignProfileDialog::_choose(int32_t method)
{
    mMethod = method;
    Items().SetBooleanValue(Item(3), method == 0);
    Items().SetBooleanValue(Item(4), method == 1);
    if (method == 1)
        UpdateColorationProfileSRGB();
    else
        _assign();
}

int ColorationAssignProfileDialog::Init()
{
    qelADMItemSuite& items = Items();
    NString profileName, inkSetName;
    UNColoration::GetColorationSpace(_coloration, _space, profileName);
    UNColoration::GetColorationInkset(_coloration, _inkSet, inkSetName);
    mApplyToAll = false;
    mMethod = _inkSet ? 0 : 1;
    if (_inkSet) {
        _proposed = NString(_space == 0 ? "Generic RGB Inkset" : "Generic CMYK Inkset", kUTF8);
    } else {
        // The working profile of the coloration's space, when it is here.
        NProfile working(_coloration->Engine(), nullptr);
        auto* collection = dynamic_cast<NColorations*>(_coloration->Parent());
        const unsigned native = _space == 0   ? NColor::kSpaceRGB
                                : _space == 2 ? NColor::kSpaceCMYK
                                              : NColor::kSpaceLab;
        NString name;
        if (collection && collection->WorkingProfileBySpace(working, native))
            working.ProfileName(name);
        TProfileDesc found;
        if (!plain(name).empty() &&
            CStProfileList::GetProfileItemByName(plain(name), found, true, uint64_t(-1))) {
            _proposed = name;
            mMethod = 0;
        }
    }
    if (!mAllowSRGB || _inkSet)
        mMethod = 0;

    if (wxControl* title = Item(2)) {
        NString name;
        _coloration->AttributeForKey("Name", name);
        items.SetText(title, name.DataBOM(kUTF8).c_str());
    }
    if (wxControl* message = Item(11))
        items.SetText(message, _message.c_str());
    _box = std::make_unique<CheckBoxPane>(items, Item(6), false);
    items.SetBooleanValue(Item(6), false);
    _assignButton = std::make_unique<RadioButtonPane>(items, Item(3), mMethod == 0);
    _srgbButton = std::make_unique<RadioButtonPane>(items, Item(4), mMethod == 1);
    if (!mAllowSRGB || _inkSet)
        items.Enable(Item(4), false);
    _choose(mMethod);
    _ok = std::make_unique<PushButtonPane>(items, Item(1));

    FrameOptions frame;
    frame.cancelID = 0;
    FrameInit(frame);
    return 0;
}

void ColorationAssignProfileDialog::Notify(qelADMNotifier* notifier)
{
    if (IsNotifier(notifier, kUserChanged)) {
        switch (ItemID(notifier->control)) {
        case 1: {
            // The names before and after, from the copy taken at opening.
            NIData* information = _coloration->InformationAddr();
            NString old;
            if (_snapshot->InkSettingAddr()->IsEnable()) {
                _snapshot->InkSettingAddr()->AttributeForKey("Name", old);
                information->SetValueForKey("OldInksetName", old, 19);
            } else {
                _snapshot->ProfileAddr()->AttributeForKey("ProfileName", old);
                information->SetValueForKey("OldProfileName", old, 19);
            }
            UpdateIDataNewColorationProfile(_coloration, mMethod);
            End(1);
            break;
        }
        case 3:
            _choose(0);
            break;
        case 4:
            _choose(1);
            break;
        case 6:
            mApplyToAll = Items().GetBooleanValue(Item(6)) != 0;
            break;
        default:
            break;
        }
    }
    ColorationsDialogFrame::Notify(notifier);
}

void ColorationAssignProfileDialog::Destroy()
{
    _ok.reset();
    _assignButton.reset();
    _srgbButton.reset();
    _box.reset();
    FrameDestroy();
}

void InstallAssignProfileDialogs(qelADMDialogSuite5& dialogs, qelADMItemSuite& items)
{
    SetAssignProfileOpener([&dialogs, &items](int32_t resource, SPPluginRef plugin, NColoration* coloration,
                                              const std::string& message,
                                              const TAssignProfilePreview& preview, wxDialog* parent) {
        TAssignProfileAnswer answer;
        if (resource == kAssignChannelProfileDialog) {
            ChannelAssignProfileDialog dialog(dialogs, items, coloration, message);
            dialog.Run(plugin, resource, parent);
            return answer;
        }
        ColorationAssignProfileDialog dialog(dialogs, items, coloration, message);
        dialog.mAllowSRGB = preview.allowSRGB;
        dialog.Run(plugin, resource, parent);
        answer.mode = dialog.mMethod;
        answer.applyToAll = dialog.mApplyToAll;
        return answer;
    });
}
