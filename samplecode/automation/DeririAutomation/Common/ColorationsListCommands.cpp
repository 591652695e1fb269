// The colorations list's commands on the collection: new, duplicate,
// delete, sort and information (17111), the page setup of several
// colorations (17110) and the synchronisation of the current coloration
// with the attached colour library (17112).
#include "ColorationsViewContainerPaneUI.h"
#include "ColorationsCardInputs.h"

#include "CColorationsRun.h"
#include "ColorationCommandRules.h"
#include "ColorationInfoDialog.h"
#include "ColorationOptionsDialog.h"
#include "ColorationsListAttributes.h"
#include "ColorationsPanelMessages.h"
#include "ColorationsPrefKeys.h"
#include "ColorationsSyncDialogs.h"
#include "MulticolorationPagSetupDialog.h"
#include "NColorationsUndo.h"

#include "CLayoutFillData.h"
#include "CPILayerFilterCTNR.h"
#include "CPILayerNColoration.h"
#include "CPSCMMConvertColor.h"
#include "CStPrefFileXML.h"
#include "CStProperties.h"
#include "CStRipSettings.h"
#include "NColor.h"
#include "NColoration.h"
#include "NColorationItem.h"
#include "NColorationSettings.h"
#include "NColorationSettingsFolder.h"
#include "NColorations.h"
#include "NColorationsMarked.h"
#include "NInkSchemeFolder.h"
#include "UNColoration.h"
#include "UStdAlerts.h"
#include "USyncNColoration.h"
#include "UVDBDataBase_v3.h"
#include "qelADMBasic.h"

#include <algorithm>
#include <cstdlib>
#include <ctime>
#include <wx/dialog.h>

namespace msg = colorationspanels;
using colorationslist::attribute;
using colorationslist::locked;

namespace {

constexpr int kSelectedBit = 1;
constexpr int32_t kUTF8 = NString::kEncodingUTF8;
// The synchronisation by colour accepts any colour within the whole RGB cube.
constexpr double kSyncColorLimit = 255.0 * 255.0 * 255.0;

void unlockCopy(NColoration* copy)
{
    copy->SetAttributeForKey("LockEdit", "N");
    copy->SetAttributeForKey("Password", "");
}

} // namespace

// ---- shared steps ----

NColorationSettings* ColorationsViewContainerPane::_defaultSettings() const
{
    NColorationSettings* settings = mSettingsFolder ? mSettingsFolder->DefaultSettings() : nullptr;
    if (!settings && _plugin)
        settings = _plugin->mDefaultSettings;
    return settings;
}

NString ColorationsViewContainerPane::_defaultLocation() const
{
    return colorationslist::defaultLocation(_defaultSettings());
}

wxDialog* ColorationsViewContainerPane::_dialog() const
{
    return GetItemRef() ? dynamic_cast<wxDialog*>(const_cast<ColorationsViewContainerPane*>(this)
                                                      ->Suite()
                                                      .GetDialog(GetItemRef()))
                        : nullptr;
}

void ColorationsViewContainerPane::_setCursor(const char* name)
{
    qelADMBasicSuite4().SetCursor(_dialog(), _pluginRef(), name, nullptr, 0, 0);
}

void ColorationsViewContainerPane::_endEdit()
{
    if (mEditing)
        Send(kEndEdit, nullptr);
}

std::vector<int> ColorationsViewContainerPane::_selectedIndices()
{
    std::vector<int> out;
    CContainerMarked* marked = GetContainer();
    NColorations* colorations = Colorations();
    if (!marked || !colorations)
        return out;
    for (int i = 0; i < colorations->Size(-1); ++i)
        if (marked->TestItemBit(i, kSelectedBit))
            out.push_back(i);
    return out;
}

void ColorationsViewContainerPane::_selectLastAndShow(bool startEditor)
{
    NColorations* colorations = Colorations();
    CContainerMarked* marked = GetContainer();
    if (!colorations || !marked)
        return;
    const int last = colorations->Size(-1) - 1;
    marked->UnmarkItemBit(NColorationsMarked::kAllItems, kSelectedBit);
    if (last >= 0)
        marked->MarkItemBit(last, kSelectedBit);
    NotifySelectMessage(last);
    Announce(msg::kMsgColorationsAdded, colorations);
    Announce(msg::kMsgColorationsShown, colorations);
    AdjustScrollBars();
    if (last >= 0)
        ShowItem(last);
    _redraw();
    if (startEditor && last >= 0 && GetLayout())
        EditTextTABStartTimer(0, last, 0);
}

// ---- the command switch ----

