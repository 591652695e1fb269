#include "UDialogBanner.h"

#include "GlobalsADMItem.h"

#include <qelsdk/PISuiteNames.h>
#include <qelsdk/PIUSuites.h>

#include <string>

void UpdateDialogBanner(qelADMDialogSuite5& dialogs, qelADMItemSuite& items, IADMDialog dialog, int bannerID,
                        int versionID, const char* first, const char* second, int pictureID, int rightMargin)
{
    if (!dialog)
        return;
    ADMRect banner{0, 0, 0, 0};
    if (wxControl* picture = dialogs.GetItem(dialog, bannerID)) {
        items.SetPictureID(picture, pictureID, GlobalsADMItem::ScaleX(), GlobalsADMItem::ScaleY());
        items.GetLocalRect(picture, &banner);
    }
    wxControl* version = dialogs.GetItem(dialog, versionID);
    if (!version)
        return;
    // A composite text: marked as UTF-8.
    const std::string text =
        std::string("\xEF\xBB\xBF") + "v" + (first ? first : "") + (second ? second : "");
    items.SetFont(version, 2);
    items.SetItemForegroundColour(version, *GlobalsADMItem::ColorPart(0));
    items.SetText(version, text.c_str());
    ADMRect r{};
    items.GetBoundsRect(version, &r);
    const int width = r.right - r.left;
    items.Move(version, banner.right - rightMargin - width, r.top);
}

ADMImageRef LoadPluginResourceImage(SPPluginRef plugin, const char* name, const char* type, int)
{
    if (!sSPBasic || !name || !type)
        return nullptr;
    const void* acquired = nullptr;
    if (sSPBasic->AcquireSuite(kSPPluginsSuite, kSPPluginsSuiteVersion, &acquired) != 0 || !acquired)
        return nullptr;
    const auto* plugins = static_cast<const SPPluginsSuite*>(acquired);
    SPPlatformFileSpecification spec{};
    ADMImageRef image = nullptr;
    if (plugins->GetPluginFileSpecification(plugin, &spec) == 0)
        image = GetImageResourcePlatform(spec, name, type, 72.0);
    sSPBasic->ReleaseSuite(kSPPluginsSuite, kSPPluginsSuiteVersion);
    return image;
}

void ReleasePluginResourceImage(ADMImageRef* image)
{
    if (!image)
        return;
    if (*image)
        ReleaseImageResourcePlatform(*image);
    *image = nullptr;
}
