/*
 * Runs the resource suite's calls against a small document and compares what they return with the
 * document's own resource list and with the block bytes written from it. Data goes in through
 * handles the tests allocate and dispose themselves, while a handle that Get returns stays the
 * host's. A document has to be made first: without one the suite counts nothing and refuses
 * additions.
 */
#include "HostFixture.h"

#include "ResourceBlocks.h"

#include <cstring>

namespace qelhost::testing {
namespace {

class Resources : public HostFixture {
protected:
    const PSResourceSuite3* rs() { return suite<PSResourceSuite3>(kPSResourceSuite, kPSResourceSuiteVersion); }
    const PSHandleSuite2* hs() { return suite<PSHandleSuite2>(kPSHandleSuite, 2); }
    // The caller owns the handle and disposes it. No terminating zero is copied, so readers must
    // give the length themselves.
    Handle bytes(const std::string& b)
    {
        Handle h = hs()->New(int32(b.size()));
        std::memcpy(*h, b.data(), b.size());
        return h;
    }
    // The codes as the callers send them: byte-swapped.
    static uint32_t swapped(const char (&t)[5]) { return __builtin_bswap32(FourCC(t)); }
};

TEST_F(Resources, AddCopiesGetLendsDeleteShifts)
{
    rgbDocument(4, 4);
    const uint32_t trap = swapped("Trap");
    Handle a = bytes("first"), b = bytes("second");
    EXPECT_EQ(rs()->Add(trap, a), 0);
    EXPECT_EQ(rs()->Add(trap, b), 0);
    std::memcpy(*a, "FIRST", 5); // the host kept a copy
    hs()->Dispose(a);
    hs()->Dispose(b);
    EXPECT_EQ(rs()->Count(trap), 2);
    EXPECT_EQ(resources(*host().target(), "Trap"), (std::vector<std::string>{"first", "second"}));
    EXPECT_EQ(rs()->Count(swapped("XCM ")), 0);
    Handle got = rs()->Get(trap, 1);
    ASSERT_NE(got, nullptr);
    EXPECT_EQ(std::string(*got, 5), "first");
    // Indexes run from 1 to Count: with two resources, 3 and 0 both give null.
    EXPECT_EQ(rs()->Get(trap, 3), nullptr);
    EXPECT_EQ(rs()->Get(trap, 0), nullptr);
    rs()->Delete(trap, 1);
    EXPECT_EQ(rs()->Count(trap), 1);
    EXPECT_EQ(std::string(*rs()->Get(trap, 1), 6), "second");
    // The handles the host lent are the host's: no leak.
    EXPECT_TRUE(host().leaks().empty());
}

TEST_F(Resources, ByteSwappedCodesWriteBlocksInTheirOwnLetters)
{
    Document& doc = rgbDocument(4, 4);
    Handle a = bytes("abc"), b = bytes("icc!");
    rs()->Add(swapped("Trap"), a);
    rs()->Add(swapped("XCM "), b);
    hs()->Dispose(a);
    hs()->Dispose(b);
    const std::string blocks = resourceBlocks(doc);
    // The 32 bytes are 12 + 4 + 12 + 4. "abc" is counted as 3 and padded with a zero, "icc!" needs
    // none. The literal is split after \x03 because the letters abc would otherwise continue the
    // hex escape.
    EXPECT_EQ(blocks, std::string("8BIMTrap\0\0\0\x03" "abc\0" "8BIMXCM \0\0\0\x04" "icc!", 32));
    Document other;
    readResourceBlocks(blocks, other);
    EXPECT_EQ(other.resources, doc.resources);
    // The cuts fall in the signature, in the length field (bytes 8 to 11) and in the first block's
    // data.
    for (size_t cut : {size_t(3), size_t(11), size_t(14)})
        EXPECT_THROW(readResourceBlocks(blocks.substr(0, cut), other), HostError) << cut;
    EXPECT_THROW(readResourceBlocks(std::string("8BIMTrap\xFF\xFF\xFF\xFF", 12), other), HostError);
}

TEST_F(Resources, TheCountStaysWithinItsSixteenBits)
{
    rgbDocument(1, 1);
    Handle a = bytes("x");
    for (int i = 0; i < 32767; ++i)
        ASSERT_EQ(rs()->Add(FourCC("Many"), a), 0);
    EXPECT_EQ(rs()->Count(FourCC("Many")), 32767);
    // One past 32767 is refused and the count stays, rather than turning negative.
    EXPECT_EQ(rs()->Add(FourCC("Many"), a), -108);
    EXPECT_EQ(rs()->Count(FourCC("Many")), 32767);
    hs()->Dispose(a);
}

TEST_F(Resources, WithoutADocumentNothingIsThere)
{
    EXPECT_EQ(rs()->Count(FourCC("Trap")), 0);
    EXPECT_EQ(rs()->Get(FourCC("Trap"), 1), nullptr);
    Handle a = bytes("x");
    EXPECT_EQ(rs()->Add(FourCC("Trap"), a), -1728);
    hs()->Dispose(a);
}

} // namespace
} // namespace qelhost::testing
