// A small settings program: reads an XML settings file, changes it through
// dotted keys, writes it back and logs what it did.
//
//     qelSettings <settings.xml> [<output.xml>]
//     qelSettings --help
//
// It counts its runs ("Settings.Statistics" Runs), stamps the time of the
// last run, and widens the dropper by one step (two pixels) up to 11. An
// element the file lacks (Statistics, Dropper) is added under the root, so
// that what the program says it wrote is in the file. Without an output
// path the file is rewritten in place; a file that cannot be read, one whose
// root is not "Settings" (another program's XML), or a change that cannot
// be made, is said on one line and nothing is written. A value that is no
// whole number (Dropper Size="abc") is warned of, and taken as if missing,
// before it is replaced.
#include "CommandLine.h"
#include "ErrorRecord.h"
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
#include <charconv>
#include <cstdio>
#include <cstring>
#include <limits>
#include <string>
#include <vector>

namespace {

#define LOG_INFO(...)                                                                                        \
    do {                                                                                                     \
        NLogMessage record(__FILE__, __LINE__, __func__, "INFO");                                            \
        record.messageSave(__VA_ARGS__);                                                                     \
    } while (0)

const char* const kUsage = "usage: qelSettings <settings.xml> [<output.xml>]\n";
// The root element of a settings file.
const char* const kRoot = "Settings";

const char* const kHelp =
    "\n"
    "Reads an XML settings file, counts the run (Statistics Runs), stamps its time (Statistics\n"
    "LastRun), widens the dropper by one step up to 11 (Dropper Size), writes the file back (or to\n"
    "<output.xml>) and prints where the file and the log went. An element the file lacks is added\n"
    "under its root. A file that cannot be read, or whose root is not Settings, is never\n"
    "overwritten; a value that is no whole number is warned of before it is replaced.\n"
    "Exit status 0; 1 when the file cannot be read, changed or written; 2 for a wrong command line.\n";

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

// The whole number an attribute holds, blanks around it allowed; `fallback`
// when the element or the attribute is missing. A value that is no whole
// number is warned of, on standard error and in the log, and the fallback
// taken, before the run replaces it.
int numberAt(NXML& xml, const std::string& root, const std::string& element, const std::string& name,
             int fallback, const std::string& file)
{
    const std::string missing = "\n";
    const std::string value = attributeAt(xml, root + "." + element, name, missing);
    if (value == missing)
        return fallback;
    const size_t first = value.find_first_not_of(" \t\r\n");
    const size_t last = value.find_last_not_of(" \t\r\n");
    int number = 0;
    if (first != std::string::npos) {
        const char* begin = value.data() + first;
        const char* end = value.data() + last + 1;
        const auto [stop, error] = std::from_chars(*begin == '+' ? begin + 1 : begin, end, number);
        if (error == std::errc() && stop == end)
            return number;
    }
    const std::string line = file + ": " + element + " " + name + " \"" + value +
                             "\" is no whole number; it is taken as " + std::to_string(fallback) +
                             " and replaced";
    std::fprintf(stderr, "qelSettings: %s\n", line.c_str());
    NLogMessage record(__FILE__, __LINE__, __func__, "WARNING");
    record.messageSave("%s", line.c_str());
    return fallback;
}

// Sets the attribute of the element at `parent`.`name`, adding an empty
// element of that name under `parent` when there is none; false when
// either cannot be done.
bool setAttribute(NXML& xml, const std::string& parent, const std::string& name, const std::string& attribute,
                  const std::string& value)
{
    const std::string key = parent + "." + name;
    NXML element;
    if (!xml.GetObjectForKey(key, element, -1)) {
        NXML added;
        if (added.Create(name) < 0 || !xml.SetObjectForKey(key, added))
            return false;
    }
    return xml.SetAttributeForKey(key, attribute, value);
}

// The log writes on a thread of its own; wait for it before the process ends.
void flushLog()
{
    Poco::Channel::Ptr channel = Poco::Logger::root().getChannel();
    if (auto* formatting = dynamic_cast<Poco::FormattingChannel*>(channel.get()))
        if (Poco::Channel::Ptr inner = formatting->getChannel())
            inner->close();
}

// One line on the standard error and in the log: what failed, with the
// foundation's reasons when it gave any.
int fail(const std::string& what, const std::vector<std::string>& reasons)
{
    std::string line = what;
    for (const std::string& reason : reasons)
        line += " (" + reason + ")";
    std::fprintf(stderr, "qelSettings: %s\n", line.c_str());
    {
        // Written as it goes, before the log's channel closes: a record
        // after the close would start its thread again, which the end of
        // the process then waits for.
        NLogMessage record(__FILE__, __LINE__, __func__, "ERROR");
        record.messageSave("%s", line.c_str());
    }
    flushLog();
    return 1;
}

} // namespace

