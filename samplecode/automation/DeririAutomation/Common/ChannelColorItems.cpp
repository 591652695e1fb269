/*
 * Draws the colour and texture items of the channel options dialog and answers clicks on them. The
 * Install methods enter a control in one shared map and set its procedures; each procedure then
 * finds its dialog through that map, and reads or changes the dialog's current channel. Clicks and
 * timer readings of the swatch take one path, ending in the picker or in Measure. The map holds
 * plain pointers, so Forget has to be called before a dialog is destroyed. PreparePicker, Measure
 * and DecodePickedColor also serve the quick colour change.
 */
#include "ChannelColorItems.h"

#include "CLayoutFilterColorItem.h"
#include "CLayoutSharedImageItem.h"
#include "CPILayerFileSharedReader.h"
#include "CPILayerPort.h"
#include "CPSCMMConvertColor.h"
#include "ChannelOptionsDialog.h"
#include "ColorPixel.h"
#include "GlobalsADMItem.h"
#include "ItemADMOffscreen.h"
#include "ItemPane.h"
#include "NChromundCfg.h"
#include "NColoration.h"
#include "NColorationItem.h"
#include "NColorations.h"
#include "NDrawer.h"
#include "NGradient.h"
#include "NInkLevels.h"
#include "NInkScheme.h"
#include "NInkSetting.h"
#include "NOffscreen.h"
#include "NPath.h"
#include "NTexture.h"
#include "TextureFileKind.h"
#include "UColor32.h"
#include "UNColoration.h"
#include "UNavigationDialogs.h"
#include "UStdAlerts.h"
#include "qelADMBasic.h"
#include "qelADMDialog.h"
#include "qelADMDrawer.h"
#include "qelADMItem.h"

#include <wx/dialog.h>

#include <algorithm>
#include <cstring>
#include <map>

