// The image resource section of PSD files written by Ghostscript's psdcmyk
// device, read through the block readers: the committed file and one made
// now.

#include "CNewDataController.h"
#include "CPSRsrcController.h"
#include "CStHandleSuite.h"
#include "PSRsrcHandle.h"

#include "PeerProgram.h"
#include "TempDir.h"

#include <gtest/gtest.h>

#include <cstring>
#include <fstream>
#include <iterator>
#include <string>

namespace {

uint32_t Be32(const std::string& s, size_t at)
{
    // Each char goes through uint8_t first: where char is signed, a byte such as 0xED would
    // otherwise widen with its upper bits set and spoil the OR.
    return uint32_t(uint8_t(s[at])) << 24 | uint32_t(uint8_t(s[at + 1])) << 16 | uint32_t(uint8_t(s[at + 2])) << 8 |
           uint32_t(uint8_t(s[at + 3]));
}

// The image resource section: after the 26-byte header and the colour mode data.
std::string ResourceSection(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    const std::string psd((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    // 34 bytes are the 26-byte header and two 4-byte lengths. With no colour mode data, the
    // section's length stands at 30 and its blocks start at 34.
    if (psd.size() < 34 || psd.compare(0, 4, "8BPS") != 0)
        return {};
    const size_t resources = 26 + 4 + Be32(psd, 26);
    if (resources + 4 > psd.size())
        return {};
    const uint32_t n = Be32(psd, resources);
    // substr stops at the file's end, so a length that claims too much yields a shorter section,
    // not an exception.
    return psd.substr(resources + 4, n);
}

void ExpectReadable(const std::string& section)
{
    ASSERT_FALSE(section.empty());
    CStHandleSuite suite;
    // The procs forward to the living suite, so suite must stay in scope until the last
    // disposeProc.
    HandleProcs* procs = CStHandleSuite::GetHandleProcs();
    Handle rsrc = procs->newProc(int32(section.size()));
    std::memcpy(procs->lockProc(rsrc, false), section.data(), section.size());
    procs->unlockProc(rsrc);
    const int32 length = int32(section.size());

    // Ghostscript writes the spot channel names (1006), display information
    // (1007), resolution (1005) and the profile (1039); none is a plug-in's.
    EXPECT_EQ(CountInRsrcHandle(procs, rsrc, length, 0x3842494D), 0);
    for (int16 id : {int16(1005), int16(1006), int16(1007), int16(1039)}) {
        Handle data = nullptr;
        int32 n = 0;
        ASSERT_EQ(GetFromRsrcHandle(procs, rsrc, length, 0x3842494D, id, &data, &n), 0) << id;
        EXPECT_GT(n, 0);
        if (id == 1005) {
            EXPECT_EQ(n, 16);
        }
        if (id == 1039) {
            EXPECT_EQ(std::string(*data + 36, 4), "acsp"); // an ICC profile
        }
        // Each successful read hands over a handle of its own, which is freed here before the next
        // identifier.
        procs->disposeProc(data);
    }

    CNewDataController memory;
    CPSRsrcController controller(&memory);
    ASSERT_EQ(controller.LoadFromStream(section.data(), int32_t(section.size())), 0);
    // Unlike CountInRsrcHandle above, which gives 0 for the same bytes, the controller counts
    // standard resources below 4000 too.
    EXPECT_EQ(controller.CountResources(0x3842494D), 4);
    // GetResource succeeds only between Lock and Unlock, so the name is compared before Unlock.
    controller.Lock(nullptr);
    int32_t n = 0;
    void* data = nullptr;
    ASSERT_EQ(controller.GetResource(0x3842494D, 1006, nullptr, &n, &data), 0);
    // Pascal strings of the spot channels' names.
    EXPECT_EQ(std::string(static_cast<char*>(data), size_t(n)).substr(0, 5), "\x04" "Gold");
    controller.Unlock();
    procs->disposeProc(rsrc);
}

TEST(GhostscriptBlocks, TheCommittedFileReads)
{
    ExpectReadable(ResourceSection(QEL_GHOSTSCRIPT_PSD));
}

TEST(GhostscriptBlocks, AFileMadeNowReads)
{
    const std::string gs = qeltest::FindProgram("gs");
    QEL_REQUIRE_PEER(!gs.empty(), "Ghostscript (gs)");
    qeltest::TempDir dir;
    // The page must paint with the Separation colour to get a spot channel called Gold. The
    // procedure in braces gives its CMYK substitute.
    const std::string ps = dir.write("spots.ps", "<< /PageSize [24 16] >> setpagedevice\n"
                                                 "[/Separation (Gold) /DeviceCMYK {pop 0 0.2 1 0}] setcolorspace\n"
                                                 "1 setcolor 0 0 12 16 rectfill showpage\n");
    const std::string psd = dir / "spots.psd";
    // At 72 dpi a point is one pixel, so the page becomes 24 by 16 pixels.
    const qeltest::ProgramRun run = qeltest::RunProgram(
        {gs, "-q", "-dNOPAUSE", "-dBATCH", "-dSAFER", "-sDEVICE=psdcmyk", "-r72", "-sOutputFile=" + psd, ps});
    ASSERT_TRUE(run.ok()) << "gs: " << run.err;
    ExpectReadable(ResourceSection(psd));
}

} // namespace
