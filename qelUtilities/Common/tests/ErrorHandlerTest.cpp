#include "NErrorHandler.h"
#include "NException.h"
#include "ScopedErrorHandler.h"
#include "deliverables/LoadedDeliverable.h"

#include <Poco/Exception.h>
#include <gtest/gtest.h>

#include <functional>
#include <stdexcept>
#include <string>
#include <thread>

namespace {

// Records which operation was called and with what.
class RecordingHandler : public NErrorHandler {
public:
    std::string received;
    void exception(const std::exception& exc) override { received = std::string("std ") + exc.what(); }
    void exception(const NException& exc) override { received = "family " + exc.displayText(); }
    void exception() override { received = "other"; }
};

class ThrowingHandler : public NErrorHandler {
public:
    void exception(const std::exception&) override { throw std::runtime_error("from handler"); }
    void exception(const NException&) override { throw QelIOException("from handler"); }
    void exception() override { throw 42; }
};

std::string stderrOf(const std::function<void()>& action)
{
    testing::internal::CaptureStderr();
    action();
    return testing::internal::GetCapturedStderr();
}

TEST(ErrorHandler, DefaultHandlerWritesOneLineToStandardError)
{
    ASSERT_EQ(NErrorHandler::get(), NErrorHandler::defaultHandler());
    struct Case {
        const char* label;
        std::function<void()> report;
        const char* line;
    };
    const Case cases[] = {
        {"family exception", [] { NErrorHandler::handle(QelFileNotFoundException("File x not found", -4)); },
         "File not found: File x not found\n"},
        {"empty message", [] { NErrorHandler::handle(NException()); }, "NException: \n"},
        {"standard exception", [] { NErrorHandler::handle(std::runtime_error("boom")); }, "boom\n"},
        {"anything else", [] { NErrorHandler::handle(); }, "unknown exception\n"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        EXPECT_EQ(stderrOf(c.report), c.line);
    }
}

TEST(ErrorHandler, HandleCallsTheMatchingOperationOfTheInstalledHandler)
{
    RecordingHandler recorder;
    ScopedErrorHandler installed(&recorder);
    EXPECT_EQ(installed.previous(), NErrorHandler::defaultHandler());
    EXPECT_EQ(NErrorHandler::get(), &recorder);

    const std::string written = stderrOf([&] {
        NErrorHandler::handle(QelDataException("bad", -1));
        EXPECT_EQ(recorder.received, "family Data error:bad Code:-1");
        NErrorHandler::handle(std::logic_error("std text"));
        EXPECT_EQ(recorder.received, "std std text");
        NErrorHandler::handle();
        EXPECT_EQ(recorder.received, "other");
    });
    EXPECT_EQ(written, "");
}

TEST(ErrorHandler, SetReturnsThePreviousHandlerSoItCanBeRestored)
{
    RecordingHandler first;
    RecordingHandler second;
    NErrorHandler* original = NErrorHandler::set(&first);
    EXPECT_EQ(original, NErrorHandler::defaultHandler());
    EXPECT_EQ(NErrorHandler::set(&second), &first);
    EXPECT_EQ(NErrorHandler::set(original), &second);
    EXPECT_EQ(NErrorHandler::get(), NErrorHandler::defaultHandler());
    EXPECT_EQ(stderrOf([] { NErrorHandler::handle(); }), "unknown exception\n");
    EXPECT_EQ(first.received, "");
}

TEST(ErrorHandler, AThreadsOwnHandlerWinsOnlyOnThatThread)
{
    RecordingHandler process, own, other;
    ScopedErrorHandler scoped(&process);
    EXPECT_EQ(NErrorHandler::setForThread(&own), nullptr);
    std::thread elsewhere([&] {
        NErrorHandler::setForThread(&other);
        NErrorHandler::handle(std::runtime_error("b"));
        NErrorHandler::setForThread(nullptr);
        NErrorHandler::handle(std::runtime_error("c"));
    });
    elsewhere.join();
    NErrorHandler::handle(std::runtime_error("a"));
    // set swaps the process-wide slot and answers it, never the thread's own.
    EXPECT_EQ(NErrorHandler::set(&process), &process);
    EXPECT_EQ(NErrorHandler::setForThread(nullptr), &own);
    EXPECT_EQ(own.received, "std a");
    EXPECT_EQ(other.received, "std b");
    EXPECT_EQ(process.received, "std c");
}

TEST(ErrorHandler, WhatTheHandlerThrowsIsDropped)
{
    ThrowingHandler thrower;
    ScopedErrorHandler installed(&thrower);
    EXPECT_NO_THROW(NErrorHandler::handle(QelFileException("x")));
    EXPECT_NO_THROW(NErrorHandler::handle(std::runtime_error("x")));
    EXPECT_NO_THROW(NErrorHandler::handle());

    // The lock was released on the way out: the handler can be swapped and called again.
    RecordingHandler recorder;
    ScopedErrorHandler next(&recorder);
    NErrorHandler::handle();
    EXPECT_EQ(recorder.received, "other");
}

TEST(ErrorHandler, NullHandlerIsRefusedAndTheInstalledOneStays)
{
    RecordingHandler recorder;
    ScopedErrorHandler installed(&recorder);
    try {
        NErrorHandler::set(nullptr);
        ADD_FAILURE() << "set(nullptr) returned";
    } catch (const Poco::NullPointerException& e) {
        EXPECT_NE(e.message().find("pHandler"), std::string::npos) << e.message();
        EXPECT_NE(e.message().find("NErrorHandler"), std::string::npos) << e.message();
    }
    EXPECT_EQ(NErrorHandler::get(), &recorder);
}

TEST(ErrorHandler, EachDeliverableHasItsOwnSlot)
{
    LoadedDeliverable a(QEL_TEST_DELIVERABLE_A);
    LoadedDeliverable b(QEL_TEST_DELIVERABLE_B);
    ASSERT_TRUE(a.loaded() && b.loaded());
    auto installA = a.function<int (*)()>("deliverable_install_recorder");
    auto restoreA = a.function<void (*)()>("deliverable_restore_handler");
    auto handleA = a.function<void (*)(const char*)>("deliverable_handle");
    auto handleB = b.function<void (*)(const char*)>("deliverable_handle");
    auto receivedA = a.function<const char* (*)()>("deliverable_received");
    auto receivedB = b.function<const char* (*)()>("deliverable_received");

    // The first set after load replaces that module's own default handler.
    EXPECT_EQ(installA(), 1);

    EXPECT_EQ(stderrOf([&] { handleA("to a"); }), "");
    EXPECT_STREQ(receivedA(), "Runtime exception:to a");

    // B still has its default handler, and so has this program.
    EXPECT_EQ(stderrOf([&] { handleB("to b"); }), "Runtime exception: to b\n");
    EXPECT_STREQ(receivedB(), "");
    EXPECT_STREQ(receivedA(), "Runtime exception:to a");
    EXPECT_EQ(NErrorHandler::get(), NErrorHandler::defaultHandler());

    restoreA();
    EXPECT_EQ(stderrOf([&] { handleA("again"); }), "Runtime exception: again\n");
}

} // namespace