namespace {

// These flags are shared by all dialogs. A click or timer call that arrives while the picker, the
// device or the file dialog is still at work for the same kind of item is dropped instead of
// starting a second one.
bool sColorTrackBusy = false;
bool sTextureTrackBusy = false;

// The dialogs by their drawn items (the items' user data as well), for
// the procedures, which know their item only.
std::map<wxControl*, ChannelOptionsDialog*>& owners()
{
    static std::map<wxControl*, ChannelOptionsDialog*> all;
    return all;
}

ChannelOptionsDialog* dialogOf(wxControl* item)
{
    // find is used because indexing would add an empty entry for every unknown control. A null
    // control is never entered, so it gives null.
    auto it = owners().find(item);
    return it == owners().end() ? nullptr : it->second;
}

// The element takes its bounds as text options, one by one. The buffer has room for six characters
// and the closing zero.
void elementBounds(CLayoutElement& element, int width, int height)
{
    qelADMBasicSuite4 basic;
    const std::pair<const char*, int> options[] = {
        {"TOP=", 0}, {"LEFT=", 0}, {"WIDTH=", width}, {"HEIGHT=", height}};
    for (const auto& [name, value] : options) {
        char text[7] = {0};
        basic.ValueToString(float(value), text, sizeof text, 0, 0, false);
        element.SetOptionValue(name, text, long(std::strlen(text)), nullptr);
    }
}

void drawElement(ItemADMOffscreen& offscreen, CLayoutElement& element, NDrawer* drawer, int width, int height)
{
    NOffscreen* picture = offscreen.Update(width, height, 72);
    if (!picture)
        return;
    NDrawer* into = picture->BeginDrawer();
    // The offscreen belongs to the dialog and is used again at each draw, so old contents are
    // cleared before the element draws.
    into->Clear();
    element.DrawSelf(into, 1.0);
    picture->EndDrawer(into);
    offscreen.Draw(drawer, 0, 0, picture);
}

void colorDrawProc(wxControl* item, NDrawer* drawer)
{
    ChannelOptionsDialog* dialog = dialogOf(item);
    if (!dialog || !dialog->ColorElement() || !dialog->_item)
        return;
    qelADMItemSuite& items = dialog->Items();
    items.DefaultDraw(item, drawer);
    ADMRect r{};
    items.GetBoundsRect(item, &r);
    const int w = r.right - r.left, h = r.bottom - r.top;
    elementBounds(*dialog->ColorElement(), w, h);
    float colour[4] = {};
    int16_t space = 0;
    NString profile;
    bool ink = false;
    // The colour is read from the item at each draw, so after a change it is enough to redraw item
    // 26.
    UNColoration::GetChannelColor(dialog->_coloration, dialog->_item, colour, &space, &profile, &ink, true);
    dialog->ColorElement()->SetFieldAsFilterColor(colour, space, profile.Data(NString::kEncodingUTF8).c_str(),
                                                  nullptr, nullptr);
    drawElement(*dialog->ColorOffscreen(), *dialog->ColorElement(), drawer, w, h);
}

std::string texturePath(ChannelOptionsDialog& dialog)
{
    NString value;
    dialog._item->TextureAddr()->AttributeForKey("Path", value);
    NPath path(value);
    // A stored path may be relative to the colorations document. An empty one is not resolved, so
    // that textureDrawProc can still recognise a channel without a texture.
    if (NColorations* document = dialog.Colorations();
        document && !value.Data(NString::kEncodingUTF8).empty())
        document->MakeAbsolutePath(path);
    return path.Data(NString::kEncodingUTF8);
}

void textureDrawProc(wxControl* item, NDrawer* drawer)
{
    ChannelOptionsDialog* dialog = dialogOf(item);
    if (!dialog || !dialog->TextureElement() || !dialog->_item)
        return;
    qelADMItemSuite& items = dialog->Items();
    items.DefaultDraw(item, drawer);
    ADMRect r{};
    items.GetBoundsRect(item, &r);
    const int w = r.right - r.left, h = r.bottom - r.top;
    elementBounds(*dialog->TextureElement(), w, h);
    const std::string path = texturePath(*dialog);
    if (path.empty()) {
        qelADMDrawerSuite5 drawers;
        // The rectangle lists bottom before right, hence the height before the width.
        const ADMRect frame{0, 0, int16(h), int16(w)};
        drawers.SetRGBColor(drawer, *GlobalsADMItem::ColorPart(ColorationsDialogFrame::kSeparatorColorPart));
        drawers.DrawRect(drawer, frame, 1, 0);
        const std::string none = dialog->PluginString(ChannelColorItems::kNoTextureString);
        drawers.DrawTextCentered(drawer, none.c_str(), frame);
        return;
    }
    dialog->TextureElement()->SetFilePath(NString(path.c_str(), NString::kEncodingUTF8));
    drawElement(*dialog->TextureOffscreen(), *dialog->TextureElement(), drawer, w, h);
}

// The track procedures' own tracking: the click filter and the default
// tracking of the dialog manager.
bool clickOf(qelADMTracker* tracker)
{
    // No tracker means the call came from the timer, which has no button or modifiers to check.
    if (!tracker)
        return true;
    return ChannelColorItems::ClickCounts(tracker->action, uint32_t(tracker->modifiers));
}

void colorTrack(ChannelOptionsDialog& dialog, qelADMTracker* tracker)
{
    IChannelColorServices& services = ChannelColorServices::Get();
    NColorationItem* item = dialog._item;
    // Taken before the profile conversion and the change of method below, so that a cancelled pick
    // takes back both of them too.
    const NColorationItem before(*item);
    // The gradient in the coloration's own profile first.
    UNColoration::ConvertChannelColor(item, dialog.SavedColoration()->ProfileAddr(),
                                      CPSCMMConvertColor::GetCurrentEngine());
    TPickColorRequest request;
    ChannelColorItems::PreparePicker(request, dialog._coloration, item, dialog.SavedColoration());
    // A channel that is disabled or shows a texture is switched to Multiply when a colour is
    // picked, unless one method applies to all channels. Entries count from 0 and methods from 1,
    // so the entry is one less than the method.
    if (!dialog._methodForAll) {
        NString method;
        item->AttributeForKey("Method", method);
        const std::string m = method.Data(NString::kEncodingUTF8);
        if (m == "Disable" || m == "Texture") {
            item->SetAttributeForKey("Method", NString("Multiply"));
            dialog.SelectMethodEntry(2);
        }
    }
    const uint32_t modifiers = tracker ? uint32_t(tracker->modifiers) : 0xFFFFFFFFu;
    const bool ready = services.SpectroStatus() == 1;
    // With a ready device, a plain click opens the picker, while an Option click or a timer call
    // measures. Without one, every call opens the picker.
    const bool picker = (tracker && !(modifiers & ChannelColorItems::kModifierOption)) || !ready;
    int result = 0;
    bool measured = false;
    if (picker) {
        request.listener = &dialog;
        // The device's timer must not start a reading while the picker is open.
        dialog.SpectroReadStopTimer();
        result = services.PickColor(dialog.DialogPlugin(), request);
        if (ready)
            dialog.SpectroReadStartTimer();
    } else {
        // Only a timer reading on a calibrated device is quiet; an Option click never is.
        const bool quiet = !tracker && services.SpectroIsCalibrated(services.SpectroMode());
        result = ChannelColorItems::Measure(dialog.DialogPlugin(), request, quiet);
        measured = true;
    }
    if (result != 0) {
        // Back exactly as before the click, live picker colours included.
        *item = before;
        NString opacity;
        // The dialog keeps the opacity as a percentage beside the item's stored number, so
        // restoring the item alone would leave the two apart. A missing attribute means 100.
        dialog._opacity = item->AttributeForKey("Opacity", opacity)
                              ? colorationsdialog::StoredToPercent(int(opacity.IntValue()))
                              : 100;
        dialog.UpdateColorInfo();
        dialog.UpdateColorOpacity();
        dialog.UpdatePreview();
        dialog.RedrawItem(26);
        NString method;
        item->AttributeForKey("Method", method);
        dialog.SelectMethodEntry(NColorationItem::MethodFromString(method.Data(NString::kEncodingUTF8)) - 1);
        return;
    }
    dialog.ChangeChannelColor(request.colour, request.space, request.profile, request.inkLevels,
                              request.inkLevelsFlag);
    // Moving on after a reading lets the user measure channel after channel with the device's
    // button.
    if (measured)
        dialog.SelectNextChannel();
    dialog.RedrawItem(26);
}

unsigned char colorTrackProc(wxControl* item, qelADMTracker* tracker)
{
    if (!clickOf(tracker) || sColorTrackBusy)
        return 1;
    ChannelOptionsDialog* dialog = dialogOf(item);
    if (!dialog || !dialog->_item)
        return 1;
    sColorTrackBusy = true;
    colorTrack(*dialog, tracker);
    sColorTrackBusy = false;
    return 1;
}

unsigned char textureTrackProc(wxControl* item, qelADMTracker* tracker)
{
    if (!clickOf(tracker) || sTextureTrackBusy)
        return 1;
    ChannelOptionsDialog* dialog = dialogOf(item);
    if (!dialog || !dialog->_item)
        return 1;
    sTextureTrackBusy = true;
    std::string chosen;
    if (CustomGetFileExtDlg(dialog->GetDialogRef(), chosen, &ChannelColorItems::SourceFileFormatTypes(), "",
                            "", "") == 0) {
        NString path(chosen.c_str(), NString::kEncodingUTF8);
        // The file is tested by its full path; only the separate copy is shortened when the dialog
        // keeps relative paths. A refused file leaves the channel as it was.
        if (ChannelColorItems::TextureAccepted(path)) {
            NPath stored(path);
            if (NColorations* document = dialog->Colorations(); document && dialog->_relativePath)
                document->MakeRelativePath(stored);
            dialog->_item->TextureAddr()->SetAttributeForKey(
                "Path", NString(stored.Data(NString::kEncodingUTF8).c_str(), NString::kEncodingUTF8));
            // The item's attribute, the dialog's number and the popup entry change together:
            // Texture is method 6 and entry 5.
            if (!dialog->_methodForAll) {
                dialog->_item->SetAttributeForKey("Method", NString("Texture"));
                dialog->_method = 6;
                dialog->SelectMethodEntry(5);
            }
            dialog->UpdateTextureInfo();
            dialog->UpdatePreview();
        } else {
            AlertMessageStrRes(dialog->DialogPlugin(), ChannelColorItems::kTextureRefusedString,
                               dialog->GetDialogRef());
        }
    }
    dialog->RedrawItem(38);
    sTextureTrackBusy = false;
    return 1;
}

} // namespace

