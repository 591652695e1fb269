/*
 * Tests the counted list of shared image files and the reader that takes its pixels, resolution
 * and repeat records from that list. A file is first entered with AddFileRef, is read into a layer
 * port only when GetReadFileItem or the reader asks for it, and loses that reading when its count
 * returns to zero, while its entry stays. Test files are written in libvips' own format to a
 * temporary folder, some with a resources blob that carries repeat records. The last tests put the
 * reader on top of the list, alone and as a filter in a chain with a view.
 */
#include "CNewDataController.h"
#include "CPILayerFileSharedReader.h"
#include "CPILayerFilterCTNR.h"
#include "CPIVipsFileSharedList.h"
#include "CPSRsrcController.h"
#include "LayerFilesTestSupport.h"
#include "TempDir.h"
#include "Utf8Path.h"
#include "qelRapport.h"

#include <arpa/inet.h>

#include <filesystem>

namespace layerfilestest {
namespace {

using qelTypes::TRapportInfo;
using qelTypes::TRepeatInfo;
using qelTypes::TVRapportInfo;

// The first character lands in the high byte: "VRap" gives 0x56526170. The array of five counts
// the terminator, so a literal of another length does not compile, and the casts to uint8_t keep a
// negative char from spreading its sign bits.
constexpr uint32_t FourCC(const char (&c)[5])
{
    return uint32_t(uint8_t(c[0])) << 24 | uint32_t(uint8_t(c[1])) << 16 | uint32_t(uint8_t(c[2])) << 8 |
           uint32_t(uint8_t(c[3]));
}

class SharedFiles : public LayerFilesTest {
protected:
    void SetUp() override
    {
        LayerFilesTest::SetUp();
        list = std::make_unique<CPIVipsFileSharedList>(suite(), &memory);
    }
    void TearDown() override
    {
        // The list works on the host's suite, so it must go before the base class takes the host
        // down.
        list.reset();
        LayerFilesTest::TearDown();
    }

    // A grey image file in the engine's own format, which keeps every
    // metadata item (the resources blob among them).
    std::string save(const std::string& name, int width, int height, const std::vector<uint8_t>& resources = {},
                     double xres = 300.0 / 25.4)
    {
        // 300 / 25.4 is about 11.81 pixels per millimetre, which the list reports back as 300 per
        // inch.
        QelVImage image = MakeImage(width, height, 1, VIPS_INTERPRETATION_B_W, 8, xres, xres);
        // With no resources the item is left out altogether, rather than stored with no bytes.
        if (!resources.empty())
            vips_image_set_blob_copy(image.image(), "photoshop-resources-data", resources.data(), resources.size());
        const std::string path = dir / name;
        EXPECT_EQ(vips_image_write_to_file(image.image(), path.c_str(), nullptr), 0);
        return path;
    }

    // The resource blocks of a controller holding the given typed records.
    std::vector<uint8_t> blocks(const std::vector<std::pair<uint32_t, std::vector<uint8_t>>>& records)
    {
        CNewDataController m;
        CPSRsrcController c(&m);
        for (const auto& [type, bytes] : records)
            EXPECT_EQ(c.AddResource(type, 0, nullptr, int(bytes.size()), bytes.data()), 0);
        void* address = c.Lock(nullptr);
        // The bytes are copied while the controller is locked, since the address is only to be
        // used until Unlock.
        std::vector<uint8_t> out(static_cast<uint8_t*>(address), static_cast<uint8_t*>(address) + c.GetSize());
        c.Unlock();
        return out;
    }