int main(int argc, char** argv)
{
    for (int i = 1; i < argc; ++i)
        if (std::strcmp(argv[i], "--help") == 0) {
            std::printf("%s%s", kUsage, kHelp);
            return 0;
        }
    // An option this program does not know is a wrong command line, never a file's name; what is
    // wrong is named before the usage.
    std::string wrong;
    for (int i = 1; i < argc && wrong.empty(); ++i)
        if (argv[i][0] == '-')
            wrong = std::string("unknown option ") + argv[i];
    if (wrong.empty() && argc < 2)
        wrong = "no settings file named";
    if (wrong.empty() && argc > 3)
        wrong = std::string("one output file only, not ") + argv[2] + " and " + argv[3];
    if (!wrong.empty()) {
        std::fprintf(stderr, "qelSettings: %s\n%s", wrong.c_str(), kUsage);
        return 2;
    }
    const NPath input = qelapps::ArgumentPath(argv[1]);
    const NPath output = qelapps::ArgumentPath(argc == 3 ? argv[2] : argv[1]);
    const std::string inputName = input.CStr(NString::kEncodingUTF8);
    const std::string outputName = output.CStr(NString::kEncodingUTF8);

    NLog log;
    log.SetName(NString("qelSettings"));
    NLog::set(&log);
    log.Start();
    qelapps::ErrorRecord errors;

    NXML settings;
    if (!settings.LoadFromFile(input.Data(NString::kEncodingUTF8), false))
        return fail("cannot read the settings file " + inputName, errors.Take());
    LOG_INFO("Read %s (root %s)", inputName.c_str(), settings.GetMainKey().c_str());
    const std::string root = settings.GetMainKey();
    // Another program's XML (a RIP ticket, a root of another name) is no
    // settings file: it is left as it is rather than given their elements.
    if (root != kRoot)
        return fail(inputName + " is no settings file: its root element is " + root + ", not " + kRoot +
                        "; nothing was written",
                    {});

    // A count at the largest the attribute holds stays there rather than
    // turning negative; one below 0 starts again.
    const int counted = std::max(numberAt(settings, root, "Statistics", "Runs", 0, inputName), 0);
    const int runs = counted < std::numeric_limits<int>::max() ? counted + 1 : counted;
    const std::string now =
        Poco::DateTimeFormatter::format(Poco::Timestamp(), Poco::DateTimeFormat::ISO8601_FORMAT);
    const int size = numberAt(settings, root, "Dropper", "Size", 1, inputName);
    const int widened = size >= 9 ? 11 : std::max(size + 2, 1);
    if (!setAttribute(settings, root, "Statistics", "Runs", NString::StringWithInt(runs)) ||
        !setAttribute(settings, root, "Statistics", "LastRun", now))
        return fail("cannot record the run in " + root + ".Statistics of " + inputName, errors.Take());
    LOG_INFO("%s.Statistics Runs = %d", root.c_str(), runs);
    LOG_INFO("%s.Statistics LastRun = %s", root.c_str(), now.c_str());
    if (!setAttribute(settings, root, "Dropper", "Size", NString::StringWithInt(widened)))
        return fail("cannot set " + root + ".Dropper Size in " + inputName, errors.Take());
    LOG_INFO("%s.Dropper Size %d -> %d", root.c_str(), size, widened);

    try {
        if (!settings.SaveToFile(output.Data(NString::kEncodingUTF8)))
            return fail("cannot write the settings file " + outputName, errors.Take());
    } catch (const NException& e) {
        return fail("cannot write the settings file " + outputName,
                    {std::string(e.what()) + ": " + e.message()});
    }
    LOG_INFO("Wrote %s", outputName.c_str());

    NPath logFile(log.Path());
    logFile.Append(log.Name().Data() + ".log");
    flushLog();
    std::printf("Settings written to %s\n", outputName.c_str());
    std::printf("Log written to %s\n", logFile.CStr(NString::kEncodingUTF8));
    return 0;
}
