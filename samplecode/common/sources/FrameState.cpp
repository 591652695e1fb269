// The process-wide state of a bundle's frame.

#include "FrameState.h"

#include "AutomationWXPlugin.h"
#include "WXAssertLog.h"

#include <gdk/gdk.h>
#include <wx/init.h>
#include <wx/module.h>

#include <vector>

namespace qelframe {
namespace {

bool gLoaded = false;
bool gToolkitStarted = false;
bool gModulesStarted = false;
const uint64_t gAssertLogLimit = qelassertlog::kSizeLimit;

// The objects of ended applications: never deleted, kept for the life of
// the process.
std::vector<AutomationWXPlugin*>& endedObjects()
{
    static std::vector<AutomationWXPlugin*>* objects = new std::vector<AutomationWXPlugin*>;
    return *objects;
}

} // namespace

bool Loaded()
{
    return gLoaded;
}

bool ToolkitStarted()
{
    return gToolkitStarted;
}

uint64_t AssertLogLimit()
{
    return gAssertLogLimit;
}

void SetLoaded(bool loaded)
{
    gLoaded = loaded;
}

bool StartApplication(AutomationWXPlugin* plugin)
{
    wxApp::SetInstance(plugin);
    // A toolkit start that fails deletes the toolkit's application, which is
    // the plug-in object. The display is opened first, as the toolkit opens
    // it (the same back end and display name, left open for the toolkit):
    // without one the toolkit is not started, and the plug-in runs whatever
    // needs no window.
    if (gdk_init_check(nullptr, nullptr)) {
        int argc = 0;
        wxChar* argv[] = {nullptr};
        gToolkitStarted = wxEntryStart(argc, argv);
        if (!gToolkitStarted)
            return false;
    } else {
        // The toolkit's services that need no display (its file systems,
        // which the dialog resources are read through, among them) start
        // as the toolkit's own start would start them.
        wxModule::RegisterModules();
        gModulesStarted = wxModule::InitializeModules();
        if (!gModulesStarted) {
            wxApp::SetInstance(nullptr);
            endedObjects().push_back(plugin);
            return false;
        }
    }
    plugin->OnInit();
    return true;
}

void EndApplication(SPMessageData* message)
{
    if (auto* app = dynamic_cast<AutomationWXPlugin*>(wxApp::GetInstance())) {
        app->OnExit();
        if (gToolkitStarted) {
            app->CleanUp();
            wxApp::SetInstance(nullptr);
            wxEntryCleanup();
        } else {
            wxApp::SetInstance(nullptr);
            if (gModulesStarted)
                wxModule::CleanUpModules();
        }
        endedObjects().push_back(app);
    }
    gToolkitStarted = false;
    gModulesStarted = false;
    if (message)
        message->globals = nullptr;
    gLoaded = false;
}

} // namespace qelframe
