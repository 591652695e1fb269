/*
 * Checks two ways of keeping image resource blocks: the free functions that work on a handle and a
 * used length, and CPSRsrcController, which keeps its own buffer. Block and Padded build the
 * expected bytes by hand, so results are compared with the format itself and not only with what
 * the writers produce. The handle functions append without pad bytes and report a missing block as
 * 1, while the controller keeps blocks at even offsets and reports -1. A CStHandleSuite has to be
 * alive for the handle functions, and the controller must be locked before GetResource.
 */
#include "CNewDataController.h"
#include "CPSRsrcController.h"
#include "CStHandleSuite.h"
#include "PSRsrcHandle.h"
#include "TPSRsrcBlock.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>

namespace {

using namespace std::string_literals;

// The parameter type admits only literals of four characters plus the terminating zero.
// Code("Trap") gives 0x54726170, the value whose big-endian bytes spell the text.
constexpr uint32_t Code(const char (&t)[5])
{
    return uint32_t(uint8_t(t[0])) << 24 | uint32_t(uint8_t(t[1])) << 16 | uint32_t(uint8_t(t[2])) << 8 |
           uint32_t(uint8_t(t[3]));
}

std::string Be32(uint32_t v)
{
    return {char(v >> 24), char(v >> 16), char(v >> 8), char(v)};
}

// A block with an empty name; system types carry their type first.
std::string Block(uint16_t id, const std::string& type, const std::string& content)
{
    // For a type other than 8BIM the four type bytes belong to the data and count in its length.
    // Block(4000, "Trap", "abc") has length field 7 and 12 + 7 = 19 bytes in all.
    const bool standard = type == "8BIM";
    // The s suffix keeps the zero bytes of the name field; a plain literal would end at the first
    // of them.
    std::string b = "8BIM"s + char(id >> 8) + char(id) + "\0\0"s;
    b += Be32(uint32_t(content.size() + (standard ? 0 : 4)));
    if (!standard)
        b += type;
    return b + content;
}

std::string Padded(std::string block)
{
    // The pad byte follows the block and is not included in its length field.
    if (block.size() & 1)
        block += '\0';
    return block;
}

// Holds one handle and its used length, the pair that the functions under test take by address and
// update together. rsrc starts null, which is also the state after the last block is deleted, so
// TearDown may dispose a null handle.
class RsrcHandle : public ::testing::Test {
protected:
    CStHandleSuite suite;
    HandleProcs* procs = CStHandleSuite::GetHandleProcs();
    Handle rsrc = nullptr;
    int32 length = 0;

