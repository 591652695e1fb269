#include "QelFontConfig.h"

namespace qelvips {
namespace {

FcConfig* engineConfig = nullptr;

} // namespace

void StartFontConfig()
{
    if (engineConfig)
        return;
    // Built at once, with no folder to read: an empty set of system fonts
    // beside the application fonts to come.
    engineConfig = FcConfigCreate();
    if (engineConfig && !FcConfigBuildFonts(engineConfig)) {
        FcConfigDestroy(engineConfig);
        engineConfig = nullptr;
    }
}

void EndFontConfig()
{
    if (engineConfig) {
        FcConfigDestroy(engineConfig);
        engineConfig = nullptr;
    }
}

FcConfig* FontConfig()
{
    return engineConfig;
}

} // namespace qelvips
