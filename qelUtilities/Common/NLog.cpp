#include "NLog.h"

#include "NFile.h"

#include <Poco/AsyncChannel.h>
#include <Poco/AutoPtr.h>
#include <Poco/Bugcheck.h>
#include <Poco/Channel.h>
#include <Poco/FileChannel.h>
#include <Poco/FormattingChannel.h>
#include <Poco/LocalDateTime.h>
#include <Poco/Logger.h>
#include <Poco/PatternFormatter.h>
#include <Poco/SingletonHolder.h>

#include <algorithm>
#include <climits>
#include <cstdarg>
#include <cstdio>
#include <limits>
#include <mutex>
#include <unistd.h>

namespace {

constexpr const char* kVendorFolder = "Quorvex Software";
constexpr const char* kRecordPattern = "%Y/%n/%e - [%w] - %H:%M:%S - %t";

std::atomic<NLog*> gCurrentLog = nullptr;

// Records are written by the asynchronous channel's own thread. A write the
// file channel cannot make (its folder removed, the disk full) throws there,
// which ends that thread while records are still queued; closing the
// channel then waits for the queue to drain for ever, at the latest when
// the process exits. A failed record is dropped instead, as a write from the
// caller's own thread already is.
class UDroppingChannel : public Poco::Channel {
public:
    explicit UDroppingChannel(Poco::AutoPtr<Poco::Channel> target) : _target(std::move(target)) {}

    void open() override
    {
        try {
            _target->open();
        } catch (...) {
            // The log's own channel: there is nowhere else to tell it.
        }
    }
    void close() override { _target->close(); }
    void log(const Poco::Message& msg) override
    {
        try {
            _target->log(msg);
        } catch (...) {
            // The log's own channel: there is nowhere else to tell it.
        }
    }
    void setProperty(const std::string& name, const std::string& value) override
    {
        _target->setProperty(name, value);
    }
    std::string getProperty(const std::string& name) const override { return _target->getProperty(name); }

private:
    Poco::AutoPtr<Poco::Channel> _target;
};

// Starting a log installs its channel as the root logger's and then asks for
// its own logger, which takes the root's channel when it is new. Two logs
// starting at once could each pick up the other's channel, so every start
// runs under this one lock.
std::mutex& startLock()
{
    static std::mutex lock;
    return lock;
}

NPath defaultFolder()
{
    NPath folder = NPath::Logs();
    folder.Append(NString(std::string(kVendorFolder)));
    folder.MakeDirectory();
    return folder;
}

// The file channel refuses a count of zero and reads a sign as no count at
// all; it multiplies sizes in 32-bit and ages in 64-bit microseconds, where
// a large count wraps. A log given a refused value would write nothing for
// the rest of the process, so a count is kept between one and the largest
// its unit can carry.
int64_t largestCount(const char* unit)
{
    constexpr int64_t kInt = std::numeric_limits<int32_t>::max();
    constexpr int64_t kMicroseconds = std::numeric_limits<int64_t>::max();
    constexpr int64_t kDay = int64_t{86400} * 1000000;
    const std::string word(unit);
    if (word == "K")
        return kInt / 1024;
    if (word == "M")
        return kInt / (1024 * 1024);
    if (word == "days")
        return kMicroseconds / kDay;
    if (word == "weeks")
        return kMicroseconds / (7 * kDay);
    if (word == "months")
        return kMicroseconds / (30 * kDay);
    return kInt;
}

std::string countAndUnit(int64_t count, const char* unit)
{
    const int64_t kept = std::clamp<int64_t>(count, 1, largestCount(unit));
    char text[64];
    std::snprintf(text, sizeof text, "%d %s", static_cast<int32_t>(kept), unit);
    return text;
}

const char* rotationUnit(int32_t code)
{
    switch (code) {
    case -1:
        return "never";
    case 0:
        return "daily";
    case 1:
        return "weekly";
    case 2:
        return "monthly";
    case 3:
        return "hours";
    case 4:
        return "days";
    case 5:
        return "weeks";
    case 6:
        return "months";
    case 7:
        return "";
    case 8:
        return "K";
    case 9:
        return "M";
    default:
        return "days";
    }
}

const char* purgeUnit(int32_t code)
{
    switch (code) {
    case -1:
        return "seconds";
    case 0:
        return "minutes";
    case 1:
        return "hours";
    case 2:
        return "days";
    case 3:
        return "weeks";
    case 4:
        return "months";
    default:
        return "days";
    }
}

std::string headerDateLine(const Poco::LocalDateTime& now)
{
    char text[96];
    std::snprintf(text, sizeof text, "* Creation date: %d/%d/%d at %d:%d:%d", now.day(), now.month(),
                  now.year(), now.hour(), now.minute(), now.second());
    return text;
}

} // namespace

