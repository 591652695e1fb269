// The listener's plug-in object: start-up and shut-down with the notifier,
// the rapport plug-in's 'Writ' command, the run and its window.

#include "RepeatWatchPlugin.h"

#include "CocoaUI.h"
#include "CStPrefFileXML.h"
#include "NLog.h"
#include "PSApplicationInfo.h"
#include "PSDocumentInfo.h"

#include "qelsdk/PIUSuites.h"

#include <pugixml.hpp>

#include <cstring>
#include <memory>
#include <new>
#include <strings.h>

namespace {

using cocoaframe::Code;

bool same(const char* a, const char* b) { return strcasecmp(a, b) == 0; }

bool hasChild(pugi::xml_node node, const char* name)
{
    for (pugi::xml_node c : node.children())
        if (c.type() == pugi::node_element && same(c.name(), name))
            return true;
    return false;
}

const PSActionDescriptorProcs* descriptorSuite()
{
    try {
        return sPSActionDescriptor.get();
    } catch (int32) {
        return nullptr;
    }
}

} // namespace

AutomationPlugin* AllocatePlugin(SPPluginRef plugin) { return new (std::nothrow) RepeatWatchPlugin(plugin); }

RepeatWatchPlugin::RepeatWatchPlugin(SPPluginRef plugin) : AutomationPlugin(plugin)
{
    qelRapp_ResetAutoRapport(&fAutoRapport);
}

RepeatWatchPlugin::~RepeatWatchPlugin()
{
    // The host keeps this object as the notifier's data: it must not call it
    // once the object is gone, whichever way the frame releases it.
    RemoveNotifyPlugin();
}

SPErr RepeatWatchPlugin::StartupPlugin(SPInterfaceMessage*)
{
    fHostVersion = 0x80000;
    int32_t version = 0;
    if (const int32_t err = PSApplicationVersion(&version))
        return err;
    fHostVersion = version;
    const struct {
        const char* text;
        uint32_t* id;
    } ids[] = {{"enter", &fEventEnter},
               {"mouse", &fEventMouse},
               {"exit", &fEventExit},
               {"toolModalStateChanged", &fEventToolModal},
               {"kcanDispatchWhileModal", &fEventCanDispatch},
               {"bounds", &fEventBounds}};
    for (const auto& e : ids)
        if (const OSErr err = sPSActionControl->StringIDToTypeID(e.text, e.id))
            return err;
    fNotifierRegistered = false;
    NLog::Debug("Qz RepeatWatchPlugin Init.");
    {
        std::unique_ptr<CStPrefFileXML> prefs(GetPreferences());
        bool active = true;
        repeatwatch::state().listenerActive =
            CStPrefFileXML::GetBool(repeatwatch::kRepeatWatchListenerActiveStr, &active) ? active : true;
    }
    if (repeatwatch::state().listenerActive)
        return AddNotifyPlugin();
    return 0;
}

SPErr RepeatWatchPlugin::ShutdownPlugin(SPInterfaceMessage*) { return RemoveNotifyPlugin(); }

SPErr RepeatWatchPlugin::ReloadPlugin(SPInterfaceMessage* message)
{
    AutomationPlugin::ReloadPlugin(message);
    cocoaframe::AcquireImportSuites();
    cocoaframe::FetchPluginFile(fPluginRef);
    uint32_t id = 0;
    try {
        if (sPSActionControl->StringIDToTypeID("Tvex Qz Rapport", &id) == 0)
            repeatwatch::state().tessoloID = id;
    } catch (int32) {
        // no action suite: the rapport plug-in's event is not known
    }
    return 0;
}

SPErr RepeatWatchPlugin::UnloadPlugin(SPInterfaceMessage* message)
{
    cocoaframe::ReleaseImportSuites();
    return AutomationPlugin::UnloadPlugin(message);
}

SPErr RepeatWatchPlugin::AddNotifyPlugin()
{
    if (fNotifierRegistered)
        return 0;
    if (const OSErr err = sPSActionControl->AddNotify(fPluginRef, Code("All "), Listener, this))
        return err;
    fNotifierRegistered = true;
    NLog::Debug("Qz RepeatWatchPlugin Listener On.");
    return 0;
}

SPErr RepeatWatchPlugin::RemoveNotifyPlugin()
{
    if (!fNotifierRegistered)
        return 0;
    OSErr err = 0;
    try {
        err = sPSActionControl->RemoveNotify(fPluginRef, Code("All "));
    } catch (int32 code) {
        err = OSErr(code);
    }
    if (err)
        return err;
    fNotifierRegistered = false;
    NLog::Debug("Qz RepeatWatchPlugin Listener Off.");
    return 0;
}

void RepeatWatchPlugin::DoInitParams() { fDialogMode = 1; }

