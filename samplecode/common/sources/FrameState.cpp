// The process-wide state of a bundle's frame.

#include "FrameState.h"

#include "AutomationWXPlugin.h"
#include "WXAssertLog.h"

#include <wx/init.h>

#include <vector>

namespace qelframe {
namespace {

bool gLoaded = false;
bool gToolkitStarted = false;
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

void StartApplication(AutomationWXPlugin* plugin)
{
    wxApp::SetInstance(plugin);
    int argc = 0;
    wxChar* argv[] = {nullptr};
    gToolkitStarted = wxEntryStart(argc, argv);
    plugin->OnInit();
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
        }
        endedObjects().push_back(app);
    }
    gToolkitStarted = false;
    if (message)
        message->globals = nullptr;
    gLoaded = false;
}

} // namespace qelframe