    qeltest::TempDir dir;
    CNewDataController memory;
    std::unique_ptr<CPIVipsFileSharedList> list;
};

// Copies the record just as it lies in memory, so byte order must already be converted and the
// length is exactly sizeof the record.
template <class T> std::vector<uint8_t> bytesOf(const T& record)
{
    const auto* p = reinterpret_cast<const uint8_t*>(&record);
    return std::vector<uint8_t>(p, p + sizeof record);
}

TEST_F(SharedFiles, FilesAreCountedReadOnceForgottenAtZeroAndReadAgain)
{
    const std::string path = save("a.v", 20, 10);
    TFileSharedItem item;
    EXPECT_EQ(list->GetReadFileItem(qeltest::Utf8(path), &item), -1); // not in the list
    // Adding a reference twice yields one entry with a count of 2, and neither call reads the
    // file.
    ASSERT_EQ(list->AddFileRef(qeltest::Utf8(path)), 0);
    ASSERT_EQ(list->AddFileRef(qeltest::Utf8(path)), 0);
    EXPECT_EQ(list->CountItems(), 1);
    ASSERT_EQ(list->GetFileItem(qeltest::Utf8(path), &item), 0);
    EXPECT_EQ(item.refCount, 2);
    EXPECT_EQ(item.loaded, 0);
    EXPECT_EQ(item.port, nullptr);

    ASSERT_EQ(list->GetReadFileItem(qeltest::Utf8(path), &item), 0);
    ASSERT_TRUE(item.port);
    EXPECT_EQ(item.loaded, 1);
    EXPECT_EQ(item.port->GetBounds().right, 20);
    // 16.16 fixed-point: 300 << 16 is 300.0.
    EXPECT_EQ(item.hres, 300 << 16);
    // Read once: a second demand hands out the same reading.
    CPILayerPort* first = item.port;
    // A second reading would have to write the host's channel again, so an unchanged write count
    // shows that the pixels were not fetched twice, which the equal port pointer alone would not
    // prove.
    const int64_t reads = traffic(channel(*first, 0)).writes;
    ASSERT_EQ(list->GetReadFileItem(qeltest::Utf8(path), &item), 0);
    EXPECT_EQ(item.port, first);
    EXPECT_EQ(traffic(channel(*first, 0)).writes, reads);

    // The count goes from 2 to 1 and the reading stays; the next removal brings it to 0 and drops
    // the port and profile. Pointers taken from an item, such as first, must not be used after
    // that.
    EXPECT_EQ(list->RemoveFileRef(qeltest::Utf8(path)), 0);
    ASSERT_EQ(list->GetFileItem(qeltest::Utf8(path), &item), 0);
    EXPECT_EQ(item.loaded, 1);
    EXPECT_EQ(list->RemoveFileRef(qeltest::Utf8(path)), 0);
    ASSERT_EQ(list->GetFileItem(qeltest::Utf8(path), &item), 0);
    EXPECT_EQ(item.refCount, 0);
    EXPECT_EQ(item.loaded, 0);
    EXPECT_EQ(item.port, nullptr);
    EXPECT_EQ(item.profile, nullptr);
    EXPECT_EQ(list->CountItems(), 1); // the file stays in the list
    EXPECT_EQ(list->RemoveFileRef(qeltest::Utf8(path)), 0); // nothing below 0
    ASSERT_EQ(list->GetFileItem(qeltest::Utf8(path), &item), 0);
    EXPECT_EQ(item.refCount, 0);
    // Read again on the next demand.
    ASSERT_EQ(list->GetReadFileItem(qeltest::Utf8(path), &item), 0);
    EXPECT_EQ(item.loaded, 1);
    ASSERT_TRUE(item.port);
    // The expected value is 7 * 7 + 3 * 13 = 88.
    EXPECT_EQ(at(channel(*item.port, 0), 7, 3, 8), Sample(0, 7, 3, 8));
}

TEST_F(SharedFiles, PathsShareAnEntryOnlyWhenTheyNameTheSameFile)
{
    // Tile.v and tile.v must be able to exist side by side, so the test needs a temporary folder
    // on a case-sensitive file system.
    const std::string path = save("Tile.v", 4, 4);
    std::filesystem::create_symlink(path, dir / "link.v");
    const std::string lower = save("tile.v", 4, 4);
    const std::string missing = dir / "none.v";
    struct Case {
        std::string other;
        bool shared;
        const char* why;
    } cases[] = {
        {path, true, "the same path"},
        {dir.path().string() + "/./Tile.v", true, "another spelling of the path"},
        {dir / "link.v", true, "a link to the file"},
        {lower, false, "another file that differs in letter case"},
        {missing, false, "a missing file"},
    };
    ASSERT_EQ(list->AddFileRef(qeltest::Utf8(path)), 0);
    // Only the first path has been added, so a matching result means that the other spelling was
    // resolved to the same entry. The lookups themselves add nothing, as the final count of 2
    // confirms.
    for (const Case& c : cases)
        EXPECT_EQ(list->GetFileRef(qeltest::Utf8(c.other)) == list->GetFileRef(qeltest::Utf8(path)), c.shared)
            << c.why;
    // Missing files compare by their absolute paths.
    ASSERT_EQ(list->AddFileRef(qeltest::Utf8(missing)), 0);
    EXPECT_TRUE(list->GetFileRef(qeltest::Utf8(dir.path().string() + "/./none.v")));
    EXPECT_EQ(list->CountItems(), 2);
}

TEST_F(SharedFiles, AFailedReadingStaysUnloadedAndIsTriedAgain)
{
    const std::string path = dir / "later.v";
    ASSERT_EQ(list->AddFileRef(qeltest::Utf8(path)), 0);
    TFileSharedItem item;
    // The failure is returned but not remembered: the entry keeps its place with loaded at 0, so
    // once the file exists the same call succeeds without another AddFileRef.
    EXPECT_EQ(list->GetReadFileItem(qeltest::Utf8(path), &item), -43);
    ASSERT_EQ(list->GetFileItem(qeltest::Utf8(path), &item), 0);
    EXPECT_EQ(item.loaded, 0);
    save("later.v", 3, 2);
    ASSERT_EQ(list->GetReadFileItem(qeltest::Utf8(path), &item), 0);
    EXPECT_EQ(item.loaded, 1);
    // A folder is no file.
    ASSERT_EQ(list->AddFileRef(qeltest::Utf8(dir.path())), 0);
    EXPECT_EQ(list->GetReadFileItem(qeltest::Utf8(dir.path()), &item), -43);
}

TEST_F(SharedFiles, LargeFilesAreReducedToCoverTheMaximumBox)
{
    // The rate is the larger of the two box-to-image ratios, capped at 1, so a reduced image still
    // covers the box on both sides. For 8000 x 4000 the ratios are 0.125 and 0.25, giving 2000 x
    // 1000; for 500 x 300 they are 2 and 3.33, so the cap keeps the size.
    struct Case {
        int width, height;
        int32_t right, bottom;
    } cases[] = {
        {4000, 1000, 4000, 1000}, // the height ratio is 1: not reduced
        {8000, 4000, 2000, 1000}, // max(0.125, 0.25)
        {500, 300, 500, 300},     // never enlarged
    };
    // The limit applies when a file is read, so it is set before the first reading.
    list->SetMaxSize(1000, 1000);
    for (const Case& c : cases) {
        const std::string path = save(std::to_string(c.width) + ".v", c.width, c.height);
        ASSERT_EQ(list->AddFileRef(qeltest::Utf8(path)), 0);
        TFileSharedItem item;
        ASSERT_EQ(list->GetReadFileItem(qeltest::Utf8(path), &item), 0);
        EXPECT_EQ(item.port->GetBounds().right, c.right) << c.width;
        EXPECT_EQ(item.port->GetBounds().bottom, c.bottom) << c.width;
        // Gives up the only reference, so that the large reading is not kept through the next
        // case.
        list->RemoveFileRef(qeltest::Utf8(path));
    }
}

// Each case stores a different set of records in a file and compares what the reader returns with
// values worked out beforehand through the same qelRapp functions. A denominator of 3 can only
// come from the VRap record built here, which tells it apart from the Rapp record's 2.
TEST_F(SharedFiles, RepeatRecordsComeFromTheResourcesAtTheirExactSizes)
{
    TVRapportInfo vrap{};
    vrap.horizontal = 1;
    vrap.dropNumerator = 1;
    vrap.dropDenominator = 3;
    vrap.rapportRect = qelTypes::VRect{0, 0, 10, 20};
    // Records go into the file in stored byte order, so the swap is made on a copy or as the last
    // step, after every field is set.
    TVRapportInfo storedVRap = vrap;
    qelRapp_EndianVRapport(&storedVRap);
    TRapportInfo rapp{};
    rapp.dropNumerator = 1;
    rapp.dropDenominator = 2;
    rapp.rapportRect[2] = 10;
    rapp.rapportRect[3] = 20;
    qelRapp_EndianRapport(&rapp);
    TRepeatInfo repd{};
    qelRapp_ResetRepeat(&repd, 300.0);
    repd.firstPercentage = 50.0;
    TRepeatInfo storedRepD = repd;
    qelRapp_EndianRepeat(&storedRepD);
    // Version 17 is not accepted as a repeat record. Its 10 percent differs from both the 50 of
    // the valid record and the defaults, so that use of the refused record could show in the
    // result.
    TRepeatInfo kind17 = repd;
    kind17.version = 17;
    kind17.firstPercentage = 10.0;
    qelRapp_EndianRepeat(&kind17);

    // 20 and 10 are the width and height of the files saved in the loop below, because the default
    // rapport depends on the image's size.
    TVRapportInfo defaultRapport{};
    qelRapp_ResetVRapport(&defaultRapport, 20, 10, CPIVipsFileShared::sImageMaxSize);
    TRepeatInfo defaultRepeat{};
    qelRapp_ResetRepeat(&defaultRepeat, 300.0);
    TVRapportInfo fromRapp{};
    {
        TRapportInfo host = rapp;
        // rapp is already in stored order; swapping the copy once more brings it back to host
        // order, which the conversion needs.
        qelRapp_EndianRapport(&host);
        qelRapp_Rapport2VRapport(&fromRapp, &host);
    }
    TRepeatInfo updated = repd;
    qelRapp_UpdateRepeat(&updated, 300.0);
    // The expectation for version 17 starts from the defaults, not from the record, and then goes
    // through the same update as an accepted record.
    TRepeatInfo kind17Default = defaultRepeat;
    qelRapp_UpdateRepeat(&kind17Default, 300.0);

    // A record one byte short or two bytes long is ignored as a whole and the defaults stand;
    // nothing is read from the part that would fit.
    auto shortened = [](std::vector<uint8_t> b) {
        b.pop_back();
        return b;
    };
    auto lengthened = [](std::vector<uint8_t> b) {
        b.push_back(0);
        b.push_back(0);
        return b;
    };
    // In the second case Rapp is stored first and VRap still wins, so the choice goes by type and
    // not by position in the blob.
    struct Case {
        const char* what;
        std::vector<std::pair<uint32_t, std::vector<uint8_t>>> records;
        int32_t dropDenominator;
        double firstResolution;
    } cases[] = {
        {"no resources", {}, defaultRapport.dropDenominator, defaultRepeat.firstResolution},
        {"VRap before Rapp", {{FourCC("Rapp"), bytesOf(rapp)}, {FourCC("VRap"), bytesOf(storedVRap)}}, 3,
         defaultRepeat.firstResolution},
        {"Rapp alone", {{FourCC("Rapp"), bytesOf(rapp)}}, fromRapp.dropDenominator, defaultRepeat.firstResolution},
        {"RapD", {{FourCC("RapD"), bytesOf(storedRepD)}}, defaultRapport.dropDenominator, updated.firstResolution},
        {"RapD of kind 17", {{FourCC("RapD"), bytesOf(kind17)}}, defaultRapport.dropDenominator,
         kind17Default.firstResolution},
        {"short VRap", {{FourCC("VRap"), shortened(bytesOf(storedVRap))}}, defaultRapport.dropDenominator,
         defaultRepeat.firstResolution},
        {"long Rapp", {{FourCC("Rapp"), lengthened(bytesOf(rapp))}}, defaultRapport.dropDenominator,
         defaultRepeat.firstResolution},
        {"short RapD", {{FourCC("RapD"), shortened(bytesOf(storedRepD))}}, defaultRapport.dropDenominator,
         defaultRepeat.firstResolution},
    };
    int n = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // The counter gives each case a file name of its own, so no entry or reading from an
        // earlier case can answer for it.
        const std::string path = save("r" + std::to_string(n++) + ".v", 20, 10, blocks(c.records));
        CPILayerFileSharedReader reader(suite(), &memory, list.get());
        ASSERT_EQ(reader.SetFilePath(qeltest::Utf8(path)), 0);
        TVRapportInfo rapport{};
        TRepeatInfo repeat{};
        ASSERT_EQ(reader.GetRapportInfo(&rapport), 0);
        ASSERT_EQ(reader.GetRepeatInfo(&repeat), 0);
        EXPECT_EQ(rapport.dropDenominator, c.dropDenominator);
        EXPECT_DOUBLE_EQ(repeat.firstResolution, c.firstResolution);
        // Even the version 17 record ends as version 16, since the defaults replaced it.
        EXPECT_EQ(repeat.version, 16);
        ASSERT_EQ(reader.SetFilePath(NString("")), 0);
    }
    // No reader holds the first case's file any longer, so its reading is gone although the entry
    // can still be found.
    TFileSharedItem item;
    ASSERT_EQ(list->GetFileItem(qeltest::Utf8(dir / "r0.v"), &item), 0);
    EXPECT_EQ(item.loaded, 0); // forgotten at 0
    EXPECT_EQ(item.port, nullptr);
}

TEST_F(SharedFiles, TheReaderHoldsOneReferenceOnItsPathAndReadsOnDemand)
{
    const std::string a = save("a.v", 12, 8), b = save("b.v", 6, 5);
    CPILayerFileSharedReader reader(suite(), &memory, list.get());
    EXPECT_EQ(reader.GetFileLayerPort(), nullptr); // no path yet
    EXPECT_EQ(reader.GetSrcChannelMap(), nullptr);
    ASSERT_EQ(reader.SetFilePath(qeltest::Utf8(a)), 0);
    // Setting another spelling of the current path must leave the count at 1, neither adding a
    // reference nor losing the one held.
    ASSERT_EQ(reader.SetFilePath(qeltest::Utf8(dir.path().string() + "/./a.v")), 0); // the same file
    TFileSharedItem item;
    ASSERT_EQ(list->GetFileItem(qeltest::Utf8(a), &item), 0);
    EXPECT_EQ(item.refCount, 1);
    NString got;
    reader.GetFilePath(got);
    EXPECT_EQ(got.Data(NString::kEncodingUTF8), a);
    EXPECT_EQ(got.DataBOM(NString::kEncodingUTF8).substr(0, 3), "\xEF\xBB\xBF");

    CPILayerPort* port = reader.GetFileLayerPort();
    ASSERT_TRUE(port);
    EXPECT_EQ(reader.GetFileHResolution(), 300 << 16);
    EXPECT_EQ(reader.GetFileVResolution(), 300 << 16);
    TChannelMap* map = reader.GetSrcChannelMap();
    ASSERT_TRUE(map);
    EXPECT_EQ(map->mode, 1);
    // Bit 0 alone is set, for the single grey channel.
    EXPECT_EQ(map->composite, 1u);
    // Both outputs start with values that are not zero, so the checks show that a file without a
    // profile clears them.
    void* profile = reinterpret_cast<void*>(1);
    uint32_t size = 9;
    ASSERT_EQ(reader.GetFileColorProfile(&profile, &size), 0);
    EXPECT_EQ(profile, nullptr);
    EXPECT_EQ(size, 0u);

    // Moving to another path gives back the reference on the old file. That was the last one, so
    // the port fetched above is dropped with the reading and must not be used from here on.
    ASSERT_EQ(reader.SetFilePath(qeltest::Utf8(b)), 0);
    ASSERT_EQ(list->GetFileItem(qeltest::Utf8(a), &item), 0);
    EXPECT_EQ(item.refCount, 0);
    EXPECT_EQ(item.port, nullptr);
    ASSERT_EQ(list->GetFileItem(qeltest::Utf8(b), &item), 0);
    EXPECT_EQ(item.refCount, 1);
    ASSERT_TRUE(reader.GetFileLayerPort());
    EXPECT_EQ(reader.GetFileLayerPort()->GetBounds().right, 6);
}

TEST_F(SharedFiles, TheReaderFeedsAChainsViewsAtTheirRate)
{
    const std::string path = save("c.v", 40, 30);
    CPILayerFileSharedReader reader(suite(), &memory, list.get());
    ASSERT_EQ(reader.SetFilePath(qeltest::Utf8(path)), 0);
    // Declared after the reader, so the chain is destroyed first, while the filter it was given by
    // address still exists.
    CPILayerFilterCTNR chain(suite(), &memory, nullptr, nullptr);
    ASSERT_EQ(chain.AddFilter(&reader), 0);
    host().config().tileSize = 16;
    const int view = chain.CreateView(nullptr, -2);
    reader.SetTileSize(qelTypes::VPoint{16, 16});
    TChannelMap map = Map(1);
    map.mode = 1;
    unsigned char changed = 0;
    // One view serves both rates, so the second pass also shows that a change of rate makes the
    // tiles count as uncomputed again.
    for (double rate : {1.0, 0.5}) {
        SCOPED_TRACE(rate);
        // The order is top, left, bottom, right: the 40 x 30 image gives {0, 0, 30, 40} at rate 1
        // and {0, 0, 15, 20} at 0.5.
        const VRect area{0, 0, int32_t(30 * rate), int32_t(40 * rate)};
        // DoPrepare gives the view its area, rate and source map, and so has to come before
        // DoFilter at each rate.
        ASSERT_EQ(chain.DoPrepare(area, area, &map, 1, rate, reader.GetSrcChannelMap(), 8, &changed, view), 0);
        double total = 0;
        ASSERT_EQ(chain.DoFilter(nullptr, &area, reader.GetSrcChannelMap(), &changed, nullptr, &total, view), 0);
        EXPECT_EQ(changed, 1);
        EXPECT_FALSE(reader.IsDirty(view, &area));
        CPILayerPort* out = chain.GetLayerPort(view);
        ASSERT_TRUE(out);
        // Samples are compared only at full rate, because a reduced image no longer holds the
        // values of Sample. Pixel (39, 29) is the image's last one and lies in a tile of 16 that
        // the image fills only in part; its value is 650 & 255 = 138.
        if (rate == 1.0) {
            EXPECT_EQ(at(channel(*out, 0), 17, 21, 8), Sample(0, 17, 21, 8));
            EXPECT_EQ(at(channel(*out, 0), 39, 29, 8), Sample(0, 39, 29, 8));
        }
        // Computed tiles are not computed again.
        ASSERT_EQ(chain.DoFilter(nullptr, &area, reader.GetSrcChannelMap(), &changed, nullptr, &total, view), 0);
        EXPECT_EQ(changed, 0);
    }
    // A view number that the chain did not hand out is refused with an error.
    EXPECT_EQ(reader.DoFilter(nullptr, nullptr, nullptr, &changed, nullptr, nullptr, view + 1000), -109);
    chain.DisposeView(view);
}

} // namespace
} // namespace layerfilestest
