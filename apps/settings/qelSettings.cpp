// A small settings program: reads an XML settings file, changes it through
// dotted keys, writes it back and logs what it did.
//
//     qelSettings <settings.xml> [<output.xml>]
//
// It counts its runs ("Settings.Statistics" Runs), stamps the time of the
// last run, and widens the dropper by one step (two pixels) up to 11.
// Without an output path the file is rewritten in place; a file that cannot
// be read is never overwritten.
#include "NException.h"
#include "NLog.h"
#include "NPath.h"
#include "NString.h"
#include "NXML.h"

#include <Poco/Channel.h>
#include <Poco/DateTimeFormat.h>
#include <Poco/DateTimeFormatter.h>
#include <Poco/FormattingChannel.h>
#include <Poco/Logger.h>
#include <Poco/Timestamp.h>

#include <algorithm>
#include <cstdio>
#include <string>

namespace {

#define LOG_INFO(...)                                                        \
    do {                                                                     \
        NLogMessage record(__FILE__, __LINE__, __func__, "INFO");            \
        record.messageSave(__VA_ARGS__);                                     \
    } while (0)

// The root element's attribute at a dotted key, or `fallback`.
std::string attributeAt(NXML& xml, const std::string& key, const std::string& name,
                        const std::string& fallback)
{
    NXML element;
    std::string value;
    if (xml.GetObjectForKey(key, element, -1) && element.GetMainAttributeByName(name, value))
        return value;
    return fallback;
}

// The log writes on a thread of its own; wait for it before the process ends.
void flushLog()
{
    Poco::Channel::Ptr channel = Poco::Logger::root().getChannel();
    if (auto* formatting = dynamic_cast<Poco::FormattingChannel*>(channel.get()))
        if (Poco::Channel::Ptr inner = formatting->getChannel())
            inner->close();
}

} // namespace

int main(int argc, char** argv)
{
    if (argc < 2 || argc > 3) {
        std::fprintf(stderr, "usage: %s <settings.xml> [<output.xml>]\n", argv[0]);
        return 2;
    }
    const NPath input(argv[1]);
    const NPath output(argc == 3 ? argv[2] : argv[1]);

    NLog log;
    log.SetName(NString("qelSettings"));
    NLog::set(&log);
    log.Start();

    NXML settings;
    if (!settings.LoadFromFile(input.Data(NString::kEncodingUTF8), false)) {
        std::fprintf(stderr, "error: cannot read the settings file %s\n", input.CStr(NString::kEncodingUTF8));
        NLogMessage record(__FILE__, __LINE__, __func__, "ERROR");
        record.messageSave("Cannot read the settings file %s", input.CStr(NString::kEncodingUTF8));
        return 1;
    }
    LOG_INFO("Read %s (root %s)", input.CStr(NString::kEncodingUTF8), settings.GetMainKey().c_str());
    const std::string root = settings.GetMainKey();

    const int runs = NString(attributeAt(settings, root + ".Statistics", "Runs", "0")).IntValue() + 1;
    settings.SetAttributeForKey(root + ".Statistics", "Runs", NString::StringWithInt(runs));
    LOG_INFO("%s.Statistics Runs = %d", root.c_str(), runs);

    const std::string now =
        Poco::DateTimeFormatter::format(Poco::Timestamp(), Poco::DateTimeFormat::ISO8601_FORMAT);
    settings.SetAttributeForKey(root + ".Statistics", "LastRun", now);
    LOG_INFO("%s.Statistics LastRun = %s", root.c_str(), now.c_str());

    const int size = NString(attributeAt(settings, root + ".Dropper", "Size", "1")).IntValue();
    const int widened = std::clamp(size + 2, 1, 11);
    settings.SetAttributeForKey(root + ".Dropper", "Size", NString::StringWithInt(widened));
    LOG_INFO("%s.Dropper Size %d -> %d", root.c_str(), size, widened);

    bool saved = false;
    try {
        saved = settings.SaveToFile(output.Data(NString::kEncodingUTF8));
    } catch (const NException& e) {
        std::fprintf(stderr, "error: %s\n", e.displayText().c_str());
    }
    if (!saved) {
        NLogMessage record(__FILE__, __LINE__, __func__, "ERROR");
        record.messageSave("Cannot write the settings file %s", output.CStr(NString::kEncodingUTF8));
        flushLog();
        return 1;
    }
    LOG_INFO("Wrote %s", output.CStr(NString::kEncodingUTF8));

    NPath logFile(log.Path());
    logFile.Append(log.Name().Data() + ".log");
    flushLog();
    std::printf("Settings written to %s\n", output.CStr(NString::kEncodingUTF8));
    std::printf("Log written to %s\n", logFile.CStr(NString::kEncodingUTF8));
    return 0;
}
