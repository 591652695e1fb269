#include "VaricompAutoPlugin.h"

#include "CPSCMMDraw.h"
#include "ItemPane.h"
#include "PlugInIdentity.h"
#include "VaricompAutoDialog.h"
#include "ProductSettings.h"
#include "qelADMBasic.h"

#include <qelsdk/PIUSuites.h>

VaricompAutoPlugin* VaricompAutoPlugin::gInstance = nullptr;

AutomationWXPlugin* AllocatePlugin(SPPluginRef plugin)
{
    return new VaricompAutoPlugin(plugin);
}

VaricompAutoPlugin::VaricompAutoPlugin(SPPluginRef plugin)
    : RunAutomationPlugin(plugin, "Varicomp", "VaricompAutoUI")
{
    gInstance = this;
}

VaricompAutoPlugin::~VaricompAutoPlugin()
{
    if (gInstance == this)
        gInstance = nullptr;
}

int VaricompAutoPlugin::Ask(int16_t id, void* parentWindow)
{
    return qelADMBasicSuite4().QuestionAlert(String(id).c_str(), static_cast<wxWindow*>(parentWindow)) == 1
               ? 1
               : 2;
}

void VaricompAutoPlugin::ListPicturesChanged()
{
    // The run's list layouts draw the selected entry with this icon.
    mSelectionIcon = ListPicture(0);
    // The curve strips of the main dialog show each curve's lock with these.
    mLockedIcon = ListPicture(1);
    mUnlockedIcon = ListPicture(2);
}

int32_t VaricompAutoPlugin::RunMainDialog()
{
    // The previews draw through the host's pixel display for as long as the
    // dialog is open.
    CPSCMMDraw draw(sPSUIHooks.get() ? sPSUIHooks->DisplayPixels : nullptr, ItemPane::MemoryController(), nullptr, false);
    qelADMDialogSuite5 dialogs;
    qelADMItemSuite items{&dialogs};
    VaricompAutoDialog dialog(dialogs, items, *this, fPluginRef, &draw);
    return int32_t(dialog.Run());
}

// --- Identity ----------------------------------------------------------------------------------

void VendorGetPlugInName(std::string& name)
{
    qelSetIdentityValue(name, "Qz Varicomp");
}

void VendorGetPlugInNameOld(std::string& name)
{
    qelSetIdentityValue(name, "q\xC3\xA8l VaricompPro");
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