const std::vector<std::string>& ChannelColorItems::SourceFileFormatTypes()
{
    static const std::vector<std::string> types = {"PSD",  "PSB", "PDF",  "EPS", "AI",  "PS", "TIF",
                                                   "TIFF", "JPG", "JPEG", "PNG", "PPM", "V",  "PKSP"};
    return types;
}

bool ChannelColorItems::ClickCounts(int32_t action, uint32_t modifiers)
{
    // For example, a release with modifiers 0x80 (Option) counts, but with 0x880 it does not,
    // because the double-click bit 0x800 is set.
    return action == kActionButtonUp && !(modifiers & (kModifierControl | kModifierDouble | kModifierTriple));
}

void ChannelColorItems::InstallColorItem(qelADMItemSuite& items, wxControl* item,
                                         ChannelOptionsDialog* dialog)
{
    if (!item)
        return;
    // The map entry comes first, since both procedures do nothing for a control they cannot find
    // there.
    owners()[item] = dialog;
    items.SetUserData(item, dialog);
    items.SetDrawProc(item, colorDrawProc);
    items.SetTrackProc(item, colorTrackProc);
}

void ChannelColorItems::InstallTextureItem(qelADMItemSuite& items, wxControl* item,
                                           ChannelOptionsDialog* dialog)
{
    if (!item)
        return;
    owners()[item] = dialog;
    items.SetUserData(item, dialog);
    items.SetDrawProc(item, textureDrawProc);
    items.SetTrackProc(item, textureTrackProc);
}

