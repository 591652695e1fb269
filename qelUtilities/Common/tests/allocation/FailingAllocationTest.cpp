// Operations that promise "false when something throws", driven through that
// path by making an allocation fail. The program replaces the global
// allocation functions (FailingAllocation.h), so it is a test program of its
// own.
#include "FailingAllocation.h"
#include "NXML.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <new>
#include <string>

namespace {

NXML parsed(const std::string& text)
{
    NXML xml;
    EXPECT_TRUE(xml.SetAsString(text));
    return xml;
}

} // namespace

// The key's first allocation fails: the answer is false and the attribute
// is still there; asked again, it is removed.
TEST(FailingAllocation, RemoveAttributeForKeyAnswersFalseWhenSomethingThrows)
{
    NXML xml = parsed("<R><E a=\"1\" b=\"2\"/></R>");
    qeltest::FailAllocationIn(1);
    const bool removed = xml.RemoveAttributeForKey("R.E", "b");
    const bool threw = qeltest::AllocationFailed();
    qeltest::FailAllocationIn(0);
    EXPECT_TRUE(threw);
    EXPECT_FALSE(removed);
    EXPECT_EQ(xml.GetAsString(0), "<R><E a=\"1\" b=\"2\"/></R>");

    EXPECT_TRUE(xml.RemoveAttributeForKey("R.E", "b"));
    EXPECT_EQ(xml.GetAsString(0), "<R><E a=\"1\"/></R>");
}
