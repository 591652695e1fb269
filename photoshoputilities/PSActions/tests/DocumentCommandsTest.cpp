/*
 * Plays document commands on a test host and compares the journal text each play leaves with an
 * exact expected line, then looks at the result code and the documents the host holds. Calls go
 * through the fixture: plays() runs one and hands back its journal text, and check() takes a table
 * of name, call and expected text. Dialog answers are queued in the host's responders before a
 * call, so a queue that keeps its size proves that nothing was asked. The last two tests inject
 * host failures and look for leaked objects, or for a play that should not have happened.
 */
#include "FailEachCall.h"
#include "PSDocumentCommands.h"
#include "PlaysFixture.h"
#include "Utf8Path.h"
#include "io/DocumentIO.h"

#include <string>

namespace {

using namespace qelhost;
using namespace qelhost::testing;

// Adds what opening a file needs beyond the common fixture: the handle suite that PSDocumentOpen
// takes as its third argument, and a file on disk to open.
class DocumentCommands : public PlaysFixture {
protected:
    const PSHandleSuite1* handles() { return suite<PSHandleSuite1>(kPSHandleSuite, kPSHandleSuiteVersion1); }
    // A document saved in the host's own container; its path.
    std::string savedDocument(const std::string& name)
    {
        Document& doc = rgbDocument(4, 3, 72, name);
        const std::string path = dir() / (name + ".qhd");
        saveQhd(doc, path);
        // Closed once written, so a later open starts without this document and the counts in the
        // tests hold. The reference doc belongs to the host and must not be used after this.
        host().close(doc.id);
        return path;
    }
};

TEST_F(DocumentCommands, NewDocumentsTravelInPointsWithTheirOptions)
{
    // Starts at a value the call must overwrite, so the 0 expected below cannot be left over.
    int32_t result = -1;
    // The size is given in pixels and travels as pixels x 72 / resolution: 3000 x 72 / 300 = 720
    // and 2000 x 72 / 300 = 480. The unit key still reads '#Pxl', so the number alone shows the
    // conversion.
    EXPECT_EQ(plays([&] {
                  return PSDocumentNew(control(), desc(), 3000, 2000, 300, FourCC("RGBM"), FourCC("Wht "), 8, "Card");
              }, &result),
              "play 0 plug-in 'Mk  ' 0 {'Nw  ': object('Dcmn'){'Wdth': unit('#Pxl',720.0); 'Hght': unit('#Pxl',480.0); "
              "'Rslt': unit('#Nne',300.0); 'Fl  ': enum('Fl  ','Wht '); 'Dpth': 8; 'Md  ': class('RGBM'); 'Nm  ': \"Card\"}} -> 0\n");
    EXPECT_EQ(result, 0);
    // The host makes the document the plug-in asked for.
    ASSERT_NE(host().target(), nullptr);
    // The host turns the points back with the resolution sent beside them: 720 x 300 / 72 = 3000.
    EXPECT_EQ(host().target()->width, 3000);
    EXPECT_EQ(host().target()->height, 2000);
    EXPECT_EQ(host().target()->title, "Card");

    // At 72 per inch points and pixels are the same number, so 100 x 50 passes unchanged in the
    // first row. A null name leaves the 'Nm  ' key out altogether instead of sending an empty
    // text.
    check({
        {"no name", [&] { return PSDocumentNew(control(), desc(), 100, 50, 72, FourCC("CMYM"), FourCC("Trns"), 16, nullptr); },
         "play 0 plug-in 'Mk  ' 0 {'Nw  ': object('Dcmn'){'Wdth': unit('#Pxl',100.0); 'Hght': unit('#Pxl',50.0); "
         "'Rslt': unit('#Nne',72.0); 'Fl  ': enum('Fl  ','Trns'); 'Dpth': 16; 'Md  ': class('CMYM')}} -> 0\n"},
        {"profile", [&] {
             // The form with a profile puts the mode first and adds <pixelScaleFactor>; the key
             // order is part of the expected text. 200 pixels at 144 per inch become 100. The
             // leading UTF-8 mark is gone from the profile the host receives. The literal is split
             // after the mark because C, a and f are hex digits and would otherwise extend the
             // \xBF escape.
             return PSDocumentNew(control(), desc(), 200, 100, 144, FourCC("LbCM"), FourCC("Wht "), 8, "Lab",
                                  "\xEF\xBB\xBF" "Caf\xC3\xA9 Lab");
         },
         "play 0 plug-in 'Mk  ' 0 {'Nw  ': object('Dcmn'){'Md  ': class('LbCM'); 'Wdth': unit('#Pxl',100.0); "
         "'Hght': unit('#Pxl',50.0); 'Rslt': unit('#Nne',144.0); <pixelScaleFactor>: 1.0; 'Fl  ': enum('Fl  ','Wht '); "
         "'Dpth': 8; <profile>: \"Caf\\xC3\\xA9 Lab\"; 'Nm  ': \"Lab\"}} -> 0\n"},
        // An empty profile name is no profile at all.
        {"empty profile", [&] {
             // Passing the argument at all still selects the profile form, as the mode in first
             // place and <pixelScaleFactor> show; the empty text drops just the <profile> key.
             return PSDocumentNew(control(), desc(), 72, 72, 72, FourCC("RGBM"), FourCC("Wht "), 8, nullptr, "");
         },
         "play 0 plug-in 'Mk  ' 0 {'Nw  ': object('Dcmn'){'Md  ': class('RGBM'); 'Wdth': unit('#Pxl',72.0); "
         "'Hght': unit('#Pxl',72.0); 'Rslt': unit('#Nne',72.0); <pixelScaleFactor>: 1.0; 'Fl  ': enum('Fl  ','Wht '); "
         "'Dpth': 8}} -> 0\n"},
    });
}

TEST_F(DocumentCommands, CommandsAsTheHostSeesThem)
{
    // One document serves the whole table, so a row meets what the earlier rows left: the crop
    // comes after select all, and the close stands last because it takes a document away.
    rgbDocument(40, 30, 72, "Design");
    // Rows ending in -30900 are commands this host refuses. They still pin down the event, the
    // dialog mode and the descriptor, which are journalled before the result.
    check({
        {"snapshot", [&] { return PSDocumentNewSnapshot(control(), desc(), ref(), "Before"); },
         "play 0 plug-in 'Mk  ' 2 {'null': ref[class('SnpS')]; 'From': ref[prop('HstS','CrnH')]; 'Nm  ': \"Before\"; "
         "'Usng': enum('HstS','FllD')} -> -30900\n"},
        {"select snapshot", [&] { return PSDocumentSelectSnapshot(control(), desc(), ref(), "Before"); },
         "play 0 plug-in 'slct' 2 {'null': ref[name('SnpS',\"Before\")]} -> -30900\n"},
        {"undo", [&] { return PSDocumentUndo(control(), desc(), ref()); },
         "play 0 plug-in 'slct' 2 {'null': ref[enum('HstS','Ordn','Prvs')]} -> -30900\n"},
        {"canvas", [&] { return PSDocumentCanvasSize(control(), desc(), ref(), 60, 50, FourCC("Left"), FourCC("Bttm")); },
         "play 0 plug-in 'CnvS' 0 {'null': ref[class('Dcmn')]; 'Wdth': unit('#Pxl',60.0); 'Hght': unit('#Pxl',50.0); "
         "'Hrzn': enum('HrzL','Left'); 'Vrtc': enum('VrtL','Bttm')} -> 0\n"},
        {"select all", [&] { return PSDocumentSelectAll(control(), desc(), ref()); },
         "play 0 plug-in 'setd' 2 {'null': ref[prop('Chnl','fsel')]; 'T   ': enum('Ordn','Al  ')} -> 0\n"},
        {"crop", [&] { return PSDocumentCrop(control(), desc()); }, "play 0 plug-in 'Crop' 2 {} -> 0\n"},
        {"deselect", [&] { return PSDocumentDeselect(control(), desc(), ref()); },
         "play 0 plug-in 'setd' 2 {'null': ref[prop('Chnl','fsel')]; 'T   ': enum('Ordn','None')} -> 0\n"},
        {"image size", [&] { return PSDocumentImageSize(control(), desc(), 30, 25, 150, FourCC("Bcbc")); },
         "play 0 plug-in 'ImgS' 2 {'Wdth': unit('#Pxl',30.0); 'Hght': unit('#Pxl',25.0); 'Rslt': unit('#Rsl',150.0); "
         "'Intr': enum('Intp','Bcbc')} -> 0\n"},
        {"resolution kept", [&] { return PSDocumentImageResolution(control(), desc(), 300, false, 0); },
         "play 0 plug-in 'ImgS' 2 {'Rslt': unit('#Rsl',300.0)} -> 0\n"},
        {"resolution resampled", [&] { return PSDocumentImageResolution(control(), desc(), 150, true, FourCC("Nrst")); },
         "play 0 plug-in 'ImgS' 2 {'Rslt': unit('#Rsl',150.0); 'CnsP': true; 'Intr': enum('Intp','Nrst')} -> 0\n"},
        {"mode", [&] { return PSDocumentConvertMode(control(), desc(), FourCC("CMYM")); },
         "play 0 plug-in 'CnvM' 2 {'T   ': class('CMYM')} -> 0\n"},
        {"depth", [&] { return PSDocumentConvertDepth(control(), desc(), 16); },
         "play 0 plug-in 'CnvM' 2 {'Dpth': 16} -> 0\n"},
        {"duplicate named", [&] { return PSDocumentDuplicate(control(), desc(), ref(), "Copy"); },
         "play 0 plug-in 'Dplc' 2 {'null': ref[enum('Dcmn','Ordn','Frst')]; 'Nm  ': \"Copy\"} -> 0\n"},
        {"duplicate unnamed", [&] { return PSDocumentDuplicate(control(), desc(), ref(), nullptr); },
         "play 0 plug-in 'Dplc' 2 {'null': ref[enum('Dcmn','Ordn','Frst')]} -> 0\n"},
        {"save in place", [&] { return PSDocumentSave(control(), desc()); },
         "play 0 plug-in 'save' 2 {} -> -30900\n"},
        {"close", [&] { return PSDocumentClose(control(), desc()); },
         "play 0 plug-in 'Cls ' 2 {'Svng': enum('YsN ','N   ')} -> 0\n"},
    });
}

TEST_F(DocumentCommands, TheSizesReachTheDocument)
{
    Document& doc = rgbDocument(40, 30, 72);
    // The table above checks the text sent; here the same calls are followed into the document,
    // each step starting from the size the one before it left.
    ASSERT_EQ(PSDocumentCanvasSize(control(), desc(), ref(), 60, 50, FourCC("Cntr"), FourCC("Top ")), 0);
    EXPECT_EQ(doc.width, 60);
    EXPECT_EQ(doc.height, 50);
    ASSERT_EQ(PSDocumentImageSize(control(), desc(), 30, 25, 144, FourCC("Bcbc")), 0);
    EXPECT_EQ(doc.width, 30);
    EXPECT_EQ(doc.resolution, 144);
    // Without resampling only the resolution changes.
    ASSERT_EQ(PSDocumentImageResolution(control(), desc(), 300, true, 0), 0);
    // The flag is true but the interpolation is 0, and the pixels stay. Resampling from 144 to 300
    // would have made the width 30 x 300 / 144 = 62.5, so the difference would show.
    EXPECT_EQ(doc.width, 30);
    EXPECT_EQ(doc.resolution, 300);
    ASSERT_EQ(PSDocumentConvertDepth(control(), desc(), 16), 0);
    EXPECT_EQ(doc.depth, 16);
}

TEST_F(DocumentCommands, TheDuplicateDialogCancelledIsAStop)
{
    rgbDocument(8, 8, 72, "Design");
    // One answer is used for each dialog shown: the first duplicate is cancelled, the second
    // accepted.
    host().responders().commandDialogs = {false, true};
    int32_t result = 0;
    // Leaving the name argument out is a different request from passing nullptr: it plays with
    // dialog mode 1, while the null name in the table above plays with mode 2.
    EXPECT_EQ(plays([&] { return PSDocumentDuplicate(control(), desc(), ref()); }, &result),
              "play 0 plug-in 'Dplc' 1 {'null': ref[enum('Dcmn','Ordn','Frst')]} -> 0\n");
    // The play itself is journalled with 0, so the cancel has to be recognised by the command and
    // turned into its own code. A caller that trusted the play's result would go on as if a copy
    // existed.
    EXPECT_EQ(result, kPSErrUserCancelled);
    EXPECT_EQ(host().documents().size(), 1u);
    EXPECT_EQ(PSDocumentDuplicate(control(), desc(), ref()), 0);
    EXPECT_EQ(host().documents().size(), 2u);
    // The named form never shows the dialog: the queue is not asked.
    host().responders().commandDialogs = {false};
    EXPECT_EQ(PSDocumentDuplicate(control(), desc(), ref(), "Named"), 0);
    EXPECT_EQ(host().responders().commandDialogs.size(), 1u);
    // The fresh copy becomes the target, so its title can be read from there.
    EXPECT_EQ(host().target()->title, "Named");
}

TEST_F(DocumentCommands, CloseNeverSavesAndNeverAsks)
{
    Document& doc = rgbDocument(8, 8);
    // A changed document with a path is the case in which a host would have reason to save or to
    // ask.
    doc.dirty = true;
    doc.path = dir() / "kept.qhd";
    host().responders().alertButtons = {1, 1};
    // Taken after the setup, so the search below sees the close alone.
    const size_t mark = host().journal().mark();
    ASSERT_EQ(PSDocumentClose(control(), desc()), 0);
    EXPECT_TRUE(host().documents().empty());
    // Both queued answers are still there, so no alert was shown.
    EXPECT_EQ(host().responders().alertButtons.size(), 2u);
    // The close sends its refusal to save under 'Svng', which does not contain the searched text;
    // a match could therefore come from a save alone.
    EXPECT_EQ(journalSince(mark).find("save"), std::string::npos);
    EXPECT_FALSE(std::filesystem::exists(dir() / "kept.qhd"));
}

TEST_F(DocumentCommands, OpeningAFileByPathOrThroughTheDialog)
{
    const std::string path = savedDocument("Swatch");
    ASSERT_TRUE(host().documents().empty());
    int32_t result = -1;
    EXPECT_EQ(
        named(plays(
            [&] { return PSDocumentOpen(control(), desc(), handles(), qeltest::Utf8Marked(path).c_str()); },
            &result)),
        "play 0 plug-in 'Opn ' 2 {'null': " + aliasText(path) + "} -> 0\n");
    EXPECT_EQ(result, 0);
    ASSERT_EQ(host().documents().size(), 1u);
    EXPECT_EQ(host().target()->path, path);
    // Without the mark the path is Mac Roman.
    EXPECT_EQ(PSDocumentOpen(control(), desc(), handles(),
                             qeltest::Utf8(path).Data(NString::kEncodingMacRoman).c_str()),
              0);
    // A path to no file answers -43, the Mac OS code for a file not found.
    EXPECT_EQ(PSDocumentOpen(control(), desc(), handles(), qeltest::Utf8Marked(path + ".none").c_str()), -43);
    // An explicit null path is a parameter error. It does not fall back to the dialog, which is
    // reached by leaving the argument out.
    EXPECT_EQ(PSDocumentOpen(control(), desc(), handles(), nullptr), kPSErrParam);

    // The dialog: a file chosen, then cancelled.
    host().responders().fileAnswers = {path, std::nullopt};
    // With the dialog the descriptor goes out empty, and the chosen file comes back in the reply,
    // printed after the result.
    EXPECT_EQ(plays([&] { return PSDocumentOpen(control(), desc(), handles()); }, &result),
              "play 0 plug-in 'Opn ' 1 {} -> 0 {'null': " + aliasText(path) + "}\n");
    EXPECT_EQ(result, 0);
    // One document from the marked path, one from the Mac Roman path and one from the dialog.
    // Opening the same file again adds a document, and the two refused calls added none.
    EXPECT_EQ(host().documents().size(), 3u);
    // A cancelled dialog also plays with 0, but without a reply; the command must still report the
    // cancel.
    EXPECT_EQ(plays([&] { return PSDocumentOpen(control(), desc(), handles()); }, &result),
              "play 0 plug-in 'Opn ' 1 {} -> 0\n");
    EXPECT_EQ(result, kPSErrUserCancelled);
    EXPECT_EQ(host().documents().size(), 3u);
}

TEST_F(DocumentCommands, AFailureAtEachHostCallLeavesNothing)
{
    // Stays open throughout, so the duplicate and the canvas size have a target; savedDocument
    // closes its own document again.
    rgbDocument(8, 8);
    const std::string path = savedDocument("Open");
    // Uses the form with a profile, which builds the longer descriptor and so has more calls that
    // can fail.
    failEachHostCall(host(), [&] {
        return PSDocumentNew(control(), desc(), 16, 16, 72, FourCC("RGBM"), FourCC("Wht "), 8, "New", "sRGB IEC61966-2.1");
    });
    failEachHostCall(host(), [&] {
        return PSDocumentOpen(control(), desc(), handles(), qeltest::Utf8Marked(path).c_str());
    });
    // A run that gets as far as the dialog uses up an answer, and the number of runs depends on
    // how many suite calls the command makes. The queue has to outlast them all, or a late run
    // would meet an empty queue.
    host().responders().fileAnswers.assign(64, path);
    // Reading the reply's alias unlocks its handle, a call without a result.
    failEachHostCall(host(), [&] { return PSDocumentOpen(control(), desc(), handles()); }, false);
    failEachHostCall(host(), [&] { return PSDocumentDuplicate(control(), desc(), ref(), "Copy"); });
    failEachHostCall(host(), [&] { return PSDocumentCanvasSize(control(), desc(), ref(), 8, 8, FourCC("Cntr"), FourCC("Cntr")); });
}

TEST_F(DocumentCommands, ANameTheHostRefusesIsAParameterErrorWithNothingPlayed)
{
    rgbDocument(8, 8);
    // The host string is the fifth counted call: descriptor, reference, its
    // enumeration, its placing, then the name.
    const size_t before = host().journal().mark();
    // The 5 depends on the order in which the command builds its descriptor. A suite call added
    // ahead of the name moves the failure to another step, and this number must move with it.
    host().failCall = {5, -108, false};
    // The host's -108 does not come through: a name that cannot be made is reported as kPSErrText.
    EXPECT_EQ(PSDocumentDuplicate(control(), desc(), ref(), "Copy"), kPSErrText);
    EXPECT_TRUE(host().failCall.fired);
    EXPECT_EQ(journalSince(before).find("play "), std::string::npos);
}

} // namespace
