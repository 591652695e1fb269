/*
 * Sets up a dialog's banner and version items, loads images from a plug-in's file and picks a
 * banner picture by that file's name. The two functions that need the plug-in's file acquire the
 * plug-ins suite for the length of the call and release it before returning. PluginFilePath yields
 * the path that BannerPictureOfPluginFile examines, and an empty path leads to the default
 * picture.
 */
#include "UDialogBanner.h"

#include "GlobalsADMItem.h"

#include <qelsdk/PISuiteNames.h>
#include <qelsdk/PIUSupport.h>
#include <qelsdk/PIUSuites.h>

#include <algorithm>
#include <cctype>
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
    // Only the left edge is computed, from the item's own width: with a banner right edge of 400,
    // a margin of 10 and a width of 80, the item moves to 310. Its top stays as it was.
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
    // Reached whether or not the image loaded, so each successful acquire is matched by one
    // release.
    sSPBasic->ReleaseSuite(kSPPluginsSuite, kSPPluginsSuiteVersion);
    return image;
}

// Accepts a null pointer and a pointer to null. Clearing the caller's variable makes a second call
// harmless.
void ReleasePluginResourceImage(ADMImageRef* image)
{
    if (!image)
        return;
    if (*image)
        ReleaseImageResourcePlatform(*image);
    *image = nullptr;
}

std::string PluginFilePath(SPPluginRef plugin)
{
    const void* acquired = nullptr;
    if (!plugin || !sSPBasic || sSPBasic->AcquireSuite(kSPPluginsSuite, kSPPluginsSuiteVersion, &acquired) != 0 ||
        !acquired)
        return {};
    SPPlatformFileSpecification spec{};
    char path[4096] = {};
    const bool found = static_cast<const SPPluginsSuite*>(acquired)->GetPluginFileSpecification(plugin, &spec) == 0 &&
                       SPFileSpecToPath(&spec, path, sizeof path) == 0;
    sSPBasic->ReleaseSuite(kSPPluginsSuite, kSPPluginsSuiteVersion);
    return found ? std::string(path) : std::string();
}

// For "/a/xb0.plugin/" the trailing separator is skipped, the name becomes "XB0.PLUGIN" and
// kBannerPictureB0 is the answer. Folder names play no part, because only the last component is
// searched.
int BannerPictureOfPluginFile(const std::string& pluginFile)
{
    // A bundle's path may end in its separator.
    const size_t end = pluginFile.find_last_not_of('/');
    if (end == std::string::npos)
        return kBannerPicture;
    const size_t slash = pluginFile.find_last_of('/', end);
    const size_t start = slash == std::string::npos ? 0 : slash + 1;
    std::string name = pluginFile.substr(start, end + 1 - start);
    // The unsigned char parameter matters: toupper is undefined for negative values, which bytes
    // of non-ASCII names could otherwise give.
    std::transform(name.begin(), name.end(), name.begin(), [](unsigned char c) { return char(std::toupper(c)); });
    return name.find("B0") != std::string::npos ? kBannerPictureB0 : kBannerPicture;
}
