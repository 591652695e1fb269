// A test bundle that opens a dialog of the colorations plug-in from a play,
// for the window tests of the dialogs. "Do It" fills a coloration from the
// target document's channels (background "Paper", the composite channels,
// the alpha and spot channels), runs the dialog 'Dlog' of the plug-in's own
// resources modally with a recording listener, and answers what happened.
//
// Parameters: 'Dlog' the resource id; 'Pref' the preference file for the
// run; 'PosT', 'PosL', 'PosB', 'PosR' the dialog position's sub-keys
// stored before it opens (each one only when given); 'Xtra' copies of the
// last item appended, each given its own grey; for the hue, saturation and
// lightness dialog 'All ' the all-items start, 'Itm ' the position of the
// one item (none when absent) and 'Sel ' the selected positions ("1,3").
//
// Reply: 'Rslt' the end code, 'Msgs' the messages heard in order ("17123
// 17114:2"), 'Cols' each item's first colour as 8-bit components
// ("r g b;..."), 'Same' whether the coloration equals its copy taken
// before the dialog opened, 'Look' the ids of the items not in the skin's
// text and background colours, 'SvTp' and 'SvLf' the position saved when
// the dialog closed (-32768 when none).
//
// The channel options dialog (16020) edits the item at 'Itm ' (1 when
// absent) of a coloration that, with 'Docu', belongs to a colorations
// document together with a copy of itself; 'Txtr' and 'OrgH' give the
// item a texture path and horizontal origin, 'Wdth' and 'Hght' the
// document's size in pixels (800 and 600 when absent). Fakes stand for
// the picker ('Live' the colours it sends live as "r g b;...", 'Pick' the
// colour it answers, cancelling without; RGB floats), the spectrophotometer
// ('Spec' ready, its button pressed 'Keys' times, each measurement throwing
// with 'MErr') and the library panel's timer ('LibT' running). Reply
// besides: 'Attr' each item's Method, Opacity, Transparency, Visible and
// LockEdit ("Multiply,255,0,Y,N;..."), 'OthL' the LockEdit of the other
// coloration's items, 'OrgH' and 'Path' the current item's texture origin
// and path, 'Comm' its comments, 'GPrf' and 'GSpc' its colour's profile
// name and space, 'Curr' its position, 'Evnt' what the
// fakes were asked in order and 'Alrt' the alerts shown.
//
// 'Fold' is the colorations document's folder (with 'Docu'); 'File' the
// file panel's answer ("-" cancels).
// 'Dlog' 16028 runs the duplicate coloration question ('Aply' its box,
// 'Look' the two previews' zoom);
// 16080 the working-profile verification through the assign-profile dialog;
// with 'Dirc' (and always for 16081) the assign-profile dialog itself over
// the coloration ('CPrf' its profile name, 'Inks' its ink set, 'sRGB' the
// sRGB remedy allowed, 'ChPf' the channels' ICC files "a;;b", 'TxMt'
// the position of a texture channel; see probe_assign_profile.h).
// 16044, 16045 and 16046 run a spectrophotometer configuration dialog over
// the caller's values 'Ilum', 'Obsv', 'UV  ', 'Port' and 'Sped'; 'Msgs' is
// what the caller holds afterwards ("illuminant,observer,uv" or "port,speed").
// 16004 and 16005 run a synchronisation review over the coloration, with
// the library names 'SyNm' ("a;;c"), the not-found mask 'SyMk', locked
// items 'SyLk' and disabled ones 'SyDs' ("0,2"), 'CLck' the coloration's
// lock, 'SyMt' the colour-difference method and 'Scal' the skin's vertical
// scale in percent; 'Opts' as probe_sync.h says.
// 16011 runs the colorations preferences dialog over the settings folder
// 'SFld' and its default file 'SDef' ('Locl' the local flag, 'SpLv' the live
// device's type, 'PrSt' integer preferences set first); 'Opts' is what it left (see probe_preferences.h).
// 'Dlog' 1 runs the quick colour change of the item at 'Itm ' with the
// modifiers 'Mods', 2 the quick texture change; 'Rslt' is their answer.
// 16021 runs the colour sort dialog given the mode 'Mode' ('Msgs' the mode
// afterwards), 16029 the stripe count dialog with an instrument of the type
// 'SpTy' active ('Msgs' "count,width" as the dialog holds them); 16027 the
// view grid dialog on 'Cols' and 'Rows' with the limits 'MinW', 'MaxW' and
// 'MaxH' ('Msgs' as probe_view_grid.h says).
// 16000 builds the colour library panel on the main dialog's resource with
// the libraries 'Libs' ("A;B") made and opened in 'Fold' and the grid
// 'Rows' by 'Cols' ('Msgs' as probe_library_panel.h says).

#include "CListener.h"
#include "CNewDataController.h"
#include "CPIVipsFileSharedList.h"
#include "CStPrefFileXML.h"
#include "ChannelChangeColor.h"
#include "ChannelColorServices.h"
#include "ChannelOptionsDialog.h"
#include "ChannelPixelsHelperCaller.h"
#include "ColorPixel.h"
#include "CColorationsRun.h"
#include "ColorationHSLDialog.h"
#include "ColorationAssignProfileDialog.h"
#include "probe_assign_profile.h"
#include "probe_spectro_config.h"
#include "probe_preferences.h"
#include "probe_sync.h"
#include "ColorationsSyncDialogs.h"
#include "ColorationsPreferencesDialog.h"
#include "probe_library_dialogs.h"
#include "probe_view_grid.h"
#include "probe_library_panel.h"
#include "ColorationsDuplicateDialog.h"
#include "NProfile.h"
#include "CPSCMMDraw.h"
#include "PSDocumentInfo.h"
#include "CStProfileList.h"
#include "ColorLibraryProfileDialogs.h"
#include "ColorationOptionsDialog.h"
#include "ProofingSettingsDialog.h"
#include "TProfileDesc.h"
#include "ColorationsGlobals.h"
#include "NColorationSettings.h"
#include "NColorationSettingsFolder.h"
#include "NColorationsUndo.h"
#include "ColorationsPrefKeys.h"
#include "GlobalsADMItem.h"
#include "ItemADMPane.h"
#include "ItemPane.h"
#include "NColor.h"
#include "NColoration.h"
#include "NColorationItem.h"
#include "NColorations.h"
#include "NGradient.h"
#include "NPath.h"
#include "NTexture.h"
#include "PSChannelInfo.h"
#include "QelFilePanels.h"
#include "UNColoration.h"
#include "qelADMBasic.h"
#include "qelADMMessage.h"
#include "qelADMMessageDialog.h"
#include "qelADMPlatform.h"
#include "qelCustomCtrl.h"
#include "qelCMM.h"
#include "qelTypes.h"

