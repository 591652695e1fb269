/*
 * Runs the layer and channel section commands against a test host and checks both the document
 * they leave and the calls they journal. A test builds a small document, takes its layer or
 * channel records, sets a journal mark, runs one command and then looks at the journal text
 * written since that mark. Most of the layer tests share one starting document with a mix of
 * locks, visibility and selection, so a command that forgets one of these shows up. The records
 * must be listed before a command changes the document, because a restore works from the state
 * they captured.
 */
#include "FailEachCall.h"
#include "HostFixture.h"
#include "PSChannelCommands.h"
#include "PSDocumentInfo.h"
#include "PSLayerCommands.h"
#include "PSLayerSection.h"

#include <algorithm>
#include <string>

namespace {

using namespace qelhost;
using namespace qelhost::testing;

class LayerSection : public HostFixture {
protected:
    // What a prepare and restore pair must bring back, one entry per layer in document order for
    // the two flag lists. The targets keep the order in which the document holds them.
    struct State {
        std::vector<uint32_t> targets;
        std::vector<bool> visible, locked;
        bool operator==(const State&) const = default;
    };
    static State state(const Document& doc)
    {
        State s{doc.targetLayers, {}, {}};
        for (const Layer& l : doc.layers) {
            s.visible.push_back(l.visible);
            // Four separate locks fold into one flag, so this state tells that a layer is locked
            // but not by which lock.
            s.locked.push_back(l.protectAll || l.protectPosition || l.protectTransparency || l.protectComposite);
        }
        return s;
    }
    // Hides the list() of HostFixture inside this class, which is why document() has to name the
    // base one in full. The count is fetched first and then handed to the info call by address.
    std::vector<TLayerInfo> list()
    {
        int32_t count = 0;
        EXPECT_EQ(PSGetDocumentLayersCount(&count), 0);
        std::vector<TLayerInfo> layers;
        EXPECT_EQ(PSGetLayerInfoV2(&count, layers), 0);
        return layers;
    }
    // A background, a hidden pixel layer locked for position, and a locked
    // pixel layer on top, both selected.
    Document& document(uint32_t* lower, uint32_t* upper)
    {
        Document& doc = rgbDocument(8, 8);
        *lower = addLayer(doc, "Lower");
        *upper = addLayer(doc, "Upper");
        // Locks and visibility are set before the selection, so the last two calls alone decide
        // the targets. The first replaces the selection with the upper layer and the second
        // extends it with the lower, which makes the lower one the last selected.
        EXPECT_EQ(PSSetLayerLocking(control(), desc(), ref(), *lower, true, "protectPosition"), 0);
        EXPECT_EQ(PSSetLayerLocking(control(), desc(), ref(), *upper, true, "protectAll"), 0);
        EXPECT_EQ(PSSetLayerVisible(control(), desc(), ref(), HostFixture::list(), *lower, false), 0);
        EXPECT_EQ(PSLayerSelectByID(control(), desc(), ref(), *upper, false), 0);
        EXPECT_EQ(PSLayerSelectByID(control(), desc(), ref(), *lower, true), 0);
        return doc;
    }
};

TEST_F(LayerSection, PrepareThenRestoreLeavesTheDocumentAsItWas)
{
    uint32_t lower = 0, upper = 0;
    Document& doc = document(&lower, &upper);
    const State before = state(doc);
    const std::vector<TLayerInfo> layers = list();
    // The background counts as a record too: one background and two added layers make 3.
    ASSERT_EQ(layers.size(), 3u);

    const size_t mark = host().journal().mark();
    ASSERT_EQ(PSPrepareLayerSection(layers), 0);
    // Unlocked from the top of the list down, then one visible pixel layer alone.
    const std::string journal = journalSince(mark);
    EXPECT_LT(journal.find("ref[id('Lyr ',3)]"), journal.find("ref[id('Lyr ',2)]"));
    for (const Layer& l : doc.layers)
        EXPECT_FALSE(l.protectAll || l.protectPosition) << l.name;
    ASSERT_EQ(doc.targetLayers.size(), 1u);

    ASSERT_EQ(PSRestoreLayerSection(layers), 0);
    const State after = state(doc);
    EXPECT_EQ(after.locked, before.locked);
    EXPECT_EQ(after.visible, before.visible);
    // Only the set of targets has to match, so both lists are sorted first: {3, 2} and {2, 3}
    // count as the same selection.
    std::vector<uint32_t> a = after.targets, b = before.targets;
    std::sort(a.begin(), a.end());
    std::sort(b.begin(), b.end());
    EXPECT_EQ(a, b);
}

TEST_F(LayerSection, TheSelectionTests)
{
    uint32_t lower = 0, upper = 0;
    document(&lower, &upper);
    const std::vector<TLayerInfo> layers = list();
    // Starts at 7, which is neither answer, so a 1 or a 0 afterwards proves that the call wrote
    // its result.
    uint8_t valid = 7;
    EXPECT_EQ(PSIsValidLayerSection(int32_t(upper), layers, &valid), 0);
    EXPECT_EQ(valid, 1);
    // An identifier that no record holds is an answer and not an error: the call returns 0 and
    // sets the flag to 0.
    EXPECT_EQ(PSIsValidLayerSection(9999, layers, &valid), 0);
    EXPECT_EQ(valid, 0);
    uint8_t group = 7;
    ASSERT_EQ(PSIsGroupSection(&group), 0);
    EXPECT_EQ(group, 0);
    // Starts at the opposite of the expected answer, for a bool has no third value to show that it
    // was left unwritten.
    bool isGroup = true;
    ASSERT_EQ(PSIsGroupSelection(&isGroup, true), 0);
    EXPECT_FALSE(isGroup);
    // One record: nothing to choose.
    const size_t mark = host().journal().mark();
    EXPECT_EQ(PSSingleLayerSelection({layers[0]}), 0);
    EXPECT_EQ(journalSince(mark), "");
}

TEST_F(LayerSection, AFullIdentifierBufferIsRefused)
{
    uint32_t lower = 0, upper = 0;
    document(&lower, &upper);
    uint32_t ids[4] = {};
    // Two layers are selected but the stated capacity is 1. The array itself is larger, so a write
    // past the stated capacity lands in ids[1] and is caught there.
    uint32_t capacity = 1;
    EXPECT_EQ(PSUnicLayerSelection(ids, &capacity), kPSErrBufferFull);
    EXPECT_EQ(capacity, 1u);
    EXPECT_NE(ids[0], 0u);
    EXPECT_EQ(ids[1], 0u);
    // No room at all: nothing is written.
    uint32_t none = 0, sentinel = 77;
    EXPECT_EQ(PSUnicLayerSelection(&sentinel, &none), kPSErrBufferFull);
    EXPECT_EQ(sentinel, 77u);
}

TEST_F(LayerSection, ReducingTheSelectionToOneLayer)
{
    uint32_t lower = 0, upper = 0;
    Document& doc = document(&lower, &upper);
    // The background, then both layers: each is deselected in turn but the
    // background, which stays the target and ends the walk.
    const uint32_t background = doc.layers.front().id;
    // Selected in the order background, upper, lower. The identifiers come back the other way
    // round, last selected first.
    ASSERT_EQ(PSLayerSelectByID(control(), desc(), ref(), background, false), 0);
    ASSERT_EQ(PSLayerSelectByID(control(), desc(), ref(), upper, true), 0);
    ASSERT_EQ(PSLayerSelectByID(control(), desc(), ref(), lower, true), 0);
    uint32_t ids[8] = {};
    // Goes in as the room in the array, 8, and comes back as the number of identifiers written, 3.
    uint32_t capacity = 8;
    ASSERT_EQ(PSUnicLayerSelection(ids, &capacity), 0);
    ASSERT_EQ(capacity, 3u);
    EXPECT_EQ(ids[0], lower);
    EXPECT_EQ(ids[1], upper);
    EXPECT_EQ(ids[2], background);
    // The first content layer met is selected alone and shown.
    EXPECT_EQ(doc.targetLayers, std::vector<uint32_t>{lower});
    // The lower layer was hidden by document(), so being visible now is the work of the command.
    EXPECT_TRUE(doc.layerById(lower)->visible);
}

TEST_F(LayerSection, ChannelsComeBackVisibleAndSelected)
{
    rgbDocument(8, 8);
    const uint32_t opacity = 50;
    ASSERT_EQ(PSChannelCreate(control(), desc(), "Alpha", &opacity, 0, 0, nullptr, nullptr), 0);
    std::vector<TChannelInfo> channels;
    // Three colour channels and the alpha channel just made give the 4 asked for.
    ASSERT_EQ(PSGetChannelInfo(4, channels), 0);
    ASSERT_EQ(channels.size(), 4u);
    struct Case {
        int32_t layerCount;
        // Text that the journal must hold for each selection. The first entry closes its
        // descriptor right after the reference, so it replaces the selection, while the ones with
        // 'Extd' add to it.
        std::vector<std::string> selects;
    } const cases[] = {
        // Without layers every visible channel is selected, the alpha one too.
        {0, {"index('Chnl',1)]}", "index('Chnl',2)]; 'Extd'", "index('Chnl',3)]; 'Extd'", "index('Chnl',4)]; 'Extd'"}},
        // With layers the alpha channel is left out after the first selection.
        {2, {"index('Chnl',1)]}", "index('Chnl',2)]; 'Extd'", "index('Chnl',3)]; 'Extd'"}},
    };
    for (const Case& c : cases) {
        const size_t mark = host().journal().mark();
        ASSERT_EQ(PSRestoreChannelSection(c.layerCount, channels), 0);
        const std::string journal = journalSince(mark);
        // Counts the select events. Stepping one character past each match keeps the search from
        // finding the same one again, and the exact count rules out selections beyond those
        // listed.
        size_t selects = 0, at = 0;
        while ((at = journal.find("'slct'", at)) != std::string::npos)
            ++selects, ++at;
        EXPECT_EQ(selects, c.selects.size()) << c.layerCount << "\n" << journal;
        for (const std::string& s : c.selects)
            EXPECT_NE(journal.find(s), std::string::npos) << s;
    }
}

TEST_F(LayerSection, TheLayerPassOfTheDocumentVisibility)
{
    Document& doc = rgbDocument(8, 8);
    addLayer(doc, "Only");
    const std::vector<TLayerInfo> layers = list();
    std::vector<TChannelInfo> channels;
    ASSERT_EQ(PSGetChannelInfo(3, channels), 0);
    // A layer reference by identifier must appear in the journal exactly when force is set;
    // without it the pass leaves the layer alone.
    for (const bool force : {false, true}) {
        const size_t mark = host().journal().mark();
        ASSERT_EQ(PSSetDocumentVisible(1, force, layers, channels), 0);
        EXPECT_EQ(journalSince(mark).find("ref[id('Lyr ',") != std::string::npos, force) << force;
    }
}

TEST_F(LayerSection, SelectingTheTargetAloneAndTheBackgroundRecords)
{
    uint32_t lower = 0, upper = 0;
    Document& doc = document(&lower, &upper);
    int32_t first = 0;
    ASSERT_EQ(PSLayerFirstSelected(&first), 0);
    EXPECT_EQ(uint32_t(first), upper);
    EXPECT_EQ(PSLayerFirstSelected(nullptr), kPSErrParam);
    // The target (the last selected) ends selected alone.
    ASSERT_EQ(PSTargetLayerSelection(), 0);
    EXPECT_EQ(doc.targetLayers, std::vector<uint32_t>{lower});
    // Records of the background are added to the selection, the others taken off.
    const std::vector<TLayerInfo> layers = list();
    // The upper layer joins the lower one again, so two layers have to be taken off and the
    // background, not selected so far, has to be added.
    ASSERT_EQ(PSLayerSelectByID(control(), desc(), ref(), upper, true), 0);
    ASSERT_EQ(PSBackgroundLayerSection(layers), 0);
    EXPECT_EQ(doc.targetLayers, std::vector<uint32_t>{doc.layers.front().id});
}

TEST_F(LayerSection, AFailureAtEachHostCallOfARestoreLeavesNothing)
{
    uint32_t lower = 0, upper = 0;
    document(&lower, &upper);
    // Listed outside the callable, so that the host calls made inside it are those of the restore
    // alone.
    const std::vector<TLayerInfo> layers = list();
    failEachHostCall(
        host(),
        [&] {
            const int32_t err = PSRestoreLayerSection(layers);
            return err;
        });
}

} // namespace
