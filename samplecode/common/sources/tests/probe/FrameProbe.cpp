// A test automation bundle on the plug-in frame. Its reload loads its
// dialog resources (and tries a missing file); its "Do It" reads the
// descriptor's text 'Cmd ':
//   "info"    answer 'Lang' the frame's language, 'Objs' the plug-in objects
//             made in this process, 'Inst' whether the object is the
//             toolkit's application, 'Tran' the translation of "Probe
//             message", 'Rsrc' and 'RsRs' the resource path and result of the
//             reload, 'Miss' the result for a missing resource file and
//             'Dlog' whether the resource's dialog was made;
//   "assert"  fail a toolkit assertion;  "alert" show an error alert;
//   "object"  store 'Valu' as the error code and throw the object;
//   "code"    throw 'Valu' as a 32-bit code;  "os" as a 16-bit OS error;
//   "other"   throw a standard exception;     "answer" answer 'Valu';
//   "resources" load the dialog resources again, then answer as "info".

#include "AutomationWXPlugin.h"
#include "PlugInIdentity.h"
#include "ProductSettings.h"
#include "qelADMBasic.h"

#include <qelsdk/PIUSuites.h>

#include <wx/dialog.h>
#include <wx/xrc/xmlres.h>

#include <cstring>
#include <stdexcept>

namespace {

constexpr uint32_t K(const char (&s)[5])
{
    return uint32_t(uint8_t(s[0])) << 24 | uint32_t(uint8_t(s[1])) << 16 | uint32_t(uint8_t(s[2])) << 8 |
           uint32_t(uint8_t(s[3]));
}

int gObjects = 0;

class FrameProbe : public AutomationWXPlugin {
public:
    explicit FrameProbe(SPPluginRef plugin) : AutomationWXPlugin(plugin) { ++gObjects; }

    int32 ReloadPlugin(SPInterfaceMessage* message) override
    {
        const int32 result = AutomationWXPlugin::ReloadPlugin(message);
        if (result == 0) {
            _missing = ReloadPluginResources("Missing", "xrc", 16000);
            _resources = ReloadPluginResources("FrameProbe", "xrc", 16000);
        }
        return result;
    }

    int32 UnloadPlugin(SPInterfaceMessage* message) override
    {
        UnloadPluginResources();
        return AutomationWXPlugin::UnloadPlugin(message);
    }

    int32 DoIt(PSActionsPlugInMessage* message) override
    {
        const PSActionDescriptorProcs* d = sPSActionDescriptor.get();
        PIActionDescriptor in = message->actionParameters ? message->actionParameters->descriptor : nullptr;
        if (!in)
            return 0;
        char command[32] = {0};
        d->GetString(in, K("Cmd "), command, sizeof command);
        int32 value = 0;
        Boolean has = 0;
        d->HasKey(in, K("Valu"), &has);
        if (has)
            d->GetInteger(in, K("Valu"), &value);
        const std::string cmd = command;
        if (cmd == "object") {
            SetErrorCode(value);
            throw this;
        }
        if (cmd == "code")
            throw int32(value);
        if (cmd == "os")
            throw int16(value);
        if (cmd == "other")
            throw std::runtime_error("probe");
        if (cmd == "answer")
            return value;
        if (cmd == "alert") {
            qelADMBasicSuite4().ErrorAlert("\xEF\xBB\xBFProbe \xC3\xA9rror", nullptr);
            return 0;
        }
        if (cmd == "assert") {
            wxFAIL_MSG("probe assertion");
            return 0;
        }
        if (cmd == "resources")
            _resources = ReloadPluginResources("FrameProbe", "xrc", 16000);
        else if (cmd != "info")
            return kBadMessage;
        PIActionDescriptor out = nullptr;
        d->Make(&out);
        d->PutInteger(out, K("Lang"), GetLanguage());
        d->PutInteger(out, K("Objs"), gObjects);
        d->PutBoolean(out, K("Inst"), wxApp::GetInstance() == this);
        d->PutString(out, K("Tran"), wxGetTranslation("Probe message").utf8_string().c_str());
        d->PutString(out, K("Rsrc"), GetResourceFilePath().c_str());
        d->PutInteger(out, K("RsRs"), _resources);
        d->PutInteger(out, K("Miss"), _missing);
        bool dialog = false;
        if (wxDialog* made = wxXmlResource::Get()->LoadDialog(nullptr, "16000")) {
            dialog = true;
            made->Destroy();
        }
        d->PutBoolean(out, K("Dlog"), dialog);
        d->Free(in);
        message->actionParameters->descriptor = out;
        return 0;
    }

private:
    int32 _resources = 1;
    int32 _missing = 1;
};

} // namespace

AutomationWXPlugin* AllocatePlugin(SPPluginRef plugin)
{
    return new FrameProbe(plugin);
}

void VendorGetPlugInName(std::string& name)
{
    qelSetIdentityValue(name, "Qz Frame Probe");
}

void VendorGetPlugInNameOld(std::string& name)
{
    qelSetIdentityValue(name, "q\xC3\xA8l Frame Probe");
}

void VendorGetPlugInVendor(std::string& vendor)
{
    qelSetIdentityValue(vendor, "Quorvex Software");
}

void VendorGetPlugInFamily(std::string& family)
{
    qelSetIdentityValue(family, "Pavona");
}

void VendorGetPlugInVendorURL(std::string& url)
{
    qelSetIdentityValue(url, qelproduct::VendorURL().c_str());
}
