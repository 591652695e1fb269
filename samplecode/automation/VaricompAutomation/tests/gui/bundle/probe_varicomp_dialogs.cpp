// A test bundle that opens a dialog of the separation plug-in from a play,
// for the window tests of the dialogs, with the plug-in's own resources.
//
// 'Dlog' 16040, the automatic separation dialog, over a record of 'Meth',
// 'MaxS', 'Extd', 'Rsvd', 'Ligh', 'MinS' and 'PalC'; the reply holds the
// record afterwards under the same keys, 'Rslt' the end code and 'TabO'
// the dialog's keyboard order ("11,9").
// 'Dlog' 16011, the contrast dialog, over a separation item of contrast
// 'Cntr' (the item's 0 to 255) and spot flag 'Spot'; the reply holds
// 'Rslt', the item's 'Cntr' and 'Spot' afterwards and 'Msgs', the
// announcements heard ("16123:contrast,spot;...") and 'Echo' what the
// announcer's own listener heard of them (nothing: it is silenced).
#include "CBroadcaster.h"
#include "CListener.h"
#include "CNewDataController.h"
#include "CSeparation.h"
#include "CSeparationItem.h"
#include "SeparationAutomaticDialog.h"
#include "SeparationContrastDialog.h"
#include "qelADMBasic.h"
#include "qelADMDialog.h"
#include "qelADMPlatform.h"
#include "qelCustomCtrl.h"

#include "qelsdk/PIActions.h"
#include "qelsdk/PIUSuites.h"
#include "qelsdk/PIUSupport.h"
#include "qelsdk/SPMessages.h"
#include "qelsdk/SPPlugins.h"

#include <wx/app.h>
#include <wx/xrc/xmlres.h>

#include <string>

namespace {

constexpr uint32_t K(const char (&s)[5])
{
    return uint32_t(uint8_t(s[0])) << 24 | uint32_t(uint8_t(s[1])) << 16 | uint32_t(uint8_t(s[2])) << 8 |
           uint32_t(uint8_t(s[3]));
}

int32 integer(PIActionDescriptor in, uint32_t key, int32 otherwise = 0)
{
    Boolean present = 0;
    int32 v = otherwise;
    if (in && sPSActionDescriptor->HasKey(in, key, &present) == 0 && present)
        sPSActionDescriptor->GetInteger(in, key, &v);
    return v;
}

// What the contrast dialog announces, as text.
class Recorder : public CListener {
public:
    explicit Recorder(CMemoryController* mc) : CListener(mc) {}
    std::string heard;
    void ListenToMessage(int32_t message, void* data) override
    {
        auto* item = static_cast<CSeparationItem*>(data);
        heard += std::to_string(message) + ":" + (item ? std::to_string(item->GetContrast()) + "," +
                                                              std::to_string(int(item->GetSpotColor()))
                                                        : std::string("-")) +
                 ";";
    }
};

// The automatic separation dialog, keeping its keyboard order at its end.
class AutomaticDialog : public SeparationAutomaticDialog {
public:
    using SeparationAutomaticDialog::SeparationAutomaticDialog;
    std::string tabOrder;

protected:
    void Destroy() override
    {
        for (int32 id : Suite().GetTabOrder(GetDialogRef()))
            tabOrder += (tabOrder.empty() ? "" : ",") + std::to_string(id);
        SeparationAutomaticDialog::Destroy();
    }
};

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
    if (!GetResourcePath(xrc, spec, "VaricompAutoUI", "xrc"))
        return int32(K("!Hlp"));
    static const bool handlers = [] {
        wxXmlResource::Get()->InitAllHandlers();
        wxXmlResource::Get()->AddHandler(new qelCustomCtrlXmlHandler);
        return true;
    }();
    (void)handlers;
    if (!wxXmlResource::Get()->Load(wxString::FromUTF8(xrc)))
        return int32(K("!Hlp"));

    static qelADMDialogSuite5 dialogs;
    static qelADMItemSuite items(&dialogs);
    PIActionDescriptor in = m->actionParameters->descriptor;
    const PSActionDescriptorProcs* d = sPSActionDescriptor.get();
    PIActionDescriptor out = nullptr;
    d->Make(&out);
    const long dialogID = integer(in, K("Dlog"));
    if (dialogID == SeparationAutomaticDialog::kDialogID) {
        DlgParam record;
        record.method = integer(in, K("Meth"), 1);
        record.maxSubGroups = integer(in, K("MaxS"), 2);
        record.extend = uint8_t(integer(in, K("Extd"), 0));
        record.reserved = uint8_t(integer(in, K("Rsvd"), 0));
        record.lightGroup = uint8_t(integer(in, K("Ligh"), 1));
        record.minimumShare = integer(in, K("MinS"), 2);
        record.paletteCount = integer(in, K("PalC"), 0);
        AutomaticDialog dialog(dialogs, items, self, record);
        d->PutInteger(out, K("Rslt"), int32(dialog.Run()));
        d->PutInteger(out, K("Meth"), int32(record.method));
        d->PutInteger(out, K("MaxS"), int32(record.maxSubGroups));
        d->PutInteger(out, K("Extd"), record.extend);
        d->PutInteger(out, K("Rsvd"), record.reserved);
        d->PutInteger(out, K("Ligh"), record.lightGroup);
        d->PutInteger(out, K("MinS"), int32(record.minimumShare));
        d->PutString(out, K("TabO"), dialog.tabOrder.c_str());
    } else if (dialogID == SeparationContrastDialog::kDialogID) {
        CNewDataController mc;
        CSeparation set(&mc);
        CSeparationItem* item = set.NewItem(nullptr);
        item->SetContrast(integer(in, K("Cntr"), 0));
        item->SetSpotColor(uint8_t(integer(in, K("Spot"), 0)));
        CBroadcaster announcer(&mc);
        Recorder recorder(&mc), own(&mc);
        announcer.AddListener(&recorder);
        announcer.AddListener(&own);
        SeparationContrastDialog dialog(dialogs, items, self, SeparationContrastDialog::ShownContrast(item->GetContrast()),
                                        item->GetSpotColor(), item, &announcer, &own,
                                        SeparationContrastDialog::kMsgContrastChanged);
        d->PutInteger(out, K("Rslt"), int32(dialog.Run()));
        d->PutInteger(out, K("Cntr"), item->GetContrast());
        d->PutInteger(out, K("Spot"), item->GetSpotColor());
        d->PutString(out, K("Msgs"), recorder.heard.c_str());
        d->PutString(out, K("Echo"), own.heard.c_str());
    } else {
        d->Free(out);
        return int32(K("!Dlg"));
    }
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
