// A log of its own for a test that checks what the code under test logs.
// Header only: the tests that use it link the foundation, which owns NLog.
#pragma once

#include "NLog.h"
#include "NPath.h"
#include "NString.h"
#include "TempDir.h"
#include "Utf8Path.h"

#include <Poco/FormattingChannel.h>
#include <Poco/Logger.h>
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

namespace qeltest {

// Makes a log of its own the current log for its lifetime, in a temporary
// folder, named after the prefix and the running test (the logger registry is
// shared by the whole process).
class CapturedLog {
public:
    explicit CapturedLog(const std::string& prefix)
        : _name(prefix + ::testing::UnitTest::GetInstance()->current_test_info()->name())
    {
        _log.SetName(NString(_name));
        _log.SetPath(NPath(Utf8(_dir.path())));
        _previous = NLog::set(&_log);
    }
    ~CapturedLog()
    {
        if (_previous)
            NLog::set(_previous);
    }
    CapturedLog(const CapturedLog&) = delete;
    CapturedLog& operator=(const CapturedLog&) = delete;

    // Everything logged, once the log's writer thread has written it. Read it
    // once, at the end of a test: the channel does not always close cleanly
    // a second time.
    std::string text() const
    {
        auto channel = Poco::Logger::get(_name).getChannel();
        if (auto* formatting = dynamic_cast<Poco::FormattingChannel*>(channel.get()))
            formatting->getChannel()->close();
        const std::string file = _dir / (_name + ".log");
        return std::filesystem::exists(file) ? TempDir::read(file) : std::string();
    }

private:
    TempDir _dir;
    // A log made by default makes its folder below the special folders' root:
    // the test's own one, not the root that all tests share.
    ScopedEnv _root{"QEL_PLATFORM_ROOT", (_dir.path() / "root").string()};
    std::string _name;
    NLog _log;
    NLog* _previous = nullptr;
};

} // namespace qeltest