void ColorationsViewContainerPane::DoColorationCommand(int32_t code)
{
    switch (code) {
    case msg::kCommandNew:
        _newColoration();
        break;
    case msg::kCommandDuplicate:
        _duplicateColorations();
        break;
    case msg::kCommandDelete:
        _deleteColorations();
        break;
    case msg::kCommandSort:
        _sortByName();
        break;
    case msg::kCommandInformation:
        _information();
        break;
    case msg::kCommandImport:
        _import();
        break;
    default:
        if (code >= msg::kCommandExportFirst && code <= msg::kCommandExportLast)
            _export(code);
        break; // 3, 5, 7 and 9 do nothing; 8 belongs to the items list
    }
}

// ---- new ----

void ColorationsViewContainerPane::_newColoration()
{
    _endEdit();
    NColorations* colorations = Colorations();
    if (!colorations)
        return;
    const auto taken = [&](const std::string& name) {
        return ColorationOptionsDialog::SearchColorationName(_pluginRef(), colorations, nullptr,
                                                             NString(name, kUTF8)) != nullptr;
    };
    const std::string name =
        colorationcommands::NewColorationName(_newName.Data(kUTF8), colorations->Size(-1), taken);
    bool composite = false;
    colorations->AttributeForKey("UseCompositeChannels", &composite);
    NColorationSettings* settings = _defaultSettings();
    const int engine = CPSCMMConvertColor::GetCurrentEngine();

    const std::vector<int> selected = _selectedIndices();
    NColoration* source = selected.empty() ? nullptr : ColorationAt(selected.front());
    NColoration* coloration = nullptr;
    if (!source) {
        NString profileName;
        int space = 0;
        if (settings) {
            settings->ProfileAddr()->ProfileName(profileName);
            space = int(NColor::SpacePS2Native(NColor::SpaceNative2PS(settings->ProfileAddr()->Space())));
        }
        coloration = new NColoration(space, profileName, engine, nullptr);
        colorations->PushBack(coloration, false);
        if (_channelMap)
            UNColoration::FillColorationFromMap(coloration, _channelMap,
                                                _channels ? *_channels : std::vector<TChannelInfo>{},
                                                _channelName, composite, engine);
    } else {
        coloration = new NColoration(*source);
        colorations->PushBack(coloration, false);
        unlockCopy(coloration);
        NProfile own = coloration->Profile();
        coloration->ConvertColoration(&own, false, engine, nullptr, true);
        if (attribute(source, "Location") == "Binary")
            for (int i = 0; i < coloration->Size(); ++i) {
                NColorationItem* item = coloration->GetAt(unsigned(i));
                int channel = 0;
                if (item && item->AttributeForKey("ChannelNo", &channel) && channel > 31)
                    item->SetAttributeForKey("Method", "Multiply");
            }
    }
    if (settings)
        *coloration = *settings;
    coloration->SetAttributeForKey("Name", NString(name, kUTF8));
    if (_plugin)
        _plugin->UpdateColorationHybrid(coloration, true, true);

    NInkScheme* scheme = nullptr;
    if (coloration->InkSettingAddr()->IsEnable())
        if (NInkSchemeFolder* folder = CStRipSettings::Settings()) {
            NString schemeName;
            coloration->InkSettingAddr()->AttributeForKey("Name", schemeName);
            scheme = folder->GetAsName(schemeName.Data(kUTF8), true);
        }
    coloration->ResetUseColorProfile(scheme);

    if (source) {
        // A copy is told apart from its original by a turned hue.
        std::srand(unsigned(std::time(nullptr)));
        coloration->ChangeHue(double(std::rand() % 340 + 10));
    }
    _selectLastAndShow(true);
}

// ---- duplicate ----

void ColorationsViewContainerPane::_duplicateColorations()
{
    _endEdit();
    NColorations* colorations = Colorations();
    CContainerMarked* marked = GetContainer();
    if (!colorations || !marked)
        return;
    const auto taken = [&](const std::string& name) {
        return ColorationOptionsDialog::SearchColorationName(_pluginRef(), colorations, nullptr,
                                                             NString(name, kUTF8)) != nullptr;
    };
    const std::string suffix = _duplicateSuffix.Data(kUTF8);
    const int count = colorations->Size(-1);
    for (int i = 0; i < count; ++i) {
        if (!marked->TestItemBit(i, kSelectedBit))
            continue;
        auto* copy = new NColoration(*ColorationAt(i));
        colorations->PushBack(copy, false);
        unlockCopy(copy);
        const NString location = attribute(copy, "Location");
        const bool wasBinary = location == "Binary";
        if (wasBinary || location == "Remote")
            copy->SetAttributeForKey("Location", _defaultLocation());
        copy->SetLoadPath(NPath());
        const std::string name = colorationcommands::DuplicateColorationName(
            attribute(copy, "Name").Data(kUTF8), wasBinary, suffix, taken);
        copy->SetAttributeForKey("Name", NString(name, kUTF8));
    }
    const int total = colorations->Size(-1);
    if (total == count)
        return; // nothing was selected
    marked->UnmarkItemBit(NColorationsMarked::kAllItems, kSelectedBit);
    for (int i = count; i < total; ++i)
        marked->MarkItemBit(i, kSelectedBit);
    NotifySelectMessage(total - 1);
    Announce(msg::kMsgColorationsAdded, colorations);
    Announce(msg::kMsgColorationsShown, colorations);
    AdjustScrollBars();
    ShowItem(total - 1);
    _redraw();
    if (GetLayout())
        EditTextTABStartTimer(0, total - 1, 0);
}