#include "qelsdk/PIActions.h"
#include "qelsdk/PIUSuites.h"
#include "qelsdk/PIUSupport.h"
#include "qelsdk/SPMessages.h"
#include "qelsdk/SPPlugins.h"

#include <wx/app.h>
#include <wx/dialog.h>
#include <wx/xrc/xmlres.h>

#include <cstring>
#include <fstream>
#include <iterator>
#include <memory>
#include <optional>
#include <set>
#include <sstream>
#include <stdexcept>
#include <string>

namespace {

constexpr uint32_t K(const char (&s)[5])
{
    return uint32_t(uint8_t(s[0])) << 24 | uint32_t(uint8_t(s[1])) << 16 | uint32_t(uint8_t(s[2])) << 8 |
           uint32_t(uint8_t(s[3]));
}

bool has(PIActionDescriptor in, uint32_t key)
{
    Boolean present = 0;
    return in && sPSActionDescriptor->HasKey(in, key, &present) == 0 && present;
}
bool boolean(PIActionDescriptor in, uint32_t key, bool otherwise)
{
    Boolean v = otherwise;
    if (has(in, key))
        sPSActionDescriptor->GetBoolean(in, key, &v);
    return v != 0;
}
int32 integer(PIActionDescriptor in, uint32_t key, int32 otherwise = 0)
{
    int32 v = otherwise;
    if (has(in, key))
        sPSActionDescriptor->GetInteger(in, key, &v);
    return v;
}
std::string text(PIActionDescriptor in, uint32_t key)
{
    char buffer[2048] = {0};
    if (has(in, key))
        sPSActionDescriptor->GetString(in, key, buffer, sizeof buffer);
    return std::strncmp(buffer, "\xEF\xBB\xBF", 3) == 0 ? buffer + 3 : buffer;
}

// A path as the plug-in's folders hand it to the settings folder: UTF-8
// behind the mark.
std::string marked(const std::string& path)
{
    return "\xEF\xBB\xBF" + path;
}

class Recorder : public CListener {
public:
    Recorder() : CListener(ColorationsDialogFrame::Memory()) {}
    void ListenToMessage(int32_t message, void* data) override
    {
        messages += (messages.empty() ? "" : " ") + std::to_string(message);
        if (message == 17114 && data)
            messages += ":" + std::to_string(*static_cast<int*>(data));
    }
    std::string messages;
};

// The ids of the items whose colours are not the skin's text and background.
std::string unskinned(qelADMDialogSuite5& dialogs, qelADMItemSuite& items, wxDialog* dialog)
{
    const ADMRGBColor text = *GlobalsADMItem::ColorPart(ColorationsDialogFrame::kTextColorPart);
    const ADMRGBColor back = *GlobalsADMItem::ColorPart(ColorationsDialogFrame::kBackColorPart);
    const auto same = [](const ADMRGBColor& a, const ADMRGBColor& b) {
        return (a.red >> 8) == (b.red >> 8) && (a.green >> 8) == (b.green >> 8) &&
               (a.blue >> 8) == (b.blue >> 8);
    };
    std::set<long> ids;
    (void)dialogs;
    for (wxWindow* child : dialog->GetChildren())
        if (auto* item = dynamic_cast<wxControl*>(child); item && items.GetID(item) > 0 &&
                                                          (!same(items.GetItemForegroundColour(item), text) ||
                                                           !same(items.GetItemBackgroundColour(item), back)))
            ids.insert(items.GetID(item));
    std::string out;
    for (long id : ids)
        out += (out.empty() ? "" : " ") + std::to_string(id);
    return out;
}

template <class Dialog> class Recording : public Dialog {
public:
    using Dialog::Dialog;
    std::string look;

protected:
    void Destroy() override
    {
        look = unskinned(this->Suite(), this->Items(), this->GetDialogRef());
        Dialog::Destroy();
    }
};

std::string colours(NColoration& coloration)
{
    std::string out;
    for (auto it = coloration.Begin(); it != coloration.End(); ++it) {
        auto* item = dynamic_cast<NColorationItem*>(*it);
        if (!item)
            continue;
        const NColor c = (*item->GradientAddr())[0];
        out += (out.empty() ? "" : ";") + std::to_string(c.Component8(0)) + " " +
               std::to_string(c.Component8(1)) + " " + std::to_string(c.Component8(2));
    }
    return out;
}

std::set<int> positions(const std::string& list)
{
    std::set<int> out;
    std::stringstream s(list);
    for (std::string part; std::getline(s, part, ',');)
        if (!part.empty())
            out.insert(std::stoi(part));
    return out;
}

struct Outcome {
    long result = 0;
    std::string messages, look;
    int current = -1;
    bool applyToAll = false;
};

std::vector<float> floats(const std::string& text)
{
    std::vector<float> out;
    std::stringstream s(text);
    for (float v; s >> v;)
        out.push_back(v);
    return out;
}

// The picker, the spectrophotometer and the library panel's timer.
class Fakes : public IChannelColorServices {
public:
    std::vector<std::vector<float>> live;
    std::vector<float> answer; // empty: cancel
    bool ready = false, libraryRunning = false;
    int16_t liveSpace = 0;
    int liveProfileBytes = 0; // the live colours' profile name, that many "a" (256: no terminator)
    std::string events;
    CPIFileSharedList* files = nullptr;
    PSChannelPortsSuite1* ports = nullptr;

