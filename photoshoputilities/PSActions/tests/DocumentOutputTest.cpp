/*
 * Saves, prints and applies a curves file through a test host, comparing the journal text of each
 * play and the files or pixels that result. Save and curve commands take the file as an alias
 * handle owned by the caller, so the tests make and dispose these themselves. The print commands
 * end in a refusal by this host, which leaves their descriptors as the thing to check. The last
 * test fails the host's calls in turn and looks for leaks.
 */
#include "FailEachCall.h"
#include "PSDocumentOutput.h"
#include "PlaysFixture.h"

#include <fstream>
#include <functional>
#include <string>

namespace {

using namespace qelhost;
using namespace qelhost::testing;

// Owns the aliases made through alias() until the test ends, so a test can create one inside a
// call expression without keeping track of it.
class DocumentOutput : public PlaysFixture {
protected:
    void TearDown() override
    {
        // The handles go back through the handle suite, so this must come before the base
        // teardown, while the host is still set up.
        for (Handle a : _aliases)
            sPSHandle->Dispose(a);
        PlaysFixture::TearDown();
    }
    // An alias of the file, as the callers make it; disposed at the end.
    Handle alias(const std::string& path)
    {
        FSRef file{};
        // EXPECT and not ASSERT, since GoogleTest's ASSERT macros return without a value and
        // cannot stand in a function that returns a Handle.
        EXPECT_EQ(SPFileSpecFromPath(path.c_str(), &file), 0);
        Handle a = nullptr;
        // An alias can be made for a file that does not exist yet; the save tests rely on this, as
        // the file appears with the save.
        EXPECT_EQ(FSRefToAlias(&file, &a), 0);
        _aliases.push_back(a);
        return a;
    }

private:
    std::vector<Handle> _aliases;
};

TEST_F(DocumentOutput, SavesAsTheHostSeesThem)
{
    rgbDocument(8, 8, 72, "Card");
    // The host writes its own container for the formats it lacks here.
    host().config().formatFallbackQhd = true;
    const std::string psd = dir() / "card.psd", psb = dir() / "card.psb", tif = dir() / "card.tif";
    // The two TIFF rows differ in both flags at once: clear gives byte order 'IBMP' and no 'LZWC'
    // key, set gives 'Mcnt' and 'LZWC' true. A compression that is off is left out, not sent as
    // false.
    check({
        {"photoshop 3.5", [&] { return PSDocumentSavePhotoshop35(control(), desc(), alias(psd)); },
         "play 0 plug-in 'save' 2 {'As  ': object('Pht3'){<maximizeCompatibility>: true}; 'In  ': " + aliasText(psd) +
             "; 'LwCs': true} -> 0\n"},
        {"large document", [&] { return PSDocumentSavePhotoshopPSB(control(), desc(), alias(psb)); },
         "play 0 plug-in 'save' 2 {'As  ': object('Pht8'){}; 'In  ': " + aliasText(psb) + "; 'LwCs': true} -> 0\n"},
        {"tiff, both flags clear", [&] { return PSDocumentSaveTIFF(control(), desc(), alias(tif), false, false); },
         "play 0 plug-in 'save' 2 {'As  ': object('TIFF'){'BytO': enum('Pltf','IBMP')}; 'In  ': " + aliasText(tif) +
             "; 'LwCs': true} -> 0\n"},
        {"tiff, both flags set", [&] { return PSDocumentSaveTIFF(control(), desc(), alias(tif), true, true); },
         "play 0 plug-in 'save' 2 {'As  ': object('TIFF'){'BytO': enum('Pltf','Mcnt'); 'LZWC': true}; 'In  ': " +
             aliasText(tif) + "; 'LwCs': true} -> 0\n"},
    });
    EXPECT_TRUE(std::filesystem::exists(psd));
    // The document takes over the path of the latest save, and the rows ran in order, so it is the
    // TIFF.
    EXPECT_EQ(host().target()->path, tif);
}

TEST_F(DocumentOutput, ACurvesFileIsAppliedFromItsAlias)
{
    Document& doc = rgbDocument(2, 2);
    fill(doc, 1, 100);
    // Version 4, one curve through (0,0), (128,255), (255,255).
    std::string bytes;
    // Big-endian 16-bit words: version, curve count, point count, then the points. Each point is
    // stored output first, so (128,255) is written as 255, 128.
    for (int16_t w : {4, 1, 3, 0, 0, 255, 128, 255, 255})
        bytes += char(uint16_t(w) >> 8), bytes += char(w & 0xFF);
    const std::string path = dir() / "lift.acv";
    std::ofstream(path, std::ios::binary) << bytes;
    EXPECT_EQ(plays([&] { return PSDocumentApplyCurve(control(), desc(), alias(path)); }),
              "play 0 plug-in 'Crvs' 2 {'Usng': " + aliasText(path) + "} -> 0\n");
    // The curve runs from 0 at input 0 to 255 at input 128, so input 100 must come out higher; a
    // straight line would give about 199.
    EXPECT_GT(doc.channelPlane(1)->sample(0, 0), 100u);
    const std::string none = dir() / "none.acv";
    // Making the alias succeeds although the file is missing; the error appears when the curve is
    // applied.
    EXPECT_EQ(PSDocumentApplyCurve(control(), desc(), alias(none)), -43);
}

TEST_F(DocumentOutput, PrintingAndThePrintBuilders)
{
    rgbDocument(8, 8);
    int32_t result = 0;
    EXPECT_EQ(plays([&] { return PSDocumentPrint(control(), desc()); }, &result),
              "play 0 plug-in 'Prnt' 0 {'Encd': enum('Encd','Bnry')} -> -30900\n");
    EXPECT_EQ(result, -30900);
    // The preview the exports offer is not provided: the host sees nothing.
    EXPECT_EQ(plays([&] { return PSDocumentPrintPreview(control(), desc(), ref(), 300); }, &result), "");
    // An error without a play, so the caller can tell that no preview was shown.
    EXPECT_EQ(result, -1);
    // Not even a property was read.
    EXPECT_TRUE(host().journal().matching("get ").empty());
    // The resolution argument arrives as 'Rslt' with the unit '#Pxl', 300 in the first row and 150
    // in the second. Both plays are refused, so the text is the whole check.
    check({
        {"print options", [&] { return PSDocumentPrintPreview_CS3(control(), desc(), ref(), 300); },
         "play 0 plug-in 'setd' 1 {'null': ref[prop('Prpr',<printOptions>), enum('Dcmn','Ordn','Trgt')]; "
         "'T   ': object(<printOptions>){'PgSt': object('PgSt'){'Rslt': unit('#Pxl',300.0)}; 'PMps': object('PMps'){}}} -> -30900\n"},
        {"print output", [&] { return PSDocumentPrintPreview_CS5(control(), desc(), ref(), 150); },
         "play 0 plug-in 'Prnt' 2 {'null': ref[prop('Prpr',<printOutput>), enum('Dcmn','Ordn','Trgt')]; "
         "<printOutput>: object(<printOutput>){'PstS': true; 'Inte': enum('Inte','Clrm'); <printSixteenBit>: false; "
         "<printerName>: \"Air EPSON Stylus D92\"}; "
         "<printOutputOptions>: object(<printOutputOptions>){'Cptn': false; 'Clbr': false; 'RgsM': false; 'CrnC': false; "
         "'CntC': false; 'Lbls': false; 'Ngtv': false; 'EmlD': false; 'Intr': false; "
         "'Bckg': object('RGBC'){'Rd  ': 255.0; 'Grn ': 255.0; 'Bl  ': 255.0}; 'BrdT': unit('#Rlt',0.0); "
         "'Bld ': unit('#Rlt',0.0); 'Rslt': unit('#Pxl',150.0); <vectorData>: true; 'PgPs': enum('PgPs','PgPC'); "
         "'Left': unit('#Rlt',-185.5); 'Top ': unit('#Rlt',-245.0); 'Scl ': unit('#Prc',100.0)}; "
         "<osSpecificPrintInfo>: object(<osSpecificPrintInfo>){}} -> -30900\n"},
    });
}

TEST_F(DocumentOutput, AFailureAtEachHostCallLeavesNothing)
{
    rgbDocument(8, 8);
    host().config().formatFallbackQhd = true;
    const std::string path = dir() / "card.tif";
    // The alias is made and disposed within each run, as the callers do.
    const auto withAlias = [&](const std::function<int32_t(Handle)>& save) {
        // The fixture's alias() would not do here: it keeps the handle until teardown, which the
        // leak check after a failed run would report, and its own expectations would fail on the
        // injected error.
        FSRef file{};
        Handle a = nullptr;
        int32_t err = SPFileSpecFromPath(path.c_str(), &file);
        if (!err)
            err = FSRefToAlias(&file, &a);
        if (!err)
            err = save(a);
        // Runs also when the save failed, since the handle stays with the caller whatever the save
        // answers.
        if (a)
            sPSHandle->Dispose(a);
        return err;
    };
    failEachHostCall(host(), [&] {
        return withAlias([&](Handle a) { return PSDocumentSaveTIFF(control(), desc(), a, true, true); });
    });
    failEachHostCall(host(), [&] {
        return withAlias([&](Handle a) { return PSDocumentSavePhotoshop35(control(), desc(), a); });
    });
    // The builders end in a play the host refuses: count the failures only.
    for (uint64_t n = 1;; ++n) {
        // failEachHostCall cannot be used, because it wants the last run to return 0 and this play
        // is refused even when no failure is injected. The loop ends at the first n beyond the
        // number of suite calls made.
        host().failCall = {n, -108, false};
        const int32_t err = PSDocumentPrintPreview_CS5(control(), desc(), ref(), 150);
        if (!host().failCall.fired)
            break;
        EXPECT_NE(err, 0) << n;
        EXPECT_TRUE(host().leaks().empty()) << n;
    }
}

} // namespace
