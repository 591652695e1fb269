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

#include "CListener.h"
#include "CStPrefFileXML.h"
#include "ChannelPixelsHelperCaller.h"
#include "ColorationHSLDialog.h"
#include "ColorationsPrefKeys.h"
#include "GlobalsADMItem.h"
#include "ItemADMPane.h"
#include "NColor.h"
#include "NColoration.h"
#include "NColorationItem.h"
#include "NGradient.h"
#include "NPath.h"
#include "PSChannelInfo.h"
#include "UNColoration.h"
#include "qelADMBasic.h"
#include "qelADMPlatform.h"
#include "qelCustomCtrl.h"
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
#include <memory>
#include <set>
#include <sstream>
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

class Recorder : public CListener {
public:
    Recorder() : CListener(ColorationsDialog::Memory()) {}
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
    const ADMRGBColor text = *GlobalsADMItem::ColorPart(ColorationsDialog::kTextColorPart);
    const ADMRGBColor back = *GlobalsADMItem::ColorPart(ColorationsDialog::kBackColorPart);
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
};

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
    NColoration coloration(int(NColor::kSpaceRGB), NString(""), 0, nullptr);
    UNColoration::FillColorationFromMap(&coloration, &map, channels, NString("Paper"), true, 0);
    const int extra = integer(in, K("Xtra"));
    for (int i = 0; i < extra; ++i) {
        NColorationItem copy(*coloration.GetAt(unsigned(coloration.Size(NColoration::kSizeAll) - 1)));
        const float grey[4] = {float(i + 1) / float(extra + 2), float(i + 1) / float(extra + 2),
                               float(i + 1) / float(extra + 2), 0};
        UNColoration::SetChannelColor(&copy, grey, 0, NString(""), 256, false);
        coloration.PushBack(&copy, true);
    }
    const NColoration opening(coloration);

    std::unique_ptr<CStPrefFileXML> prefs;
    if (const std::string file = text(in, K("Pref")); !file.empty())
        prefs = std::make_unique<CStPrefFileXML>(NPath(NString(file.c_str(), NString::kEncodingUTF8)));

    static qelADMDialogSuite5 dialogs;
    static qelADMItemSuite items(&dialogs);
    ItemADMPane::SetDialogSuite(&dialogs);

    const char* key = dialogID == ColorationHSLDialog::kResourceID ? kColorationHSLDLOGPrefStr : nullptr;
    if (key && prefs) {
        const std::pair<uint32_t, const char*> edges[] = {
            {K("PosT"), "top"}, {K("PosL"), "left"}, {K("PosB"), "bottom"}, {K("PosR"), "right"}};
        for (const auto& [param, edge] : edges)
            if (has(in, param))
                CStPrefFileXML::SetInt16((std::string(key) + "." + edge).c_str(),
                                         int16_t(integer(in, param)));
    }

    Outcome outcome;
    if (dialogID == ColorationHSLDialog::kResourceID)
        outcome = runHSL(self, dialogs, items, coloration, in);
    else
        return int32(K("PARM"));

    int16_t savedTop = -32768, savedLeft = -32768;
    if (key && prefs) {
        CStPrefFileXML::GetInt16((std::string(key) + ".top").c_str(), &savedTop);
        CStPrefFileXML::GetInt16((std::string(key) + ".left").c_str(), &savedLeft);
    }
    prefs.reset();
    wxXmlResource::Get()->Unload(wxString::FromUTF8(xrc));
    if (outcome.result < 0)
        return int32(K("!Hlp"));

    const PSActionDescriptorProcs* d = sPSActionDescriptor.get();
    PIActionDescriptor out = nullptr;
    d->Make(&out);
    d->PutInteger(out, K("Rslt"), int32(outcome.result));
    d->PutString(out, K("Msgs"), outcome.messages.c_str());
    d->PutString(out, K("Cols"), colours(coloration).c_str());
    d->PutBoolean(out, K("Same"), coloration == opening);
    d->PutString(out, K("Look"), outcome.look.c_str());
    d->PutInteger(out, K("SvTp"), savedTop);
    d->PutInteger(out, K("SvLf"), savedLeft);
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