    void note(const std::string& e) { events += (events.empty() ? "" : " ") + e; }
    int PickColor(SPPluginRef, TPickColorRequest& request) override
    {
        note("pick");
        for (const auto& colour : live) {
            float c[4] = {colour[0], colour[1], colour[2], 0};
            TPixel pixel{};
            pixel.version = 4;
            pixel.colour = c;
            pixel.space = liveSpace;
            pixel.depth = 32;
            std::memset(pixel.profile, 'a', size_t(std::min(liveProfileBytes, TPixel::kProfileSize)));
            if (request.listener)
                request.listener->ListenToMessage(18302, &pixel);
        }
        if (answer.size() < 3)
            return -128;
        std::copy(answer.begin(), answer.begin() + 3, request.colour);
        request.space = liveSpace;
        return 0;
    }
    int SpectroStatus() override { return ready ? 1 : 0; }
    bool SpectroIsCalibrated(int16_t) override { return true; }
    int16_t SpectroMode() override { return 2; }
    int keyPresses = 0; // the device's button reports pressed that often
    int SpectroKeyPressed() override { return keyPresses > 0 ? (--keyPresses, 1) : 0; }
    void SpectroStart() override { note("spectro-start"); }
    void SpectroEnd() override { note("spectro-end"); }
    int SpectroGetOption(int, int* value) override { return *value = 1, 0; }
    int SpectroCalibrate(SPPluginRef) override { return 0; }
    bool measureFails = false; // a measurement throws, as a lost instrument does
    int SpectroMeasureSpot(SPPluginRef, void* colour, int depth, int, int16_t, int, bool) override
    {
        note("measure");
        if (measureFails)
            throw std::runtime_error("the instrument stopped answering");
        if (depth == 8) { // four bytes
            unsigned char* c = static_cast<unsigned char*>(colour);
            c[0] = 50, c[1] = 10, c[2] = 118;
            return 0;
        }
        float* c = static_cast<float*>(colour);
        c[0] = 50, c[1] = 10, c[2] = -10;
        return 0;
    }
    bool SpectroTimerBusy() override { return false; }
    bool LibraryTimerInUse() override { return libraryRunning; }
    void* LibraryTimerItem() override { return this; }
    void LibraryTimerStop() override { note("library-stop"), libraryRunning = false; }
    void LibraryTimerStart(void* item) override
    {
        note(item == this ? "library-start" : "library-start-elsewhere");
        libraryRunning = true;
    }
    CPIFileSharedList* FileSharedList() override { return files; }
    PSChannelPortsSuite1* ChannelPorts() override { return ports; }
};

template <class T> std::string attribute(T* element, const char* name)
{
    NString value;
    return element->AttributeForKey(name, value) ? value.Data(NString::kEncodingUTF8) : std::string();
}

std::string attributes(NColoration& coloration)
{
    std::string out;
    for (auto it = coloration.Begin(); it != coloration.End(); ++it)
        if (auto* item = dynamic_cast<NColorationItem*>(*it)) {
            out += it == coloration.Begin() ? "" : ";";
            const char* names[] = {"Method", "Opacity", "Transparency", "Visible", "LockEdit"};
            for (int k = 0; k < 5; ++k)
                out += (k ? "," : "") + attribute(item, names[k]);
        }
    return out;
}

Outcome runHSL(SPPluginRef self, qelADMDialogSuite5& dialogs, qelADMItemSuite& items, NColoration& coloration,
               PIActionDescriptor in)
{
    Recorder recorder;
    Recording<ColorationHSLDialog> dialog(dialogs, items);
    dialog.coloration = &coloration;
    dialog.allItemsStart = boolean(in, K("All "), true);
    if (has(in, K("Itm ")))
        dialog.item = coloration.GetAt(unsigned(integer(in, K("Itm "))));
    for (int p : positions(text(in, K("Sel "))))
        if (p >= 0 && p < ColorationHSLDialog::kSelectionSize)
            dialog.selected[size_t(p)] = true;
    dialog.AddListener(&recorder);
    Outcome out;
    out.result = dialog.Run(self, ColorationHSLDialog::kResourceID);
    out.messages = recorder.messages;
    out.look = dialog.look;
    return out;
}

// The duplicate question over the coloration (existing, embedded) and a
// copy of it (incoming, local), previews drawn through the host's display
// routine; the box's state comes back as 'Aply'.
Outcome runDuplicate(SPPluginRef self, qelADMDialogSuite5& dialogs, qelADMItemSuite& items,
                     NColoration& coloration, qelTypes::TChannelMap& map)
{
    TDocumentInfo info{};
    PSGetDocumentInfo(&info);
    qelTypes::TVRapportInfo rapport{};
    rapport.rapportRect = qelTypes::VRect{0, 0, int32(info.height), int32(info.width)};
    rapport.finalRect = rapport.rapportRect;
    qelTypes::TRepeatInfo repeat{};
    repeat.version = 16;
    repeat.blendMode = K("Nrml");
    coloration.SetAttributeForKey("Name", "Navy");
    coloration.SetAttributeForKey("Location", "Embeded");
    NColoration incoming(coloration);
    incoming.SetAttributeForKey("Location", "Local");
    CNewDataController memory;
    CPSCMMDraw draw(sPSUIHooks.get() ? sPSUIHooks->DisplayPixels : nullptr, &memory, nullptr, false);
    ColorationsDuplicateDialog dialog(dialogs, items);
    dialog.documentInfo = &info;
    dialog.channelMap = &map;
    dialog.rapport = &rapport;
    dialog.repeat = &repeat;
    dialog.existing = &coloration;
    dialog.incoming = &incoming;
    dialog.previewDraw = &draw;
    Outcome out;
    out.result = dialog.Run(self, ColorationsDuplicateDialog::kResourceID);
    out.applyToAll = dialog.applyToAll;
    std::ostringstream zoom;
    zoom << dialog.existingZoom << " " << dialog.incomingZoom;
    out.look = zoom.str();
    return out;
}

// The working-profile verification over two RGB colorations without a
// profile of their own ("A", "B") in a collection whose working profile is
// not the one expected, through the plug-in's own assign-profile dialogs;
// 'Msgs' gives each coloration's recorded method ("A=Convert;B=-").
Outcome runVerify(SPPluginRef self, qelADMDialogSuite5& dialogs, qelADMItemSuite& items)
{
    InstallAssignProfileDialogs(dialogs, items);
    NColorations collection(0);
    NProfile working(NString("sRGB IEC61966-2.1"), 0, nullptr);
    collection.SetWorkingProfileBySpace(working, NColor::kSpaceRGB);
    for (const char* name : {"A", "B"}) {
        auto* c = new NColoration(int(NColor::kSpaceRGB), NString(""), 0, nullptr);
        c->SetAttributeForKey("Name", name);
        collection.PushBack(c, false);
    }
    VerifyColorationsWorkingProfiles(self, &collection, "Another RGB", "Generic CMYK Profile", nullptr, nullptr,
                                     nullptr, nullptr, nullptr, nullptr, true, nullptr);
    SetAssignProfileOpener({});
    Outcome out;
    out.result = 0;
    for (unsigned i = 0; i < 2; ++i) {
        NColoration* c = collection.GetAt(i);
        NString name, method;
        c->AttributeForKey("Name", name);
        const bool recorded = c->InformationAddr()->ValueForKey("NewProfileMethod", method, nullptr);
        out.messages += (i ? ";" : "") + NString::RemoveBOMEncoding(name.Data(NString::kEncodingUTF8)) + "=" +
                        (recorded ? NString::RemoveBOMEncoding(method.Data(NString::kEncodingUTF8)) : "-");
    }
    return out;
}

Outcome runQuickChange(SPPluginRef self, NColoration& coloration, PIActionDescriptor in, long kind)
{
    Recorder recorder;
    Outcome out;
    NColorationItem* item = coloration.GetAt(unsigned(integer(in, K("Itm "), 1)));
    if (kind == 1) {
        ChannelChangeColor change;
        change._coloration = &coloration;
        change._item = item;
        change.AddListener(&recorder);
        out.result = change.PickColor(self, uint16_t(integer(in, K("Mods"))));
    } else {
        ChannelChangeTexture change;
        change._coloration = &coloration;
        change._item = item;
        change.AddListener(&recorder);
        out.result = change.PickFile(self, nullptr, 0);
    }
    out.messages = recorder.messages;
    out.current = coloration.GetPosition(item);
    return out;
}

Outcome runChannelOptions(SPPluginRef self, qelADMDialogSuite5& dialogs, qelADMItemSuite& items,
                          NColoration& coloration, PIActionDescriptor in, qelTypes::TChannelMap& map,
                          std::vector<TChannelInfo>& channels)
{
    Recorder recorder;
    Recording<ChannelOptionsDialog> dialog(dialogs, items);
    dialog._coloration = &coloration;
    for (auto it = coloration.Begin(); it != coloration.End(); ++it)
        if (auto* item = dynamic_cast<NColorationItem*>(*it))
            dialog._items.push_back(item);
    dialog._item = coloration.GetAt(unsigned(integer(in, K("Itm "), 1)));
    dialog._docWidth = integer(in, K("Wdth"), 800);
    dialog._docHeight = integer(in, K("Hght"), 600);
    dialog._resolution = 72;
    dialog._channelMap = &map;
    dialog._channelInfos = &channels;
    dialog.AddListener(&recorder);
    Outcome out;
    out.result = dialog.Run(self, ChannelOptionsDialog::kResourceID);
    out.messages = recorder.messages;
    out.look = dialog.look;
    out.current = coloration.GetPosition(dialog._item);
    return out;
}


// The coloration options dialog (16022) on the coloration of the document
// ('Docu') with 'Mode' the document's mode code ("RGBC" when absent),
// 'ImgM' its image mode, 'Comp' the document's composite channels, 'Loca'
// the location flags, 'Forc' forced settings (with 'FPwd' the installed
// one-way form), 'SetF' the settings folder, 'Attr' attributes set on the
// coloration ("Key=Value;...") and 'OthA' on the other one before it opens.
// Reply 'Opts': the coloration's and the other's attributes, the settings
// password after the dialog, the stored preference, the undo states of
// the other coloration and the settings folder's names. 'SPwd' is stored
// as the settings password preference before the dialog opens; questions
// are answered 'Answ' (yes when absent) and added to 'Alrt'.
class OwnerPane : public ItemPane {
public:
    ItemPane* Clone() override { return nullptr; }
    void GetBounds(Rect*) override {}
    void DoOffset(int, int) override {}
    void DoInflate(int, int) override {}
    void DoMove(int, int) override {}
    void DoSize(int, int) override {}
    void DoShow(unsigned char) override {}
    void DoHide() override {}
    bool Visible() override { return true; }
};

void setAttributes(NColorBaseXML* element, const std::string& list)
{
    std::stringstream s(list);
    for (std::string part; std::getline(s, part, ';');)
        if (const size_t eq = part.find('='); eq != std::string::npos)
            element->SetAttributeForKey(part.substr(0, eq), NString(part.substr(eq + 1), NString::kEncodingUTF8));
}

std::string optionsOf(NColoration& c)
{
    std::string out;
    for (const char* key : {"Name", "SupportDensity", "DarkPredominance", "MaxInk", "SimulationType", "Location",
                            "CopySource", "LockEdit", "Password"})
        out += std::string(key) + "=" + attribute(&c, key) + ";";
    for (const char* key : {"Active", "SameAsColorway", "ShowGammut", "WhitePaper", "BlackInk"})
        out += std::string("Proof") + key + "=" + attribute(c.ProofingAddr(), key) + ";";
    out += "PreserveColors=" + attribute(c.ProfileAddr(), "PreserveColors") + ";";
    return out;
}

Outcome runColorationOptions(SPPluginRef self, qelADMDialogSuite5& dialogs, qelADMItemSuite& items,
                             NColoration& coloration, NColorations* document, qelTypes::TChannelMap& map,
                             PIActionDescriptor in, std::string& extra, std::string& questions)
{
    CColorationsRun run;
    const std::string mode = has(in, K("Mode")) ? text(in, K("Mode")) : "RGBC";
    run.mDocumentMode = 0;
    for (size_t k = 0; k < 4 && k < mode.size(); ++k)
        run.mDocumentMode = run.mDocumentMode << 8 | uint8_t(mode[k]);
    run.mChannelMap = map;
    run.mChannelMap.mode = int16_t(integer(in, K("ImgM"), 3));
    // The run's channel list, as its set-up reads it, for the fitting.
    int channelCount = 0;
    for (uint64_t mask : {map.composite, map.extra})
        for (; mask; mask >>= 1)
            channelCount += int(mask & 1);
    if (channelCount > 0 && PSGetChannelInfo(channelCount, run.mChannels) != 0)
        run.mChannels.clear();
    if (has(in, K("FPwd")))
        run.mForcedPassword = text(in, K("FPwd"));
    if (document)
        document->SetAttributeForKey("UseCompositeChannels", boolean(in, K("Comp"), true) ? "Y" : "N");
    // The document is the run's working collection for the fitting the
    // dialog asks of it; the run is only lent it.
    struct Lent {
        CColorationsRun& run;
        ~Lent() { run.mWorking = nullptr; }
    } lent{run};
    run.mWorking = document;
    NColoration* other = document ? document->GetAt(1) : nullptr;
    std::unique_ptr<NColorationSettingsFolder> folder;
    if (const std::string path = text(in, K("SetF")); !path.empty())
        folder = std::make_unique<NColorationSettingsFolder>(marked(path),
                                                             marked(path + "/TvexColorationDefault.xml"));
    NColorationSettingsFolder* formerFolder = sColorationSettingsFolder;
    const bool formerForce = sForceAsDefault;
    sColorationSettingsFolder = folder.get();
    sForceAsDefault = boolean(in, K("Forc"), false);
    if (has(in, K("SPwd")))
        CStPrefFileXML::SetString(kColorationsSettingsPasswordPrefStr, text(in, K("SPwd")));
    NColorationsUndo undo;
    NColorationsUndo* formerUndo = sColorationsUndo;
    sColorationsUndo = &undo;

    // Questions are answered 'Answ' (yes when absent) and noted among the alerts.
    const bool yes = boolean(in, K("Answ"), true);
    auto formerQuestions = qelADMMessageDialogCocoa::SetResponder([&](wxMessageDialog& question) {
        questions += (questions.empty() ? "" : "|") + question.GetMessage().utf8_string();
        return int(yes ? wxID_OK : wxID_CANCEL);
    });
    Recorder recorder;
    OwnerPane owner;
    owner.AddListener(&recorder);
    Recording<ColorationOptionsDialog> dialog(dialogs, items);
    dialog._plugin = &run;
    dialog._ownerPane = &owner;
    dialog._colorations = document;
    dialog._coloration = &coloration;
    dialog._locationFlags = unsigned(integer(in, K("Loca")));
    Outcome out;
    out.result = dialog.Run(self, ColorationOptionsDialog::kResourceID);
    out.messages = recorder.messages;
    out.look = dialog.look;

    std::string stored;
    CStPrefFileXML::GetString(kColorationsSettingsPasswordPrefStr, stored);
    if (stored.rfind("\xEF\xBB\xBF", 0) == 0)
        stored.erase(0, 3);
    extra = optionsOf(coloration) + "|" + (other ? optionsOf(*other) : "") + "|" +
            dialog._settingsPassword.Data(NString::kEncodingUTF8) + "|" + stored + "|" +
            (other && undo.HasHistory(other) ? std::to_string(undo._getColorationUndo(other).UndoCount()) : "0") +
            "|";
    if (folder)
        for (size_t k = 0; k < folder->Size(); ++k)
            extra += attribute(folder->GetAt(k), "Name") + ",";
    qelADMMessageDialogCocoa::SetResponder(formerQuestions);
    sColorationSettingsFolder = formerFolder;
    sForceAsDefault = formerForce;
    sColorationsUndo = formerUndo;
    return out;
}


// The proofing settings dialog (16070) with 'PPrf' the profile name, 'Intn'
// the intent code, 'BPC ', 'Papr', 'BInk' its flags. Reply 'Opts': the
// profile name, the intent code, the compensation, paper, black ink and the
// gamut colour ("r g b") after the dialog, separated by "|".
Outcome runProofingSettings(SPPluginRef self, qelADMDialogSuite5& dialogs, qelADMItemSuite& items,
                            PIActionDescriptor in, std::string& extra)
{
    Recording<ProofingSettingsDialog> dialog(dialogs, items);
    dialog._profileName = NString(text(in, K("PPrf")), NString::kEncodingUTF8);
    const std::string intent = text(in, K("Intn"));
    if (intent.size() == 4) {
        dialog._intent = 0;
        for (char ch : intent)
            dialog._intent = dialog._intent << 8 | uint8_t(ch);
    }
    dialog._blackPointCompensation = boolean(in, K("BPC "), false);
    dialog._paperColor = boolean(in, K("Papr"), false);
    dialog._blackInk = boolean(in, K("BInk"), false);
    Outcome out;
    out.result = dialog.Run(self, ProofingSettingsDialog::kResourceID);
    out.look = dialog.look;
    std::string code;
    for (int shift = 24; shift >= 0; shift -= 8)
        code += char((dialog._intent >> shift) & 0xFF);
    extra = dialog._profileName.Data(NString::kEncodingUTF8) + "|" + code + "|" +
            std::to_string(dialog._blackPointCompensation) + "|" + std::to_string(dialog._paperColor) + "|" +
            std::to_string(dialog._blackInk) + "|" + std::to_string(dialog._gamutColor[0]) + " " +
            std::to_string(dialog._gamutColor[1]) + " " + std::to_string(dialog._gamutColor[2]);
    return out;
}


// The assign (19151) and convert (19152) profile dialogs alone: 'Code' and
// 'Name' (the source for 19152), 'Canc' cancel allowed (true when absent),
// for 19152 'TgtC' and 'TgtN' the target and 'Intn' and 'BPC#' the second
// constructor's intent and compensation (the first without 'Intn'). Reply
// 'Opts': "name|code|intent|compensation|" then each broadcast record as
// "id:space,name,intent,compensation;".
class ProfileInfoRecorder : public CListener {
public:
    ProfileInfoRecorder() : CListener(ColorationsDialogFrame::Memory()) {}
    void ListenToMessage(int32_t message, void* data) override
    {
        auto* info = static_cast<CProfileInfo*>(data);
        NString name;
        info->GetProfileName(name);
        records += std::to_string(message) + ":" + std::to_string(info->GetColorSpace()) + "," +
                   name.Data(NString::kEncodingUTF8) + "," + std::to_string(info->GetRenderingIntent()) + "," +
                   std::to_string(int(info->GetBlackPointCompensation())) + ";";
    }
    std::string records;
};

Outcome runProfileDialog(SPPluginRef self, qelADMDialogSuite5& dialogs, qelADMItemSuite& items, long id,
                         PIActionDescriptor in, std::string& extra)
{
    ProfileInfoRecorder recorder;
    const int16_t code = int16_t(integer(in, K("Code")));
    NString name(text(in, K("Name")), NString::kEncodingUTF8);
    Outcome out;
    if (id == ColorLibraryAssingProfileDialog::kResourceID) {
        Recording<ColorLibraryAssingProfileDialog> dialog(dialogs, items, code, name, boolean(in, K("Canc"), true));
        dialog.AddListener(&recorder);
        dialog._messageID = 17954;
        out.result = dialog.Run(self, id);
        extra = dialog._name.Data(NString::kEncodingUTF8) + "|" + std::to_string(code) + "|||";
    } else {
        NString target(text(in, K("TgtN")), NString::kEncodingUTF8);
        const int16_t targetCode = int16_t(integer(in, K("TgtC")));
        std::unique_ptr<Recording<ColorLibraryConvertToProfileDialog>> dialog;
        if (has(in, K("Intn")))
            dialog = std::make_unique<Recording<ColorLibraryConvertToProfileDialog>>(
                dialogs, items, code, name, targetCode, target, int16_t(integer(in, K("Intn"))),
                uint8_t(integer(in, K("BPC#"))));
        else
            dialog = std::make_unique<Recording<ColorLibraryConvertToProfileDialog>>(
                dialogs, items, code, static_cast<const NString&>(name), targetCode,
                static_cast<const NString&>(target));
        dialog->AddListener(&recorder);
        dialog->_messageID = 17955;
        out.result = dialog->Run(self, id);
        extra = dialog->_targetName.Data(NString::kEncodingUTF8) + "|" + std::to_string(dialog->_targetCode) + "|" +
                std::to_string(dialog->_intent) + "|" + std::to_string(int(dialog->_compensation)) + "|";
    }
    extra += recorder.records;
    return out;
}

SPErr doIt(PSActionsPlugInMessage* m)
{
    if (!wxTheApp)
        return int32(K("!IMP"));
    SPPluginRef self = m->d.self;
    SPPlatformFileSpecification spec{};
    if (sSPPlugins->GetPluginFileSpecification(self, &spec) != 0)
        return int32(K("!Hlp"));
    qelADMBasicSuite4::SetPluginFileSpec(self, spec);
    std::string xrc;
    if (!GetResourcePath(xrc, spec, "ColorationsUI", "xrc"))
        return int32(K("!Hlp"));
    static const bool handlers = [] {
        wxXmlResource::Get()->InitAllHandlers();
        wxXmlResource::Get()->AddHandler(new qelCustomCtrlXmlHandler);
        return true;
    }();
    (void)handlers;
    if (!wxXmlResource::Get()->Load(wxString::FromUTF8(xrc)))
        return int32(K("!Hlp"));

    PIActionDescriptor in = m->actionParameters->descriptor;
    const long dialogID = integer(in, K("Dlog"));

    // The coloration of the document's channels.
    qelTypes::TChannelMap map{};
    if (const int16 answered = ChannelPixelsHelperCaller::CallInfoChannelPixels(K("Info"), &map);
        answered != 0)
        return answered;
    int count = 0;
    for (uint64_t mask : {map.composite, map.extra})
        for (; mask; mask >>= 1)
            count += int(mask & 1);
    std::vector<TChannelInfo> channels;
    if (const int32 got = PSGetChannelInfo(count, channels); got != 0)
        return got;
    NColoration filled(int(NColor::kSpaceRGB), NString(""), 0, nullptr);
    UNColoration::FillColorationFromMap(&filled, &map, channels, NString("Paper"), true, 0);
    std::unique_ptr<NColorations> document;
    NColoration* working = &filled;
    if (boolean(in, K("Docu"), false)) {
        document = std::make_unique<NColorations>(0);
        document->PushBack(&filled, true);
        document->PushBack(&filled, true);
        working = document->GetAt(0);
        if (const std::string folder = text(in, K("Fold")); !folder.empty()) {
            NPath relative(NString(folder.c_str(), NString::kEncodingUTF8));
            relative.MakeDirectory();
            document->SetRelativePath(relative);
        }
    }
    NColoration& coloration = *working;
    if (const std::string path = text(in, K("Txtr")); !path.empty())
        coloration.GetAt(unsigned(integer(in, K("Itm "), 1)))
            ->TextureAddr()
            ->SetAttributeForKey("Path", NString(path.c_str(), NString::kEncodingUTF8));
    if (const std::string origin = text(in, K("OrgH")); !origin.empty())
        coloration.GetAt(unsigned(integer(in, K("Itm "), 1)))
            ->TextureAddr()
            ->SetAttributeForKey("OriginH", NString(origin.c_str(), NString::kEncodingUTF8));
    const int extra = integer(in, K("Xtra"));
    for (int i = 0; i < extra; ++i) {
        NColorationItem copy(*coloration.GetAt(unsigned(coloration.Size(NColoration::kSizeAll) - 1)));
        const float grey[4] = {float(i + 1) / float(extra + 2), float(i + 1) / float(extra + 2),
                               float(i + 1) / float(extra + 2), 0};
        UNColoration::SetChannelColor(&copy, grey, 0, NString(""), 256, false);
        coloration.PushBack(&copy, true);
    }
    if (dialogID == ColorationOptionsDialog::kResourceID) {
        // 'EmbP': the coloration's profile becomes the ICC file's bytes, as
        // one embedded in a document.
        if (const std::string path = text(in, K("EmbP")); !path.empty()) {
            std::ifstream file(path, std::ios::binary);
            const std::string bytes((std::istreambuf_iterator<char>(file)), std::istreambuf_iterator<char>());
            qelCMM_Profile handle = qelCMM_LoadProfileFromBuffer(bytes.data(), bytes.size());
            if (!handle)
                return int32(K("!Hlp"));
            coloration.ProfileAddr()->SetProfile(handle);
            qelCMM_CloseProfile(&handle);
        }
        setAttributes(&coloration, text(in, K("Attr")));
        if (document)
            setAttributes(document->GetAt(1), text(in, K("OthA")));
    }
    NColoration opening(coloration);

    std::unique_ptr<CStPrefFileXML> prefs;
    if (const std::string file = text(in, K("Pref")); !file.empty())
        prefs = std::make_unique<CStPrefFileXML>(NPath(NString(file.c_str(), NString::kEncodingUTF8)));

    static qelADMDialogSuite5 dialogs;
    static qelADMItemSuite items(&dialogs);
    ItemADMPane::SetDialogSuite(&dialogs);

    const char* key = dialogID == ColorationHSLDialog::kResourceID    ? kColorationHSLDLOGPrefStr
                      : dialogID == ChannelOptionsDialog::kResourceID ? kChannelOptionsDLOGPrefStr
                      : dialogID == 16021                             ? kSortColorsDLOGPrefStr
                                                                      : nullptr;

    CNewDataController controller;
    Fakes fakes;
    fakes.ports = const_cast<PSChannelPortsSuite1*>(sPSChannelPorts.get());
    CPIVipsFileSharedList files(fakes.ports, &controller);
    fakes.files = &files;
    for (const std::string& part : [&] {
             std::vector<std::string> parts;
             std::stringstream s(text(in, K("Live")));
             for (std::string p; std::getline(s, p, ';');)
                 parts.push_back(p);
             return parts;
         }())
        fakes.live.push_back(floats(part));
    fakes.answer = floats(text(in, K("Pick")));
    // The file panel's answer: a path, or cancel for "-".
    qelmacui::PanelResponder formerPanel;
    const bool answersPanel = has(in, K("File"));
    if (answersPanel)
        formerPanel = qelmacui::SetFilePanelResponder(
            [answer = text(in, K("File"))](
                const qelmacui::PanelRequest&) -> std::optional<std::vector<std::string>> {
                if (answer == "-")
                    return std::nullopt;
                return std::vector<std::string>{answer};
            });
    fakes.ready = boolean(in, K("Spec"), false);
    fakes.liveSpace = int16_t(integer(in, K("LvSp")));
    fakes.keyPresses = integer(in, K("Keys"));
    fakes.measureFails = boolean(in, K("MErr"), false);
    fakes.liveProfileBytes = integer(in, K("LvPf"));
    fakes.libraryRunning = boolean(in, K("LibT"), false);
    IChannelColorServices* previous = ChannelColorServices::Set(&fakes);
    std::string alerts;
    auto formerAlerts = qeladm::SetMessageResponder([&](const wxString& message, const wxString&, long) {
        alerts += (alerts.empty() ? "" : "|") + message.utf8_string();
        return int(wxID_OK);
    });
    if (key && prefs) {
        const std::pair<uint32_t, const char*> edges[] = {
            {K("PosT"), "top"}, {K("PosL"), "left"}, {K("PosB"), "bottom"}, {K("PosR"), "right"}};
        for (const auto& [param, edge] : edges)
            if (has(in, param))
                CStPrefFileXML::SetInt16((std::string(key) + "." + edge).c_str(),
                                         int16_t(integer(in, param)));
    }

    // 'Prof': ICC files added to the profile list ("path;path"), which then
    // lives for the run.
    std::unique_ptr<CStProfileList> profileList;
    if (has(in, K("Prof"))) {
        profileList = std::make_unique<CStProfileList>(false);
        std::stringstream paths(text(in, K("Prof")));
        for (std::string path; std::getline(paths, path, ';');) {
            TProfileDesc described;
            if (!path.empty() && CStProfileList::GetProfileFromFile(path.c_str(), described))
                CStProfileList::AddProfileDescriptor(described, false);
        }
    }
    Outcome outcome;
    std::string options;
    if (dialogID == ColorationHSLDialog::kResourceID)
        outcome = runHSL(self, dialogs, items, coloration, in);
    else if (dialogID == ChannelOptionsDialog::kResourceID)
        outcome = runChannelOptions(self, dialogs, items, coloration, in, map, channels);
    else if (dialogID == 1 || dialogID == 2)
        outcome = runQuickChange(self, coloration, in, dialogID);
    else if (dialogID == ColorationsDuplicateDialog::kResourceID)
        outcome = runDuplicate(self, dialogs, items, coloration, map);
    else if (dialogID == kAssignChannelProfileDialog ||
             (dialogID == kAssignColorationProfileDialog && boolean(in, K("Dirc"), false))) {
        AssignProfileParams params;
        params.profile = text(in, K("CPrf"));
        params.inkSet = text(in, K("Inks"));
        params.allowSRGB = boolean(in, K("sRGB"), false);
        params.channelProfiles = text(in, K("ChPf"));
        params.texture = has(in, K("TxMt")) ? integer(in, K("TxMt")) : -1;
        const AssignProfileRun run =
            runAssignProfile(self, dialogs, items, dialogID, coloration, map, channels, params);
        outcome.result = run.result;
        outcome.applyToAll = run.applyToAll;
        outcome.messages = run.messages;
        outcome.look = run.look;
    } else if (dialogID >= 16044 && dialogID <= 16046) {
        SpectroConfigValues values;
        values.illuminant = integer(in, K("Ilum"), 3);
        values.observer = integer(in, K("Obsv"), 0);
        values.uv = boolean(in, K("UV  "), false);
        values.port = integer(in, K("Port"), 0);
        values.speed = integer(in, K("Sped"), 9600);
        outcome.result = runSpectroConfig(self, dialogs, items, dialogID, values);
        outcome.messages = dialogID == 16045 ? std::to_string(values.port) + "," + std::to_string(values.speed)
                                             : std::to_string(values.illuminant) + "," +
                                                   std::to_string(values.observer) + "," + (values.uv ? "1" : "0");
    } else if (dialogID == ColorationsSyncByNameDialog::kResourceID ||
               dialogID == ColorationsSyncByColorDialog::kResourceID) {
        SyncInputs sync;
        std::stringstream names(text(in, K("SyNm")));
        for (std::string name; std::getline(names, name, ';');)
            sync.names.push_back(name);
        sync.notFound = uint32_t(integer(in, K("SyMk")));
        const auto list = [&](uint32_t key) {
            std::vector<int> out;
            std::stringstream s(text(in, key));
            for (std::string n; std::getline(s, n, ',');)
                if (!n.empty())
                    out.push_back(std::stoi(n));
            return out;
        };
        sync.lockedItems = list(K("SyLk"));
        sync.disabledItems = list(K("SyDs"));
        sync.lockColoration = boolean(in, K("CLck"), false);
        sync.method = integer(in, K("SyMt"));
        sync.scale = float(integer(in, K("Scal"))) / 100.0f;
        outcome.result = runSync(self, dialogs, items, dialogID, coloration, sync, options);
    } else if (dialogID == ColorationsPreferencesDialog::kResourceID) {
        PreferencesInputs preferences;
        preferences.folder = marked(text(in, K("SFld")));
        preferences.defaultFile = marked(text(in, K("SDef")));
        preferences.local = boolean(in, K("Locl"), false);
        preferences.liveType = integer(in, K("SpLv"), 1);
        preferences.presets = text(in, K("PrSt"));
        outcome.result = runPreferences(self, dialogs, items, preferences, options);
    } else if (dialogID == 16021) {
        int64_t mode = integer(in, K("Mode"), 1);
        outcome.result = runSortColors(self, dialogs, items, mode);
        outcome.messages = std::to_string(mode);
    } else if (dialogID == 16029) {
        outcome.result = runStripeCount(self, dialogs, items, integer(in, K("SpTy"), 1), outcome.messages);
    } else if (dialogID == 16027) {
        ViewGridInputs grid;
        grid.columns = integer(in, K("Cols"), 1);
        grid.rows = integer(in, K("Rows"), 1);
        grid.minViewWidth = integer(in, K("MinW"));
        grid.maxWidth = integer(in, K("MaxW"));
        grid.maxHeight = integer(in, K("MaxH"));
        outcome.result = runViewGrid(self, dialogs, items, grid, outcome.messages);
    } else if (dialogID == 16000) {
        LibraryPanelInputs panel;
        panel.folder = text(in, K("Fold"));
        std::stringstream names(text(in, K("Libs")));
        for (std::string name; std::getline(names, name, ';');)
            panel.libraries.push_back(name);
        panel.rows = integer(in, K("Rows"), 1);
        panel.columns = integer(in, K("Cols"), 1);
        outcome.result = runLibraryPanel(self, dialogs, items, panel, outcome.messages);
    } else if (dialogID == kAssignColorationProfileDialog)
        outcome = runVerify(self, dialogs, items);
    else if (dialogID == ColorLibraryAssingProfileDialog::kResourceID ||
             dialogID == ColorLibraryConvertToProfileDialog::kResourceID)
        outcome = runProfileDialog(self, dialogs, items, dialogID, in, options);
    else if (dialogID == ProofingSettingsDialog::kResourceID)
        outcome = runProofingSettings(self, dialogs, items, in, options);
    else if (dialogID == ColorationOptionsDialog::kResourceID)
        outcome = runColorationOptions(self, dialogs, items, coloration, document.get(), map, in, options, alerts);
    else
        outcome.result = -2;
    ChannelColorServices::Set(previous);
    if (answersPanel)
        qelmacui::SetFilePanelResponder(formerPanel);
    qeladm::SetMessageResponder(formerAlerts);

    int16_t savedTop = -32768, savedLeft = -32768;
    if (key && prefs) {
        CStPrefFileXML::GetInt16((std::string(key) + ".top").c_str(), &savedTop);
        CStPrefFileXML::GetInt16((std::string(key) + ".left").c_str(), &savedLeft);
    }
    prefs.reset();
    wxXmlResource::Get()->Unload(wxString::FromUTF8(xrc));
    if (outcome.result == -2)
        return int32(K("PARM"));
    if (outcome.result < 0 && dialogID > 2)
        return int32(K("!Hlp"));

    const PSActionDescriptorProcs* d = sPSActionDescriptor.get();
    PIActionDescriptor out = nullptr;
    d->Make(&out);
    d->PutInteger(out, K("Rslt"), int32(outcome.result));
    d->PutBoolean(out, K("Aply"), outcome.applyToAll);
    d->PutString(out, K("Msgs"), outcome.messages.c_str());
    d->PutString(out, K("Cols"), colours(coloration).c_str());
    // A profile fills in its name when it is first asked for it: both are
    // asked before they are compared.
    NString profileName;
    coloration.ProfileAddr()->ProfileName(profileName);
    opening.ProfileAddr()->ProfileName(profileName);
    if (dialogID == ColorationOptionsDialog::kResourceID) {
        // So do the aliases, and the proofing's, which the options dialog asks.
        NPath alias;
        for (NColoration* c : {&coloration, &opening}) {
            c->ProfileAddr()->ProfileAlias(alias);
            c->ProofingAddr()->ProfileName(profileName);
            c->ProofingAddr()->ProfileAlias(alias);
        }
    }
    d->PutBoolean(out, K("Same"), coloration == opening);
    d->PutString(out, K("Look"), outcome.look.c_str());
    d->PutInteger(out, K("SvTp"), savedTop);
    d->PutInteger(out, K("SvLf"), savedLeft);
    d->PutString(out, K("Attr"), attributes(coloration).c_str());
    d->PutString(out, K("OthL"),
                 document ? [&] {
                     std::string locks;
                     NColoration* other = document->GetAt(1);
                     bool first = true;
                     for (auto it = other->Begin(); it != other->End(); ++it)
                         if (auto* item = dynamic_cast<NColorationItem*>(*it)) {
                             locks += (first ? "" : ",") + attribute(item, "LockEdit");
                             first = false;
                         }
                     return locks;
                 }().c_str()
                          : "");
    d->PutInteger(out, K("Curr"), outcome.current);
    if (outcome.current >= 0) {
        NColorationItem* current = coloration.GetAt(unsigned(outcome.current));
        d->PutString(out, K("OrgH"), attribute(current->TextureAddr(), "OriginH").c_str());
        d->PutString(out, K("Path"), attribute(current->TextureAddr(), "Path").c_str());
        d->PutString(out, K("Rept"), attribute(current->TextureAddr(), "RepeatMode").c_str());
        d->PutString(out, K("Comm"), attribute(current, "Comments").c_str());
        float colour[4] = {};
        int16_t space = 0;
        NString profile;
        bool ink = false;
        UNColoration::GetChannelColor(&coloration, current, colour, &space, &profile, &ink, false);
        d->PutString(out, K("GPrf"), profile.Data(NString::kEncodingUTF8).c_str());
        d->PutInteger(out, K("GSpc"), space);
    }
    d->PutString(out, K("Evnt"), fakes.events.c_str());
    d->PutString(out, K("Alrt"), alerts.c_str());
    d->PutString(out, K("Opts"), options.c_str());
    if (m->actionParameters->descriptor)
        d->Free(m->actionParameters->descriptor);
    m->actionParameters->descriptor = out;
    return 0;
}

} // namespace

extern "C" SPAPI SPErr AutoPluginMain(const char* caller, const char* selector, void* message)
{
    auto* m = static_cast<SPMessageData*>(message);
    sSPBasic = m->basic;
    SPErr result = 0;
    try {
        if (sSPBasic->IsEqual(caller, kSPAccessCaller)) {
            if (sSPBasic->IsEqual(selector, kSPAccessUnloadSelector))
                qelADMBasicSuite4::CleanUpPlugin(m->self);
        } else if (sSPBasic->IsEqual(caller, kPSPhotoshopCaller) && sSPBasic->IsEqual(selector, kPSDoIt)) {
            result = doIt(static_cast<PSActionsPlugInMessage*>(message));
        } else if (!sSPBasic->IsEqual(caller, kSPInterfaceCaller)) {
            result = int32(K("!MSG"));
        }
    } catch (int32 code) {
        result = code;
    } catch (const std::exception&) {
        result = int32(K("!EXC"));
    }
    PIUSuitesRelease();
    return result;
}
