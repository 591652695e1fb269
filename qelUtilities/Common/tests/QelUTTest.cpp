#include "qelUT.h"
#include "CapturedLog.h"
#include "NHotfolder.h"
#include "NIpcName.h"
#include "NLog.h"
#include "NThread.h"
#include "TempDir.h"
#include "Utf8Path.h"

#include <dlfcn.h>
#include <gtest/gtest.h>
#include <semaphore.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstring>
#include <filesystem>
#include <mutex>
#include <string>
#include <thread>

namespace {

const std::string kMark = "\xEF\xBB\xBF";

TEST(QelUT, BothFormsOfTheLibraryExportExactlyTheirFunctions)
{
    const char* exported[] = {"qelUT_IsFileAvailable",
                              "qelUT_IsFile",
                              "qelUT_Path_CStr",
                              "qelUT_EventCreate",
                              "qelUT_EventWait",
                              "qelUT_EventSet",
                              "qelUT_EventReset",
                              "qelUT_EventDestroy",
                              "qelUT_ThreadCreate",
                              "qelUT_ThreadSetData",
                              "qelUT_ThreadGetData",
                              "qelUT_ThreadStart",
                              "qelUT_ThreadDestroy",
                              "qelUT_CreateHotFolder",
                              "qelUT_ActivateHotFolder",
                              "qelUT_DisposeHotFolder",
                              "qelUT_DeleteFileFromHotFolder",
                              "qelUT_GetCRC",
                              "qelUT_GetCRCEx",
                              "qelUT_GetFileInfo",
                              "qelUT_CreateLog",
                              "qelUT_LogMessage",
                              "qelUT_DeleteLog"};
    static_assert(std::size(exported) == 23);
    const char* hidden[] = {"qelUT_CreateHotFolderEx",
                            "qelUT_CreateLogEx",
                            "qelUT_GetCurrentLog",
                            "qelUT_NamedEventCreate",
                            "qelUT_NamedEventSet",
                            "qelUT_NamedEventWait",
                            "qelUT_NamedEventDestroy",
                            "qelUT_SharedMemoryCreate",
                            "qelUT_SharedMemoryBeginData",
                            "qelUT_SharedMemoryEndData",
                            "qelUT_SharedMemoryDestroy",
                            "qelUT_NotifyFn",
                            "qelUT_ToUTF8",
                            "qelUT_ToUTF16"};
    for (const char* file : {QEL_UT_LIBRARY, QEL_UT_BUNDLE}) {
        SCOPED_TRACE(file);
        void* library = dlopen(file, RTLD_NOW | RTLD_LOCAL);
        ASSERT_NE(library, nullptr) << dlerror();
        for (const char* name : exported)
            EXPECT_NE(dlsym(library, name), nullptr) << name;
        for (const char* name : hidden)
            EXPECT_EQ(dlsym(library, name), nullptr) << name;
        dlclose(library);
    }
}

TEST(QelUT, FileTestsAndPaths)
{
    qeltest::TempDir dir;
    const std::string full = dir.write("full.txt", "data");
    const std::string empty = dir.write("empty.txt", "");
    EXPECT_EQ(qelUT_IsFileAvailable(qeltest::Utf8Marked(full).c_str()), 1);
    EXPECT_EQ(qelUT_IsFileAvailable((kMark + full).c_str()), 1);
    EXPECT_EQ(qelUT_IsFileAvailable(qeltest::Utf8Marked(empty).c_str()), 0);
    EXPECT_EQ(qelUT_IsFileAvailable(qeltest::Utf8Marked(dir / "missing").c_str()), 0);
    EXPECT_EQ(qelUT_IsFileAvailable(nullptr), 0);
    EXPECT_EQ(qelUT_IsFile(qeltest::Utf8Marked(empty).c_str()), 1);
    EXPECT_EQ(qelUT_IsFile(qeltest::Utf8Marked(dir.path()).c_str()), 0);
    EXPECT_EQ(qelUT_IsFile(nullptr), 0);

    EXPECT_STREQ(qelUT_Path_CStr((kMark + "/in/\xC3\xA9.txt").c_str()), "/in/\xC3\xA9.txt");
    EXPECT_STREQ(qelUT_Path_CStr(nullptr), "");
}

TEST(QelUT, ChecksumsAreTheStandardCrc32)
{
    uint64_t crc = 1;
    qelUT_GetCRC("123456789", &crc);
    EXPECT_EQ(crc, 0xCBF43926u);
    qelUT_GetCRCEx("123456789", 9, &crc);
    EXPECT_EQ(crc, 0xCBF43926u);
    qelUT_GetCRC("", &crc);
    EXPECT_EQ(crc, 0u);
    qelUT_GetCRC("x", nullptr); // nowhere to put it: nothing happens

    qeltest::TempDir dir;
    crc = 1;
    qelUT_GetFileInfo(qeltest::Utf8Marked(dir.write("check.txt", "123456789")).c_str(), &crc);
    EXPECT_EQ(crc, 0xCBF43926u);

    // More than one piece of 64 KiB.
    std::string big(200000, '\0');
    for (size_t i = 0; i < big.size(); ++i)
        big[i] = static_cast<char>(i * 31 + i / 7);
    uint64_t expected = 0;
    qelUT_GetCRCEx(big.data(), static_cast<long>(big.size()), &expected);
    qelUT_GetFileInfo(qeltest::Utf8Marked(dir.write("big.bin", big)).c_str(), &crc);
    EXPECT_EQ(crc, expected);

    for (const std::string& path : {dir.write("empty.bin", ""), dir / "missing.bin"}) {
        crc = 1;
        qelUT_GetFileInfo(qeltest::Utf8Marked(path).c_str(), &crc);
        EXPECT_EQ(crc, 0u) << path;
    }
}

TEST(QelUT, EventsAndThreads)
{
    void* event = qelUT_EventCreate();
    ASSERT_NE(event, nullptr);
    qelUT_EventSet(event);
    qelUT_EventWait(event); // manual: stays set
    qelUT_EventWait(event);
    qelUT_EventReset(event);

    void* thread = qelUT_ThreadCreate();
    ASSERT_NE(thread, nullptr);
    qelUT_ThreadSetData(thread, event);
    EXPECT_EQ(qelUT_ThreadGetData(thread), event);
    qelUT_ThreadStart(thread, [](void* data) {
        qelUT_EventSet(data);
        return 0;
    });
    qelUT_EventWait(event); // set by the thread
    static_cast<NThread*>(thread)->Wait();
    qelUT_ThreadDestroy(thread);
    qelUT_EventDestroy(event);

    // Null handles do nothing.
    qelUT_EventWait(nullptr);
    qelUT_EventSet(nullptr);
    qelUT_EventReset(nullptr);
    qelUT_EventDestroy(nullptr);
    qelUT_ThreadSetData(nullptr, event);
    EXPECT_EQ(qelUT_ThreadGetData(nullptr), nullptr);
    qelUT_ThreadStart(nullptr, [](void*) { return 0; });
    qelUT_ThreadDestroy(nullptr);
}

struct Reports {
    std::mutex mutex;
    std::condition_variable changed;
    std::string last;

