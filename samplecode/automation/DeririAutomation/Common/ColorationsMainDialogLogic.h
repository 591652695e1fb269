#pragma once

// What the main colorations dialog decides, apart from its panes: the
// preferences it reads in Init and writes in Destroy, the banner picture,
// the answer to Cancel, a change of its bounds, its key commands and the
// loading of a colorations layout.
//
// Preferences (under "Interface.MainDialog."): "Collapsed" and
// "LibraryShow" (booleans, true when missing), "LibraryWidth" (16-bit, 0),
// "MainScreen" (32-bit, 0; read only: the preferences dialog writes it);
// besides "Interface.DrawTileEnable" (false) and
// "Interface.InfoColorSpacePlus" (16-bit, only when present).
//
// Key commands (the key in the high 16 bits, the modifiers in the low:
// 0x20 shift, 0x40 command): command-Y toggles the current coloration's
// proofing ("Active" flipped; 17123 then 17322 when now off or 17321 when
// on, each with the coloration; handled also without a coloration);
// command-Z undoes and command-shift-Z redoes the coloration's items list.
// Without the command bit, or any other key, nothing is handled.

#include <cstdint>
#include <functional>
#include <optional>
#include <string>

class CLayout;
class CMemoryController;
class NColoration;
class NPath;

namespace maindialog {

constexpr int kBannerStandard = 16001;
constexpr int kBannerB0 = 16003;
constexpr int16_t kQuestionCancel = 16042;
constexpr int32_t kMsgBoundsChanged = 18102;
constexpr int32_t kMsgProofingChanged = 17123;
constexpr int32_t kMsgLayoutChanged = 17124;
constexpr int32_t kMsgProofingOn = 17321;
constexpr int32_t kMsgProofingOff = 17322;
constexpr int32_t kAutorestorePeriod = 30000;

struct TPreferences {
    bool collapsed = true;
    bool libraryShow = true;
    int16_t libraryWidth = 0;
    int32_t mainScreen = 0;
    bool drawTile = false;
    std::optional<int16_t> infoColorSpace;
};

TPreferences ReadPreferences();
// Writes all but the main screen.
void WritePreferences(const TPreferences& preferences);

// 16003 when the last component of the plug-in file's path holds "B0" in
// any case, else 16001 (also for no path).
int BannerPicture(const std::string& pluginFile);

// What Cancel does: 0 the dialog stays open, 1 it ends as OK does, 2 it
// ends cancelled. With changes the question's answer decides (1 yes, 2 no,
// 3 cancel).
int CancelOutcome(bool hasChanges, const std::function<int()>& ask);

// The growth of the dialog (height first) when its size changed.
struct TDelta {
    int16_t height, width;
};
std::optional<TDelta> BoundsChange(int32_t oldHeight, int32_t oldWidth, int32_t newHeight, int32_t newWidth);

struct TCommandTargets {
    NColoration* current = nullptr;
    std::function<void(int32_t message, void* data)> broadcast;
    std::function<void()> undo, redo;
};
bool ObeyCommand(int32_t command, const TCommandTargets& targets);

// Reads the layout file into the layout; on success the path becomes the
// layout path and the layout is announced (17124). A file that cannot be
// read changes nothing and sends nothing.
bool LoadColorationsLayout(CMemoryController* memory, CLayout& layout, const std::string& path,
                           NPath& layoutPath, const std::function<void(int32_t, void*)>& broadcast);

} // namespace maindialog