// ---- delete ----

void ColorationsViewContainerPane::_deleteColorations()
{
    NColorations* colorations = Colorations();
    CContainerMarked* marked = GetContainer();
    if (!colorations || !marked)
        return;
    const std::vector<int> selected = _selectedIndices();
    const bool deletable =
        std::any_of(selected.begin(), selected.end(), [&](int i) { return !locked(ColorationAt(i)); });
    qelADMBasicSuite4 basic;
    if (!deletable) {
        basic.Beep();
        return;
    }
    basic.SetAlertButtonText(nullptr, nullptr, "");
    if (basic.QuestionAlert(_string(kStrDeleteQuestion).c_str(), _dialog()) != 1)
        return;

    std::vector<int> kept;
    int lastErased = -1;
    for (int i = 0; i < colorations->Size(-1);) {
        if (!marked->TestItemBit(i, kSelectedBit)) {
            ++i;
        } else if (locked(ColorationAt(i))) {
            kept.push_back(i++);
        } else {
            colorations->Erase(unsigned(i)); // the next one takes its place
            lastErased = i;
        }
    }
    Announce(msg::kMsgColorationsDeleted, colorations);
    marked->UnmarkItemBit(NColorationsMarked::kAllItems, kSelectedBit);
    const int remaining = colorations->Size(-1);
    if (!kept.empty()) {
        for (int index : kept) {
            marked->MarkItemBit(index, kSelectedBit);
            NotifySelectMessage(index);
        }
        basic.Beep();
    } else if (remaining > 0) {
        const int index = std::min(lastErased, remaining - 1);
        marked->MarkItemBit(index, kSelectedBit);
        NotifySelectMessage(index);
    } else {
        NotifySelectMessage(-1);
    }
    AdjustScrollBars();
    AdjustOrigin();
    _redraw();
}

// ---- sort and information ----

void ColorationsViewContainerPane::_sortByName()
{
    if (NColorations* colorations = Colorations()) {
        // The marks travel with the colorations, so the selection follows them.
        std::sort(colorations->VectorAddr()->begin(), colorations->VectorAddr()->end(), ::_sortColorations);
        _redraw();
    }
}

void ColorationsViewContainerPane::_information()
{
    if (!sDialogSuite)
        return;
    ColorationInfoDialog dialog(*sDialogSuite, Suite());
    dialog.colorations = Colorations();
    dialog.coloration = _current;
    dialog.properties = CStProperties::GetProperties();
    dialog.userDoc = CStProperties::GetIDataUserDoc();
    dialog.userSys = CStProperties::GetIDataUserSys();
    dialog.newIDataColoration = [this](CLayout* layout) { return NewIDataColoration(layout); };
    dialog.backgroundName = _channelName.Data(kUTF8);
    dialog.channelMap = _channelMap;
    dialog.channels = _channels;
    RunInformationDialog(dialog); // nothing follows from its end
}

long ColorationsViewContainerPane::RunInformationDialog(ColorationInfoDialog& dialog)
{
    return dialog.Run(_pluginRef(), ColorationInfoDialog::kResourceID, _dialog());
}

// ---- page setup of several colorations ----

void ColorationsViewContainerPane::_multiPageSetup()
{
    TMultiPageSetupInputs inputs;
    inputs.documentInfo = mPageDocumentInfo;
    inputs.documentPath = mDocumentPath;
    inputs.exportConfig = mExportConfig;
    inputs.colorations = mGroupColorations;
    inputs.filters = mLayerFilters;
    inputs.colorationFilter = mColorationFilterIndex;
    inputs.filter2 = mFilterIndex2;
    inputs.filter3 = mFilterIndex3;
    inputs.layout = mPreviewLayout;
    inputs.layoutLayer = mLayoutLayer;
    inputs.fill = mPreviewFill;

    // The guides colour, all three parts or none: the dialog manager's
    // standard colour gives nothing here, so a missing part means the
    // plug-in's one default guides colour.
    cardinputs::ReadGuidesColor(inputs.guidesColor);
    for (int index : _selectedIndices())
        inputs.selected.push_back(index);

    // The preview's coloration filter shows the page setup's colorations
    // while it runs; it gets its own back afterwards.
    cardinputs::TPreviewColorationKeeper keeper(mLayerFilters, mColorationFilterIndex, mPreviewFill);
    _pageSetupRuns.push_back(inputs);
    RunMultiPageSetup(inputs);
    keeper.Restore();
}

