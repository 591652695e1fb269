// Preference files are read at every plug-in start and may hold anything:
// loading any bytes answers a code, every getter stays within its buffers,
// and a write after the load gives a document that saves and loads again.
#include "FuzzInputFile.h"
#include "NXML.h"
#include "NXMLFile.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const std::string path = qelfuzz::WriteInputFile("pref_file", "input.xprf", data, size);
    if (path.empty())
        return 0;
    NXMLFile file;
    const int16_t result = file.Load(NPath(path.c_str()));
    if (result != 0 && result != NXMLFile::kNotXML && result != NXMLFile::kFileNotFound)
        std::abort();
    const char* keys[] = {"General.Languaje", "General", "a.b.c", "Interface.DialogPosition.Preferences"};
    for (const char* key : keys) {
        bool flag;
        int32_t number;
        uint32_t unsignedNumber;
        double real;
        std::string text;
        char small[4];
        unsigned char pascal[8];
        file.GetBool(key, &flag);
        file.GetInt32(key, &number);
        file.GetUInt32(key, &unsignedNumber);
        file.GetDouble(key, &real);
        file.GetString(key, text);
        if (file.GetCString(key, small, 0, sizeof small) &&
            std::string(small, sizeof small).find('\0') == std::string::npos)
            std::abort();
        if (file.GetPString(key, pascal, 4, sizeof pascal) && pascal[0] > sizeof pascal - 1)
            std::abort();
    }
    if (!file.SetInt32("Fuzz.Value", 7))
        std::abort();
    const std::string written = file.GetContainer()->GetAsString(3);
    NXML again;
    if (!again.SetAsString(written))
        std::abort();
    return 0;
}
