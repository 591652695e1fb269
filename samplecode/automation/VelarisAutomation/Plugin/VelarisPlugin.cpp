/*
 * Connects the run to the host. AllocatePlugin creates the plug-in object, which publishes itself
 * in gInstance, and its overrides supply the question alert and the main dialog. The dialog
 * receives the object itself and so works on this run's state. The free functions at the end fill
 * in the identity strings.
 */
#include "VelarisPlugin.h"

#include "CPSCMMDraw.h"
#include "ItemPane.h"
#include "PlugInIdentity.h"
#include "ProductSettings.h"
#include "VelarisDialog.h"
#include "qelADMBasic.h"

#include <qelsdk/PIUSuites.h>

VelarisPlugin* VelarisPlugin::gInstance = nullptr;

AutomationWXPlugin* AllocatePlugin(SPPluginRef plugin)
{
    return new VelarisPlugin(plugin);
}

VelarisPlugin::VelarisPlugin(SPPluginRef plugin) : RunAutomationPlugin(plugin, "Velaris", "VelarisUI")
{
    gInstance = this;
}

VelarisPlugin::~VelarisPlugin()
{
    // The constructor overwrites gInstance, so an older object must not clear a newer one's
    // pointer.
    if (gInstance == this)
        gInstance = nullptr;
}

int VelarisPlugin::Ask(int16_t id, void* parentWindow)
{
    qelADMBasicSuite4 basic;
    // Yes and No only: an empty third text leaves Cancel out.
    basic.SetAlertButtonText(nullptr, nullptr, "");
    // Any answer but the first button becomes 0, so TestAutorestore, which restores only on 1,
    // leaves the separation alone.
    return basic.QuestionAlert(String(id).c_str(), static_cast<wxWindow*>(parentWindow)) == 1 ? 1 : 0;
}

int32_t VelarisPlugin::RunMainDialog()
{
    // The previews draw through the host's pixel display for as long as the
    // dialog is open.
    CPSCMMDraw draw(sPSUIHooks.get() ? sPSUIHooks->DisplayPixels : nullptr, ItemPane::MemoryController(), nullptr, false);
    qelADMDialogSuite5 dialogs;
    // The item suite keeps a pointer to dialogs, which must therefore be declared first.
    qelADMItemSuite items{&dialogs};
    VelarisDialog dialog(dialogs, items, *this, fPluginRef, &draw);
    return int32_t(dialog.Run());
}

// --- Identity ----------------------------------------------------------------------------------

void VendorGetPlugInName(std::string& name)
{
    qelSetIdentityValue(name, "Qz Velaris");
}

void VendorGetPlugInNameOld(std::string& name)
{
    qelSetIdentityValue(name, "q\xC3\xA8l Velaris");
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
