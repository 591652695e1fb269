/*
 * Tests the offscreen helpers from the bottom up: making, copying and scaling pictures, then a
 * drawer that repaints its whole picture, then one that shifts its picture and repaints what a
 * scroll uncovers. Small subclasses log the rectangles they are given and paint plain colours, so
 * each test can compare the order of calls as well as single pixels. Rectangles are written top,
 * left, bottom, right throughout, while the pixel helper takes column before row.
 */
#include "CPIDrawerGW.h"
#include "CPIDrawerSwapGW.h"
#include "UPIGWorlds.h"

#include "qelADMDrawer.h"

#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <string>
#include <vector>

namespace {

using VRect = qelTypes::VRect;

// Pictures made by UPIGWorlds and those made here with new both end in the image suite's Destroy.
struct PictureDeleter {
    void operator()(NOffscreen* p) const { qelADMImageSuite2().Destroy(p); }
};
using Picture = std::unique_ptr<NOffscreen, PictureDeleter>;

std::string str(const VRect& r)
{
    return std::to_string(r.top) + "," + std::to_string(r.left) + "," + std::to_string(r.bottom) + "," +
           std::to_string(r.right);
}

// The four bytes of a mode-0 picture's pixel at drawing row y, column x
// (memory rows lie bottom-up).
uint32_t pixel(NOffscreen* p, long x, long y)
{
    const auto* base = static_cast<const uint8_t*>(p->BeginBaseAddressAccess());
    // Drawing row 0 is the last row in memory: in a picture 20 high, y = 0 reads memory row 19.
    // The byte width is asked for rather than computed from the pixel width.
    const uint8_t* at = base + (p->GetHeight() - 1 - y) * p->GetByteWidth() + x * 4;
    // Put together by shifts, the value reads the same on any byte order: 11 22 33 44 in memory
    // gives 0x11223344, with alpha on top.
    const uint32_t v = uint32_t(at[0]) << 24 | uint32_t(at[1]) << 16 | uint32_t(at[2]) << 8 | at[3];
    p->EndBaseAddressAccess();
    return v;
}

// Takes drawing coordinates, so row 0 is the top here, and 16-bit colour parts, where 65535 is
// full strength.
void fill(NOffscreen* p, const VRect& r, uint16_t red, uint16_t green, uint16_t blue)
{
    NDrawer* d = p->BeginDrawer();
    d->SetRGBColor(NRGBColor(red, green, blue));
    NRect<long> n;
    n.top = r.top, n.left = r.left, n.bottom = r.bottom, n.right = r.right;
    d->FillRect(n);
    p->EndDrawer(d);
}

TEST(GWorlds, APictureIsKeptForTheSameSizeAndResolutionOnly)
{
    NOffscreen* p = nullptr;
    ASSERT_EQ(UPIGWorlds::NewGWorld(&p, 20, 10, 144.0f), 0);
    ASSERT_NE(p, nullptr);
    Picture owner(p);
    NOffscreen* before = p;
    EXPECT_EQ(UPIGWorlds::UpdateGWorld(&p, 20, 10, 144.0f), 0);
    EXPECT_EQ(p, before);
    // The next call may replace the picture behind p. The owner lets go first and takes the new
    // pointer afterwards, or it would destroy a picture that is already gone.
    owner.release();
    EXPECT_EQ(UPIGWorlds::UpdateGWorld(&p, 20, 10, 72.0f), 0);
    owner.reset(p);
    EXPECT_EQ(p->GetResolution(), 72.0f);
    owner.release();
    EXPECT_EQ(UPIGWorlds::ResizeGWorld(&p, 30, 12), 0);
    owner.reset(p);
    EXPECT_EQ(p->GetWidth(), 30);
    EXPECT_EQ(p->GetHeight(), 12);
    // ResizeGWorld is given no resolution, so the 72 must come from the picture it replaces.
    EXPECT_EQ(p->GetResolution(), 72.0f);
    EXPECT_EQ(p->GetBitsPerPixel(), 32);
    // A picture that cannot be made leaves null.
    owner.release();
    EXPECT_EQ(UPIGWorlds::UpdateGWorld(&p, -5, 12, 72.0f), -108);
    // The owner was released and p is null, so nothing is left to destroy at the end of the test.
    EXPECT_EQ(p, nullptr);
}

TEST(GWorlds, CopyBitsWritesFourBytesAPixelByTheSourcesMode)
{
    const struct {
        long mode;
        std::vector<uint8_t> source; // one pixel
        // As the pixel helper reads it, alpha in the top byte. The three-byte mode has no alpha of
        // its own and must come out with FF there.
        uint32_t expected;
    } cases[] = {
        {0, {0x11, 0x22, 0x33, 0x44}, 0x11223344u},
        {2, {0x22, 0x33, 0x44}, 0xFF223344u},
    };
    for (const auto& c : cases) {
        Picture source(new NOffscreen(3, 2, c.mode));
        auto* s = static_cast<uint8_t*>(source->BeginBaseAddressAccess());
        const long bytes = source->GetBitsPerPixel() / 8;
        // Six pixels in rows of three: i = 4 is row 1, column 1. Row and pixel steps come from the
        // picture, since they differ between the modes.
        for (long i = 0; i < 6; ++i)
            std::memcpy(s + (i / 3) * source->GetByteWidth() + (i % 3) * bytes, c.source.data(),
                        c.source.size());
        source->EndBaseAddressAccess();
        Picture destination(new NOffscreen(3, 2, 0L));
        ASSERT_EQ(UPIGWorlds::CopyBits(source.get(), {0, 0, 2, 3}, destination.get(), 0, 0), 0);
        for (long y = 0; y < 2; ++y)
            for (long x = 0; x < 3; ++x)
                EXPECT_EQ(pixel(destination.get(), x, y), c.expected) << "mode " << c.mode;
    }
}

TEST(GWorlds, CopyBitsClipsItsRectangleToBothPictures)
{
    Picture source(new NOffscreen(4, 4, 0L));
    auto* s = static_cast<uint8_t*>(source->BeginBaseAddressAccess());
    // The 16 pixels are written as one run, which counts on a row of four pixels taking exactly 16
    // bytes.
    for (long i = 0; i < 16; ++i)
        std::memset(s + i * 4, int(i + 1), 4); // memory pixel i holds i + 1
    source->EndBaseAddressAccess();
    Picture destination(new NOffscreen(3, 3, 0L));
    // A rectangle beyond the source, placed so that it runs off the
    // destination's far side and starts before its first pixel.
    ASSERT_EQ(UPIGWorlds::CopyBits(source.get(), {-2, 1, 9, 9}, destination.get(), -1, 1), 0);
    // Read straight from memory, without the row flip of the pixel helper, because the source was
    // filled in memory order too. Source row 0, column 1 holds 2 and arrives at row 1, column 1;
    // the 6 below it is 1 x 4 + 1 + 1.
    const auto* d = static_cast<const uint8_t*>(destination->BeginBaseAddressAccess());
    // The rectangle's top-left (-2, 1) goes to (-1, 1): source memory row y,
    // column x lands at row y + 1, column x; the rows before the source's
    // first and the columns past the destination's last are left out.
    const uint8_t expected[3][3] = {{0, 0, 0}, {0, 2, 3}, {0, 6, 7}};
    for (int y = 0; y < 3; ++y)
        for (int x = 0; x < 3; ++x)
            EXPECT_EQ(d[y * destination->GetByteWidth() + x * 4], expected[y][x]) << y << "," << x;
    destination->EndBaseAddressAccess();
    // Nothing overlaps: nothing is copied.
    EXPECT_EQ(UPIGWorlds::CopyBits(source.get(), {0, 0, 4, 4}, destination.get(), 3, 0), 0);
    // The first call places the copy at row 3 of a picture three rows high, this one takes a
    // rectangle outside the 4 x 4 source. Both count as success.
    EXPECT_EQ(UPIGWorlds::CopyBits(source.get(), {5, 5, 9, 9}, destination.get(), 0, 0), 0);
}

TEST(GWorlds, CopyAndScale)
{
    Picture source(new NOffscreen(2, 2, 144.0f, 0L));
    // Red top row, blue bottom row: two colours, so that a flipped or smeared copy would show.
    fill(source.get(), {0, 0, 1, 2}, 65535, 0, 0);
    fill(source.get(), {1, 0, 2, 2}, 0, 0, 65535);
    NOffscreen* copy = nullptr;
    ASSERT_EQ(UPIGWorlds::CopyGWorld(&copy, source.get()), 0);
    Picture copyOwner(copy);
    EXPECT_EQ(copy->GetResolution(), 144.0f);
    EXPECT_EQ(pixel(copy, 0, 0), pixel(source.get(), 0, 0));
    EXPECT_EQ(pixel(copy, 1, 1), pixel(source.get(), 1, 1));

    // To the source's own size: nothing is done.
    NOffscreen* same = nullptr;
    EXPECT_EQ(UPIGWorlds::ScaleGWorld(&same, source.get(), 2, 2), 0);
    // Success with a null result is a case callers must expect: they go on using the source.
    EXPECT_EQ(same, nullptr);
    EXPECT_EQ(UPIGWorlds::ScaleGWorld(&same, nullptr, 2, 2), -108);

    NOffscreen* scaled = nullptr;
    ASSERT_EQ(UPIGWorlds::ScaleGWorld(&scaled, source.get(), 4, 4), 0);
    Picture scaledOwner(scaled);
    // Unlike CopyGWorld, which kept 144, scaling gives the new picture 72.
    EXPECT_EQ(scaled->GetResolution(), 72.0f);
    EXPECT_EQ(pixel(scaled, 0, 0), pixel(source.get(), 0, 0));
    // Doubling makes a 2 x 2 block of each pixel, so the far corner (3, 3) comes from source pixel
    // (1, 1).
    EXPECT_EQ(pixel(scaled, 3, 3), pixel(source.get(), 1, 1));
    EXPECT_NE(pixel(scaled, 0, 0), pixel(scaled, 0, 3));

    EXPECT_EQ(UPIGWorlds::EraseGWorld(scaled), 0);
    // Erasing clears the alpha byte as well: the result is 0, not opaque black.
    EXPECT_EQ(pixel(scaled, 3, 3), 0u);
}

// A drawer whose outcome the test chooses: return a code or throw. The rectangle is logged before
// either, so failed calls are counted too.
class Whole : public CPIDrawerGW {
public:
    int16_t UpdateDraw(const VRect* rect, NDrawer* drawer, void*) override
    {
        calls.push_back(str(*rect));
        // A string is not a std::exception, so a handler for that type alone would let it through.
        if (throws)
            throw std::string("unexpected");
        EXPECT_NE(drawer, nullptr);
        return code;
    }
    std::vector<std::string> calls;
    int16_t code = 0;
    bool throws = false;
};

TEST(DrawerGW, ThePictureIsReusedFilledAndRedrawnWhole)
{
    Whole w;
    EXPECT_EQ(w.GetOffscreen(), nullptr);
    const VRect r{10, 20, 30, 60};
    RGBColor grey{0x8080, 0x8080, 0x8080};
    ASSERT_EQ(w.UpdateOffscreen(&r, nullptr, &grey, 72.0f), 0);
    NOffscreen* first = w.GetOffscreen();
    ASSERT_NE(first, nullptr);
    // The size comes from the rectangle's extent, not its position: 60 - 20 = 40 wide and 30 - 10
    // = 20 high.
    EXPECT_EQ(first->GetWidth(), 40);
    EXPECT_EQ(first->GetHeight(), 20);
    // The last pixel of the last row, to show that the fill reaches the far corner. 0x8080 becomes
    // the byte 0x80, and alpha is FF.
    EXPECT_EQ(pixel(first, 39, 19), 0xFF808080u);
    // Same size elsewhere: the same picture, cleared when no background is given.
    const VRect moved{0, 0, 20, 40};
    ASSERT_EQ(w.UpdateOffscreen(&moved, nullptr, nullptr, 72.0f), 0);
    EXPECT_EQ(w.GetOffscreen(), first);
    EXPECT_EQ(pixel(first, 0, 0), 0u);
    // The subclass gets the caller's rectangle unmoved, although the picture itself starts at 0,0.
    EXPECT_EQ(w.calls, (std::vector<std::string>{"10,20,30,60", "0,0,20,40"}));
    // The subclass's code comes back; anything else thrown is -108.
    w.code = -43;
    EXPECT_EQ(w.UpdateOffscreen(&moved, nullptr, nullptr, 72.0f), -43);
    w.throws = true;
    EXPECT_EQ(w.UpdateOffscreen(&moved, nullptr, nullptr, 72.0f), -108);
    // Another resolution replaces it.
    w.throws = false;
    // Code and throw flag are put back before the next call, which must succeed after the two
    // failures.
    w.code = 0;
    ASSERT_EQ(w.UpdateOffscreen(&moved, nullptr, nullptr, 144.0f), 0);
    EXPECT_EQ(w.GetOffscreen()->GetResolution(), 144.0f);

    Picture target(new NOffscreen(50, 30, 0L));
    fill(w.GetOffscreen(), {0, 0, 20, 40}, 0, 65535, 0);
    NDrawer* d = target->BeginDrawer();
    EXPECT_EQ(w.DrawOffscreen(5, 3, d), 0);
    target->EndDrawer(d);
    EXPECT_EQ(pixel(target.get(), 5, 3), 0xFF00FF00u);
    // The place is given as column 5, row 3. One column further left the target keeps its zero
    // bytes.
    EXPECT_EQ(pixel(target.get(), 4, 3), 0u);
}

// Records every call; draws each rectangle in one colour, with a marker
// pixel at source column 50, row 5.
class Recording : public CPIDrawerSwapGW {
public:
    explicit Recording(unsigned char margin) : CPIDrawerSwapGW(margin) {}
    int16_t PrepareDraw(const VRect* source, const VRect* destination, void*) override
    {
        // Logged only in this form, not in the piecewise one below, so "prepare" entries stand for
        // whole strips.
        calls.push_back("prepare " + str(*source) + " -> " + str(*destination));
        return prepareCode;
    }
    // Cuts a strip into pieces of at most 20 rows. The piece passed in is the previous one and an
    // empty piece asks for the first; when the strip is used up both rectangles come back empty.
    int16_t PrepareDraw(const VRect* strip, const VRect* stripDestination, VRect* piece,
                        VRect* pieceDestination, void*) override
    {
        const int32_t from = piece->bottom > piece->top ? piece->bottom : strip->top;
        if (from >= strip->bottom) {
            *piece = *pieceDestination = VRect{};
            return 0;
        }
        const int32_t to = std::min(from + 20, strip->bottom);
        *piece = {from, strip->left, to, strip->right};
        // Source and picture have the same scale here, so one offset places every piece: a strip
        // at 0,100 bound for 0,80 gives dv = 0 and dh = -20.
        const int32_t dv = stripDestination->top - strip->top, dh = stripDestination->left - strip->left;
        *pieceDestination = {from + dv, strip->left + dh, to + dv, strip->right + dh};
        return 0;
    }
    int16_t UpdateDraw(const VRect* source, const VRect* destination, NDrawer* drawer, void*) override
    {
        calls.push_back("draw " + str(*source) + " -> " + str(*destination));
        drawer->SetRGBColor(NRGBColor(0, 0, 65535));
        NRect<long> n;
        n.top = destination->top, n.left = destination->left, n.bottom = destination->bottom,
        n.right = destination->right;
        drawer->FillRect(n);
        // The marker is painted only when the drawn source part contains it. Found elsewhere after
        // a scroll, it must have been shifted there.
        if (source->left <= 50 && 50 < source->right && source->top <= 5 && 5 < source->bottom) {
            drawer->SetRGBColor(NRGBColor(65535, 0, 0));
            NRect<long> m;
            m.top = destination->top + 5 - source->top, m.left = destination->left + 50 - source->left;
            m.bottom = m.top + 1, m.right = m.left + 1;
            drawer->FillRect(m);
        }
        return drawCode;
    }
    std::vector<std::string> calls;
    int16_t prepareCode = 0, drawCode = 0;
};

constexpr uint32_t kRed = 0xFFFF0000u, kBlue = 0xFF0000FFu;

TEST(DrawerSwapGW, AScrollRedrawsOnlyTheNewStripAndShiftsTheRest)
{
    // Without a margin the picture has exactly the view's size.
    Recording r(0);
    const VRect view{0, 0, 50, 100};
    VRect s{0, 0, 50, 100}, d{0, 0, 50, 100};
    ASSERT_EQ(r.UpdateOffscreen(&s, &d, &view, 0, nullptr), 0);
    EXPECT_EQ(r.calls, (std::vector<std::string>{"prepare 0,0,50,100 -> 0,0,50,100",
                                                 "draw 0,0,50,100 -> 0,0,50,100"}));
    EXPECT_EQ(pixel(r.GetOffscreen(), 50, 5), kRed);

    r.calls.clear();
    s = {0, 10, 50, 110};
    d = {0, 10, 50, 110};
    ASSERT_EQ(r.UpdateOffscreen(&s, &d, &view, 0, nullptr), 0);
    // Ten columns to the right uncover source columns 100-110, which belong at 100 - 10 = 90 in
    // the picture.
    EXPECT_EQ(r.calls, (std::vector<std::string>{"prepare 0,100,50,110 -> 0,90,50,100",
                                                 "draw 0,100,50,110 -> 0,90,50,100"}));
    // The marker moved with the picture; the strip is drawn.
    EXPECT_EQ(pixel(r.GetOffscreen(), 40, 5), kRed);
    // The marker's old place now holds what was ten columns to its right, so the shift leaves no
    // second marker.
    EXPECT_EQ(pixel(r.GetOffscreen(), 50, 5), kBlue);
    EXPECT_EQ(pixel(r.GetOffscreen(), 95, 49), kBlue);

    // Up and left at once: the strips above and left, in that order.
    r.calls.clear();
    s = {-5, 5, 45, 105};
    d = {-5, 5, 45, 105};
    ASSERT_EQ(r.UpdateOffscreen(&s, &d, &view, 0, nullptr), 0);
    // The top strip takes the full width and the left one starts below it, at picture row 5, so
    // the shared corner is drawn once.
    EXPECT_EQ(r.calls,
              (std::vector<std::string>{"prepare -5,5,0,105 -> 0,0,5,100", "draw -5,5,0,105 -> 0,0,5,100",
                                        "prepare 0,5,45,10 -> 5,0,50,5", "draw 0,5,45,10 -> 5,0,50,5"}));
    // From (40, 5) the marker went five right and five down. Neither strip contains it, so it was
    // not painted again.
    EXPECT_EQ(pixel(r.GetOffscreen(), 45, 10), kRed);

    // No overlap: everything again; a full request too.
    r.calls.clear();
    s = d = {500, 500, 550, 600};
    ASSERT_EQ(r.UpdateOffscreen(&s, &d, &view, 0, nullptr), 0);
    // Nothing has moved since the call before; the fourth argument alone forces the full redraw.
    ASSERT_EQ(r.UpdateOffscreen(&s, &d, &view, 1, nullptr), 0);
    EXPECT_EQ(r.calls, (std::vector<std::string>{
                           "prepare 500,500,550,600 -> 0,0,50,100", "draw 500,500,550,600 -> 0,0,50,100",
                           "prepare 500,500,550,600 -> 0,0,50,100", "draw 500,500,550,600 -> 0,0,50,100"}));
}

TEST(DrawerSwapGW, TheMarginEnlargesThePictureAndAViewOfAnotherSizeRemakesIt)
{
    Recording r(1);
    VRect view{0, 0, 50, 100}, s{0, 0, 50, 100}, d{0, 0, 50, 100};
    ASSERT_EQ(r.UpdateOffscreen(&s, &d, &view, 0, nullptr), 0);
    // The margin of 1 adds 32 to both sides: 100 + 32 and 50 + 32. A view 60 high gives 92 below.
    EXPECT_EQ(r.GetOffscreen()->GetWidth(), 132);
    EXPECT_EQ(r.GetOffscreen()->GetHeight(), 82);
    r.calls.clear();
    view = {0, 0, 60, 100};
    s = {0, 10, 50, 110};
    ASSERT_EQ(r.UpdateOffscreen(&s, &d, &view, 0, nullptr), 0);
    EXPECT_EQ(r.GetOffscreen()->GetHeight(), 92);
    ASSERT_EQ(r.calls.size(), 2u);
    // The source moved by ten columns only, but a new picture has nothing to shift, so the whole
    // source is prepared instead of a strip.
    EXPECT_EQ(r.calls[0], "prepare 0,10,50,110 -> 0,0,50,100");
}

TEST(DrawerSwapGW, ErrorsStopTheUpdateAndAreReturned)
{
    Recording r(0);
    VRect view{0, 0, 50, 100}, s{0, 0, 50, 100}, d{0, 0, 50, 100};
    r.prepareCode = -36;
    EXPECT_EQ(r.UpdateOffscreen(&s, &d, &view, 0, nullptr), -36);
    // Just the prepare entry: after its error the draw step is not reached.
    EXPECT_EQ(r.calls.size(), 1u);
    r.prepareCode = 0;
    r.drawCode = -43;
    EXPECT_EQ(r.UpdateOffscreen(&s, &d, &view, 0, nullptr), -43);

    Recording none(0);
    VRect ps{}, pd{};
    unsigned char done = 0;
    EXPECT_EQ(none.UpdateOffscreenNext(&ps, &pd, &done, nullptr), -108);
    // Done is set along with the error, so a loop that waits for it ends even when no picture was
    // ever made.
    EXPECT_TRUE(done);
}

TEST(DrawerSwapGW, PendingStripsUniteAndAreDrawnPieceByPiece)
{
    Recording r(0);
    const VRect view{0, 0, 50, 100};
    VRect s{0, 0, 50, 100}, d{0, 0, 50, 100};
    ASSERT_EQ(r.UpdateOffscreen(&s, &d, &view, 0, nullptr), 0);
    r.calls.clear();
    s = d = {0, 10, 50, 110};
    ASSERT_EQ(r.UpdateOffscreenInit(&s, &d, &view, 0, nullptr), 0);
    s = d = {0, 20, 50, 120};
    ASSERT_EQ(r.UpdateOffscreenInit(&s, &d, &view, 0, nullptr), 0);
    // Init shifts and queues but paints nothing; painting is left to the calls of
    // UpdateOffscreenNext.
    EXPECT_TRUE(r.calls.empty());
    EXPECT_FALSE(r.IsDone());
    // Columns 100-110 from the first scroll and 110-120 from the second, joined and kept in source
    // coordinates. Index 2 is the strip on the right.
    EXPECT_EQ(str(r.PendingStrip(2)), "0,100,50,120");
    for (int i : {0, 1, 3})
        EXPECT_EQ(str(r.PendingStrip(i)), "0,0,0,0") << i;

    std::vector<std::string> pieces;
    unsigned char done = 0;
    // The guard ends the loop should done never be set.
    for (int guard = 0; guard < 20 && !done; ++guard) {
        VRect ps{}, pd{};
        // The rectangles start empty in each round, so the drawer itself must remember how far it
        // got in the strip.
        ASSERT_EQ(r.UpdateOffscreenNext(&ps, &pd, &done, nullptr), 0);
        pieces.push_back(str(ps) + " -> " + str(pd));
    }
    EXPECT_TRUE(done);
    // After the three pieces come two empty answers, and done is set with the second. A caller
    // must therefore take an empty piece as nothing to show, not as the end.
    EXPECT_EQ(pieces, (std::vector<std::string>{
                          "0,100,20,120 -> 0,80,20,100", "20,100,40,120 -> 20,80,40,100",
                          "40,100,50,120 -> 40,80,50,100", "0,0,0,0 -> 0,0,0,0", "0,0,0,0 -> 0,0,0,0"}));
    EXPECT_EQ(str(r.PendingStrip(2)), "0,0,0,0");
    EXPECT_EQ(pixel(r.GetOffscreen(), 30, 5), kRed); // shifted twice
    // Source column 105, in the third piece, so the last part of the strip was painted too.
    EXPECT_EQ(pixel(r.GetOffscreen(), 85, 45), kBlue);

    // A full request queues the whole source as the last strip.
    ASSERT_EQ(r.UpdateOffscreenInit(&s, &d, &view, 1, nullptr), 0);
    EXPECT_EQ(str(r.PendingStrip(3)), "0,20,50,120");
}

} // namespace
