/*
 * Turns an indexed-colour file into a document whose channels carry the names and colours of its
 * palette. Execute wraps _run in the exception guard; _run settles mFilePath and hands on to
 * ExecutePaletteChannels. There the inherited CallTvexImport fills mColorCount and the three
 * colour tables, which the loop after it reads, so the import has to succeed before a channel is
 * touched.
 */
#include "PaletteChannelsRun.h"

#include "AutomationRunGuard.h"

#include "PSActionsBase.h"
#include "PSChannelCommands.h"

#include "NString.h"
#include "UNavigationDialogs.h"

#include "qelsdk/PIUSuites.h"

#include <cstdio>

namespace {
// Packs four characters into a host key, the first one highest: K("Chnl") gives 0x43686E6C. The
// array bound accepts four-character literals only, which is why shorter keys are padded with
// spaces, as in "Rd  ".
constexpr uint32_t K(const char (&s)[5])
{
    return uint32_t(uint8_t(s[0])) << 24 | uint32_t(uint8_t(s[1])) << 16 | uint32_t(uint8_t(s[2])) << 8 |
           uint32_t(uint8_t(s[3]));
}
} // namespace

std::string PaletteChannelsRun::ChannelName(uint8_t red, uint8_t green, uint8_t blue)
{
    return "RGB (" + std::to_string(red) + "," + std::to_string(green) + "," + std::to_string(blue) + ")";
}

int PaletteChannelsRun::ChooseFile(std::string& path)
{
    const std::vector<std::string> types = {"*", "tif", "tiff", "psd"};
    return CustomGetFileExtDlg(nullptr, path, &types, "", "", "");
}

int32_t PaletteChannelsRun::Execute()
{
    return automationbundle::Guarded([&] { return _run(); });
}

int32_t PaletteChannelsRun::_run()
{
    // Any other mode skips the chooser and reuses the mFilePath already held; if that is empty,
    // the empty path goes to the import as it is.
    if (mPlayMode == 1) {
        std::string path;
        if (ChooseFile(path) != 0 || path.empty())
            return kUserCanceled;
        // The chooser answers a text (UTF-8 behind its mark); the import
        // opens a file name, which holds no mark.
        mFilePath = NString(path).Data(NString::kEncodingUTF8);
    }
    return ExecutePaletteChannels(false);
}

int32_t PaletteChannelsRun::ExecutePaletteChannels(bool)
{
    const int32_t imported = CallTvexImport(kCommandWrite, mFilePath, mColorCount, mRed, mGreen, mBlue);
    if (imported == kUserCanceled)
        return kUserCanceled;
    if (imported == kFileNotFound) {
        // The user is told which file is missing, not the code.
        ShowError(mFilePath.empty() ? std::string("The file to import was not found: no file was chosen.")
                                    : "The file \"" + mFilePath + "\" was not found.");
        return kUserCanceled;
    }
    if (imported != 0) {
        char text[64];
        std::snprintf(text, sizeof text, "Error: %d", int(imported));
        ShowError(text);
        // Shown here, so the host adds no message of its own.
        return kUserCanceled;
    }
    std::vector<std::string> names;
    std::vector<bool> flags;
    const uint32_t opacity = 100, masked = K("MskA");
    // The tables count from 0 and the host's channels from 1, so entry 0 colours channel 1. The
    // 256 bound keeps the reads inside the tables.
    for (int32_t i = 0; i < mColorCount && i < 256; ++i) {
        // Selecting comes first because PSChannelSetOptions is passed no channel and relies on
        // this selection.
        int32_t code = PSClassSelectByIndex(sPSActionControl.get(), sPSActionDescriptor.get(),
                                            sPSActionReference.get(), K("Chnl"), uint32_t(i + 1), false);
        if (code != 0)
            return code;
        const std::string name = ChannelName(mRed[i], mGreen[i], mBlue[i]);
        const TColorComponent rgb[] = {{K("Rd  "), 0, double(mRed[i])},
                                       {K("Grn "), 0, double(mGreen[i])},
                                       {K("Bl  "), 0, double(mBlue[i])}};
        code = PSChannelSetOptions(sPSActionControl.get(), sPSActionDescriptor.get(), sPSActionReference.get(),
                                   name.c_str(), &opacity, K("RGBC"), 3, rgb, &masked);
        if (code != 0)
            return code;
        names.push_back(name);
        flags.push_back(true);
    }
    // Reached only when no channel set-up failed; names and flags run in parallel, one pair per
    // channel.
    return PSSetVectorChannelsVisible(sPSActionControl.get(), sPSActionDescriptor.get(), sPSActionReference.get(),
                                      sPSActionList.get(), names, flags, true);
}