long ColorationsViewContainerPane::RunMultiPageSetup(const TMultiPageSetupInputs& inputs)
{
    // Without its document or colorations the sheet has nothing to show.
    if (!sDialogSuite || !inputs.documentInfo || !inputs.colorations)
        return 2;
    MulticolorationPagSetupDialog dialog(*sDialogSuite);
    dialog.mDocumentInfo = inputs.documentInfo;
    dialog.mDocumentPath = inputs.documentPath;
    dialog.mPageSetup = inputs.exportConfig;
    dialog.mColorations = inputs.colorations;
    dialog.mSourceFilters = inputs.filters;
    dialog.mSourceFilterIndex = inputs.colorationFilter;
    dialog.mSuspendedFilterA = inputs.filter2;
    dialog.mSuspendedFilterB = inputs.filter3;
    dialog.mDefaultSamplesLayout = inputs.layout;
    dialog.mLayerLayout = inputs.layoutLayer;
    dialog.mLayoutFillData = inputs.fill;
    for (int i = 0; i < 3; ++i)
        dialog.mGuidesColor[i] = inputs.guidesColor[i];
    for (int32_t index : inputs.selected)
        dialog.mIndexes.AddItems(&index, 1);
    try {
        return dialog.Run(_pluginRef(), MulticolorationPagSetupDialog::kResourceID);
    } catch (int32_t code) {
        // The dialog does not open without its document (Init's failure).
        AlertErrorStrResCode(_pluginRef(), 16001, code);
        return 2;
    }
}

// ---- synchronisation with the attached library ----

int16_t ColorationsViewContainerPane::SynchronizeByColor(NColoration* coloration, unsigned int* missing)
{
    return USyncNColoration::SyncronizeColorationByColor(_memory, UVDBDataBase_v3::GetColorTable(_database),
                                                         coloration, missing, kSyncColorLimit);
}

long ColorationsViewContainerPane::RunSyncDialog(int32_t kind, NColoration* backup, NColoration* working,
                                                 NColoration* coloration, unsigned int missing)
{
    if (!sDialogSuite)
        return 2;
    // The review announces each change of the coloration to the list's
    // listeners (the preview redraws it), the list's own listening stopped.
    ColorationsSyncDialog::Inputs inputs;
    inputs.prior = backup;
    inputs.synced = working;
    inputs.edited = coloration;
    inputs.broadcaster = this;
    inputs.listener = this;
    inputs.message = msg::kMsgColorationEdited;
    if (kind == 0) {
        ColorationsSyncByNameDialog dialog(*sDialogSuite, Suite(), inputs, missing);
        return dialog.Run(_pluginRef(), ColorationsSyncByNameDialog::kResourceID, _dialog());
    }
    ColorationsSyncByColorDialog dialog(*sDialogSuite, Suite(), inputs);
    return dialog.Run(_pluginRef(), ColorationsSyncByColorDialog::kResourceID, _dialog());
}

void ColorationsViewContainerPane::_synchronize(int32_t kind)
{
    if (!_libraryAttached)
        return;
    NColoration* coloration = _current;
    _setCursor("Photoshop Cursor Watch");
    if (!coloration) {
        _setCursor("Photoshop Cursor Arrow");
        return;
    }
    NColoration working(*coloration, coloration->Parent());
    unsigned int missing = 0;
    const int16_t code = kind == 0 ? SynchronizeByName(&working, &missing) : SynchronizeByColor(&working, &missing);
    _setCursor("Photoshop Cursor Arrow");
    if (code != 0) {
        AlertErrorStrResCode(_pluginRef(), kStrSyncError, code, _dialog());
        return;
    }
    NColoration backup(*coloration, coloration->Parent());
    _saveUndo(coloration);
    if (RunSyncDialog(kind, &backup, &working, coloration, missing) == 1) {
        _clearRedo(coloration);
    } else {
        _dropUndo(coloration);
        *coloration = backup;
    }
    Announce(msg::kMsgColorationEdited, coloration);
    _redraw();
}
