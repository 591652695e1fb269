// A test bundle whose dialog holds a preview group with a zoom popup and a
// progress bar over the target document's layer, for the end-to-end window
// test of the preview. "Do It" ('Wdth' and 'Hght' give the document's size)
// asks the channel-pixels service for the document's channel map, reads the
// layer through a layer reader in a filter container on 64-pixel tiles and
// runs dialog 16300 of its bundle's XRC resource modally: item 3 is the
// preview, 4 and 5 its scroll bars, 6 the zoom field, 7 to 9 the rules and
// their corner, 10 the zoom popup and 11 the progress bar; 1 and 2 end it.
// The reply holds 'Item' (the id that ended the dialog), 'Rats' (the rates
// the preview announced, in order, as text), 'OrgH' (the largest
// horizontal origin it had) and 'Pces' (the layer pieces drawn).

#include "BaseADMDialog.h"
#include "CListener.h"
#include "CNewDataController.h"
#include "CPILayerFilterCTNR.h"
#include "CPILayerReader.h"
#include "CStDraw.h"
#include "CairoLayerDraw.h"
#include "ChannelPixelsHelperCaller.h"
#include "ItemADMPane.h"
#include "PreviewGroups.h"
#include "PreviewPane.h"
#include "qelADMBasic.h"
#include "qelADMPlatform.h"
#include "qelCustomCtrl.h"
#include "qelTypes.h"

#include "qelsdk/PIActions.h"
#include "qelsdk/PIUSuites.h"
#include "qelsdk/PIUSupport.h"
#include "qelsdk/SPMessages.h"
#include "qelsdk/SPPlugins.h"

#include <cairo.h>
#include <wx/app.h>
#include <wx/xrc/xmlres.h>

#include <algorithm>
#include <cstdio>
#include <memory>
#include <string>

namespace {

constexpr uint32_t K(const char (&s)[5])
{
    return uint32_t(uint8_t(s[0])) << 24 | uint32_t(uint8_t(s[1])) << 16 | uint32_t(uint8_t(s[2])) << 8 |
           uint32_t(uint8_t(s[3]));
}

constexpr long kDialogId = 16300;
constexpr uint32_t kRateMessage = 18001;

int32 integer(PIActionDescriptor in, uint32_t key)
{
    int32 v = 0;
    Boolean has = 0;
    if (in && sPSActionDescriptor->HasKey(in, key, &has) == 0 && has)
        sPSActionDescriptor->GetInteger(in, key, &v);
    return v;
}

using previewtest::CairoDraw;

// What the preview said and where it was.
class Watch : public CListener {
public:
    explicit Watch(PreviewPane& preview) : CListener(ItemPane::MemoryController()), _preview(preview) {}
    void ListenToMessage(int32_t message, void* data) override
    {
        if (message == int32_t(kRateMessage) && data) {
            char text[32];
            std::snprintf(text, sizeof text, "%g", *static_cast<const double*>(data));
            rates += (rates.empty() ? "" : " ") + std::string(text);
        }
        originH = std::max(originH, int32_t(_preview.GetOriginH()));
    }
    std::string rates;
    int32_t originH = 0;

private:
    PreviewPane& _preview;
};

struct Layer {
    qelTypes::VRect rect{};
    qelTypes::TChannelMap map{};
    CPILayerFilterCTNR* chain = nullptr;
    CStDraw* draw = nullptr;
};

class PreviewDialog : public BaseADMDialog {
public:
    PreviewDialog(qelADMDialogSuite5& dialogs, qelADMItemSuite& items, Layer& layer)
        : BaseADMDialog(dialogs), _items(items), _layer(layer)
    {
    }
    std::string rates;
    int32_t originH = 0;

protected:
    int Init() override
    {
        wxDialog* dialog = GetDialogRef();
        const auto item = [&](long id) { return Suite().GetItem(dialog, id); };
        _popup = TPictureMenuButtonParams{item(10), 100, 101, 102, nullptr};
        _preview = _layer.map;
        const qelTypes::VRect& r = _layer.rect;
        _group = std::make_unique<PreviewGroup3>(
            _items, this, item(3), item(4), item(5), item(6), item(11), &_popup, item(7), item(8), item(9), r,
            &_preview, _layer.map.mode, _profile, r.right - r.left, r.bottom - r.top, 72, &_layer.map,
            _layer.draw, 0, _layer.chain, nullptr);
        _watch = std::make_unique<Watch>(*_group->GetPreviewPane());
        _group->GetPreviewPane()->AddListener(_watch.get());
        Suite().SetDefaultItemID(dialog, 1);
        Suite().SetCancelItemID(dialog, 2);
        return 0;
    }

