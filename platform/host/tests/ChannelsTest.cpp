/*
 * Plays channel commands (make, set, select, move, duplicate, delete, show, hide) on small
 * documents, then checks both the Document fields and what the host answers through get(). Channel
 * indices are one-based and count the mode channels first: in an RGB document 1 to 3 are red,
 * green and blue, and the first alpha is 4. The steps inside a test build on each other, because a
 * new channel becomes the target and later commands address that target. Refusals are told apart
 * by code: -50 for a bad value, -1728 for a reference that finds nothing, -30900 for renaming or
 * deleting a mode channel.
 */
#include "HostFixture.h"

namespace qelhost::testing {
namespace {

class Channels : public HostFixture {
protected:
    Desc spotOptions(const std::string& name)
    {
        return Desc()
            .s("Nm  ", name)
            .obj("Clr ", "CMYC", Desc().f("Cyn ", 0).f("Mgnt", 100).f("Ylw ", 50.5).f("Blck", 0))
            .i("Opct", 100)
            .e("ClrI", "MskI", "Spot");
    }
};

TEST_F(Channels, ACreatedSpotChannelReadsBackThroughItsOptionsUnchanged)
{
    Document& doc = rgbDocument(6, 4);
    // Built as a plug-in builds it: options object under 'Nw  ', option 0.
    const PSActionDescriptorProcs* s = desc();
    PIActionDescriptor event = nullptr, options = nullptr, colour = nullptr;
    s->Make(&event);
    s->Make(&options);
    s->Make(&colour);
    ASZString name = nullptr;
    zstring()->MakeFromCString("PANTONE 485 C", 0, &name);
    s->PutZString(options, code("Nm  "), name);
    s->PutFloat(colour, code("Cyn "), 0);
    s->PutFloat(colour, code("Mgnt"), 100);
    s->PutFloat(colour, code("Ylw "), 50.5);
    s->PutFloat(colour, code("Blck"), 0);
    // The colour must be complete before this put, because the options receive a copy of it. The
    // same order holds for the options going into the event a few lines down.
    s->PutObject(options, code("Clr "), code("CMYC"), colour);
    s->PutInteger(options, code("Opct"), 100);
    s->PutEnumerated(options, code("ClrI"), code("MskI"), code("Spot"));
    s->PutObject(event, code("Nw  "), code("Chnl"), options);
    PIActionDescriptor reply = nullptr;
    ASSERT_EQ(control()->Play(&reply, code("Mk  "), event, 0), 0);
    EXPECT_EQ(reply, nullptr);
    // The descriptors belong to the test, so they are freed after the play. The name is a ZString
    // and goes back through its own suite.
    for (PIActionDescriptor d : {event, options, colour})
        s->Free(d);
    zstring()->Release(name);

    // What was sent, in order, as the journal's golden line.
    EXPECT_EQ(host().journal().matching("play ").back(),
              "play 0 plug-in 'Mk  ' 0 {'Nw  ': object('Chnl'){'Nm  ': \"PANTONE 485 C\"; 'Clr ': object('CMYC'){'Cyn ': "
              "0.0; 'Mgnt': 100.0; 'Ylw ': 50.5; 'Blck': 0.0}; 'Opct': 100; 'ClrI': enum('MskI','Spot')}} -> 0");
    ASSERT_EQ(doc.alphas.size(), 1u);
    // 20 goes with a spot channel; a channel made with default options answers 15 in the next
    // test.
    EXPECT_EQ(doc.alphas[0].channelType(), 20);
    const Descriptor info = get(Ref().index("Chnl", 4));
    EXPECT_EQ(*info.text(code("ChnN")), "PANTONE 485 C");
    EXPECT_EQ(*info.integer(code("ItmI")), 4);
    EXPECT_TRUE(*info.boolean(code("Vsbl")));
    const ObjectValue* achn = info.object(code("AChn"));
    ASSERT_TRUE(achn);
    // Comparing the text form pins the order of the keys as well as their values.
    EXPECT_EQ(toText(*achn->descriptor),
              "{'Opct': 100; 'ClrI': enum('MskI','Spot'); 'Clr ': object('CMYC'){'Cyn ': 0.0; 'Mgnt': 100.0; "
              "'Ylw ': 50.5; 'Blck': 0.0}}");
    // Mode channels carry no options.
    EXPECT_FALSE(get(Ref().index("Chnl", 1)).find(code("AChn")));
    EXPECT_EQ(*get(Ref().index("Chnl", 1)).text(code("ChnN")), "Red");
    // The document's count covers mode channels and alphas together: 3 + 1 = 4.
    EXPECT_EQ(*get(Ref().target("Dcmn")).integer(code("NmbO")), 4);
    // With four channels, index 5 is one past the end, and the error code arrives through the
    // result pointer.
    int16_t result = 0;
    get(Ref().index("Chnl", 5), &result);
    EXPECT_EQ(result, -1728);
}

TEST_F(Channels, DefaultsOfANewChannelAndItsNumbering)
{
    Document& doc = rgbDocument(3, 3);
    // The options object is empty, so every value checked below is a default filled in by the
    // host.
    ASSERT_EQ(play("Mk  ", Desc().obj("Nw  ", "Chnl", Desc()), 0), 0);
    ASSERT_EQ(play("Mk  ", Desc().obj("Nw  ", "Chnl", Desc()), 0), 0);
    ASSERT_EQ(doc.alphas.size(), 2u);
    EXPECT_EQ(doc.alphas[0].name, "Alpha 1");
    EXPECT_EQ(doc.alphas[1].name, "Alpha 2");
    EXPECT_EQ(doc.alphas[0].opacity, 50);
    EXPECT_EQ(doc.alphas[0].colorIndicates, code("MskA"));
    EXPECT_EQ(doc.alphas[0].channelType(), 15);
    // Making the second channel moved the target to it alone: the first alpha and the red channel
    // are no longer targeted.
    EXPECT_TRUE(doc.alphas[1].targeted);
    EXPECT_FALSE(doc.alphas[0].targeted);
    EXPECT_FALSE(doc.modeTargeted[0]);
    EXPECT_EQ(toText(*get(Ref().index("Chnl", 4)).object(code("AChn"))->descriptor),
              "{'Opct': 50; 'ClrI': enum('MskI','MskA'); 'Clr ': object('RGBC'){'Rd  ': 255.0; 'Grn ': 0.0; 'Bl  ': 0.0}}");
    // An opacity of 101 is refused, and the count that follows shows that no half-made channel
    // stays behind.
    EXPECT_EQ(play("Mk  ", Desc().obj("Nw  ", "Chnl", Desc().i("Opct", 101)), 0), -50);
    EXPECT_EQ(doc.alphas.size(), 2u);
}

TEST_F(Channels, SetOptionsRenameAndMakeSpot)
{
    Document& doc = rgbDocument(3, 3);
    play("Mk  ", Desc().obj("Nw  ", "Chnl", Desc().s("Nm  ", "Mask")), 0);
    // The reference names whatever is targeted when it is played. It means the new alpha at first
    // and the red channel once 'slct' has chosen index 1.
    const Ref target = Ref().target("Chnl");
    ASSERT_EQ(play("setd", Desc().ref("null", target).obj("T   ", "Chnl", Desc().s("Nm  ", "Renamed"))), 0);
    EXPECT_EQ(doc.alphas[0].name, "Renamed");
    // Keys that are not sent keep their values: a rename leaves the colour indication at its
    // default.
    EXPECT_EQ(doc.alphas[0].colorIndicates, code("MskA"));
    // The class of the 'T   ' object matters here. 'SCch' turns the channel into a spot channel
    // although no 'ClrI' is sent.
    ASSERT_EQ(play("setd", Desc().ref("null", target).obj("T   ", "SCch", Desc().i("Opct", 80))), 0);
    EXPECT_EQ(doc.alphas[0].colorIndicates, code("Spot"));
    EXPECT_EQ(doc.alphas[0].opacity, 80);
    // A bad value changes nothing.
    ASSERT_EQ(play("setd", Desc().ref("null", target).obj("T   ", "Chnl", Desc().s("Nm  ", "X").e("ClrI", "MskI", "Nope"))), -50);
    // The new name was valid and stood before the bad enum, so the command has to check all its
    // values before it writes the first one.
    EXPECT_EQ(doc.alphas[0].name, "Renamed");
    // Mode channels are not renamed this way.
    play("slct", Desc().ref("null", Ref().index("Chnl", 1)));
    EXPECT_EQ(play("setd", Desc().ref("null", target).obj("T   ", "Chnl", Desc().s("Nm  ", "X"))), -30900);
}

TEST_F(Channels, SelectDeleteMoveAndDuplicate)
{
    Document& doc = rgbDocument(3, 3);
    // Each new channel goes to the end, which puts A at index 4, B at 5 and C at 6.
    for (const char* n : {"A", "B", "C"})
        play("Mk  ", Desc().obj("Nw  ", "Chnl", Desc().s("Nm  ", n)), 0);
    ASSERT_EQ(play("slct", Desc().ref("null", Ref().index("Chnl", 4))), 0);
    // 'Extd' adds to the selection instead of replacing it. Channel 6 joins channel 4, and channel
    // 5 between them stays out.
    ASSERT_EQ(play("slct", Desc().ref("null", Ref().index("Chnl", 6)).b("Extd", true)), 0);
    EXPECT_TRUE(doc.alphas[0].targeted);
    EXPECT_FALSE(doc.alphas[1].targeted);
    EXPECT_TRUE(doc.alphas[2].targeted);
    EXPECT_EQ(doc.targetedChannels(), (std::vector<int32_t>{4, 6}));
    // The composite stands for all mode channels at once and drops the alphas from the selection.
    ASSERT_EQ(play("slct", Desc().ref("null", Ref().enumerated("Chnl", "Chnl", "CmpC"))), 0);
    EXPECT_EQ(doc.targetedChannels(), (std::vector<int32_t>{1, 2, 3}));

    ASSERT_EQ(play("slct", Desc().ref("null", Ref().index("Chnl", 4))), 0);
    // A moves from index 4 to index 6 and the others close up, turning A, B, C into B, C, A.
    ASSERT_EQ(play("move", Desc().ref("null", Ref().target("Chnl")).ref("T   ", Ref().index("Chnl", 6))), 0);
    EXPECT_EQ(doc.alphas[0].name, "B");
    EXPECT_EQ(doc.alphas[2].name, "A");
    // Index 2 is a mode channel, which is no place for an alpha to move to.
    EXPECT_EQ(play("move", Desc().ref("null", Ref().target("Chnl")).ref("T   ", Ref().index("Chnl", 2))), -50);

    // The copy is appended, giving B, C, A, A copy.
    ASSERT_EQ(play("Dplc", Desc().ref("null", Ref().target("Chnl")), 0), 0);
    EXPECT_EQ(doc.alphas.back().name, "A copy");
    // Removing B shifts the rest down by one, so index 4 now means C.
    ASSERT_EQ(play("Dlt ", Desc().ref("null", Ref().index("Chnl", 4)), 0), 0);
    EXPECT_EQ(doc.alphas.size(), 3u);
    EXPECT_EQ(doc.alphas[0].name, "C");
    ASSERT_EQ(play("Dlt ", Desc().ref("null", Ref().target("Chnl")), 0), 0);
    EXPECT_EQ(doc.alphas.size(), 2u);
    // Channel 1 exists but is a mode channel, while index 9 lies beyond the five channels left;
    // the two cases answer with different codes.
    EXPECT_EQ(play("Dlt ", Desc().ref("null", Ref().index("Chnl", 1)), 0), -30900);
    EXPECT_EQ(play("Dlt ", Desc().ref("null", Ref().index("Chnl", 9)), 0), -1728);

    ASSERT_EQ(play("slct", Desc().ref("null", Ref().enumerated("Chnl", "Chnl", "CmpC"))), 0);
    EXPECT_TRUE(doc.modeTargeted[0] && doc.modeTargeted[1] && doc.modeTargeted[2]);
    ASSERT_EQ(play("slct", Desc().ref("null", Ref().enumerated("Chnl", "Chnl", "Grn "))), 0);
    EXPECT_TRUE(doc.modeTargeted[1]);
    EXPECT_FALSE(doc.modeTargeted[0]);
}

TEST_F(Channels, ShowAndHideByEveryForm)
{
    Document& doc = rgbDocument(3, 3);
    play("Mk  ", Desc().obj("Nw  ", "Chnl", Desc().s("Nm  ", "Spot 1")), 0);
    play("Mk  ", Desc().obj("Nw  ", "Chnl", Desc().s("Nm  ", "Spot 2")), 0);
    // Four ways to name a channel in one list: red by index, the first alpha by name, blue by its
    // enumerated value, and the second alpha as the target, since it was made last. Green is left
    // out to show that a channel not listed stays visible.
    const ListB refs = ListB()
                           .ref(Ref().index("Chnl", 1))
                           .ref(Ref().name("Chnl", "Spot 1"))
                           .ref(Ref().enumerated("Chnl", "Chnl", "Bl  "))
                           .ref(Ref().target("Chnl"));
    ASSERT_EQ(play("Hd  ", Desc().list("null", refs)), 0);
    EXPECT_FALSE(doc.modeVisible[0]);
    EXPECT_TRUE(doc.modeVisible[1]);
    EXPECT_FALSE(doc.modeVisible[2]);
    EXPECT_FALSE(doc.alphas[0].visible);
    EXPECT_FALSE(doc.alphas[1].visible);
    EXPECT_FALSE(*get(Ref().index("Chnl", 5)).boolean(code("Vsbl")));
    // An empty list is played and changes nothing; one bad reference changes nothing at all.
    ASSERT_EQ(play("Shw ", Desc().list("null", ListB())), 0);
    // The valid reference to red comes first, so the host must resolve the whole list before it
    // shows anything. Red staying hidden on the next line depends on that.
    EXPECT_EQ(play("Shw ", Desc().list("null", ListB().ref(Ref().index("Chnl", 1)).ref(Ref().name("Chnl", "Nope")))), -1728);
    EXPECT_FALSE(doc.modeVisible[0]);
    ASSERT_EQ(play("Shw ", Desc().list("null", refs)), 0);
    EXPECT_TRUE(doc.modeVisible[0] && doc.alphas[0].visible);
    // The class in the reference decides what is hidden: the same command takes a layer by name.
    ASSERT_EQ(play("Hd  ", Desc().list("null", ListB().ref(Ref().name("Lyr ", "Background")))), 0);
    EXPECT_FALSE(doc.layers[0].visible);
}

TEST_F(Channels, MultichannelDocumentsHaveOnlyAlphaChannels)
{
    // With no mode channels in front, the alphas start at index 1 here, not at 4.
    Document& doc = multichannel(4, 4, 2);
    EXPECT_EQ(doc.layers.size(), 0u);
    const Descriptor info = get(Ref().target("Dcmn"));
    EXPECT_EQ(enumValue(info, "Md  "), "Mlth");
    EXPECT_EQ(*info.integer(code("NmbO")), 2);
    EXPECT_EQ(*get(Ref().index("Chnl", 1)).text(code("ChnN")), "Channel 1");
    // Index 1 is refused for deletion in an RGB document, but here it is an alpha and can go.
    ASSERT_EQ(play("Dlt ", Desc().ref("null", Ref().index("Chnl", 1)), 0), 0);
    EXPECT_EQ(*get(Ref().target("Dcmn")).integer(code("NmbO")), 1);
}

} // namespace
} // namespace qelhost::testing