void ChannelColorItems::Forget(ChannelOptionsDialog* dialog)
{
    // erase returns the following entry, so the loop never steps on from a removed one. Both items
    // of the dialog go in one pass.
    for (auto it = owners().begin(); it != owners().end();)
        it = it->second == dialog ? owners().erase(it) : std::next(it);
}

ChannelOptionsDialog* ChannelColorItems::DialogOfSwatch(wxDialog* dialog)
{
    // The swatch is looked up by its window name and then in the map, so a dialog without such a
    // control, or one already forgotten, gives null.
    wxWindow* swatch = dialog ? dialog->FindWindow("26") : nullptr;
    return dialogOf(dynamic_cast<wxControl*>(swatch));
}

void ChannelColorItems::MeasureFromTimer(ChannelOptionsDialog* dialog)
{
    // The null tracker marks the call as a timer reading. It passes through the same busy flag as
    // a click.
    if (dialog)
        colorTrackProc(dialog->DialogItem(26), nullptr);
}

void ChannelColorItems::PreparePicker(TPickColorRequest& request, NColoration* coloration,
                                      NColorationItem* item, NColoration* saved)
{
    bool ink = false;
    UNColoration::GetChannelColor(coloration, item, saved, request.colour, &request.space, &request.profile,
                                  &ink, true);
    request.coloration = coloration;
    request.inkLevelsFlag = false;
    request.configVersion = 0;
    request.configSpace = 0;
    // Without an ink scheme the request keeps its colour, with configuration version and space 0
    // and no ink levels.
    std::unique_ptr<NInkScheme> scheme = UNColoration::GetColorationInkScheme(coloration);
    if (!scheme)
        return;
    scheme->InkColors(&request.inkColors);
    NChromundCfg* config = scheme->ChromundCfgAddr();
    request.configVersion = config->Version();
    request.configSpace = int16_t(NColor::SpaceNative2PS(int(config->Space())));
    NString first, second;
    // Version 1 keeps its configuration in the attributes themselves. Other versions name workflow
    // files, looked up with the scheme's path; a file not found leaves its field in the request
    // untouched.
    if (request.configVersion == 1) {
        config->AttributeForKey("BaseConfig", first);
        config->AttributeForKey("ExtraParams", second);
        request.config1 = first.DataBOM();
        request.config2 = second.DataBOM();
    } else {
        config->AttributeForKey("Configuration", first);
        config->AttributeForKey("Variables", second);
        NPath a, b;
        if (NChromundCfg::WorkflowFile(first.Data(NString::kEncodingUTF8), scheme->Path(), a))
            request.config1 = a.DataBOM();
        if (NChromundCfg::WorkflowFile(second.Data(NString::kEncodingUTF8), scheme->Path(), b))
            request.config2 = b.DataBOM();
    }
    if (!item->InkLevelsAddr()->Empty()) {
        item->InkLevelsAddr()->InkLevels(&request.inkLevels);
        request.inkLevelsFlag = true;
    } else {
        // A channel without levels of its own still lists the scheme's inks, up to 32, all at
        // level 0; inkLevelsFlag stays false to tell the two cases apart.
        request.inkLevels = {};
        request.inkLevels.count = request.inkColors.count;
        for (int i = 0; i < request.inkColors.count && i < 32; ++i)
            request.inkLevels.ids[i] = request.inkColors.ids[i];
    }
    NString opacityText;
    const int opacity = item->AttributeForKey("Opacity", opacityText) ? int(opacityText.IntValue()) : 255;
    // Adding 255 before the division keeps full opacity exact and small levels alive: at opacity
    // 255 a level of 255 gives 65280 / 256 = 255, and level 1 at opacity 1 gives 256 / 256 = 1,
    // not 0.
    for (int i = 0; i < request.inkLevels.count && i < 32; ++i)
        request.inkLevels.levels[i] = uint8_t((request.inkLevels.levels[i] * opacity + 255) / 256);
}

