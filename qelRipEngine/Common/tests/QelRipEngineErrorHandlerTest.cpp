/*
 * Checks how a reported exception becomes a code and a text, by comparing what the callback and
 * the last-error getters receive with the expected values. Most tests make a
 * QelRipEngineErrorHandler, install it as the process-wide handler and report through the static
 * NErrorHandler::handle; others call exception on the handler directly. The current handler and
 * the current NLog are global state, so the tests restore them before they end.
 */
#include "QelRipEngineErrorHandler.h"
#include "QelFailureReported.h"
#include "QelRipEngineExceptions.h"

#include "NLog.h"

#include <gtest/gtest.h>

#include <functional>
#include <stdexcept>
#include <string>
#include <vector>

namespace {

struct Report {
    int code;
    std::string text;
};

// The user data must point to a std::vector<Report>, since the cast is unchecked. The text is
// copied into a std::string, so a record does not depend on the passed pointer after the call.
int recordInto(int code, const char* text, void* data)
{
    static_cast<std::vector<Report>*>(data)->push_back({code, text});
    return 7; // ignored
}

int throwingCallback(int, const char*, void*)
{
    throw std::runtime_error("callback failed");
}

// Installs a handler as the process-wide one for one scope.
class Installed {
public:
    // NErrorHandler::set returns the handler it replaces, which the destructor installs again.
    // Declare this object after the handler it installs: locals die in reverse order, so the
    // global pointer is switched back before that handler is destroyed.
    explicit Installed(NErrorHandler* h) : _previous(NErrorHandler::set(h)) {}
    ~Installed() { NErrorHandler::set(_previous); }

private:
    NErrorHandler* _previous;
};

TEST(RipEngineErrorHandler, TextRuleOfEachKindOfException)
{
    struct Case {
        const char* what;
        // Held as a callable because the cases pass handle unrelated arguments: NException
        // classes, a std::runtime_error, or nothing at all.
        std::function<void()> report;
        int code;
        std::string text;
    };
    const std::vector<Case> cases = {
        {"nested code and message, outer name",
         [] {
             // The nested exception supplies code 118 and the path, while the class name in front
             // comes from the outer one. The outer message "job" and code 101 do not appear in the
             // report.
             NErrorHandler::handle(
                 QelInvalidJobException("job", QelXMLParseErrorException("/jobs/a.xml", 118), 101));
         },
         118, "Job exception: /jobs/a.xml\n"},
        {"only one level of nesting",
         [] {
             // Three levels with codes 101, 118 and 125: the report takes code and message from
             // the middle one and does not go down to the deepest.
             const QelXMLParseErrorException inner("inner", QelLoadException("deepest", 125), 118);
             NErrorHandler::handle(QelInvalidJobException("outer", inner, 101));
         },
         118, "Job exception: inner\n"},
        {"own message and code", [] { NErrorHandler::handle(QelOutOfRangeException("5 [0, 3]", 114)); }, 114,
         "Out of range: 5 [0, 3]\n"},
        {"empty message", [] { NErrorHandler::handle(QelCancelException(103)); }, 103,
         "Cancel exception: \n"},
        {"the foundation's generic class gives its message alone",
         [] { NErrorHandler::handle(QelRuntimeException("The output folder /o does not exist", 0)); }, 0,
         "The output folder /o does not exist\n"},
        {"so does the root class; line and file are not used",
         [] { NErrorHandler::handle(NException("m", 12, "f.cpp", 4)); }, 4, "m\n"},
        {"a generic class without a message keeps its name",
         [] { NErrorHandler::handle(QelRuntimeException(7)); }, 7, "Runtime exception: \n"},
        {"a generic class nesting another gives the nested message",
         [] { NErrorHandler::handle(QelRuntimeException("outer", QelLoadException("page.pdf", 125), 0)); },
         125, "page.pdf\n"},
        {"standard exception", [] { NErrorHandler::handle(std::runtime_error("disk gone")); }, -1,
         "disk gone"},
        {"unknown exception", [] { NErrorHandler::handle(); }, -1, "unknown exception"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        std::vector<Report> reports;
        QelRipEngineErrorHandler handler(recordInto, &reports, false);
        {
            Installed installed(&handler);
            c.report();
        }
        // One report means exactly one callback call. The assertion also ends the test before
        // reports[0] is read from an empty vector.
        ASSERT_EQ(reports.size(), 1u);
        EXPECT_EQ(reports[0].code, c.code);
        EXPECT_EQ(reports[0].text, c.text);
        // The getters must agree with what the callback got, also for standard and unknown
        // exceptions, where the code is -1.
        EXPECT_EQ(handler.lastError(), c.code);
        EXPECT_EQ(handler.lastErrorDescription(), c.text);
    }
}

// A wrapper's failure whose cause was reported before it reaches neither the
// callback nor the last error: the caller heard the cause once.
TEST(RipEngineErrorHandler, AFailureAlreadyReportedIsNotHandedOnAgain)
{
    std::vector<Report> reports;
    QelRipEngineErrorHandler handler(recordInto, &reports, false);
    Installed installed(&handler);
    NErrorHandler::handle(QelOutOfRangeException("5 [0, 3]", 114));
    // This report has code 0 and a text of its own, so if it got through there would be two
    // records and the last error would change from 114 to 0.
    NErrorHandler::handle(QelFailureReported("RipEngine page error. Can't do the job pre-process", 0));
    ASSERT_EQ(reports.size(), 1u);
    EXPECT_EQ(reports[0].text, "Out of range: 5 [0, 3]\n");
    EXPECT_EQ(handler.lastError(), 114);
    EXPECT_EQ(handler.lastErrorDescription(), "Out of range: 5 [0, 3]\n");
}

TEST(RipEngineErrorHandler, LastErrorBeforeAndAfterReportsWithoutCallback)
{
    QelRipEngineErrorHandler handler;
    // A new handler starts with code 0 and an empty description. Without a callback, reports still
    // update both.
    EXPECT_EQ(handler.lastError(), 0);
    EXPECT_EQ(handler.lastErrorDescription(), "");
    Installed installed(&handler);
    NErrorHandler::handle(QelFontException("Arial", 134));
    EXPECT_EQ(handler.lastError(), 134);
    EXPECT_EQ(handler.lastErrorDescription(), "Font error: Arial\n");
    // A later report replaces code and description together. A standard exception has no code of
    // its own, so it is reported as -1, and its text gets neither a class name nor a line end.
    NErrorHandler::handle(std::logic_error("next"));
    EXPECT_EQ(handler.lastError(), -1);
    EXPECT_EQ(handler.lastErrorDescription(), "next");
}

TEST(RipEngineErrorHandler, ACallbackThatThrowsEndsTheReportQuietly)
{
    QelRipEngineErrorHandler handler(throwingCallback, nullptr, false);
    Installed installed(&handler);
    // The callback's runtime_error must not escape by either route, the direct call or the static
    // handle.
    EXPECT_NO_THROW(handler.exception(QelVipsException("vips_copy", 120)));
    EXPECT_NO_THROW(NErrorHandler::handle(std::runtime_error("x")));
    EXPECT_EQ(handler.lastError(), -1);
    EXPECT_EQ(handler.lastErrorDescription(), "x");
    // Reported once more because the report of "x" replaced the first one. Code and description
    // are kept even though the callback threw.
    handler.exception(QelVipsException("vips_copy", 120));
    EXPECT_EQ(handler.lastError(), 120);
    EXPECT_EQ(handler.lastErrorDescription(), "VIPS error: vips_copy\n");
}

TEST(RipEngineErrorHandler, TheCallbackAndUserDataCanBeReplaced)
{
    std::vector<Report> first, second;
    QelRipEngineErrorHandler handler(recordInto, &first, false);
    handler.exception(QelPrintException("a", 102));
    // The handler uses the field values it finds at each report, so a change counts from the next
    // one: "a" goes to first, "b" to second, and "c" to neither vector, though it still becomes
    // the last error.
    handler.userData = &second;
    handler.exception(QelPrintException("b", 102));
    handler.callback = nullptr;
    handler.exception(QelPrintException("c", 102));
    ASSERT_EQ(first.size(), 1u);
    ASSERT_EQ(second.size(), 1u);
    EXPECT_EQ(second[0].text, "Print exception: b\n");
    EXPECT_EQ(handler.lastErrorDescription(), "Print exception: c\n");
}

TEST(RipEngineErrorHandler, ALoggingHandlerReleasesItsLogAndPutsThePreviousBack)
{
    NLog mine;
    NLog* const before = NLog::set(&mine);
    {
        // With the log flag set, the constructor makes a different log current and the destructor
        // brings back the one it replaced. Nested lifetimes unwind like a stack: inner returns to
        // outerLog, outer returns to mine.
        QelRipEngineErrorHandler outer(nullptr, nullptr, true);
        NLog* const outerLog = NLog::get();
        EXPECT_NE(outerLog, &mine);
        EXPECT_NE(outerLog, nullptr);
        {
            QelRipEngineErrorHandler inner(nullptr, nullptr, true);
            EXPECT_NE(NLog::get(), outerLog);
            EXPECT_NO_THROW(inner.exception(QelLoadException("written", 125)));
        }
        EXPECT_EQ(NLog::get(), outerLog);
    }
    EXPECT_EQ(NLog::get(), &mine);

    // Destroyed out of order: the later handler does not put back a log that
    // is gone, so no current log dangles.
    auto* first = new QelRipEngineErrorHandler(nullptr, nullptr, true);
    auto* second = new QelRipEngineErrorHandler(nullptr, nullptr, true);
    // The second handler's log is current now, and the log it replaced belongs to the first
    // handler. With that one gone, deleting the second leaves no current log at all; mine does not
    // come back either.
    delete first;
    delete second;
    EXPECT_EQ(NLog::get(), nullptr);
    NLog::Error("nothing is written without a current log");

    // Without the log flag, no log is made.
    QelRipEngineErrorHandler quiet(nullptr, nullptr, false);
    EXPECT_EQ(NLog::get(), nullptr);
    // The current log is null at this point, so only a former log that was not null needs to be
    // set again.
    if (before)
        NLog::set(before);
}

} // namespace