    void Destroy() override
    {
        if (_watch) {
            rates = _watch->rates;
            originH = _watch->originH;
        }
        // The panes go with the group, before the items they speak to.
        _group.reset();
        _watch.reset();
    }

private:
    qelADMItemSuite& _items;
    Layer& _layer;
    TPictureMenuButtonParams _popup{};
    qelTypes::TChannelMap _preview{};
    char _profile[1] = {};
    std::unique_ptr<PreviewGroup3> _group;
    std::unique_ptr<Watch> _watch;
};

SPErr doIt(PSActionsPlugInMessage* m)
{
    // The dialog runs on the process's toolkit only.
    if (!wxTheApp)
        return int32(K("!IMP"));
    SPPluginRef self = m->d.self;
    SPPlatformFileSpecification spec{};
    if (sSPPlugins->GetPluginFileSpecification(self, &spec) != 0)
        return int32(K("!Hlp"));
    qelADMBasicSuite4::SetPluginFileSpec(self, spec);
    std::string xrc;
    if (!GetResourcePath(xrc, spec, "probe_preview", "xrc"))
        return int32(K("!Hlp"));

    PIActionDescriptor in = m->actionParameters->descriptor;
    Layer layer;
    layer.rect = qelTypes::VRect{0, 0, integer(in, K("Hght")), integer(in, K("Wdth"))};
    qelTypes::TChannelMap info{};
    const int16 answered = ChannelPixelsHelperCaller::CallInfoChannelPixels(K("Info"), &info);
    if (answered != 0)
        return answered;
    // The preview shows the composite channels of an RGB document.
    if (info.mode != 3 || layer.rect.bottom <= 0 || layer.rect.right <= 0)
        return int32(K("PARM"));
    layer.map.mode = info.mode;
    layer.map.composite = info.composite;

    // The custom items' handler, once a process (the bundle stays loaded).
    static const bool handlers = [] {
        wxXmlResource::Get()->InitAllHandlers();
        wxXmlResource::Get()->AddHandler(new qelCustomCtrlXmlHandler);
        return true;
    }();
    (void)handlers;
    if (!wxXmlResource::Get()->Load(wxString::FromUTF8(xrc)))
        return int32(K("!Hlp"));

    PSChannelPortsSuite1* ports = const_cast<PSChannelPortsSuite1*>(sPSChannelPorts.get());
    CNewDataController controller;
    CairoDraw draw;
    qelTypes::TVRapportInfo rapport{};
    rapport.rapportRect = layer.rect;
    rapport.finalRect = layer.rect;
    qelTypes::TRepeatInfo repeat{};
    repeat.version = 16;
    repeat.blendMode = K("Nrml");
    CPILayerFilterCTNR chain(ports, &controller, &layer.map, nullptr);
    CPILayerReader reader(ports, &controller);
    reader.SetRapportInfo(&rapport);
    reader.SetRepeatInfo(&repeat);
    chain.EnableFilter(1, chain.AddFilter(&reader));
    chain.SetTileSize(qelTypes::VPoint{64, 64});
    layer.chain = &chain;
    layer.draw = &draw;

    // The suites outlive the dialog's window, whose deletion comes later.
    static qelADMDialogSuite5 dialogs;
    static qelADMItemSuite items(&dialogs);
    ItemADMPane::SetDialogSuite(&dialogs);
    long item = 0;
    std::string rates;
    int32_t originH = 0;
    {
        PreviewDialog dialog(dialogs, items, layer);
        item = dialog.Modal(self, nullptr, kDialogId);
        rates = dialog.rates;
        originH = dialog.originH;
    }
    wxXmlResource::Get()->Unload(wxString::FromUTF8(xrc));
    if (item < 0)
        return int32(K("!Hlp"));

    const PSActionDescriptorProcs* d = sPSActionDescriptor.get();
    PIActionDescriptor out = nullptr;
    d->Make(&out);
    d->PutInteger(out, K("Item"), int32(item));
    d->PutString(out, K("Rats"), rates.c_str());
    d->PutInteger(out, K("OrgH"), originH);
    d->PutInteger(out, K("Pces"), draw.pieces);
    if (m->actionParameters->descriptor)
        d->Free(m->actionParameters->descriptor);
    m->actionParameters->descriptor = out;
    return item == 2 ? -128 : 0;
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
    }
    PIUSuitesRelease();
    return result;
}
