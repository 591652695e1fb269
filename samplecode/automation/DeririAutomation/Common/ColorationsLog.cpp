#include "ColorationsLog.h"

#include "CStLogMessages.h"
#include "NDateTimeFormatter.h"

#include <cstdio>
#include <string>

namespace {

constexpr int32_t kMacRoman = 0;

void addEntry(const std::string& text)
{
    CLogMessages* log = CStLogMessages::GetLogMessages();
    if (!log || !log->IsListening())
        return;
    const std::string entry =
        NDateTimeFormatter::Format("%w, %e %b %Y %H:%M:%S %Z", NDateTimeFormatter::kUTC) + " " + text;
    // The log is where failures go; one it cannot take is told on stderr.
    if (const int16_t code = CStLogMessages::AddMessage(entry.c_str(), true))
        std::fprintf(stderr, "Colorations log: an entry was not written (%d)\n", int(code));
}

std::string macRoman(const NString& text)
{
    NString converted(text);
    converted.Convert(kMacRoman);
    return converted.Data();
}

} // namespace

void AddLogMessage(const NString& text)
{
    addEntry(macRoman(text));
}

void AddLogException(NException& exception)
{
    addEntry(exception.displayText());
}

void AddLogLoadColoFile(const NString& path, int error, int count)
{
    std::string text = "Load:" + macRoman(path) + " ";
    text += error == 0 ? "Count:" + NString::StringWithInt(count) : "Error:" + NString::StringWithInt(error);
    addEntry(text);
}

void AddLogSaveColoFile(const NString& path, int error)
{
    std::string text = "Save:" + macRoman(path) + " ";
    text += error == 0 ? std::string("OK") : "Error:" + NString::StringWithInt(error);
    addEntry(text);
}
