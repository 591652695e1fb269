/*
 * Drives documents the way a plug-in does, with played commands and reference queries, and
 * compares the replies with the state of the Document objects behind them. Commands usually act on
 * the host's current target document, so the order of making, selecting and closing documents
 * decides what a later call reaches. A result of 0 means success, and the tests pin the exact
 * negative number for each kind of failure. Where the raw suites are called directly, the test
 * frees the references, descriptors and strings it holds.
 */
#include "HostFixture.h"

#include "qelCMM.h"

namespace qelhost::testing {
namespace {

class Documents : public HostFixture {
protected:
    // Builds the argument of a "Mk  " play for a white document with 8 bits per channel. The sizes
    // are points even though their unit is written "#Pxl"; the pixel size follows from the
    // resolution.
    Desc newDocument(double widthPoints, double heightPoints, double resolution, const std::string& mode = "RGBM")
    {
        return Desc().obj("Nw  ", "Dcmn",
                          Desc()
                              .u("Wdth", "#Pxl", widthPoints)
                              .u("Hght", "#Pxl", heightPoints)
                              .u("Rslt", "#Nne", resolution)
                              .e("Fl  ", "Fl  ", "Wht ")
                              .i("Dpth", 8)
                              .cls("Md  ", mode)
                              .s("Nm  ", "Design"));
    }
};

TEST_F(Documents, NewDocumentSizesArePointsAndReadBackAsPoints)
{
    ASSERT_EQ(play("Mk  ", newDocument(720, 360, 300)), 0);
    Document* doc = host().target();
    ASSERT_NE(doc, nullptr);
    // Points become pixels as size * resolution / 72: 720 * 300 / 72 = 3000, and 360 * 300 / 72 =
    // 1500.
    EXPECT_EQ(doc->width, 3000);
    EXPECT_EQ(doc->height, 1500);
    EXPECT_EQ(doc->title, "Design");
    EXPECT_EQ(doc->profileName, "sRGB IEC61966-2.1");
    const Descriptor info = get(Ref().target("Dcmn"));
    // The reply converts back, 3000 * 72 / 300 = 720, and carries the unit "#Rlt", not the "#Pxl"
    // the request used.
    EXPECT_EQ(info.unitFloat(code("Wdth"))->value, 720);
    EXPECT_EQ(info.unitFloat(code("Wdth"))->unit, code("#Rlt"));
    EXPECT_EQ(info.unitFloat(code("Hght"))->value, 360);
    EXPECT_EQ(info.unitFloat(code("Rslt"))->value, 300);
    // The mode goes in as the class "RGBM" but comes back as the enum value "RGBC", so the two
    // codes must not be compared directly.
    EXPECT_EQ(enumValue(info, "Md  "), "RGBC");
    EXPECT_EQ(*info.integer(code("NmbO")), 3);
    // The background is not counted as a layer here, so a new white document reports none.
    EXPECT_EQ(*info.integer(code("NmbL")), 0);
    EXPECT_EQ(*info.integer(code("Dpth")), 8);
    EXPECT_EQ(*info.text(code("Ttl ")), "Design");
    // For a document just made the key is left out altogether.
    EXPECT_FALSE(info.find(code("FilR")));
}

TEST_F(Documents, ModesFillsAndBadRequests)
{
    ASSERT_EQ(play("Mk  ", newDocument(72, 72, 72, "CMYM")), 0);
    EXPECT_EQ(host().target()->mode, ImageMode::CMYK);
    EXPECT_EQ(host().target()->profileName, "Coated FOGRA39 (ISO 12647-2:2004)");
    EXPECT_EQ(host().target()->channelPlane(4)->sample(0, 0), 255u); // white paper: no ink
    ASSERT_EQ(play("Mk  ", newDocument(72, 72, 72, "LbCM")), 0);
    // White in Lab has no colour, and the neutral middle of the a channel is 128 in 8 bits.
    EXPECT_EQ(host().target()->channelPlane(2)->sample(0, 0), 128u);

    // Resolution, mode, depth and name are left out, and the request still succeeds; width and
    // height are what it cannot do without, as the failing request below shows for the height.
    Desc transparent = Desc().obj("Nw  ", "Dcmn",
                                  Desc().u("Wdth", "#Pxl", 10).u("Hght", "#Pxl", 10).e("Fl  ", "Fl  ", "Trns"));
    ASSERT_EQ(play("Mk  ", transparent), 0);
    // A transparent fill gives an ordinary layer instead of a background. The query for the
    // background therefore fails, and the layer count is 1.
    EXPECT_EQ(host().target()->background(), nullptr);
    int16_t result = 0;
    get(Ref().prop("BckL", "Bckg").target("Dcmn"), &result);
    EXPECT_EQ(result, -1728);
    EXPECT_EQ(*get(Ref().target("Dcmn")).integer(code("NmbL")), 1);

    EXPECT_EQ(play("Mk  ", newDocument(72, 72, 72, "Xxxx")), -50);
    // A missing height has its own error, -1715, distinct from the -50 given for an unknown mode
    // or a negative size.
    EXPECT_EQ(play("Mk  ", Desc().obj("Nw  ", "Dcmn", Desc().u("Wdth", "#Pxl", 10))), -1715);
    EXPECT_EQ(play("Mk  ", newDocument(-72, 72, 72)), -50);
    // The CMYK, Lab and transparent documents remain; the three refused requests left no document
    // behind.
    EXPECT_EQ(host().documents().size(), 3u);
}

// The colour space of embedded profile bytes, -1 when there are none.
int embeddedSpace(const Document& doc)
{
    if (doc.icc.empty())
        return -1;
    qelCMM_Profile p = qelCMM_LoadProfileFromBuffer(doc.icc.data(), doc.icc.size());
    // Stays -1 when the bytes do not load as a profile, so broken bytes cannot pass for a colour
    // space.
    int32_t space = -1;
    if (p)
        qelCMM_GetProfileInformation(p, qelCMM_InfoSpace, &space, sizeof(space));
    qelCMM_CloseProfile(&p);
    return space;
}

TEST_F(Documents, NewDocumentsEmbedTheWorkingProfileOfTheirMode)
{
    const struct {
        const char* mode;
        int space;
    } cases[] = {{"RGBM", qelCMM_SpaceRGB}, {"CMYM", qelCMM_SpaceCMYK}, {"LbCM", qelCMM_SpaceLab},
                 {"Grys", qelCMM_SpaceGray}};
    for (const auto& c : cases) {
        ASSERT_EQ(play("Mk  ", newDocument(72, 72, 72, c.mode)), 0) << c.mode;
        EXPECT_EQ(embeddedSpace(*host().target()), c.space) << c.mode;
    }

    // A named profile of the document's space is the one embedded; one of
    // another space is not, and the working profile stands in.
    qelCMM_Profile proPhoto = qelCMM_LoadProfileFromName("@ProPhotoRGB", 0);
    ASSERT_NE(proPhoto, nullptr);
    // The checksum outlives the profile handle, which can then be closed, and lets the embedded
    // bytes be compared by content.
    const uint32_t proPhotoSum = qelCMM_ChecksumProfile(proPhoto);
    qelCMM_CloseProfile(&proPhoto);
    // Gives 0 when the embedded bytes cannot be loaded, so the comparison with the expected sum
    // fails instead of crashing.
    auto checksumOf = [](const Document& doc) {
        qelCMM_Profile p = qelCMM_LoadProfileFromBuffer(doc.icc.data(), doc.icc.size());
        const uint32_t sum = p ? qelCMM_ChecksumProfile(p) : 0;
        qelCMM_CloseProfile(&p);
        return sum;
    };
    ASSERT_EQ(play("Mk  ", Desc().obj("Nw  ", "Dcmn",
                                      Desc()
                                          .u("Wdth", "#Pxl", 72)
                                          .u("Hght", "#Pxl", 72)
                                          .cls("Md  ", "RGBM")
                                          .s(host().strings().id("profile"), "@ProPhotoRGB"))),
              0);
    EXPECT_EQ(checksumOf(*host().target()), proPhotoSum);
    ASSERT_EQ(play("Mk  ", Desc().obj("Nw  ", "Dcmn",
                                      Desc()
                                          .u("Wdth", "#Pxl", 72)
                                          .u("Hght", "#Pxl", 72)
                                          .cls("Md  ", "RGBM")
                                          .s(host().strings().id("profile"), "@EuroscaleCoated"))),
              0);
    // The request succeeds even though the named profile does not fit; the mismatch shows only in
    // which profile gets embedded.
    EXPECT_EQ(embeddedSpace(*host().target()), qelCMM_SpaceRGB);
}

TEST_F(Documents, SelectCloseAndIndexPastTheLast)
{
    rgbDocument(10, 10, 72, "One");
    rgbDocument(10, 10, 72, "Two");
    // The document made last becomes the target.
    EXPECT_EQ(host().target()->title, "Two");
    // Indices start at 1, so index 1 is the first document made.
    ASSERT_EQ(play("slct", Desc().ref("null", Ref().index("Dcmn", 1))), 0);
    EXPECT_EQ(host().target()->title, "One");
    // A query by index does not go through the target: "One" is selected here while "Two" answers.
    EXPECT_EQ(*get(Ref().prop("Prpr", "Ttl ").index("Dcmn", 2)).text(code("Ttl ")), "Two");
    int16_t result = 0;
    get(Ref().prop("Prpr", "Ttl ").index("Dcmn", 3), &result);
    EXPECT_EQ(result, -1728);
    EXPECT_EQ(play("slct", Desc().ref("null", Ref().index("Dcmn", 3))), -1728);

    // Without a reference the command closes the target, "One", and the remaining document becomes
    // the target.
    ASSERT_EQ(play("Cls ", Desc().e("Svng", "YsN ", "N   ")), 0);
    ASSERT_EQ(host().documents().size(), 1u);
    EXPECT_EQ(host().target()->title, "Two");
    ASSERT_EQ(play("Cls ", Desc()), 0);
    // With no document left there is nothing to resolve, which gives the same -1728 as an index
    // past the last.
    EXPECT_EQ(play("Cls ", Desc()), -1728);
}

TEST_F(Documents, DuplicateMakesATargetCopyAndRepliesOnlyToTheDialogOption)
{
    Document& source = rgbDocument(4, 4, 72, "Design");
    fill(source, 1, 7);
    std::optional<Descriptor> reply;
    // The third argument is the dialog option. With 2 the play succeeds and returns no descriptor;
    // the same command with 1 below does return one.
    ASSERT_EQ(play("Dplc", Desc().ref("null", Ref().enumerated("Dcmn", "Ordn", "Frst")), 2, &reply), 0);
    EXPECT_FALSE(reply);
    EXPECT_EQ(host().target()->title, "Design copy");
    // Painting the copy and then reading 7 from the source shows that the two share no pixel
    // memory.
    fill(*host().target(), 1, 9);
    EXPECT_EQ(source.channelPlane(1)->sample(0, 0), 7u);
    ASSERT_EQ(play("Dplc", Desc().ref("null", Ref().enumerated("Dcmn", "Ordn", "Frst")).s("Nm  ", "Proof"), 1, &reply), 0);
    ASSERT_TRUE(reply);
    EXPECT_EQ(*reply->text(code("Nm  ")), "Proof");
}

TEST_F(Documents, TargetLayersHoldTheItemIndexLessOne)
{
    Document& doc = rgbDocument(8, 8);
    const uint32_t aId = addLayer(doc, "A");
    const uint32_t bId = addLayer(doc, "B");
    // Both layers are targeted by writing the field directly, in the order the loop below relies
    // on.
    doc.targetLayers = {aId, bId};
    const Descriptor info = get(Ref().target("Dcmn"));
    EXPECT_EQ(*info.integer(code("NmbL")), 2);
    const List* targets = info.list(host().strings().id("targetLayers"));
    ASSERT_TRUE(targets);
    ASSERT_EQ(targets->items.size(), 2u);
    for (size_t i = 0; i < 2; ++i) {
        const auto& r = *std::get<std::shared_ptr<const Reference>>(targets->items[i].value);
        const Descriptor layer = get(Ref().id("Lyr ", i == 0 ? aId : bId));
        // "ItmI" counts the background as item 1, so A is item 2 and B is item 3. The references
        // in the target list leave the background out and hold 1 and 2.
        EXPECT_EQ(int32_t(r.elements[0].a), *layer.integer(code("ItmI")) - 1);
    }
    // With a background, index i names position i: 1..'NmbL' walks the other layers.
    EXPECT_EQ(*get(Ref().index("Lyr ", 1)).text(code("Nm  ")), "A");
    EXPECT_EQ(*get(Ref().index("Lyr ", 2)).text(code("Nm  ")), "B");
    // With two layers targeted, a query for the target layer answers B, the last of the list.
    EXPECT_EQ(*get(Ref().target("Lyr ")).text(code("Nm  ")), "B");
    const Descriptor bg = get(Ref().prop("BckL", "Bckg").target("Dcmn"));
    EXPECT_EQ(*bg.integer(code("ItmI")), 1);
    EXPECT_TRUE(*bg.boolean(code("Bckg")));

    const Descriptor locking = *get(Ref().index("Lyr ", 1)).object(host().strings().id("layerLocking"))->descriptor;
    EXPECT_FALSE(*locking.boolean(host().strings().id("hasUserMask")));
    const Descriptor box = *get(Ref().index("Lyr ", 1)).object(host().strings().id("bounds"))->descriptor;
    EXPECT_EQ(box.unitFloat(code("Rght"))->value, 0); // an empty layer has an empty box
}

TEST_F(Documents, PathsAndXmpAreReadAsThePlugInsReadThem)
{
    Document& doc = rgbDocument(100, 100);
    // One path with one subpath of two points. The fraction in 30.5 shows that coordinates are not
    // rounded to whole pixels.
    doc.paths.push_back({"Outline", {{{10, 20}, {30.5, 40}}}});
    // The accented letter takes two bytes in UTF-8, so a length counted in characters would be one
    // too short.
    doc.xmp = "<x:xmpmeta>caf\xC3\xA9</x:xmpmeta>";
    EXPECT_EQ(*get(Ref().target("Dcmn")).integer(code("NmbP")), 1);
    const Descriptor path = get(Ref().index("Path", 1));
    EXPECT_EQ(*path.text(code("PthN")), "Outline");
    // From here the test walks down one level at a time: contents, component, subpath, point,
    // anchor.
    const Descriptor& contents = *path.object(code("PthC"))->descriptor;
    // First key, then 'SbpL', 'Pts ', 'Anch' lists of objects down to the point.
    const List& components = *std::get<std::shared_ptr<const List>>(contents.items.at(0).second.value);
    const Descriptor& component = *std::get<ObjectValue>(components.items.at(0).value).descriptor;
    const Descriptor& subpath = *std::get<ObjectValue>(component.list(code("SbpL"))->items.at(0).value).descriptor;
    const List& points = *subpath.list(code("Pts "));
    ASSERT_EQ(points.items.size(), 2u);
    const Descriptor& second = *std::get<ObjectValue>(points.items[1].value).descriptor;
    const Descriptor& anchor = *std::get<ObjectValue>(second.list(code("Anch"))->items.at(0).value).descriptor;
    // The first number of a stored point is its horizontal coordinate.
    EXPECT_EQ(anchor.unitFloat(code("Hrzn"))->value, 30.5);
    EXPECT_EQ(anchor.unitFloat(code("Vrtc"))->unit, code("#Pxl"));
    int16_t result = 0;
    get(Ref().index("Path", 2), &result);
    EXPECT_EQ(result, -1728);

    // Goes through the raw suites instead of the get helper, to exercise the two steps a plug-in
    // takes: ask for the length, then fetch the string.
    PIActionReference r = make(Ref().prop("Prpr", host().strings().id("XMPMetadataAsUTF8")).target("Dcmn"));
    PIActionDescriptor reply = nullptr;
    ASSERT_EQ(control()->Get(&reply, r), 0);
    uint32 length = 0;
    const uint32_t key = host().strings().id("XMPMetadataAsUTF8");
    ASSERT_EQ(desc()->GetStringLength(reply, key, &length), 0);
    // The reported length leaves out the terminating zero, so the buffer needs one byte more,
    // which the resize below drops again.
    std::string text(length + 1, '\0');
    ASSERT_EQ(desc()->GetString(reply, key, text.data(), length + 1), 0);
    text.resize(length);
    EXPECT_EQ(text, doc.xmp);
    desc()->Free(reply);
    ref()->Free(r);
}

TEST_F(Documents, ApplicationQueriesAnswerTheConfiguration)
{
    // The version packs one number into each byte: 0x0E is 14, 0x02 is 2 and 0x01 is 1, which the
    // three parts below read back.
    host().config().version = 0x0E0201;
    const Descriptor app = get(Ref().target("capp"));
    const Descriptor v = *app.object(code("HstV"))->descriptor;
    EXPECT_EQ(*v.integer(code("VrsM")), 14);
    EXPECT_EQ(*v.integer(code("VrsN")), 2);
    EXPECT_EQ(*v.integer(code("VrsF")), 1);
    EXPECT_EQ(*app.text(code("HstN")), "Qel Host");
    EXPECT_EQ(enumValue(app, "RlrU"), "RrPx");
    const Descriptor colours = *app.object(host().strings().id("colorSettings"))->descriptor;
    EXPECT_EQ(*colours.text(host().strings().id("workingCMYK")), "Coated FOGRA39 (ISO 12647-2:2004)");
    const Descriptor one = get(Ref().prop("Prpr", "HstN").target("capp"));
    // Asking for a single property returns that key alone, not the whole application descriptor.
    EXPECT_EQ(one.items.size(), 1u);
}

TEST_F(Documents, SelectionAllOrNothing)
{
    Document& doc = rgbDocument(5, 5);
    const Desc all = Desc().ref("null", Ref().prop("Chnl", "fsel")).e("T   ", "Ordn", "Al  ");
    ASSERT_EQ(play("setd", all), 0);
    ASSERT_TRUE(doc.selection);
    // "Al  " makes a selection plane with full coverage, checked at the last pixel of the 5 by 5
    // image.
    EXPECT_EQ(doc.selection->sample(4, 4), 255u);
    ASSERT_EQ(play("setd", Desc().ref("null", Ref().prop("Chnl", "fsel")).e("T   ", "Ordn", "None")), 0);
    // Selecting nothing removes the plane; a null selection stands for "none", not a plane of
    // zeros.
    EXPECT_FALSE(doc.selection);
}

TEST_F(Documents, GuidesAreAddedAndRemovedTogether)
{
    Document& doc = rgbDocument(50, 50);
    const Desc guide = Desc().obj("Nw  ", "Gd  ", Desc().u("Pstn", "#Pxl", 12).e("Ornt", "Ornt", "Vrtc"));
    ASSERT_EQ(play("Mk  ", guide), 0);
    // The same guide is played twice on purpose: equal guides are kept as two entries, not merged.
    ASSERT_EQ(play("Mk  ", guide), 0);
    ASSERT_EQ(doc.guides.size(), 2u);
    EXPECT_TRUE(doc.guides[0].vertical);
    EXPECT_EQ(doc.guides[0].position, 12);
    // One command with "Al  " clears the whole list.
    ASSERT_EQ(play("Dlt ", Desc().ref("null", Ref().enumerated("Gd  ", "Ordn", "Al  "))), 0);
    EXPECT_TRUE(doc.guides.empty());
}

TEST_F(Documents, UnknownCommandsAreNotAvailableAndJournaled)
{
    rgbDocument(5, 5);
    // Marked after the document is made, so the text searched below begins with the failing play.
    const size_t mark = host().journal().mark();
    EXPECT_EQ(play("Mrg2", Desc()), -30900);
    // The leading newline ties the match to the start of a journal line. The line records the
    // failed command together with its result.
    EXPECT_NE(journalSince(mark).find("\nplay 0 plug-in 'Mrg2' 2 {} -> -30900"), std::string::npos);
}

TEST_F(Documents, NotifiersHearTopLevelPlaysAndUserEvents)
{
    struct Count {
        int calls = 0;
        uint32_t last = 0;
    } count;
    // The lambda captures nothing, so it converts to a plain function pointer; the counter reaches
    // it through the data argument.
    auto proc = [](DescriptorEventID event, PIActionDescriptor, PIDialogRecordOptions, void* data) {
        auto* c = static_cast<Count*>(data);
        ++c->calls;
        c->last = event;
    };
    // Registered under "All ", the procedure is called for different events: the play of "Mk  "
    // and the simulated "Opn " both reach it.
    ASSERT_EQ(control()->AddNotify(nullptr, code("All "), proc, &count), 0);
    rgbDocument(5, 5);
    play("Mk  ", Desc().obj("Nw  ", "Gd  ", Desc().u("Pstn", "#Pxl", 1).e("Ornt", "Ornt", "Hrzn")));
    // One call, from the guide: making the document through the fixture notified nobody.
    EXPECT_EQ(count.calls, 1);
    play("Mrg2", Desc());
    // A play that fails is not announced.
    EXPECT_EQ(count.calls, 1);
    host().simulateUserEvent(code("Opn "), Desc());
    EXPECT_EQ(count.calls, 2);
    EXPECT_EQ(count.last, code("Opn "));
    // The host holds a pointer to the local counter, so the registration must be gone before this
    // function returns. Removing it a second time finds nothing and gives -1728.
    EXPECT_EQ(control()->RemoveNotify(nullptr, code("All ")), 0);
    EXPECT_EQ(control()->RemoveNotify(nullptr, code("All ")), -1728);
}

TEST_F(Documents, HistorySuspensionsRecordOneStepPerDocument)
{
    Document& doc = rgbDocument(5, 5);
    ASZString name = nullptr;
    zstring()->MakeFromCString("Separate", 0, &name);
    struct Ctx {
        HostFixture* self;
        int runs = 0;
    } ctx{this};
    auto proc = [](void* data) -> SPErr {
        auto* c = static_cast<Ctx*>(data);
        ++c->runs;
        // A value other than 0, so that the callback's result can be told apart from the result of
        // the suite call.
        return 7;
    };
    PIActionReference r = make(Ref().target("Dcmn"));
    // The call itself succeeds; the 7 from the callback ends up in the recorded history step,
    // under the given name.
    EXPECT_EQ(control()->SuspendHistory(r, proc, &ctx, name), 0);
    EXPECT_EQ(ctx.runs, 1);
    ASSERT_EQ(doc.history.size(), 1u);
    EXPECT_EQ(doc.history[0].name, "Separate");
    EXPECT_EQ(doc.history[0].result, 7);
    host().close(doc.id);
    // The reference was made while the document was open and now resolves to nothing. The call
    // fails before the callback runs, so the run count stays at 1.
    EXPECT_EQ(control()->SuspendHistory(r, proc, &ctx, name), -1728);
    EXPECT_EQ(ctx.runs, 1);
    ref()->Free(r);
    zstring()->Release(name);
}

} // namespace
} // namespace qelhost::testing
