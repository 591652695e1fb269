/*
 * Plays layer commands at the host with the descriptors a plug-in would send, then checks the
 * outcome in the document itself and in the descriptors that queries return. Layers lie bottom to
 * top in doc.layers, and a group is stored as an end marker, its content and then its start
 * marker, whose id stands for the group. Commands that name no fixed layer act on
 * doc.targetLayers, so the order of the commands in a test decides what each of them hits. Layers
 * are mostly held by id, because positions shift when layers come and go.
 */
#include "HostFixture.h"

namespace qelhost::testing {
namespace {

class Layers : public HostFixture {
protected:
    // Gives the number the host's string table holds for a string identifier, which is what
    // descriptors carry as keys and enumerated values. Four-character keys go through code()
    // instead.
    uint32_t id(const std::string& term) { return host().strings().id(term); }

    // The layer descriptor at index i (1 .. 'NmbL'), as a plug-in lists them.
    Descriptor layerAt(uint32_t i) { return get(Ref().index("Lyr ", i)); }

    // Turns the enumerated value back into its text through the same string table, so that a
    // failed comparison shows a readable name.
    std::string section(const Descriptor& layer)
    {
        const auto e = layer.enumerated(id("layerSection"));
        return e ? *host().strings().text(e->value) : "";
    }
    // A missing lock object and a missing key both read as false. A test that must know whether a
    // key is present has to look into the object itself.
    bool lock(const Descriptor& layer, const std::string& key)
    {
        const ObjectValue* o = layer.object(id("layerLocking"));
        return o && o->descriptor->boolean(id(key)).value_or(false);
    }
};

TEST_F(Layers, AGroupLockedWholeAnswersWhatTheLayerListingNeeds)
{
    // A background plus a group locked with "protectAll" holding two pixel layers.
    Document& doc = rgbDocument(8, 6);
    // With the background this makes five records: background, end marker, "Lower", "Upper" and
    // start marker.
    const uint32_t group = addGroup(doc, "Group 1", {"Lower", "Upper"});
    Descriptor lockObject;
    lockObject.put(id("protectAll"), Item::boolean(true));
    Descriptor to;
    to.put(id("layerLocking"), Item::object(id("layerLocking"), lockObject));
    Descriptor set;
    // The "null" key names the object to change and "T   " holds the new values; the other "setd"
    // calls here are built the same way.
    set.put(code("null"), Item::reference(Ref().id("Lyr ", group).get()));
    set.put(code("T   "), Item::object(code("Lyr "), to));
    ASSERT_EQ(play("setd", set), 0);

    // The background's own query, then every index in order.
    const Descriptor bg = get(Ref().prop("BckL", "Bckg").target("Dcmn"));
    EXPECT_EQ(*bg.text(code("Nm  ")), "Background");
    EXPECT_EQ(*bg.integer(code("ItmI")), 1);
    const Descriptor document = get(Ref().target("Dcmn"));
    // The count leaves out the background, hence 4 for five records and a separate query for the
    // background above.
    ASSERT_EQ(*document.integer(code("NmbL")), 4);

    struct Expected {
        const char* name;
        const char* section;
        int32_t kind;
        bool protectAll;
    };
    // Listed from the bottom up, so entry i is the layer at index i + 1. Its 'ItmI' is i + 2,
    // because the background takes item number 1.
    const Expected expected[] = {{"</Layer group>", "layerSectionEnd", 0, false},
                                 {"Lower", "layerSectionContent", 1, false},
                                 {"Upper", "layerSectionContent", 1, false},
                                 {"Group 1", "layerSectionStart", 0, true}};
    // The listing's final pass, from the last record to the first: a locked
    // start opens a locked depth that the matching end closes.
    std::vector<bool> lockedByGroup(4);
    // Counts the open groups that are locked themselves or lie within a locked one.
    int depth = 0;
    for (int i = 3; i >= 0; --i) {
        const Descriptor l = layerAt(uint32_t(i + 1));
        SCOPED_TRACE(expected[i].name);
        EXPECT_EQ(*l.text(code("Nm  ")), expected[i].name);
        EXPECT_EQ(*l.integer(code("ItmI")), i + 2);
        EXPECT_EQ(section(l), expected[i].section);
        EXPECT_EQ(*l.integer(id("layerKind")), expected[i].kind);
        EXPECT_EQ(lock(l, "protectAll"), expected[i].protectAll);
        // The mask flags sit in the lock object too, and are there when false.
        const ObjectValue* locks = l.object(id("layerLocking"));
        ASSERT_TRUE(locks);
        EXPECT_TRUE(locks->descriptor->find(id("hasUserMask")));
        // Inside a locked group every start counts, locked or not, so that its own end does not
        // close the outer group too early. An unlocked start at depth 0 is not counted, and its
        // end is passed over by the test for depth > 0.
        if (section(l) == "layerSectionStart" && (depth > 0 || lock(l, "protectAll")))
            ++depth;
        if (depth > 0 && section(l) == "layerSectionEnd")
            --depth;
        lockedByGroup[size_t(i)] = depth > 0;
    }
    // The start marker at i = 3 raises the depth to 1, which holds for both pixel layers, and the
    // end marker at i = 0 brings it back to 0 before its own entry is stored.
    EXPECT_EQ(lockedByGroup, (std::vector<bool>{false, true, true, true}));
    // "targetLayers" names the upper layer by its 'ItmI' - 1.
    const List* targets = document.list(id("targetLayers"));
    ASSERT_TRUE(targets && targets->items.size() == 1);
    const auto& r = std::get<std::shared_ptr<const Reference>>(targets->items[0].value);
    // "Upper" answered 'ItmI' 4 in the loop above, so the reference holds 3.
    EXPECT_EQ(r->elements[0].a, 3u);
}

TEST_F(Layers, CommandsMakeSelectLockAndRemoveLayers)
{
    Document& doc = rgbDocument(4, 4);
    const uint32_t background = doc.layers.front().id;
    // A new layer goes above the target and becomes the target.
    Descriptor mk;
    mk.put(code("null"), Item::reference(Ref().cls("Lyr ").get()));
    mk.put(id("below"), Item::boolean(false));
    ASSERT_EQ(play("Mk  ", mk), 0);
    ASSERT_EQ(doc.layers.size(), 2u);
    const uint32_t made = doc.layers[1].id;
    EXPECT_EQ(doc.targetLayers, std::vector<uint32_t>{made});
    // The same descriptor again: the first new layer is now the target, so the second lands above
    // it at position 2.
    ASSERT_EQ(play("Mk  ", mk), 0);
    const uint32_t top = doc.layers[2].id;

    // Selection: alone, added, removed.
    auto select = [&](uint32_t layer, const char* modifier) {
        // Without a modifier the layer replaces the whole selection; with one it is added to or
        // taken from the targets already there.
        Descriptor d;
        d.put(code("null"), Item::reference(Ref().id("Lyr ", layer).get()));
        if (modifier)
            d.put(id("selectionModifier"), Item::enumerated(id("selectionModifierType"), id(modifier)));
        d.put(code("MkVs"), Item::boolean(false));
        return play("slct", d);
    };
    ASSERT_EQ(select(made, nullptr), 0);
    ASSERT_EQ(select(top, "addToSelection"), 0);
    EXPECT_EQ(doc.targetLayers, (std::vector<uint32_t>{made, top}));
    ASSERT_EQ(select(made, "removeFromSelection"), 0);
    EXPECT_EQ(doc.targetLayers, std::vector<uint32_t>{top});
    EXPECT_EQ(select(999, nullptr), int16_t(kErrNoSuchObject));

    // Locks set one by one, then cleared by "protectNone".
    auto setLocks = [&](uint32_t layer, Descriptor locks) {
        Descriptor to;
        to.put(id("layerLocking"), Item::object(id("layerLocking"), std::move(locks)));
        Descriptor d;
        d.put(code("null"), Item::reference(Ref().id("Lyr ", layer).get()));
        d.put(code("T   "), Item::object(code("Lyr "), to));
        return play("setd", d);
    };
    Descriptor some;
    some.put(id("protectTransparency"), Item::boolean(true));
    some.put(id("protectPosition"), Item::boolean(true));
    ASSERT_EQ(setLocks(top, some), 0);
    const Descriptor locked = get(Ref().id("Lyr ", top));
    EXPECT_TRUE(lock(locked, "protectTransparency") && lock(locked, "protectPosition"));
    // Only the locks named in the descriptor are set, and the others stay off.
    EXPECT_FALSE(lock(locked, "protectComposite") || lock(locked, "protectAll"));
    Descriptor none;
    none.put(id("protectNone"), Item::boolean(true));
    ASSERT_EQ(setLocks(top, none), 0);
    // Queried afresh, because the descriptor taken before holds the locks as they were then.
    EXPECT_FALSE(lock(get(Ref().id("Lyr ", top)), "protectTransparency"));

    // The background becomes "Capa 0", a normal layer with a transparency.
    Descriptor to;
    to.put(code("Nm  "), Item::text("Capa 0"));
    to.put(code("Opct"), Item::unitFloat(code("#Prc"), 100));
    to.put(code("Md  "), Item::enumerated(code("BlnM"), code("Nrml")));
    Descriptor bg;
    // The background is addressed by property here, not by id. It keeps its id when it turns into
    // a normal layer, which the lookups below depend on.
    bg.put(code("null"), Item::reference(Ref().prop("Lyr ", "Bckg").get()));
    bg.put(code("T   "), Item::object(code("Lyr "), to));
    ASSERT_EQ(play("setd", bg), 0);
    EXPECT_FALSE(doc.layerById(background)->background);
    EXPECT_EQ(doc.layerById(background)->name, "Capa 0");
    ASSERT_TRUE(doc.layerById(background)->transparency);
    int16_t result = 0;
    get(Ref().prop("BckL", "Bckg").target("Dcmn"), &result);
    EXPECT_NE(result, 0) << "no background is left";

    // Delete the target; the layer below becomes the target.
    Descriptor dlt;
    // The target is the top layer, left alone in the selection by the removal above.
    dlt.put(code("null"), Item::reference(Ref().target("Lyr ").get()));
    ASSERT_EQ(play("Dlt ", dlt), 0);
    EXPECT_EQ(doc.layerById(top), nullptr);
    EXPECT_EQ(doc.targetLayers, std::vector<uint32_t>{made});

    // Flatten leaves one background of the merged image.
    doc.layerById(made)->planes[0]->setSample(1, 1, 10);
    // Only an opaque pixel reaches the merged image: (1, 1) comes out as 10 after flattening,
    // while (0, 0), left as it was made, comes out as 255.
    doc.layerById(made)->transparency->setSample(1, 1, 255);
    ASSERT_EQ(play("FltI", Descriptor{}), 0);
    ASSERT_EQ(doc.layers.size(), 1u);
    EXPECT_TRUE(doc.layers[0].background);
    EXPECT_EQ(doc.layers[0].planes[0]->sample(1, 1), 10u);
    EXPECT_EQ(doc.layers[0].planes[0]->sample(0, 0), 255u);
}

TEST_F(Layers, GroupsHideTheirContentAndRasterizingMakesPixels)
{
    Document& doc = rgbDocument(3, 3);
    const uint32_t group = addGroup(doc, "G", {"Inside"});
    // Position 2 lies above the background and the end marker. The reference is used to the end of
    // the test, which works because nothing after this adds or removes a layer.
    Layer& inside = doc.layers[2];
    // One opaque pixel with sample 0 on white paper tells shown from hidden: the merged sample is
    // 0 while the layer shows and 255 once its group is hidden.
    inside.planes[0]->setSample(0, 0, 0);
    inside.transparency->setSample(0, 0, 255);
    EXPECT_EQ(doc.merged()[0]->sample(0, 0), 0u);
    // A hidden group hides what it holds.
    Descriptor hide;
    // The layers to hide are given as a list of references, here with the group as its one entry.
    ListB targets;
    targets.ref(Ref().id("Lyr ", group));
    hide.put(code("null"), Item::list(targets.get()));
    ASSERT_EQ(play("Hd  ", hide), 0);
    EXPECT_EQ(doc.merged()[0]->sample(0, 0), 255u);

    // A group marker as the target has no pixels for channel commands.
    doc.targetLayers = {group};
    EXPECT_EQ(play("Invr", Desc()), int16_t(kErrNotAvailable));
    doc.targetLayers = {inside.id};

    // A layer of another kind becomes a pixel layer; a marker cannot.
    inside.kind = 3;
    Descriptor r;
    r.put(code("null"), Item::reference(Ref().id("Lyr ", inside.id).get()));
    ASSERT_EQ(play("rasterizeLayer", r), 0);
    // Kind 1 is the value that pixel layers report as "layerKind"; group markers report 0.
    EXPECT_EQ(inside.kind, 1);
    Descriptor marker;
    marker.put(code("null"), Item::reference(Ref().id("Lyr ", group).get()));
    EXPECT_EQ(play("rasterizeLayer", marker), int16_t(kErrNotAvailable));
    // Bounds are the box of what the layer covers.
    const Descriptor b = *get(Ref().id("Lyr ", inside.id)).object(id("bounds"))->descriptor;
    // Only pixel (0, 0) is covered, so right and bottom are 1: they lie one past the last covered
    // pixel. The group is still hidden at this point, so the bounds do not depend on what is
    // visible.
    EXPECT_EQ(b.real(code("Rght")), 1.0);
    EXPECT_EQ(b.real(code("Btom")), 1.0);
}

TEST_F(Layers, MovesTranslateTheTargetLayersUnlessLocked)
{
    Document& doc = rgbDocument(4, 3);
    const uint32_t layer = addLayer(doc, "Moved");
    Layer& l = *doc.layerById(layer);
    l.planes[0]->setSample(0, 0, 9);
    l.transparency->setSample(0, 0, 255);
    // Opaque pixels in two opposite corners of the 4 by 3 canvas: the first stays inside during
    // the move below, the second is pushed out.
    l.transparency->setSample(3, 2, 255);
    auto move = [&](const char* event, double h, double v, const char* unit = "#Pxl") {
        return play(event, Desc()
                               .ref("null", Ref().target("Lyr "))
                               .obj("T   ", "Ofst", Desc().u("Hrzn", unit, h).u("Vrtc", unit, v)));
    };
    // Moving by (2, 1) takes (0, 0) to (2, 1) and would take (3, 2) to (5, 3), beyond the canvas.
    // The place left behind becomes transparent.
    ASSERT_EQ(move("move", 2, 1), 0);
    EXPECT_EQ(doc.layerById(layer)->planes[0]->sample(2, 1), 9u);
    EXPECT_EQ(doc.layerById(layer)->transparency->sample(2, 1), 255u);
    EXPECT_EQ(doc.layerById(layer)->transparency->sample(0, 0), 0u);
    // The pixel that left the canvas is gone for good.
    ASSERT_EQ(move("Trnf", -2, -1), 0);
    EXPECT_EQ(doc.layerById(layer)->transparency->sample(0, 0), 255u);
    EXPECT_EQ(doc.layerById(layer)->transparency->sample(3, 2), 0u);
    // Offsets in percent are refused; the moves that succeed give theirs in pixels.
    EXPECT_EQ(move("move", 1, 0, "#Prc"), int16_t(kErrNotAvailable));
    doc.layerById(layer)->protectPosition = true;
    EXPECT_EQ(move("move", 1, 0), int16_t(kErrNotAvailable));
    // Neither refused move may have shifted anything, so the pixel is still where "Trnf" put it.
    EXPECT_EQ(doc.layerById(layer)->transparency->sample(0, 0), 255u);
}

TEST_F(Layers, UserMasksAreMadeSwitchedAndDeleted)
{
    Document& doc = rgbDocument(2, 2);
    const uint32_t layer = addLayer(doc, "Masked");
    Descriptor mk;
    mk.put(code("Nw  "), Item::classItem(code("Chnl")));
    Reference at;
    // The element is filled in by hand with the layer class, whereas the delete below names the
    // mask through the channel class.
    at.elements.push_back({code("Lyr "), code("Enmr"), code("Chnl"), code("Msk "), {}});
    mk.put(code("At  "), Item::reference(at));
    mk.put(code("Usng"), Item::enumerated(code("UsrM"), code("RvlA")));
    ASSERT_EQ(play("Mk  ", mk), 0);
    EXPECT_TRUE(*get(Ref().id("Lyr ", layer)).boolean(code("UsrM")));
    Descriptor off;
    off.put(code("UsrM"), Item::boolean(false));
    Descriptor set;
    set.put(code("null"), Item::reference(Ref().target("Lyr ").get()));
    set.put(code("T   "), Item::object(code("Lyr "), off));
    ASSERT_EQ(play("setd", set), 0);
    // The answer tells whether the mask is switched on, not whether there is one: it is false
    // here, and yet the first delete below still finds a mask to remove.
    EXPECT_FALSE(*get(Ref().id("Lyr ", layer)).boolean(code("UsrM")));
    Descriptor dlt;
    dlt.put(code("null"), Item::reference(Ref().enumerated("Chnl", "Chnl", "Msk ").get()));
    ASSERT_EQ(play("Dlt ", dlt), 0);
    EXPECT_FALSE(doc.layerById(layer)->hasUserMask);
    // With the mask gone, the same command reports a missing object instead of passing quietly.
    EXPECT_EQ(play("Dlt ", dlt), int16_t(kErrNoSuchObject));
}

TEST_F(Layers, UserMasksWeighTheMergedImageInEveryDepth)
{
    // A black layer over white paper, its mask showing it whole, half and not at all.
    for (const int32_t depth : {8, 16}) {
        SCOPED_TRACE(depth);
        const uint32_t full = depth == 16 ? 65535 : 255;
        Document& doc = host().newDocument("M", ImageMode::Gray, depth, 3, 1, 72);
        Layer& l = doc.addLayer("Ink", false);
        l.planes[0] = std::make_shared<Plane>(3, 1, depth, 0);
        l.hasUserMask = l.userMaskEnabled = true;
        l.userMask = std::make_shared<Plane>(3, 1, depth, 0);
        l.userMask->setSample(0, 0, full);
        // Just over half: 128 of 255, or 32768 of 65535.
        l.userMask->setSample(1, 0, full / 2 + 1);
        const PlanePtr merged = doc.merged().front();
        EXPECT_EQ(merged->sample(0, 0), 0u);
        // With 8 bits the white paper keeps 255 - 128 = 127 against an expected 127.5, so a
        // tolerance of 1 allows rounding either way. With 16 bits it is 32767 against 32767.5.
        EXPECT_NEAR(double(merged->sample(1, 0)), full / 2.0, 1.0);
        EXPECT_EQ(merged->sample(2, 0), full);
    }
}

} // namespace
} // namespace qelhost::testing
