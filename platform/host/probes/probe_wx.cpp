// A probe automation plug-in with a dialog, for the host's window tests: a
// minimal wx frame (the toolkit is started when the process has none) and
// one dialog from its bundle's XRC resource. "Do It" shows dialog 16000
// modally; its items are named by their decimal ids, and a button ends the
// dialog with its own id (but button 6, which leaves it open). The reply holds 'Item' (the id that ended the
// dialog), 'Text' (item 3), 'Chck' (item 4) and 'Chce' (item 5's choice).

#include "qelsdk/PIActions.h"
#include "qelsdk/PIUSuites.h"
#include "qelsdk/SPMessages.h"
#include "qelsdk/SPPlugins.h"
#include "qelsdk/PIUSupport.h"

#include <wx/app.h>
#include <wx/button.h>
#include <wx/checkbox.h>
#include <wx/choice.h>
#include <wx/dialog.h>
#include <wx/init.h>
#include <wx/textctrl.h>
#include <wx/xrc/xmlres.h>

#include <cstdlib>
#include <string>

namespace {

constexpr uint32_t K(const char (&s)[5])
{
    return uint32_t(uint8_t(s[0])) << 24 | uint32_t(uint8_t(s[1])) << 16 | uint32_t(uint8_t(s[2])) << 8 |
           uint32_t(uint8_t(s[3]));
}

bool gStartedToolkit = false;

// The toolkit this bundle runs on: the process's, else one started here.
bool ensureToolkit()
{
    if (wxTheApp)
        return true;
    int argc = 0;
    char** argv = nullptr;
    wxApp::SetInstance(new wxApp());
    if (!wxEntryStart(argc, argv) || !wxTheApp->CallOnInit())
        return false;
    gStartedToolkit = true;
    return true;
}

std::string resourcePath(SPPluginRef self)
{
    SPPlatformFileSpecification spec{};
    if (sSPPlugins->GetPluginFileSpecification(self, &spec) != 0)
        return {};
    char folder[1024] = {0};
    if (SPFileSpecToPath(&spec, folder, sizeof folder) != 0)
        return {};
    return std::string(folder) + "/Contents/Resources/probe_wx.xrc";
}

SPErr doIt(PSActionsPlugInMessage* m)
{
    if (!ensureToolkit())
        return int32(K("!IMP"));
    const std::string xrc = resourcePath(m->d.self);
    wxXmlResource::Get()->InitAllHandlers();
    if (xrc.empty() || !wxXmlResource::Get()->Load(wxString::FromUTF8(xrc)))
        return int32(K("!Hlp"));
    wxDialog dialog;
    if (!wxXmlResource::Get()->LoadDialog(&dialog, nullptr, "16000"))
        return int32(K("!Hlp"));
    // Button 6 leaves the dialog open, as a button whose question the
    // user cancelled does.
    dialog.Bind(wxEVT_BUTTON, [&dialog](wxCommandEvent& e) {
        auto* button = dynamic_cast<wxWindow*>(e.GetEventObject());
        const int id = button ? std::atoi(button->GetName().utf8_str()) : 2;
        if (id != 6)
            dialog.EndModal(id);
    });
    const int item = dialog.ShowModal();
    const PSActionDescriptorProcs* d = sPSActionDescriptor.get();
    PIActionDescriptor out = nullptr;
    d->Make(&out);
    d->PutInteger(out, K("Item"), item);
    if (auto* text = dynamic_cast<wxTextCtrl*>(dialog.FindWindow("3"))) {
        const std::string value = text->GetValue().utf8_string();
        d->PutString(out, K("Text"), value.c_str());
    }
    if (auto* check = dynamic_cast<wxCheckBox*>(dialog.FindWindow("4")))
        d->PutBoolean(out, K("Chck"), check->GetValue());
    if (auto* choice = dynamic_cast<wxChoice*>(dialog.FindWindow("5")))
        d->PutInteger(out, K("Chce"), choice->GetSelection());
    wxXmlResource::Get()->Unload(wxString::FromUTF8(xrc));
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
            if (sSPBasic->IsEqual(selector, kSPAccessUnloadSelector) && gStartedToolkit) {
                wxTheApp->OnExit();
                wxEntryCleanup();
                gStartedToolkit = false;
            }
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
