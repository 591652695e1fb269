#include "FailEachCall.h"
#include "PlaysFixture.h"
#include "PSChannelCommands.h"
#include "PSLayerCommands.h"

#include <string>

namespace {

using namespace qelhost;
using namespace qelhost::testing;

class Commands : public qelhost::testing::PlaysFixture {};

TEST_F(Commands, ChannelCommandsAsTheHostSeesThem)
{
    rgbDocument(8, 8);
    const TColorComponent cmyk[] = {{FourCC("Cyn "), 0, 0}, {FourCC("Mgnt"), 0, 50}, {FourCC("Ylw "), 0, 100},
                                    {FourCC("Blck"), 0, 10}};
    const TColorComponent lab[] = {{FourCC("Lmnc"), FourCC("#Prc"), 40}, {FourCC("A   "), 0, 5}, {FourCC("B   "), 0, -5}};
    const uint32_t opacity = 100, spot = FourCC("Spot");
    check({
        {"create", [&] { return PSChannelCreate(control(), desc(), "Spot 1", &opacity, FourCC("CMYC"), 4, cmyk, &spot); },
         "play 0 plug-in 'Mk  ' 0 {'Nw  ': object('Chnl'){'Nm  ': \"Spot 1\"; 'Clr ': object('CMYC'){'Cyn ': 0.0; 'Mgnt': 50.0; 'Ylw ': 100.0; 'Blck': 10.0}; 'Opct': 100; 'ClrI': enum('MskI','Spot')}} -> 0\n"},
        {"set options spot", [&] {
             return PSChannelSetOptions(control(), desc(), ref(), nullptr, nullptr, FourCC("LbCl"), 3, lab, &spot);
         },
         "play 0 plug-in 'setd' 2 {'null': ref[enum('Chnl','Ordn','Trgt')]; 'T   ': object('SCch'){'Clr ': object('LbCl'){'Lmnc': unit('#Prc',40.0); 'A   ': 5.0; 'B   ': -5.0}; 'ClrI': enum('MskI','Spot')}} -> 0\n"},
        {"set options no colour class", [&] {
             return PSChannelSetOptions(control(), desc(), ref(), "Renamed", &opacity, 0, 3, lab, nullptr);
         },
         "play 0 plug-in 'setd' 2 {'null': ref[enum('Chnl','Ordn','Trgt')]; 'T   ': object('Chnl'){'Nm  ': \"Renamed\"; 'Opct': 100}} -> 0\n"},
        {"name", [&] { return PSSetChannelName(control(), desc(), ref(), "Ink"); },
         "play 0 plug-in 'setd' 2 {'null': ref[enum('Chnl','Ordn','Trgt')]; 'T   ': object('Chnl'){'Nm  ': \"Ink\"}} -> 0\n"},
        {"spot name", [&] { return PSSetSpotColorChannelName(control(), desc(), ref(), "Ink 2"); },
         "play 0 plug-in 'setd' 2 {'null': ref[enum('Chnl','Ordn','Trgt')]; 'T   ': object('SCch'){'Nm  ': \"Ink 2\"}} -> 0\n"},
        {"duplicate", [&] { return PSChannelDuplicate(control(), desc(), ref()); },
         "play 0 plug-in 'Dplc' 0 {'null': ref[enum('Chnl','Ordn','Trgt')]} -> 0\n"},
        {"move", [&] { return PSChannelMove(control(), desc(), ref(), 4); },
         "play 0 plug-in 'move' 2 {'null': ref[enum('Chnl','Ordn','Trgt')]; 'T   ': ref[index('Chnl',4)]} -> 0\n"},
        {"delete target", [&] { return PSChannelDelete(control(), desc(), ref()); },
         "play 0 plug-in 'Dlt ' 0 {'null': ref[enum('Chnl','Ordn','Trgt')]} -> 0\n"},
        {"delete index", [&] { return PSChannelDelete(control(), desc(), ref(), 4); },
         "play 0 plug-in 'Dlt ' 0 {'null': ref[index('Chnl',4)]} -> 0\n"},
        {"select", [&] { return PSSelectChannel(control(), desc(), ref(), FourCC("RGB ")); },
         "play 0 plug-in 'slct' 2 {'null': ref[enum('Chnl','Chnl','RGB ')]} -> 0\n"},
    });
}

TEST_F(Commands, ChannelVisibility)
{
    rgbDocument(8, 8);
    check({
        {"target", [&] { return PSSetChannelVisible(control(), desc(), ref(), list(), false); },
         "play 0 plug-in 'Hd  ' 2 {'null': list[ref[enum('Chnl','Ordn','Trgt')]]} -> 0\n"},
        {"enum", [&] { return PSSetChannelVisible(control(), desc(), ref(), list(), DescriptorEnumID(FourCC("Rd  ")), true); },
         "play 0 plug-in 'Shw ' 2 {'null': list[ref[enum('Chnl','Chnl','Rd  ')]]} -> 0\n"},
        {"index", [&] { return PSSetChannelVisible(control(), desc(), ref(), list(), int32_t(2), false); },
         "play 0 plug-in 'Hd  ' 2 {'null': list[ref[index('Chnl',2)]]} -> 0\n"},
        {"name", [&] { return PSSetChannelVisible(control(), desc(), ref(), list(), "Blue", true); },
         "play 0 plug-in 'Shw ' 2 {'null': list[ref[name('Chnl',\"Blue\")]]} -> 0\n"},
        {"vector", [&] {
             return PSSetVectorChannelsVisible(control(), desc(), ref(), list(), {"Red", "Green", "Blue"},
                                               {true, false, true}, false);
         },
         "play 0 plug-in 'Hd  ' 2 {'null': list[ref[name('Chnl',\"Red\")], ref[name('Chnl',\"Blue\")]]} -> 0\n"},
        {"vector none", [&] {
             return PSSetVectorChannelsVisible(control(), desc(), ref(), list(), {"Red"}, {false}, true);
         },
         "play 0 plug-in 'Shw ' 2 {'null': list[]} -> 0\n"},
    });
}

TEST_F(Commands, MarkingTooManyChannelsOrUnequalListsIsRefused)
{
    rgbDocument(8, 8);
    const std::vector<std::string> names(57, "Red");
    int32_t result = 0;
    EXPECT_EQ(plays([&] { return PSSetVectorChannelsVisible(control(), desc(), ref(), list(), names,
                                                            std::vector<bool>(57, true), true); },
                    &result),
              "");
    EXPECT_EQ(result, -50);
    EXPECT_EQ(plays([&] { return PSSetVectorChannelsVisible(control(), desc(), ref(), list(), {"Red", "Blue"},
                                                            {true}, true); },
                    &result),
              "");
    EXPECT_EQ(result, -50);
    // 56 marked channels are one play.
    EXPECT_NE(plays([&] { return PSSetVectorChannelsVisible(control(), desc(), ref(), list(),
                                                            std::vector<std::string>(56, "Red"),
                                                            std::vector<bool>(56, true), true); }),
              "");
}

TEST_F(Commands, ATextTheHostRefusesPlaysNothing)
{
    rgbDocument(8, 8);
    int32_t result = 0;
    host().failCall = {1, -108, false};
    EXPECT_EQ(plays([&] { return PSSetChannelName(control(), desc(), ref(), "Ink"); }, &result), "");
    EXPECT_TRUE(host().failCall.fired);
}

TEST_F(Commands, LayerCommandsAsTheHostSeesThem)
{
    Document& doc = rgbDocument(8, 8);
    const uint32_t layer = addLayer(doc, "Top");
    check({
        {"new", [&] { return PSLayerNew(control(), desc(), ref()); },
         "play 0 plug-in 'Mk  ' 2 {'null': ref[class('Lyr ')]; <below>: false} -> 0\n"},
        {"duplicate to new document", [&] { return PSLayerDuplicateToNewDocument(control(), desc(), ref(), "Copy", "L"); },
         "play 0 plug-in 'Mk  ' 0 {'null': ref[class('Dcmn')]; 'Nm  ': \"Copy\"; 'Usng': ref[enum('Lyr ','Ordn','Trgt')]; 'LyrN': \"L\"} -> -1715\n"},
        {"duplicate", [&] { return PSLayerDuplicate(control(), desc(), ref(), nullptr); },
         "play 0 plug-in 'Dplc' 0 {'null': ref[enum('Lyr ','Ordn','Trgt')]} -> 0\n"},
        {"user mask enabled", [&] { return PSLayerUserMaskEnabled(control(), desc(), ref(), true); },
         "play 0 plug-in 'setd' 2 {'null': ref[enum('Lyr ','Ordn','Trgt')]; 'T   ': object('Lyr '){'UsrM': true}} -> -30900\n"},
        {"create user mask", [&] { return PSLayerCreateUserMask(control(), desc(), ref()); },
         "play 0 plug-in 'Mk  ' 2 {'Nw  ': class('Chnl'); 'At  ': ref[enum('Lyr ','Chnl','Msk ')]; 'Usng': enum('UsrM','RvlA')} -> 0\n"},
        {"delete user mask", [&] { return PSLayerDeleteUserMask(control(), desc(), ref()); },
         "play 0 plug-in 'Dlt ' 2 {'null': ref[enum('Chnl','Chnl','Msk ')]} -> 0\n"},
        {"merge", [&] { return PSLayerMerge(control(), desc(), ref()); },
         "play 0 plug-in 'Mrg2' 2 {} -> -30900\n"},
        {"merge visible", [&] { return PSLayerMergeVisible(control(), desc(), ref()); },
         "play 0 plug-in 'MrgV' 2 {} -> -30900\n"},
        {"rasterize", [&] { return PSLayerRasterize(control(), desc(), ref()); },
         "play 0 plug-in <rasterizeLayer> 2 {'null': ref[enum('Lyr ','Ordn','Trgt')]} -> 0\n"},
        {"link", [&] { return PSLayerLink(control(), desc(), ref()); },
         "play 0 plug-in 'Lnk ' 0 {'null': ref[enum('Lyr ','Ordn','Trgt')]; 'T   ': list[ref[name('Lyr ',\"Capa 0\")]]} -> -30900\n"},
        {"select by id", [&] { return PSLayerSelectByID(control(), desc(), ref(), layer, false); },
         "play 0 plug-in 'slct' 2 {'null': ref[id('Lyr ',2)]; 'MkVs': false} -> 0\n"},
        {"select by id extended", [&] { return PSLayerSelectByID(control(), desc(), ref(), layer, true); },
         "play 0 plug-in 'slct' 2 {'null': ref[id('Lyr ',2)]; <selectionModifier>: enum(<selectionModifierType>,<addToSelection>); 'MkVs': false} -> 0\n"},
        {"deselect by name", [&] { return PSLayerDeselectByName(control(), desc(), ref(), "Top"); },
         "play 0 plug-in 'slct' 2 {'null': ref[name('Lyr ',\"Top\")]; <selectionModifier>: enum(<selectionModifierType>,<removeFromSelection>); 'MkVs': false} -> 0\n"},
        {"visible by id", [&] { return PSSetLayerVisible(control(), desc(), ref(), list(), layer, false); },
         "play 0 plug-in 'Hd  ' 2 {'null': list[ref[id('Lyr ',2)]]} -> 0\n"},
        {"visible by name", [&] { return PSSetLayerVisible(control(), desc(), ref(), list(), "Top", true); },
         "play 0 plug-in 'Shw ' 2 {'null': list[ref[name('Lyr ',\"Top\")]]} -> 0\n"},
        {"lock", [&] { return PSSetLayerLocking(control(), desc(), ref(), layer, true, "protectAll"); },
         "play 0 plug-in 'setd' 2 {'null': ref[id('Lyr ',2)]; 'T   ': object('Lyr '){<layerLocking>: object(<layerLocking>){<protectAll>: true}}} -> 0\n"},
        {"unlock", [&] { return PSSetLayerUnlocking(control(), desc(), ref(), layer); },
         "play 0 plug-in 'setd' 2 {'null': ref[id('Lyr ',2)]; 'T   ': object('Lyr '){<layerLocking>: object(<layerLocking>){<protectNone>: true}}} -> 0\n"},
        {"select background", [&] { return PSLayerSelectBackground(control(), desc(), ref()); },
         "play 0 plug-in 'slct' 2 {'null': ref[prop('Lyr ','Bckg')]} -> 0\n"},
        {"background to layer", [&] { return PSLayerBackgroundToLayer0(control(), desc(), ref()); },
         "play 0 plug-in 'setd' 2 {'null': ref[prop('Lyr ','Bckg')]; 'T   ': object('Lyr '){'Nm  ': \"Capa 0\"; 'Opct': unit('#Prc',100.0); 'Md  ': enum('BlnM','Nrml')}} -> 0\n"},
        {"delete", [&] { return PSLayerDelete(control(), desc(), ref()); },
         "play 0 plug-in 'Dlt ' 0 {'null': ref[enum('Lyr ','Ordn','Trgt')]} -> 0\n"},
        {"flatten", [&] { return PSLayerFlattenImage(control(), desc(), ref()); },
         "play 0 plug-in 'FltI' 2 {} -> 0\n"},
    });
}

TEST_F(Commands, TheTransformPutsOnlyThePartsAsked)
{
    Document& doc = rgbDocument(8, 8);
    addLayer(doc, "Top");
    TLayerTransform angle;
    angle.angle = true;
    angle.angleValue = 15;
    TLayerTransform all;
    all.offset = all.anchorPosition = all.size = all.skew = all.angle = true;
    all.offsetH = 1;
    all.offsetV = 2;
    all.offsetUnit = FourCC("#Pxl");
    all.relative = true;
    all.width = 50;
    all.height = 60;
    all.sizeUnit = FourCC("#Prc");
    all.keepProportions = true;
    all.positionH = 3;
    all.positionV = 4;
    all.positionUnit = FourCC("#Pxl");
    all.anchor = FourCC("Qcsi");
    all.skewH = 5;
    all.skewV = 6;
    all.angleValue = 7;
    check({
        {"angle", [&] { return PSLayerTransform(control(), desc(), ref(), angle); },
         "play 0 plug-in 'Trnf' 2 {'null': ref[enum('Lyr ','Ordn','Trgt')]; 'Angl': unit('#Ang',15.0)} -> -1715\n"},
        {"all", [&] { return PSLayerTransform(control(), desc(), ref(), all); },
         "play 0 plug-in 'Trnf' 2 {'null': ref[enum('Lyr ','Ordn','Trgt')]; 'Rltv': true; 'Ofst': object('Ofst'){'Hrzn': unit('#Pxl',1.0); 'Vrtc': unit('#Pxl',2.0)}; 'FTcs': enum('QCSt','Qcsi'); 'Pstn': object('Pnt '){'Hrzn': unit('#Pxl',3.0); 'Vrtc': unit('#Pxl',4.0)}; 'Skew': object('Pnt '){'Hrzn': unit('#Ang',5.0); 'Vrtc': unit('#Ang',6.0)}; 'Angl': unit('#Ang',7.0); 'CnsP': true; 'Wdth': unit('#Prc',50.0); 'Hght': unit('#Prc',60.0)} -> -30900\n"},
    });
}

TEST_F(Commands, LockingThenUnlockingALayer)
{
    Document& doc = rgbDocument(8, 8);
    const uint32_t layer = addLayer(doc, "Top");
    ASSERT_EQ(PSSetLayerLocking(control(), desc(), ref(), layer, true, "protectAll"), 0);
    EXPECT_TRUE(doc.layers.back().protectAll);
    ASSERT_EQ(PSSetLayerUnlocking(control(), desc(), ref(), layer), 0);
    const Layer& l = doc.layers.back();
    EXPECT_FALSE(l.protectAll || l.protectTransparency || l.protectPosition || l.protectComposite);
}

TEST_F(Commands, AFailureAtEachHostCallOfAChannelCreationLeavesNothing)
{
    rgbDocument(8, 8);
    const TColorComponent rgb[] = {{FourCC("Rd  "), 0, 10}, {FourCC("Grn "), 0, 20}, {FourCC("Bl  "), 0, 30}};
    const uint32_t opacity = 50, meaning = FourCC("Spot");
    failEachHostCall(
        host(),
        [&] {
            const int32_t err = PSChannelCreate(control(), desc(), "Spot", &opacity, FourCC("RGBC"), 3, rgb, &meaning);
            return err;
        });
}

} // namespace