int ChannelColorItems::Measure(SPPluginRef plugin, TPickColorRequest& request, bool quiet)
{
    IChannelColorServices& services = ChannelColorServices::Get();
    // A failed calibration returns before the request is touched. After a new calibration the
    // reading is not quiet, whatever the caller asked.
    if (!services.SpectroIsCalibrated(services.SpectroMode())) {
        if (int calibrated = services.SpectroCalibrate(plugin); calibrated != 0)
            return calibrated;
        quiet = false;
    }
    int option = 1;
    if (services.SpectroGetOption(4, &option) != 0)
        option = 1;
    // Space, profile and flag are overwritten before the reading, so after a failure the request
    // no longer describes the channel; the callers then restore from their own copies.
    request.space = 3;
    request.profile = NString("");
    request.inkLevelsFlag = false;
    return services.SpectroMeasureSpot(plugin, request.colour, 32, 1, request.space, option, quiet);
}

void ChannelColorItems::DecodePickedColor(const TPixel& pixel, float colour[4], NString& profile,
                                          qelTypes::TRipInkLevels& levels, bool& hasLevels)
{
    std::fill(colour, colour + 4, 0.0f);
    // Only records above version 3 are read by depth; older ones are taken as bytes. The float
    // case copies four values whatever the space, and a record without colour data leaves all
    // components 0.
    if (pixel.version > 3 && pixel.depth == 32 && pixel.colour) {
        std::memcpy(colour, pixel.colour, 4 * sizeof(float));
    } else if (pixel.version > 3 && pixel.depth == 16 && pixel.colour) {
        UColor32::Color16ToColor32(static_cast<const unsigned short*>(pixel.colour), colour, pixel.space);
    } else if (pixel.colour) {
        const auto* c = static_cast<const unsigned char*>(pixel.colour);
        if (pixel.space == 0 || pixel.space == 1) {
            for (int k = 0; k < 3; ++k)
                colour[k] = float(c[k]) / 255.0f;
        } else if (pixel.space == 3) {
            // Lab bytes: the first is spread over 0 to 100, the other two are shifted by 128.
            // Bytes 128, 128, 128 give about 50.2, 0, 0.
            colour[0] = float(c[0]) * 100.0f / 255.0f;
            colour[1] = float(c[1]) - 128.0f;
            colour[2] = float(c[2]) - 128.0f;
        } else {
            for (int k = 0; k < 4; ++k)
                colour[k] = float(c[k]) / 255.0f;
        }
    }
    // A name that does not end within its field is no name.
    char name[TPixel::kProfileSize] = {0};
    UColorPixel::ProfileOf(pixel, name);
    profile = NString(name, NString::kEncodingUTF8);
    // Ink levels are read from version 3 on, one version earlier than the depth. The levels are
    // copied even when the flag is off, so hasLevels decides whether they count.
    hasLevels = pixel.version >= 3 && pixel.inkFlag != 0;
    levels = pixel.version >= 3 ? pixel.inkLevels : qelTypes::TRipInkLevels{};
}

bool ChannelColorItems::TextureAccepted(const NString& path)
{
    IChannelColorServices& services = ChannelColorServices::Get();
    if (!services.FileSharedList() || !services.ChannelPorts())
        return false;
    CPILayerFileSharedReader reader(services.ChannelPorts(), ItemPane::MemoryController(),
                                    services.FileSharedList());
    if (reader.SetFilePath(path) != 0)
        return false;
    CPILayerPort* port = reader.GetFileLayerPort();
    // An indexed image is refused by its file even when the reader opened it, before the mode is
    // looked at.
    if (!port || TextureFileKind::IsIndexedImageFile(path.Data(NString::kEncodingUTF8)))
        return false;
    const int32_t mode = port->GetMode();
    return mode == 1 || mode == 3 || mode == 4 || mode == 9 || mode == 13;
}