    static int callback(const char* path, int, void* data)
    {
        auto& self = *static_cast<Reports*>(data);
        std::lock_guard lock(self.mutex);
        self.last = path; // read up to the zero, as the queue monitor does
        self.changed.notify_all();
        return 0;
    }
};

TEST(QelUT, HotFoldersAreMadeStoppedOrStartedWithTheirFlags)
{
    qeltest::TempDir dir;
    const std::string file = dir.write("sub/job.xml", "job");
    Reports reports;
    void* handle = qelUT_CreateHotFolder(qeltest::Utf8Marked(dir.path()).c_str(), 20, 0, 1,
                                         &Reports::callback, &reports);
    ASSERT_NE(handle, nullptr);
    const auto* hotFolder = static_cast<NHotfolder*>(handle);
    EXPECT_TRUE(hotFolder->IsRecursive());
    EXPECT_FALSE(hotFolder->IsGroupFolders());
    EXPECT_EQ(hotFolder->GetTimeMilliseconds(), 20);

    qelUT_ActivateHotFolder(handle, 1);
    {
        std::unique_lock lock(reports.mutex);
        EXPECT_TRUE(
            reports.changed.wait_for(lock, std::chrono::seconds(30), [&] { return !reports.last.empty(); }));
        EXPECT_EQ(reports.last, kMark + file);
    }
    qelUT_ActivateHotFolder(handle, 0);
    qelUT_DisposeHotFolder(handle);

    void* group =
        qelUT_CreateHotFolderEx(qeltest::Utf8Marked(dir.path()).c_str(), 1000, 4 | 8, nullptr, nullptr);
    EXPECT_TRUE(static_cast<NHotfolder*>(group)->IsGroupFolders());
    EXPECT_FALSE(static_cast<NHotfolder*>(group)->IsRecursive());
    qelUT_DisposeHotFolder(group);
    qelUT_ActivateHotFolder(nullptr, 1);
    qelUT_DisposeHotFolder(nullptr);
}

TEST(QelUT, LogsTakeTheirSettingsWithDefaultsForOutOfRangeValues)
{
    qeltest::TempDir dir;
    void* handle =
        qelUT_CreateLogEx("qelut-settings", qeltest::Utf8Marked(dir.path()).c_str(), 0, 5, 12, 7, 3, 9, 0);
    ASSERT_NE(handle, nullptr);
    const auto* log = static_cast<NLog*>(handle);
    NLog expected;
    expected.SetRotation(1, 4);
    expected.SetPurgeData(3, 2);
    expected.SetNameCreation(0);
    EXPECT_EQ(log->Priority(), 3);
    EXPECT_EQ(log->Rotation(), expected.Rotation());
    EXPECT_EQ(log->PurgeAge(), expected.PurgeAge());
    EXPECT_EQ(log->ArchiveNaming(), expected.ArchiveNaming());
    EXPECT_NE(qelUT_GetCurrentLog(), handle);

    qelUT_DeleteLog(&handle);
    EXPECT_EQ(handle, nullptr);
    qelUT_DeleteLog(&handle);
    qelUT_DeleteLog(nullptr);

    void* current =
        qelUT_CreateLog("qelut-current", qeltest::Utf8Marked(dir.path()).c_str(), 6, 0, 9, 1, 1, 1);
    EXPECT_EQ(qelUT_GetCurrentLog(), current);
    const auto* made = static_cast<NLog*>(current);
    NLog rotation;
    rotation.SetRotation(1, 9);
    EXPECT_EQ(made->Rotation(), rotation.Rotation());
    EXPECT_EQ(made->Priority(), 6);
    qelUT_DeleteLog(&current);
    EXPECT_EQ(qelUT_GetCurrentLog(), nullptr);
}

TEST(QelUT, LogMessagesGoToTheCurrentLogAtTheirLevel)
{
    std::string text;
    {
        qeltest::CapturedLog captured("qelut-");
        void* handle = qelUT_GetCurrentLog();
        EXPECT_EQ(qelUT_LogMessage(nullptr, 0, "lost"), -1);
        EXPECT_EQ(qelUT_LogMessage(handle, 0, nullptr), 0);
        EXPECT_EQ(qelUT_LogMessage(handle, 12, "twelve"), 0);
        EXPECT_EQ(qelUT_LogMessage(handle, 7, "seven"), 0);
        EXPECT_EQ(qelUT_LogMessage(handle, 2, "kept %s as it is"), 0);
        text = captured.text();
    }
    EXPECT_NE(text.find("ERROR [File: qelUT.cpp"), std::string::npos) << text;
    EXPECT_NE(text.find("\"twelve\""), std::string::npos);
    EXPECT_NE(text.find("INFO [File: qelUT.cpp"), std::string::npos);
    EXPECT_NE(text.find("\"seven\""), std::string::npos);
    EXPECT_NE(text.find("WARNING [File: qelUT.cpp"), std::string::npos);
    EXPECT_NE(text.find("\"kept %s as it is\""), std::string::npos);
    EXPECT_EQ(text.find("lost"), std::string::npos);
}

TEST(QelUT, NamedEventsAndSharedMemory)
{
    const std::string name = "qeltest-qelut-" + std::to_string(getpid());
    void* event = qelUT_NamedEventCreate(name.c_str());
    ASSERT_NE(event, nullptr);
    qelUT_NamedEventSet(event);
    qelUT_NamedEventWait(event);
    qelUT_NamedEventDestroy(event);
    sem_unlink(("/" + NIpcName::ObjectName(name, ".event")).c_str());
    qelUT_NamedEventSet(nullptr);
    qelUT_NamedEventWait(nullptr);
    qelUT_NamedEventDestroy(nullptr);

    void* memory = qelUT_SharedMemoryCreate(("qeltest-qelut-" + std::to_string(getpid())).c_str(), 128);
    ASSERT_NE(qelUT_SharedMemoryBeginData(memory), nullptr);
    EXPECT_EQ(qelUT_SharedMemoryEndData(memory) - qelUT_SharedMemoryBeginData(memory), 128);
    qelUT_SharedMemoryDestroy(memory);

    void* none = qelUT_SharedMemoryCreate("", 128);
    ASSERT_NE(none, nullptr);
    EXPECT_EQ(qelUT_SharedMemoryBeginData(none), nullptr);
    EXPECT_EQ(qelUT_SharedMemoryEndData(none), nullptr);
    qelUT_SharedMemoryDestroy(none);
    EXPECT_EQ(qelUT_SharedMemoryBeginData(nullptr), nullptr);
    qelUT_SharedMemoryDestroy(nullptr);

    EXPECT_EQ(qelUT_NotifyFn("anything", nullptr), 0);
}

TEST(QelUT, TextConversionsRespectTheCapacity)
{
    const wchar_t* wide = L"a\u00E9b"; // a é b: 4 bytes in UTF-8
    EXPECT_EQ(qelUT_ToUTF8(wide, nullptr, 0, 0), 4u);
    EXPECT_EQ(qelUT_ToUTF8(wide, nullptr, 0, 1), 7u);

    struct Case {
        size_t capacity;
        int mark;
        std::string expected;
    };
    const Case cases[] = {
        {16, 0,
         "a\xC3\xA9"
         "b"},
        {5, 0,
         "a\xC3\xA9"
         "b"},
        {4, 0, "a\xC3\xA9"},
        {3, 0, "a"}, // é does not fit whole
        {1, 0, ""},
        {16, 1,
         kMark + "a\xC3\xA9"
                 "b"},
        {3, 1, ""}, // not even the mark
        {5, 1, kMark + "a"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.capacity);
        char buffer[32];
        std::memset(buffer, 'Z', sizeof buffer);
        qelUT_ToUTF8(wide, buffer, c.capacity, c.mark);
        EXPECT_EQ(std::string(buffer), c.expected);
        EXPECT_EQ(buffer[c.capacity], 'Z'); // nothing written past the capacity
    }
    char untouched = 'Z';
    qelUT_ToUTF8(wide, &untouched, 0, 0);
    EXPECT_EQ(untouched, 'Z');

    const std::string utf8 = kMark + "a\xC3\xA9";
    EXPECT_EQ(qelUT_ToUTF16(utf8.c_str(), nullptr, 0, 1), 2u);
    EXPECT_EQ(qelUT_ToUTF16(utf8.c_str(), nullptr, 0, 0), 3u);
    wchar_t out[8];
    std::fill(std::begin(out), std::end(out), L'Z');
    qelUT_ToUTF16(utf8.c_str(), out, 8, 1);
    EXPECT_EQ(std::wstring(out), L"a\u00E9");
    qelUT_ToUTF16(utf8.c_str(), out, 8, 0);
    EXPECT_EQ(std::wstring(out), std::wstring(1, wchar_t(0xFFFE)) + L"a\u00E9");
    std::fill(std::begin(out), std::end(out), L'Z');
    qelUT_ToUTF16(utf8.c_str(), out, 2, 1);
    EXPECT_EQ(std::wstring(out), L"a");
    EXPECT_EQ(out[2], L'Z');
}

} // namespace
