#pragma once

#include "NBaseObject.h"
#include "NPath.h"
#include "NString.h"

#include <atomic>
#include <cstdint>
#include <string>

// A text log file written through Poco's logging channels: a rotating file
// behind an asynchronous channel, so writers never wait for the disk. Every
// start of a log appends a header of six lines; each later record is one
// line "year/month/day - [weekday] - hh:mm:ss - text" in UTC.
//
// One log is the current log of the deliverable; the static writing
// operations write to it and do nothing when there is none. A current log
// that has not started starts on its first record.
class NLog : public NBaseObject {
public:
    // Priorities of Poco::Message.
    enum : int32_t {
        kFatal = 1,
        kCritical = 2,
        kError = 3,
        kWarning = 4,
        kNotice = 5,
        kInformation = 6,
        kDebug = 7,
        kTrace = 8,
    };

    // Named after the running program, in "Quorvex Software" of the user's
    // logs folder, which is created when missing; rotation "10 M", numbered
    // archives, purge age "24 hours", every priority written.
    NLog();
    // Stops no channel; a current log being destroyed stops being current.
    ~NLog() override;
    NLog(const NLog&) = delete;
    NLog& operator=(const NLog&) = delete;

    // The settings take effect when the log starts.
    void SetName(const NString& name);
    void SetPath(const NPath& folder);
    void SetPriority(int32_t priority);
    // "<count> <unit>" in the rotation terms of Poco::FileChannel; unit codes
    // -1 never, 0 daily, 1 weekly, 2 monthly, 3 hours, 4 days, 5 weeks,
    // 6 months, 7 bytes, 8 K, 9 M; any other code counts days.
    void SetRotation(int64_t count, int32_t unit);
    // 1 names archives by timestamp, any other code by number.
    void SetNameCreation(int32_t code);
    // "<count> <unit>" with unit codes -1 seconds, 0 minutes, 1 hours,
    // 2 days, 3 weeks, 4 months; any other code counts days.
    void SetPurgeData(int64_t count, int32_t unit);

    const NString& Name() const { return _name; }
    const NPath& Path() const { return _path; }
    const std::string& Rotation() const { return _rotation; }
    const std::string& ArchiveNaming() const { return _archive; }
    const std::string& PurgeAge() const { return _purgeAge; }
    int32_t Priority() const { return _priority; }

    // Opens the channels and writes the header. A log starts once; a second
    // call, from any thread, returns at once or waits until the first is done.
    void Start();

    // Makes `pLog` current and returns the log that was; a null log raises
    // Poco::NullPointerException and changes nothing.
    static NLog* set(NLog* pLog);
    static NLog* get();
    // One log with the default settings for the whole deliverable; neither
    // started nor made current here.
    static NLog* defaultLog();
    // The base name of the running program's executable.
    static NString getModuleName();

    static void Fatal(const std::string& text);
    static void Critical(const std::string& text);
    static void Error(const std::string& text);
    static void Warning(const std::string& text);
    static void Notice(const std::string& text);
    static void Information(const std::string& text);
    static void Debug(const std::string& text);
    static void Trace(const std::string& text);
    // Writes `text` at the level named exactly "FATAL", "CRITICAL", "ERROR",
    // "WARNING", "NOTICE", "INFO", "INFORMATION" or "TRACE"; any other name,
    // "DEBUG" among them, writes nothing.
    static void BroadcastMessage(const std::string& level, const std::string& text);

private:
    static void _write(int32_t priority, const std::string& text);
    void _start();

    NString _name;
    NPath _path;
    std::string _rotation = "10 M";
    std::string _archive = "number";
    std::string _purgeAge = "24 hours";
    int32_t _priority = kTrace;
    bool _started = false;            // guarded by the start lock
    std::atomic<bool> _ready = false; // set once a start has run, whether or not it succeeded
    bool _running = false;            // the channels are in place; published by _ready
    std::string _loggerName;          // fixed when the log starts
};

// One log record. It collects text printf-style and, when it ends, sends
// "LEVEL [File: name Line: n]<tab>"text"" to the current log at the level's
// priority (FATAL records also name the function).
class NLogMessage : public NBaseObject {
public:
    NLogMessage(const char* sourceFile, int32_t line, const char* function, const char* level);
    ~NLogMessage() override;
    NLogMessage(const NLogMessage&) = delete;
    NLogMessage& operator=(const NLogMessage&) = delete;

    // Appends formatted text; a text longer than 2047 characters is cut and
    // marked. A format that yields nothing appends a notice naming it.
    void messageSave(const char* format, ...) __attribute__((format(printf, 2, 3)));

private:
    std::string _compose() const;

    std::string _sourceFile;
    int32_t _line;
    std::string _function;
    std::string _level;
    std::string _text;
};
