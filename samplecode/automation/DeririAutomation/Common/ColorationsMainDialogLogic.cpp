#include "ColorationsMainDialogLogic.h"

#include "CLayout.h"
#include "CStPrefFileXML.h"
#include "ColorationsPrefKeys.h"
#include "NColoration.h"
#include "NPath.h"
#include "ULayoutFile.h"

#include <algorithm>
#include <cctype>

namespace maindialog {

namespace {

std::string key(const char* name)
{
    return colorationsprefs::SubKey(kColorationsInterfacePrefStr, name);
}

constexpr uint16_t kShift = 0x20;
constexpr uint16_t kCommand = 0x40;

} // namespace

TPreferences ReadPreferences()
{
    TPreferences p;
    bool flag = false;
    if (CStPrefFileXML::GetBool(key("Collapsed").c_str(), &flag))
        p.collapsed = flag;
    if (CStPrefFileXML::GetBool(key("LibraryShow").c_str(), &flag))
        p.libraryShow = flag;
    int16_t width = 0;
    if (CStPrefFileXML::GetInt16(key("LibraryWidth").c_str(), &width))
        p.libraryWidth = width;
    int32_t screen = 0;
    if (CStPrefFileXML::GetInt32(key("MainScreen").c_str(), &screen))
        p.mainScreen = screen;
    if (CStPrefFileXML::GetBool(kColorationsDrawTileEnableStr, &flag))
        p.drawTile = flag;
    int16_t space = 0;
    if (CStPrefFileXML::GetInt16(kColorationsInfoColorSpaceStr, &space))
        p.infoColorSpace = space;
    return p;
}

void WritePreferences(const TPreferences& p)
{
    CStPrefFileXML::SetBool(key("Collapsed").c_str(), p.collapsed);
    CStPrefFileXML::SetBool(key("LibraryShow").c_str(), p.libraryShow);
    CStPrefFileXML::SetInt16(key("LibraryWidth").c_str(), p.libraryWidth);
    CStPrefFileXML::SetBool(kColorationsDrawTileEnableStr, p.drawTile);
    if (p.infoColorSpace)
        CStPrefFileXML::SetInt16(kColorationsInfoColorSpaceStr, *p.infoColorSpace);
}

int BannerPicture(const std::string& pluginFile)
{
    std::string path = pluginFile;
    while (!path.empty() && path.back() == '/')
        path.pop_back();
    std::string last =
        path.substr(path.find_last_of('/') == std::string::npos ? 0 : path.find_last_of('/') + 1);
    std::transform(last.begin(), last.end(), last.begin(),
                   [](unsigned char c) { return char(std::toupper(c)); });
    return last.find("B0") != std::string::npos ? kBannerB0 : kBannerStandard;
}

int CancelOutcome(bool hasChanges, const std::function<int()>& ask)
{
    if (!hasChanges)
        return 2;
    switch (ask()) {
    case 1:
        return 1;
    case 2:
        return 2;
    default:
        return 0;
    }
}

std::optional<TDelta> BoundsChange(int32_t oldHeight, int32_t oldWidth, int32_t newHeight, int32_t newWidth)
{
    const TDelta d{int16_t(newHeight - oldHeight), int16_t(newWidth - oldWidth)};
    if (d.height == 0 && d.width == 0)
        return std::nullopt;
    return d;
}

bool ObeyCommand(int32_t command, const TCommandTargets& t)
{
    const uint16_t keyCode = uint16_t(uint32_t(command) >> 16),
                   modifiers = uint16_t(uint32_t(command) & 0xFFFF);
    if (!(modifiers & kCommand))
        return false;
    if (keyCode == 'Y' || keyCode == 'y') {
        if (NColoration* c = t.current) {
            bool active = false;
            c->ProofingAddr()->AttributeForKey("Active", &active);
            c->ProofingAddr()->SetAttributeForKey("Active", active ? "N" : "Y");
            if (t.broadcast) {
                t.broadcast(kMsgProofingChanged, c);
                t.broadcast(active ? kMsgProofingOff : kMsgProofingOn, c);
            }
        }
        return true;
    }
    if (keyCode == 'Z' || keyCode == 'z') {
        const auto& action = (modifiers & kShift) ? t.redo : t.undo;
        if (action)
            action();
        return true;
    }
    return false;
}

bool LoadColorationsLayout(CMemoryController* memory, CLayout& layout, const std::string& path,
                           NPath& layoutPath, const std::function<void(int32_t, void*)>& broadcast)
{
    // Read aside, so that a file that fails leaves the layout whole.
    CLayout fresh(memory, nullptr);
    if (ULayoutFile::ReadFile(memory, &fresh, path.c_str()) != 0)
        return false;
    layout = fresh;
    // The path names the file just read: UTF-8, marked or not, as the
    // reader took it.
    layoutPath = NPath(NString::RemoveBOMEncoding(path), NString::kEncodingUTF8);
    if (broadcast)
        broadcast(kMsgLayoutChanged, &layout);
    return true;
}

} // namespace maindialog
