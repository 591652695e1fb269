/*
 * Base behaviour of a Cocoa automation plug-in: Message compares the caller, then the selector,
 * and passes the message to a virtual operation. The operations here answer 0 and do nothing,
 * except unload, which releases the suites, so a plug-in overrides just those it needs.
 */
#include "AutomationPlugin.h"

#include "qelsdk/PIUSuites.h"

#include <cstring>

AutomationPlugin::~AutomationPlugin() { ReleaseSuites(); }

SPErr AutomationPlugin::DoIt(PSActionsPlugInMessage*) { return 0; }
SPErr AutomationPlugin::StartupPlugin(SPInterfaceMessage*) { return 0; }
SPErr AutomationPlugin::ShutdownPlugin(SPInterfaceMessage*) { return 0; }
SPErr AutomationPlugin::UnloadPlugin(SPInterfaceMessage*)
{
    // An override that does not call this one keeps its suites until the destructor releases them.
    ReleaseSuites();
    return 0;
}
SPErr AutomationPlugin::ReloadPlugin(SPInterfaceMessage*) { return 0; }
SPErr AutomationPlugin::About(SPInterfaceMessage*) { return 0; }

namespace {

bool same(const char* a, const char* b)
{
    // Null matches nothing, not even another null, which also keeps null away from both
    // comparisons below.
    if (!a || !b)
        return false;
    // The host's comparison is preferred; strcmp serves while no basic suite is set.
    if (SPBasicSuite* basic = cocoaframe::Basic(); basic && basic->IsEqual)
        return basic->IsEqual(a, b) != 0;
    return std::strcmp(a, b) == 0;
}

} // namespace

bool AutomationPlugin::IsReloadMsg(const char* caller, const char* selector) const
{
    return same(caller, kSPAccessCaller) && same(selector, kSPAccessReloadSelector);
}

bool AutomationPlugin::IsUnloadMsg(const char* caller, const char* selector) const
{
    return same(caller, kSPAccessCaller) && same(selector, kSPAccessUnloadSelector);
}

void AutomationPlugin::ReleaseSuites() { PIUSuitesRelease(); }

SPErr AutomationPlugin::Message(const char* caller, const char* selector, void* message)
{
    // The real type depends on the caller, so this pointer is used only in the access and
    // interface branches; the "Do It" branch casts the original again.
    auto* plain = static_cast<SPInterfaceMessage*>(message);
    if (same(caller, kSPAccessCaller)) {
        if (same(selector, kSPAccessUnloadSelector))
            return UnloadPlugin(plain);
        if (same(selector, kSPAccessReloadSelector))
            return ReloadPlugin(plain);
    } else if (same(caller, kSPInterfaceCaller)) {
        if (same(selector, kSPInterfaceAboutSelector))
            return About(plain);
        if (same(selector, kSPInterfaceStartupSelector))
            return StartupPlugin(plain);
        if (same(selector, kSPInterfaceShutdownSelector))
            return ShutdownPlugin(plain);
    } else if (same(caller, kPSPhotoshopCaller) && same(selector, kPSDoIt)) {
        return DoIt(static_cast<PSActionsPlugInMessage*>(message));
    }
    // Reached for an unknown caller and also for a known caller with an unknown selector.
    return kUnknownMessage;
}