NLog::NLog() : _name(getModuleName()), _path(defaultFolder())
{
    _path = _path.Absolute();
    // The user's logs folder itself may be missing here, so its missing
    // parents are made too; a folder that cannot be made is not an error
    // until the log is written.
    try {
        NFile(_path).CreateFolders();
    } catch (...) {
        // The log is not there yet to tell it; its first record fails again and is dropped.
    }
}

NLog::~NLog()
{
    NLog* self = this;
    gCurrentLog.compare_exchange_strong(self, nullptr);
}

void NLog::SetName(const NString& name)
{
    _name = name;
}

void NLog::SetPath(const NPath& folder)
{
    _path = folder;
}

void NLog::SetPriority(int32_t priority)
{
    _priority = priority;
}

void NLog::SetRotation(int64_t count, int32_t unit)
{
    _rotation = countAndUnit(count, rotationUnit(unit));
}

void NLog::SetNameCreation(int32_t code)
{
    _archive = code == 1 ? "timestamp" : "number";
}

void NLog::SetPurgeData(int64_t count, int32_t unit)
{
    _purgeAge = countAndUnit(count, purgeUnit(unit));
}

void NLog::Start()
{
    if (_ready.load(std::memory_order_acquire))
        return;
    std::lock_guard<std::mutex> lock(startLock());
    if (_started)
        return;
    _started = true;
    try {
        _start();
    } catch (...) {
        _ready.store(true, std::memory_order_release);
        throw;
    }
    _ready.store(true, std::memory_order_release);
}

void NLog::_start()
{
    NPath file(_name);
    file.SetExtension(NString(std::string("log")));

    NPath folder(_path);
    folder.Convert(4);
    if (folder.Empty())
        folder = defaultFolder();
    NPath full(folder);
    full.MakeDirectory();
    full.Append(file);
    full.MakeFile();

    Poco::AutoPtr<Poco::FileChannel> fileChannel(new Poco::FileChannel);
    Poco::AutoPtr<Poco::Channel> dropping(new UDroppingChannel(fileChannel));
    Poco::AutoPtr<Poco::AsyncChannel> asyncChannel(new Poco::AsyncChannel(dropping, Poco::Thread::PRIO_NORMAL));
    fileChannel->setProperty(Poco::FileChannel::PROP_PATH, full.Data(4));
    fileChannel->setProperty(Poco::FileChannel::PROP_ROTATION, _rotation);
    fileChannel->setProperty(Poco::FileChannel::PROP_ARCHIVE, _archive);
    fileChannel->setProperty(Poco::FileChannel::PROP_PURGEAGE, _purgeAge);

    // Each message is formatted when it is sent: the header lines go out as
    // they are, everything after them with the record pattern.
    Poco::AutoPtr<Poco::PatternFormatter> formatter(new Poco::PatternFormatter);
    formatter->setProperty(Poco::PatternFormatter::PROP_PATTERN, "%t");
    Poco::AutoPtr<Poco::FormattingChannel> formatting(new Poco::FormattingChannel(formatter, asyncChannel));

    const Poco::LocalDateTime now;

    _loggerName = _name.Data(4);
    Poco::Logger& root = Poco::Logger::root();
    root.setChannel(formatting);
    Poco::Logger& logger = Poco::Logger::get(_loggerName);
    // A logger of this name left by an earlier log would send the header
    // through that log's channel, which formats records, and at that log's
    // level: it starts over as a new logger does.
    logger.setChannel(formatting);
    logger.setLevel(root.getLevel());

    const std::string stars(53, '*');
    logger.information(stars);
    logger.information("* - Log System -" + std::string(9, '\t') + " ");
    logger.information(headerDateLine(now));
    logger.information("* Name: " + _loggerName);
    logger.information("*" + std::string(52, ' '));
    logger.information(stars);

    logger.setLevel(_priority);
    formatter->setProperty(Poco::PatternFormatter::PROP_PATTERN, kRecordPattern);
    _running = true;
}

NLog* NLog::set(NLog* pLog)
{
    poco_check_ptr(pLog);
    return gCurrentLog.exchange(pLog);
}

NLog* NLog::get()
{
    return gCurrentLog.load();
}

