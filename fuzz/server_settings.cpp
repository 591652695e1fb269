// The server settings file lies in the shared documents folder, where
// anyone may write. Any bytes must read as a list or fail with -43 or -36
// leaving the list as it was; a list read copies into an equal one.
#include "CServerActions.h"
#include "FuzzInputFile.h"
#include "FuzzSupport.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    qelfuzz::SilenceErrorHandler();
    const std::string file = qelfuzz::WriteInputFile("server_settings", "TvexLocalHostServerSetting.xml", data, size);
    if (file.empty())
        return 0;
    CServerActions list;
    list.SetServerURL("before");
    const int16_t result = UXmlServerSettings::LoadSetting(list, file);
    if (result != 0 && (result != -43 && result != -36))
        std::abort();
    if (result != 0 && (list.GetServerURL() != "before" || list.CountServerCommands() != 0))
        std::abort();
    for (int i = 0; i < list.CountServerCommands(); ++i) {
        std::string name;
        if (!list.GetServerCommand(i, &name, nullptr, nullptr, nullptr, nullptr, nullptr))
            std::abort();
        if (list.GetServerCommand(name, nullptr, nullptr, nullptr, nullptr, nullptr) > i)
            std::abort();
    }
    CServerActions copy;
    copy = list;
    if (!(copy == list))
        std::abort();
    return 0;
}
