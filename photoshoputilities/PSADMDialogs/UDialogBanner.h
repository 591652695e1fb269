#pragma once

// A dialog's banner picture and version text, and pictures ("png", "jpg",
// the type compared without regard to case) from the plug-in's own bundle.
// The images are premultiplied cairo surfaces at their own size; the caller
// owns them and gives them back through ReleasePluginResourceImage.

#include "ADMHandles.h"
#include "qelADMDialog.h"
#include "qelADMItem.h"
#include "qelADMPlatform.h"

#include <qelsdk/SPPlugins.h>

#include <string>

// The banner item shows the picture at the skin's scales; the version item
// gets "v", the first and the second text (nothing between them), font 2
// and skin part 0's colour, and moves sideways, keeping its width, until its
// right edge is the banner's local right edge less the margin.
void UpdateDialogBanner(qelADMDialogSuite5& dialogs, qelADMItemSuite& items, IADMDialog dialog, int bannerID,
                        int versionID, const char* first, const char* second, int pictureID, int rightMargin);

// The resource name.type of the plug-in's bundle as an image; null when the
// host gives no file reference, the resource is missing or the type is
// neither png nor jpg. The last argument has no effect.
ADMImageRef LoadPluginResourceImage(SPPluginRef plugin, const char* name, const char* type, int unused = 0);
// Releases the image, when there is one, and clears the pointer.
void ReleasePluginResourceImage(ADMImageRef* image);

// The plug-in's bundle file as the host gives it (through the support
// library, so that it resolves inside a bundle too); empty when it cannot.
std::string PluginFilePath(SPPluginRef plugin);
// The banner picture of a plug-in file: 16003 when the file's own name (the
// last component that is not empty) holds "B0" in any letter case, else
// 16001 (also for no file).
constexpr int kBannerPicture = 16001;
constexpr int kBannerPictureB0 = 16003;
int BannerPictureOfPluginFile(const std::string& pluginFile);