    void TearDown() override { procs->disposeProc(rsrc); }
    Handle Make(const std::string& bytes)
    {
        Handle h = procs->newProc(int32(bytes.size()));
        std::memcpy(procs->lockProc(h, false), bytes.data(), bytes.size());
        procs->unlockProc(h);
        return h;
    }
    void Set(const std::string& bytes)
    {
        // The previous handle is released first, so a test can call Set repeatedly. length is
        // reset as well, and a test that wants a wrong length must change it afterwards.
        procs->disposeProc(rsrc);
        rsrc = Make(bytes);
        length = int32(bytes.size());
    }
    std::string Bytes(Handle h, int32 n) { return h ? std::string(*h, size_t(n)) : "<null>"; }
    std::string Get(uint32_t type, int32 which, OSErr* err = nullptr)
    {
        // Both outputs start with values that no call should leave behind, so the checks below
        // prove that a failure writes null and 0.
        Handle out = reinterpret_cast<Handle>(1);
        int32 n = -1;
        const OSErr e = GetFromRsrcHandle(procs, rsrc, length, type, which, &out, &n);
        if (err)
            *err = e;
        std::string s = e == 0 ? Bytes(out, n) : "<" + std::to_string(e) + ">";
        if (e != 0) {
            EXPECT_EQ(out, nullptr);
            EXPECT_EQ(n, 0);
        }
        // After a failure null is passed, so the made-up pointer 1 can never reach disposeProc,
        // even if the check above failed.
        procs->disposeProc(e == 0 ? out : nullptr);
        return s;
    }
};

TEST_F(RsrcHandle, AddAppendsBlocksWithoutPadBytes)
{
    Handle data = Make("12345");
    ASSERT_EQ(AddToRsrcHandle(procs, &rsrc, &length, Code("Colo"), 2, data, 5), 0);
    // 12 bytes of header and empty name, 4 of type and 5 of data make 21.
    EXPECT_EQ(length, 21);
    // The literal is split after \x09 because the C of Colo is a hexadecimal digit and would be
    // taken into the escape. The 9 counts type and data, 4 + 5.
    EXPECT_EQ(Bytes(rsrc, length), "8BIM\0\x02\0\0\0\0\0\x09" "Colo12345"s);
    // Only the first 3 of the handle's 5 bytes are asked for. A standard resource carries no type,
    // so it adds 12 + 3 = 15 bytes, starting at the odd offset 21.
    ASSERT_EQ(AddToRsrcHandle(procs, &rsrc, &length, Code("8BIM"), 1005, data, 3), 0);
    EXPECT_EQ(length, 21 + 15);
    EXPECT_EQ(Bytes(rsrc, length).substr(21), "8BIM\x03\xED\0\0\0\0\0\x03" "123"s);
    procs->disposeProc(data);
    EXPECT_EQ(Get(Code("Colo"), 1), "12345");
    EXPECT_EQ(Get(Code("8BIM"), 1005), "123");
    // A length past the data handle's bytes is refused and nothing is appended.
    Handle small = Make("ab");
    EXPECT_EQ(AddToRsrcHandle(procs, &rsrc, &length, Code("Colo"), 0, small, 10), -50);
    EXPECT_EQ(length, 36);
    procs->disposeProc(small);
}

TEST_F(RsrcHandle, ReadersTakeBothLayoutsAndCountByType)
{
    // Odd and even lengths are mixed (15, 18, 17, 19 and 13 bytes), so the layouts really differ:
    // 82 bytes without pad bytes and 86 with them.
    const std::string blocks[] = {Block(1005, "8BIM", "std"), Block(4000, "Trap", "t1"), Block(4001, "Cols", "c"),
                                  Block(4002, "Trap", "t22"), Block(4003, "8BIM", "x")};
    std::string v30, v40;
    for (const std::string& b : blocks) {
        v30 += b;
        v40 += Padded(b);
    }
    for (const std::string& layout : {v30, v40}) {
        SCOPED_TRACE(layout.size());
        Set(layout);
        EXPECT_EQ(Get(Code("Trap"), 1), "t1");
        // The number counts blocks of the asked type only: the second Trap is found past the Cols
        // block, whatever its identifier.
        EXPECT_EQ(Get(Code("Trap"), 2), "t22");
        EXPECT_EQ(Get(Code("Trap"), 3), "<1>");
        EXPECT_EQ(Get(Code("Cols"), 1), "c");
        EXPECT_EQ(Get(Code("8BIM"), 1005), "std");
        EXPECT_EQ(Get(Code("8BIM"), 77), "<1>");
        EXPECT_EQ(CountInRsrcHandle(procs, rsrc, length, Code("Trap")), 2);
        // Standard resources below 4000 are not the plug-ins'.
        EXPECT_EQ(CountInRsrcHandle(procs, rsrc, length, Code("8BIM")), 4);
        EXPECT_EQ(CountInRsrcHandle(procs, nullptr, 0, Code("Trap")), 0);
    }
}

TEST_F(RsrcHandle, MalformedSequencesAreNotRead)
{
    const std::string good = Block(4000, "Trap", "abc");
    struct Case {
        const char* what;
        std::string bytes;
        int32 length; // -1: the bytes' size
    };
    std::string hugeName = good;
    // Byte 6 is the name's length. 200 is even, so the field would take 1 + 200 + 1 bytes in a
    // block of 19.
    hugeName[6] = char(200); // a name field past the end
    std::string hugeData = good;
    // With an empty name the data length occupies bytes 8 to 11.
    hugeData.replace(8, 4, Be32(0x7FFFFFF0)); // data past the end
    const Case cases[] = {
        {"cut in the data", good, int32(good.size() - 1)},
        {"cut in the header", good, 9},
        {"name past the end", hugeName, -1},
        {"data past the end", hugeData, -1},
        {"a used length past the handle", good.substr(0, 10), 4000},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Set(c.bytes);
        // Must come after Set, which has just stored the true size.
        if (c.length >= 0)
            length = c.length;
        EXPECT_EQ(Get(Code("Trap"), 1), "<1>");
        EXPECT_EQ(CountInRsrcHandle(procs, rsrc, length, Code("Trap")), 0);
        // Delete gives the same 1 as for a block that does not exist, and Convert refuses the
        // sequence too.
        EXPECT_EQ(DeleteFromRsrcHandle(procs, &rsrc, &length, Code("Trap"), 1), 1);
        EXPECT_EQ(ConvertRsrcV30ToV40(procs, &rsrc, &length), 1);
    }
    // A block after a broken one is not reached; one before it is.
    Set(Block(4000, "Cols", "ok") + hugeData);
    EXPECT_EQ(Get(Code("Cols"), 1), "ok");
    EXPECT_EQ(Get(Code("Trap"), 1), "<1>");
    // A sequence ends at the first position without the signature.
    Set(Block(4000, "Cols", "ok") + "junk" + good);
    EXPECT_EQ(Get(Code("Trap"), 1), "<1>");
    EXPECT_EQ(Get(Code("Cols"), 1), "ok");
}

TEST_F(RsrcHandle, DeleteRemovesTheFirstBlockMeantAndConvertPads)
{
    const std::string a = Block(4000, "Trap", "aaaaa"), b = Block(4001, "Cols", "bb"), c = Block(4002, "Trap", "c");
    Set(a + b + c);
    // The second Trap is the third block, so c goes and the Cols block before it stays.
    ASSERT_EQ(DeleteFromRsrcHandle(procs, &rsrc, &length, Code("Trap"), 2), 0);
    EXPECT_EQ(Bytes(rsrc, length), a + b);
    // a grows from 21 to 22 bytes and b keeps its 18, so length becomes 40.
    ASSERT_EQ(ConvertRsrcV30ToV40(procs, &rsrc, &length), 0);
    EXPECT_EQ(Bytes(rsrc, length), Padded(a) + Padded(b));
    ASSERT_EQ(DeleteFromRsrcHandle(procs, &rsrc, &length, Code("Trap"), 1), 0);
    ASSERT_EQ(DeleteFromRsrcHandle(procs, &rsrc, &length, Code("Trap"), 1), 1);
    // The removed block's pad byte stays.
    EXPECT_EQ(Bytes(rsrc, length), "\0"s + Padded(b));
    Set(Block(4001, "Cols", "bb"));
    ASSERT_EQ(DeleteFromRsrcHandle(procs, &rsrc, &length, Code("Cols"), 1), 0);
    // Deleting the last block leaves no empty handle behind: the caller's pointer becomes null and
    // its length 0.
    EXPECT_EQ(rsrc, nullptr);
    EXPECT_EQ(length, 0);
    // One 21-byte block becomes 22 bytes.
    Set(Block(2, "Colo", "12345"));
    ASSERT_EQ(ConvertRsrcV30ToV40(procs, &rsrc, &length), 0);
    EXPECT_EQ(length, 22);
}

TEST_F(RsrcHandle, WithoutAHandleSuiteNothingIsMade)
{
    // The record's entries forward to no destroyed suite.
    HandleProcs* record = CStHandleSuite::GetHandleProcs();
    {
        // The newest suite becomes the current one. When it is destroyed, the fixture's older
        // suite does not take over again, so the record has nothing to forward to.
        CStHandleSuite second;
        EXPECT_EQ(CStHandleSuite::Current(), &second);
    }
    EXPECT_EQ(CStHandleSuite::Current(), nullptr);
    EXPECT_EQ(record->newProc(10), nullptr);
    EXPECT_EQ(record->setSizeProc(nullptr, 3), -108);
    EXPECT_EQ(record->getSizeProc(nullptr), 0);
    Handle data = nullptr;
    // No handle can be made, so the append reports the same -108 as setSizeProc.
    EXPECT_EQ(AddToRsrcHandle(record, &rsrc, &length, Code("Trap"), 0, data, 0), -108);
}

// memory is a fixture member so that it outlives the controllers the tests build on it as locals.
class RsrcController : public ::testing::Test {
protected:
    CNewDataController memory;
};

TEST_F(RsrcController, AddNumbersTheSystemsResourcesFromTheFirstIdentifier)
{
    for (int16_t first : {int16_t(4000), int16_t(5000)}) {
        CPSRsrcController c(&memory, first);
        // The 17 is not kept: a typed resource gets the next free number of its own type. Two
        // Traps become first and first + 1, and XCM begins at first again.
        ASSERT_EQ(c.AddResource(Code("Trap"), 17, nullptr, 3, "abc"), 0);
        ASSERT_EQ(c.AddResource(Code("Trap"), 17, nullptr, 2, "de"), 0);
        ASSERT_EQ(c.AddResource(Code("XCM "), 99, nullptr, 1, "x"), 0);
        const uint8_t name[] = {2, 'n', 'm'};
        // A standard resource keeps the identifier it is given, here with a Pascal string as name.
        ASSERT_EQ(c.AddResource(Code("8BIM"), 1005, name, 4, "std!"), 0);
        EXPECT_EQ(c.GetSize() % 2, 0u);
        EXPECT_EQ(c.CountResources(Code("Trap")), 2);
        // The three typed blocks do not count as 8BIM here, although CountInRsrcHandle includes
        // such blocks.
        EXPECT_EQ(c.CountResources(Code("8BIM")), 1);
        void* base = c.Lock(nullptr);
        ASSERT_NE(base, nullptr);
        // Walking the raw buffer shows the identifiers really stored, which the controller's own
        // calls do not return.
        TPSRsrcWalker walker(static_cast<uint8_t*>(base), c.GetSize());
        TPSRsrcBlock block;
        std::vector<int16_t> ids;
        while (walker.Next(block) == TPSRsrcWalker::kBlock)
            ids.push_back(block.identifier);
        EXPECT_EQ(ids, (std::vector<int16_t>{first, int16_t(first + 1), first, 1005}));
        int32_t n = 0;
        void* data = nullptr;
        // 256 bytes hold the longest Pascal string, a length byte and 255 characters.
        uint8_t got[256] = {};
        ASSERT_EQ(c.GetResource(Code("Trap"), 2, got, &n, &data), 0);
        EXPECT_EQ(std::string(static_cast<char*>(data), size_t(n)), "de");
        EXPECT_EQ(got[0], 0);
        ASSERT_EQ(c.GetResource(Code("8BIM"), 1005, got, &n, &data), 0);
        EXPECT_EQ(std::string(static_cast<char*>(data), size_t(n)), "std!");
        EXPECT_EQ(std::string(reinterpret_cast<char*>(got), 3), "\x02nm");
        EXPECT_EQ(c.GetResource(Code("Trap"), 3, nullptr, &n, &data), -1);
        c.Unlock();
        // Only while locked.
        EXPECT_EQ(c.GetResource(Code("Trap"), 1, nullptr, &n, &data), -1);
    }
}

TEST_F(RsrcController, DeleteLoadAndCopy)
{
    CPSRsrcController c(&memory);
    c.AddResource(Code("Trap"), 0, nullptr, 3, "abc");
    c.AddResource(Code("Cols"), 0, nullptr, 2, "de");
    const uint32_t before = c.GetSize();
    ASSERT_EQ(c.DeleteResource(Code("Trap"), 1), 0);
    EXPECT_EQ(c.DeleteResource(Code("Trap"), 1), -1);
    // The pad byte leaves with its block here, whereas DeleteFromRsrcHandle keeps it.
    EXPECT_EQ(c.GetSize(), before - 20); // 19 bytes and a pad byte
    EXPECT_EQ(c.CountResources(Code("Cols")), 1);

    const std::string v30 = Block(4000, "Trap", "t") + Block(4001, "Trap", "uu") + Block(1005, "8BIM", "s");
    // Loading replaces the earlier content, so Cols is gone, and it pads as it loads: 17 + 18 + 13
    // bytes become 18 + 18 + 14.
    ASSERT_EQ(c.LoadFromStream(v30.data(), int32_t(v30.size())), 0);
    EXPECT_EQ(c.GetSize(), uint32_t(Padded(Block(4000, "Trap", "t")).size() + Block(4001, "Trap", "uu").size() +
                                    Padded(Block(1005, "8BIM", "s")).size()));
    EXPECT_EQ(c.CountResources(Code("Trap")), 2);
    EXPECT_EQ(c.CountResources(Code("Cols")), 0);
    // Built without a memory controller; the copy still gets a buffer of its own content.
    CPSRsrcController copy(nullptr);
    ASSERT_EQ(copy.CopyPSRsrcController(&c), 0);
    EXPECT_EQ(copy.GetSize(), c.GetSize());
    copy.Lock(nullptr);
    int32_t n = 0;
    void* data = nullptr;
    ASSERT_EQ(copy.GetResource(Code("Trap"), 2, nullptr, &n, &data), 0);
    EXPECT_EQ(std::string(static_cast<char*>(data), size_t(n)), "uu");
    copy.Unlock();

    // A malformed stream leaves the content as it was.
    std::string broken = v30;
    // Only the last block loses its single data byte, yet the two whole blocks before it are not
    // taken either.
    broken.resize(broken.size() - 1);
    EXPECT_EQ(c.LoadFromStream(broken.data(), int32_t(broken.size())), -1);
    EXPECT_EQ(c.CountResources(Code("Trap")), 2);
    c.EmptyResources();
    EXPECT_EQ(c.GetSize(), 0u);
    EXPECT_EQ(c.CountResources(Code("Trap")), 0);
    // An empty controller has no buffer to lock and gives null.
    EXPECT_EQ(c.Lock(nullptr), nullptr);
    c.Unlock();
}

TEST_F(RsrcController, AFailedResizeKeepsTheBuffer)
{
    CMemoryController none; // hands out nothing
    CPSRsrcController c(&memory);
    c.AddResource(Code("Trap"), 0, nullptr, 3, "abc");
    const uint32_t size = c.GetSize();
    CPSRsrcController refusing(&none);
    EXPECT_NE(refusing.AddResource(Code("Trap"), 0, nullptr, 3, "abc"), 0);
    EXPECT_EQ(refusing.GetSize(), 0u);
    EXPECT_EQ(c.AdjustAllocationPSRsrcController(size + 10), 0);
    // The block takes 20 bytes and the buffer grows to 30. The added bytes do not count as a block
    // and the old one survives the move.
    EXPECT_EQ(c.GetSize(), size + 10);
    EXPECT_EQ(c.CountResources(Code("Trap")), 1);
}

} // namespace
