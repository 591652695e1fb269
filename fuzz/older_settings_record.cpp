// Older coloration settings records come from documents' streams, keyed
// containers and older settings files written elsewhere. The first byte
// picks the form (0 stream, 1 container stream, 2 file). A stream is read
// within its bytes or refused with the record unchanged, and what was read
// saves and reads back to the same bytes; the texts of every form stay
// terminated within their fields.
#include "CColorationSettings.h"
#include "CDataContainer.h"
#include "CNewDataController.h"
#include "FuzzInputFile.h"
#include "FuzzStreamRoundTrip.h"
#include "FuzzSupport.h"
#include "UXmlColorationSettings.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>

namespace {

void checkTexts(const CColorationSettings& settings)
{
    char name[CColorationSettings::kNameSize];
    char ink[CColorationSettings::kInkNameSize];
    if (!settings.GetName(name, sizeof name) || !settings.GetInkSettingName(ink, sizeof ink))
        std::abort();
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    qelfuzz::SilenceErrorHandler();
    if (size == 0)
        return 0;
    const char* bytes = reinterpret_cast<const char*>(data + 1);
    const size_t length = size - 1;
    CColorationSettings settings("", nullptr), again("", nullptr);
    switch (data[0] % 3) {
    case 0:
        qelfuzz::CheckStream(settings, again, bytes, length);
        break;
    case 1: {
        CNewDataController memory;
        CDataContainer container(&memory);
        container.LoadFromStream(bytes, long(length));
        if (settings.SetSettingsFromContainer(container) != 0)
            std::abort();
        break;
    }
    default: {
        const std::string path =
            qelfuzz::WriteInputFile("older_settings_record", "settings.xml", data + 1, length);
        if (path.empty())
            return 0;
        const int16_t result = UXmlColorationSettings::LoadSetting(path, settings);
        if (result != 0 && result != -36 && result != -43)
            std::abort();
        break;
    }
    }
    checkTexts(settings);
    return 0;
}
