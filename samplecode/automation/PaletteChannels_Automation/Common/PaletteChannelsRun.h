#pragma once

// The indexed-to-multichannel run without a display: with dialogs it asks
// for the file (kept for later silent runs), plays the hidden import and
// then gives every channel of the new document its palette colour: the name
// "RGB (r,g,b)", that colour in 0..255 components, opacity 100 and masked
// areas, and shows every channel. What the user sees (the file chooser and
// the alerts) are the operations a bundle replaces; the chooser is the
// plug-ins' file-open panel unless a run replaces it.

#include "TvexPaletteChannelsCaller.h"

#include <cstdint>
#include <string>
#include <vector>

class PaletteChannelsRun : public TvexPaletteChannelsCaller {
public:
    static constexpr int32_t kUserCanceled = -128;
    static constexpr int32_t kFileNotFound = -43;

    // The run: 0, -128 (cancelled, or an import failure already shown), or a
    // host code of the channel set-up; a thrown integer gives its value, any
    // other exception 'fbar'.
    int32_t Execute();
    // The import and the channel set-up (the flag is not used).
    int32_t ExecutePaletteChannels(bool unused = false);

    // The channel name of a palette colour.
    static std::string ChannelName(uint8_t red, uint8_t green, uint8_t blue);

    int32_t mPlayMode = 1;
    std::string mFilePath;
    int32_t mColorCount = 0;
    uint8_t mRed[256] = {}, mGreen[256] = {}, mBlue[256] = {};

protected:
    // The file-open panel with the extensions "*", "tif", "tiff", "psd"; 0
    // with the chosen path as the panel gives it (UTF-8 text behind its
    // byte-order mark), else non-zero.
    virtual int ChooseFile(std::string& path);
    // An error alert without a parent window.
    virtual void ShowError(const std::string& text) = 0;

private:
    int32_t _run();
};