SPErr RepeatWatchPlugin::DoIt(PSActionsPlugInMessage* message)
{
    return cocoaframe::RunDoIt(*this, message);
}

SPErr RepeatWatchPlugin::DoReadScriptParams(PSActionsPlugInMessage* message)
{
    PIActionParameters* params = cocoaframe::ParametersOf(message);
    const PSActionDescriptorProcs* d = descriptorSuite();
    if (!d || !params || !params->descriptor) {
        if (params)
            fDialogMode = params->playInfo;
        return 0;
    }
    auto failed = [&](OSErr err) {
        if (err) {
            fLastResult = kBadParameter;
            throw static_cast<AutomationPlugin*>(this);
        }
    };
    Boolean has = false;
    failed(d->HasKey(params->descriptor, Code("Cmd "), &has));
    if (!has)
        return 0;
    DescriptorEnumTypeID type = 0;
    DescriptorEnumID command = 0;
    failed(d->GetEnumerated(params->descriptor, Code("Cmd "), &type, &command));
    if (command != Code("Writ")) {
        fDialogMode = params->playInfo;
        return 0;
    }
    failed(d->HasKey(params->descriptor, Code("XRap"), &has));
    if (!has)
        return 0;
    uint32 length = 0;
    failed(d->GetStringLength(params->descriptor, Code("XRap"), &length));
    if (length > 0) {
        std::string text(size_t(length) + 1, '\0');
        failed(d->GetString(params->descriptor, Code("XRap"), text.data(), length + 1));
        text.resize(std::strlen(text.c_str()));
        pugi::xml_document xml;
        // No document type: nothing is fetched and no entity is declared.
        const auto loaded = xml.load_buffer(text.data(), text.size(), pugi::parse_default & ~pugi::parse_doctype);
        pugi::xml_node root = xml.document_element();
        if (loaded && root && same(root.name(), "object") && root.first_child()) {
            if (PSGetDocumentInfo(&fDocumentInfo) != 0)
                throw 0; // the whole message fails
            for (pugi::xml_node p : root.children()) {
                if (p.type() != pugi::node_element || !same(p.name(), "property"))
                    continue;
                bool named = false;
                for (pugi::xml_attribute a : p.attributes())
                    named = named || (same(a.name(), "id") && same(a.value(), "AutoRapport_Active"));
                if (!named)
                    continue;
                if (hasChild(p, "true")) {
                    repeatwatch::state().repeatWatchActive = true;
                    SetRepeatWatchDocID(fDocumentInfo.documentID, true);
                }
                if (hasChild(p, "false")) {
                    repeatwatch::state().repeatWatchActive = false;
                    SetRepeatWatchDocID(fDocumentInfo.documentID, false);
                }
            }
        }
    }
    fDialogMode = params->playInfo;
    return 0;
}

SPErr RepeatWatchPlugin::DoWriteScriptParams(PSActionsPlugInMessage* message)
{
    cocoaframe::WriteNoReply(message);
    return fLastResult;
}

int32_t RepeatWatchPlugin::Execute()
{
    cocoaframe::StorePlugin(fPluginRef);
    try {
        auto& s = repeatwatch::state();
        if (fDialogMode == 1) {
            const std::filesystem::path bundle = cocoaframe::PluginFile();
            const std::filesystem::path language = bundle.empty() ? bundle : TvexQZ_LoadLanguageBundle(bundle);
            auto text = [&](const char* key) {
                return language.empty() ? std::string(key) : qelcocoa::LocalizedString(language, key, "", "RepeatWatch");
            };
            qelcocoa::Window window;
            window.bundle = bundle;
            window.name = "RepeatWatchDialogTvex";
            window.banner = "RepeatWatchTvex";
            window.choice = s.listenerActive ? 1 : 0;
            window.texts = {{"autoRapp", text("Automatic rapport:")},
                            {"tag1", text("Activated")},
                            {"tag0", text("Deactivated")},
                            {"autoInfo", text("This module enables or disables automatic rapport when using the Move tool.")},
                            {"done", text("Done")},
                            {"cancel", text("Cancel")},
                            {"version", "v8.5"}};
            if (!cocoaframe::DoUI(window))
                return kCancelled;
            s.listenerActive = window.choice == 1;
            {
                std::unique_ptr<CStPrefFileXML> prefs(GetPreferences());
                CStPrefFileXML::SetBool(repeatwatch::kRepeatWatchListenerActiveStr, s.listenerActive);
            }
            return s.listenerActive ? AddNotifyPlugin() : RemoveNotifyPlugin();
        }
        if (const int32_t err = GetLayerApply(s.selectLayerID, &s.selectLayerCount))
            return err;
        return UpdateLayersPosition();
    } catch (uint32_t code) {
        return int32_t(code);
    } catch (int32 code) {
        return code;
    } catch (...) {
        return kFailedBar;
    }
}