NLog* NLog::defaultLog()
{
    static Poco::SingletonHolder<NLog> holder;
    return holder.get();
}

NString NLog::getModuleName()
{
#ifdef __APPLE__
    char buffer[1024] = {};
    CFURLRef url = CFBundleCopyExecutableURL(CFBundleGetMainBundle());
    if (!url)
        return NString();
    CFStringRef path = CFURLCopyFileSystemPath(url, kCFURLPOSIXPathStyle);
    const bool converted = path && CFStringGetCString(path, buffer, sizeof buffer, kCFStringEncodingUTF8);
    if (path)
        CFRelease(path);
    CFRelease(url);
    if (!converted)
        return NString();
    return NPath(std::string(buffer), 4).GetBaseName();
#else
    char buffer[PATH_MAX + 1];
    const ssize_t length = readlink("/proc/self/exe", buffer, PATH_MAX);
    if (length <= 0)
        return NString();
    return NPath(std::string(buffer, static_cast<std::size_t>(length)), 4).GetBaseName();
#endif
}

void NLog::_write(int32_t priority, const std::string& text)
{
    NLog* log = gCurrentLog.load();
    if (!log)
        return;
    // Whoever writes a record goes on whatever became of the log: a start
    // that failed or a channel that cannot write is not the caller's fault.
    try {
        log->Start();
        if (!log->_running)
            return; // its start failed: there is no channel of its own to write to
        Poco::Logger& logger = Poco::Logger::get(log->_loggerName);
        if (logger.getLevel() >= priority && logger.getChannel())
            logger.log(Poco::Message(logger.name(), text, static_cast<Poco::Message::Priority>(priority)));
    } catch (...) {
        // The log is where this failure would be told; there is nowhere else.
    }
}

void NLog::Fatal(const std::string& text)
{
    _write(kFatal, text);
}

void NLog::Critical(const std::string& text)
{
    _write(kCritical, text);
}

void NLog::Error(const std::string& text)
{
    _write(kError, text);
}

void NLog::Warning(const std::string& text)
{
    _write(kWarning, text);
}

void NLog::Notice(const std::string& text)
{
    _write(kNotice, text);
}

void NLog::Information(const std::string& text)
{
    _write(kInformation, text);
}

void NLog::Debug(const std::string& text)
{
    _write(kDebug, text);
}

void NLog::Trace(const std::string& text)
{
    _write(kTrace, text);
}

void NLog::BroadcastMessage(const std::string& level, const std::string& text)
{
    if (level == "FATAL")
        Fatal(text);
    else if (level == "CRITICAL")
        Critical(text);
    else if (level == "ERROR")
        Error(text);
    else if (level == "WARNING")
        Warning(text);
    else if (level == "NOTICE")
        Notice(text);
    else if (level == "INFO" || level == "INFORMATION")
        Information(text);
    else if (level == "TRACE")
        Trace(text);
}

NLogMessage::NLogMessage(const char* sourceFile, int32_t line, const char* function, const char* level)
    : _sourceFile(sourceFile ? sourceFile : ""), _line(line), _function(function ? function : ""),
      _level(level ? level : "")
{
}

void NLogMessage::messageSave(const char* format, ...)
{
    constexpr int kBufferSize = 2048;
    char buffer[kBufferSize];
    int length = -1;
    if (format) {
        va_list args;
        va_start(args, format);
        length = std::vsnprintf(buffer, sizeof buffer, format, args);
        va_end(args);
    }
    if (length >= 1) {
        _text += buffer;
        // A cut text carries the size of the buffer it was cut to.
        if (length >= kBufferSize)
            _text += std::to_string(kBufferSize);
        return;
    }
    _text += "\n\tERROR LOG MSG NOTIFICATION: Failure to parse successfully the message";
    _text += '"';
    _text += format ? format : "";
    _text += "\"\n";
}

std::string NLogMessage::_compose() const
{
    const std::size_t cut = _sourceFile.find_last_of("/\\(");
    const std::string fileName = cut == std::string::npos ? _sourceFile : _sourceFile.substr(cut + 1);

    std::string record = _level + " [File: " + fileName;
    if (_level == "FATAL")
        record += " at: " + _function;
    record += " Line: " + std::to_string(_line) + "]\t";
    if (!_text.empty())
        record += '"' + _text + '"';
    return record;
}

NLogMessage::~NLogMessage()
{
    try {
        NLog::BroadcastMessage(_level, _compose());
    } catch (...) {
        // A record that cannot be written must not take its caller down.
    }
}
