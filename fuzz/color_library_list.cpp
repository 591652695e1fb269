// XML lists of colour libraries come from the server and from users: any
// text must fail to load, or load and create its libraries in the folder
// (never outside it) or be refused with a code.
#include "ColorLibraryPanelLibrariesUI.h"
#include "CNewDataController.h"
#include "FuzzColorLibrary.h"
#include "FuzzSupport.h"
#include "NException.h"
#include "NXML.h"

#include <cstdint>
#include <filesystem>
#include <sstream>
#include <string>

namespace {

// Answers nothing and asks nobody.
class SilentHost : public TColorLibraryPanelHost {
public:
    std::string String(long) override { return std::string(); }
    void Alert(const std::string&) override {}
    void AlertCode(long, long) override {}
    bool Question(const std::string&) override { return false; }
    int PutFile(std::string&) override { return -128; }
    int GetFolder(const std::string&, std::string&) override { return -128; }
    bool AssignProfile(int16_t, std::string&) override { return false; }
    void Cursor(const char*) override {}
    void Log(const std::string&) override {}
    int MinWidthByLayout(CLayout*) override { return 0; }
};

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    qelfuzz::SilenceErrorHandler();
    NXML xml;
    if (!qelfuzz::LoadXML(data, size, xml))
        return 0;
    qelfuzz::TFreshLibrary fresh("color-library-list");
    const std::filesystem::path folder = fresh.sibling("list");
    std::error_code ec;
    std::filesystem::remove_all(folder, ec);
    std::filesystem::create_directories(folder, ec);
    {
        SilentHost host;
        CNewDataController memory;
        ColorLibraryPanelLibraries libraries(host, &memory, nullptr);
        libraries.ImportLibrariesXML(&xml, folder.string(), true, nullptr);
    }
    std::filesystem::remove_all(folder, ec);
    return 0;
}
