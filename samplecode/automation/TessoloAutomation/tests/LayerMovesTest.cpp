// What the rapport plug-in asks the repeat-pixels plug-in for each layer:
// the channels by the layer's kind, locks and masks, the set-origin flag
// for the reference layer, the extra channels once with the reference
// layer's shift, the panel relay stopped and started around the run, and
// the statuses that the reply carries.
#include "TessoloTesting.h"

#include "PSRapportResources.h"
#include "ScriptedService.h"

#include <cstring>

#include <gtest/gtest.h>

namespace tessolotest {
namespace {

using qelhost::Descriptor;
using qelhost::Document;
using qelhost::testing::Desc;
using qelhost::testing::ScriptedService;

std::string property(const char* id, const std::string& text)
{
    return std::string("<property id = \"") + id + "\" ><string>" + text + "</string></property>";
}

Desc applyRequest(int h, int v)
{
    return Desc()
        .e("Cmd ", "TCmd", "RpNO")
        .s("XRap", "<object>" + property("Drop_Units", "1/1") + "</object>")
        .s("XOff", "<object>" + property("OffsetHorizontal_Units", std::to_string(h) + " px") +
                       property("OffsetVertical_Units", std::to_string(v) + " px") + "</object>");
}

int64_t mask(const Descriptor& d, const char (&key)[5])
{
    return std::get<int64_t>(d.find(FourCC(key))->value);
}

TEST_F(RapportHost, EachLayerIsMovedByItsKindLocksAndMasks)
{
    Document& doc = rgbDocument(8, 4, 72, "Layers");
    const uint32_t position = addLayer(doc, "Position locked");
    const uint32_t composite = addLayer(doc, "Composite locked");
    const uint32_t text = addLayer(doc, "Text");
    const uint32_t adjustment = addLayer(doc, "Adjustment");
    const uint32_t grouped = addLayer(doc, "In a locked group");
    doc.layerById(position)->protectPosition = true;
    doc.layerById(composite)->protectComposite = true;
    doc.layerById(text)->kind = 3;
    doc.layerById(adjustment)->kind = 2;
    doc.layerById(adjustment)->userMaskEnabled = false;
    doc.layerById(adjustment)->userMaskLinked = false;
    doc.layerById(grouped)->protectAll = true;
    doc.alphas.push_back(doc.newAlphaChannel(std::make_shared<qelhost::Plane>(8, 4, 8, 0)));

    ScriptedService pixels(host(), RepeatPixelsHelperCaller::kEventString);
    // Text layers are made pixels first; the run asks before it goes on.
    ASSERT_EQ(doIt(applyRequest(2, 1).get(), 2), 0);
    EXPECT_EQ(rapport->asked, std::vector<int32>{16002});
    EXPECT_EQ(doc.layerById(text)->kind, 1);

    // Background (the reference: no name recorded, so the first layer),
    // composite locked, text; then the extra channels once.
    ASSERT_EQ(pixels.requests.size(), 4u);
    const int64_t all = int64_t(RepeatPixelsHelperCaller::kAllChannels);
    const Descriptor& background = pixels.requests[0];
    EXPECT_EQ(background.boolean(FourCC("DOrg")), true);
    EXPECT_EQ(mask(background, "CMCm"), all);
    EXPECT_EQ(mask(background, "CMLM"), all);
    EXPECT_EQ(mask(background, "CMTr"), all);
    EXPECT_EQ(mask(background, "CMAC"), 0);
    const Descriptor& lockedComposite = pixels.requests[1];
    EXPECT_EQ(lockedComposite.boolean(FourCC("DOrg")), false);
    EXPECT_EQ(mask(lockedComposite, "CMCm"), 0);
    EXPECT_EQ(mask(lockedComposite, "CMLM"), all);
    EXPECT_EQ(mask(lockedComposite, "CMTr"), 0);
    EXPECT_EQ(mask(pixels.requests[2], "CMCm"), all);
    const Descriptor& extra = pixels.requests[3];
    EXPECT_EQ(extra.enumerated(FourCC("Cmd "))->value, TessoloRapport::kRpNO);
    EXPECT_EQ(mask(extra, "CMCm"), 0);
    EXPECT_EQ(mask(extra, "CMAC"), all);
    EXPECT_EQ(mask(extra, "CMSl"), all);
    EXPECT_EQ(extra.boolean(FourCC("DOrg")), false);
    for (const Descriptor& request : pixels.requests) {
        const qelhost::ObjectValue* offset = request.object(FourCC("Ofst"));
        EXPECT_EQ(offset->descriptor->integer(FourCC("Hrzn")), -2);
        EXPECT_EQ(offset->descriptor->integer(FourCC("Vrtc")), -1);
    }
    // A silent command leaves the panel relay alone.
    EXPECT_TRUE(host().journal().matching("'Stop'").empty());
}

TEST_F(RapportHost, TheTargetLayerAndItsLinkedLayersMakeTheApplyList)
{
    Document& doc = rgbDocument(8, 4, 72, "Linked");
    const uint32_t a = addLayer(doc, "A");
    const uint32_t b = addLayer(doc, "B");
    doc.layerById(b)->linked = {a};
    int32_t ids[4] = {};
    int32_t count = 0;
    rapport->GetLayerApply(ids, count);
    ASSERT_EQ(count, 2);
    EXPECT_EQ(ids[0], int32_t(b));
    EXPECT_EQ(ids[1], int32_t(a));
    EXPECT_EQ(sEventSelectMultiLayer, 0);
    doc.targetLayers = {a, b};
    rapport->GetLayerApply(ids, count);
    EXPECT_EQ(sEventSelectMultiLayer, 1);
    sEventSelectMultiLayer = 0;
}

TEST_F(RapportHost, TheLastLayerOfTheReferenceNameIsTheReference)
{
    Document& doc = rgbDocument(8, 4, 72, "Named");
    addLayer(doc, "Motif");
    const uint32_t second = addLayer(doc, "Motif");
    qelTypes::TAutoRapportInfo a{};
    qelRapp_ResetAutoRapport(&a);
    std::strcpy(a.referenceLayer, "\xEF\xBB\xBFMotif");
    ASSERT_EQ(WriteAutoRapportResource(nullptr, &a), 0);
    ScriptedService pixels(host(), RepeatPixelsHelperCaller::kEventString);
    ASSERT_EQ(doIt(Desc().e("Cmd ", "TCmd", "Read").get(), 2), 0);
    EXPECT_EQ(rapport->ReferenceLayerID(), int32_t(second));
}

TEST_F(RapportHost, TheReplyCarriesTheStatusAndTheReportOnlyWhenItIsOK)
{
    rgbDocument(8, 4, 72, "Status");
    // 'RpNO' without its offsets: the dialog opens; confirmed, the status stays.
    rapport->dialogAnswer = 1;
    Descriptor reply;
    ASSERT_EQ(doIt(Desc().e("Cmd ", "TCmd", "RpNO").s("XRap", "<object/>").get(), 2, &reply), 0);
    EXPECT_EQ(rapport->dialogs, 1);
    EXPECT_EQ(reply.enumerated(FourCC("Rslt"))->value, TessoloRapport::kNoRr);
    EXPECT_FALSE(reply.text(FourCC("XRap")).has_value());

    ASSERT_EQ(doIt(Desc().e("Cmd ", "TCmd", "Zzzz").get(), 2, &reply), 0);
    EXPECT_EQ(rapport->Status(), TessoloRapport::kUnkn);

    // A recorded action writes the keys it was given, as texts with units;
    // the panel relay is told to stop and to start again around it.
    const size_t mark = host().journal().mark();
    ASSERT_EQ(doIt(Desc().s("Drop", "25 mm").s("OfsH", "3 px").s("OfsV", "0.5 rep").b("StOr", true).get(), 2,
                   &reply),
              0);
    EXPECT_EQ(reply.text(FourCC("Drop")), "25.000 mm");
    EXPECT_EQ(reply.enumerated(FourCC("Mde "))->value, FourCC("Vrtc"));
    EXPECT_EQ(reply.text(FourCC("OfsH")), "3.000 px");
    EXPECT_EQ(reply.text(FourCC("OfsV")), "0.500 rep");
    EXPECT_EQ(reply.boolean(FourCC("StOr")), true);
    EXPECT_FALSE(reply.find(FourCC("RWdt")));
    const std::string journal = journalSince(mark);
    const size_t stop = journal.find("'Stop'"), start = journal.find("'Strt'");
    EXPECT_NE(stop, std::string::npos) << journal;
    EXPECT_NE(start, std::string::npos);
    EXPECT_LT(stop, start);
    ASSERT_EQ(doIt(Desc().s("Drop", "2/3").s("RaRp", "50").b("MnRp", true).get(), 2, &reply), 0);
    EXPECT_EQ(reply.text(FourCC("Drop")), "2/3");
    EXPECT_EQ(reply.boolean(FourCC("MnRp")), true);
    EXPECT_EQ(reply.text(FourCC("RaRp")), "50.00 %");
    EXPECT_EQ(reply.text(FourCC("PrRp")), "25.00 %");
}

} // namespace
} // namespace tessolotest
