// Copies of an XML document taken by one thread from a document another
// thread keeps, uses and lets go: such a copy must share nothing with its
// source, as the library's name pools are not safe for two threads.
#include "NXML.h"

#include <gtest/gtest.h>

#include <mutex>
#include <string>
#include <thread>

namespace {

const char* const kScheme = "<Scheme Name='Shared'><Ink Name='Cyan' Value='1'/><Ink Name='Magenta' Value='2'/>"
                            "</Scheme>";

TEST(NXMLThreads, ACopyTakenOnAnotherThreadHasAPoolOfItsOwnAndOneOnTheSameThreadShares)
{
    NXML source;
    ASSERT_TRUE(source.SetAsString(kScheme));
    NXML beside(source);
    EXPECT_EQ(beside.Pool(), source.Pool());
    NXML element;
    ASSERT_TRUE(source.GetObjectForKey("Scheme", element, 0));
    EXPECT_EQ(element.Pool(), source.Pool());

    NXML copied;
    NXML taken;
    std::thread other([&] {
        copied = source;
        ASSERT_TRUE(source.GetObjectForKey("Scheme", taken, 1));
    });
    other.join();
    EXPECT_NE(copied.Pool(), source.Pool());
    EXPECT_NE(taken.Pool(), source.Pool());
    EXPECT_EQ(copied.GetAsString(0), source.GetAsString(0));
    std::string value;
    EXPECT_TRUE(taken.GetMainAttributeByName("Value", value));
    EXPECT_EQ(value, "2");
}

// Under ThreadSanitizer: the reader's copies and their own copies are used
// while the keeper replaces and destroys the documents they came from.
TEST(NXMLThreads, CopiesOfADocumentAnotherThreadReplacesStayTheirOwn)
{
    std::mutex lock;
    auto kept = std::make_unique<NXML>();
    ASSERT_TRUE(kept->SetAsString(kScheme));
    std::thread keeper([&] {
        for (int i = 0; i < 200; ++i) {
            auto fresh = std::make_unique<NXML>();
            ASSERT_TRUE(fresh->SetAsString(kScheme));
            std::lock_guard<std::mutex> hold(lock);
            kept = std::move(fresh);
        }
    });
    for (int i = 0; i < 200; ++i) {
        NXML copy;
        {
            std::lock_guard<std::mutex> hold(lock);
            copy = *kept;
        }
        NXML ink;
        ASSERT_TRUE(copy.GetObjectForKey("Scheme", ink, 0));
        std::string name;
        EXPECT_TRUE(ink.GetMainAttributeByName("Name", name));
        EXPECT_EQ(name, "Cyan");
    }
    keeper.join();
}

} // namespace
