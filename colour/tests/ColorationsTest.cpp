// Colorations documents: their element, loading by index, working and
// embedded profiles, the cursor walks and comparison.
#include "ColorationCases.h"
#include "ColourCases.h"
#include "NColorations.h"
#include "qelCMM.h"

#include <gtest/gtest.h>

#include <sstream>
#include <string>
#include <vector>

using colourtest::AttributesOf;
using colourtest::ChildrenOf;
using colourtest::TAttributes;
using colourtest::TProfile;
using colourtest::XmlOf;

namespace {

std::string NameOf(const NColoration* coloration)
{
    return colourtest::TextOf(coloration, "Name");
}

std::string Coloration(const std::string& name, const char* extra = "")
{
    return "<Coloration Name=\"" + name + "\" " + extra + "/>";
}

std::string FiveColorations()
{
    std::string text = R"(<Colorations Name="Set">)";
    for (const char* name : {"C0", "C1", "C2", "C3", "C4"})
        text += Coloration(name);
    return text + "</Colorations>";
}

} // namespace

TEST(Colorations, EmptyElementKeepsItsAttributesAndSavesEmptyWorkingProfiles)
{
    NColorations collection;
    NXML element = XmlOf(R"(<Colorations Owner="me"><Future kind="later"/></Colorations>)");
    ASSERT_EQ(collection.SetData(element, -1, nullptr, nullptr, 0), 0);
    EXPECT_EQ(collection.Size(), 0);
    NXML saved = collection.Data();
    EXPECT_EQ(AttributesOf(saved),
              (TAttributes{{"Owner", "me"}, {"Name", ""}, {"UseCompositeChannels", "Y"}}));
    EXPECT_EQ(ChildrenOf(saved), (std::vector<std::string>{"Future", "WorkingProfiles"}));
    NColorations again(saved, -1, nullptr, nullptr, 0);
    EXPECT_EQ(ChildrenOf(again.Data()), ChildrenOf(saved)) << "nothing written twice";
}

TEST(Colorations, AStoredDocumentLoadedAndStoredAgainGivesTheSameBytes)
{
    // As a document resource keeps them: pretty-printed with the declaration.
    const auto stored = [](NColorations& collection) {
        NXML element = collection.Data(NColorations::kAll, 0);
        std::ostringstream out;
        EXPECT_TRUE(element.SaveToStream(out, uint64_t(-1)));
        return out.str();
    };
    const auto loaded = [](const std::string& text) {
        NXML element;
        std::istringstream in(text);
        EXPECT_TRUE(element.LoadFromStream(in));
        return element;
    };
    const std::string text = R"(<Colorations Name="Set"><Future kind="later"/>)"
                             R"(<Coloration Name="C0"><ColorationItem Name="I0"/><ColorationItem Name="I1"/>)"
                             R"(<Unknown/></Coloration><Coloration Name="C1"/></Colorations>)";
    NColorations made(text.data(), static_cast<unsigned>(text.size()), -1, nullptr, nullptr, 0);
    ASSERT_EQ(made.Size(), 2);
    // The resource as a run finds it, stored once already.
    NXML resource = loaded(stored(made));
    NColorations first(resource, -1, nullptr, nullptr, 0);
    const std::string once = stored(first);
    EXPECT_EQ(once.find("\t\n"), std::string::npos) << once;
    for (int store = 2; store <= 4; ++store) {
        SCOPED_TRACE(store);
        NXML element = loaded(once);
        NColorations again(element, -1, nullptr, nullptr, 0);
        ASSERT_EQ(again.Size(), 2);
        EXPECT_EQ(stored(again), once);
    }
}

TEST(Colorations, IndexChoosesTheColorationsLoadedAndSaved)
{
    const std::string text = FiveColorations();
    NColorations one(text.data(), static_cast<unsigned>(text.size()), 2, nullptr, nullptr, 0);
    ASSERT_EQ(one.Size(), 1);
    EXPECT_EQ(NameOf(one.GetAt(0)), "C2");
    EXPECT_EQ(one.GetAt(0)->Parent(), &one);

    NColorations all(text.data(), static_cast<unsigned>(text.size()), -1, nullptr, nullptr, 0);
    EXPECT_EQ(all.Size(), 5);
    EXPECT_EQ(ChildrenOf(all.Data(2, 0)), (std::vector<std::string>{"WorkingProfiles", "Coloration"}));
    NXML third = all.Data(2, 0);
    NColorations fromThird(third, -1, nullptr, nullptr, 0);
    EXPECT_EQ(NameOf(fromThird.GetAt(0)), "C2");
    EXPECT_EQ(ChildrenOf(all.Data(7, NColorations::kSaveProfiles)),
              (std::vector<std::string>{"Profiles", "WorkingProfiles"}));

    NColorations none;
    EXPECT_EQ(none.SetData(text.data(), static_cast<unsigned>(text.size()), -2, nullptr, nullptr, 0), 0);
    EXPECT_EQ(none.Size(), 0);
    NString name;
    none.AttributeForKey("Name", name);
    EXPECT_EQ(name.Data(), "Set");

    // Loading into a filled collection appends.
    EXPECT_EQ(all.SetData(text.data(), static_cast<unsigned>(text.size()), 0, nullptr, nullptr, 0), 0);
    EXPECT_EQ(all.Size(), 6);
    EXPECT_EQ(none.SetData("<Colorations", 12, -1, nullptr, nullptr, 0), -1);
}

TEST(Colorations, FilesReadAndWritten)
{
    qeltest::TempDir dir;
    const NPath file(dir.write("set.xcm", FiveColorations()), NString::kEncodingUTF8);
    NColorations collection;
    EXPECT_EQ(collection.SetData(file, -1, nullptr, nullptr, 0), 0);
    EXPECT_EQ(collection.Size(), 5);
    const NPath copy(dir / "copy.xcm", NString::kEncodingUTF8);
    EXPECT_EQ(collection.Data(copy, -1, 0), 0);
    NColorations again(copy, -1, nullptr, nullptr, 0);
    EXPECT_TRUE(again == collection);
    EXPECT_EQ(collection.SetData(NPath(dir / "missing.xcm", NString::kEncodingUTF8), -1, nullptr, nullptr, 0),
              NColorations::kErrUnreadable);
    EXPECT_EQ(collection.Data(NPath(dir / "no/such/folder/x.xcm", NString::kEncodingUTF8), -1, 0), -1);
}

TEST(Colorations, WorkingProfilesOneASpaceWithTheStandardLabAsFallback)
{
    NXML element =
        XmlOf(R"(<Colorations><WorkingProfiles>)"
              R"(<Profile Space="RGB" Alias="@sRGB"/><Profile Space="rgb" Alias="@ProPhotoRGB"/>)"
              R"(<Profile Space="CMYK" Alias="@EuroscaleCoated"/></WorkingProfiles></Colorations>)");
    NColorations collection(element, -1, nullptr, nullptr, 0);
    ASSERT_EQ(collection.WokingProfilesAddr()->size(), 2u);
    TProfile rgb(collection.WorkingProfileBySpace(NColor::kSpaceRGB));
    TProfile prophoto(qelCMM_LoadStandardProfile(4));
    EXPECT_EQ(qelCMM_CompareProfiles(rgb.get(), prophoto.get()), 0) << "the later RGB entry wins";

    TProfile lab(collection.WorkingProfileBySpace(NColor::kSpaceLab));
    TProfile standardLab(qelCMM_LoadStandardProfile(0));
    EXPECT_EQ(qelCMM_CompareProfiles(lab.get(), standardLab.get()), 0);
    NColorations empty;
    NProfile out;
    EXPECT_FALSE(empty.WorkingProfileBySpace(out, NColor::kSpaceRGB));
    EXPECT_EQ(empty.WorkingProfileBySpace(NColor::kSpaceRGB), nullptr);

    // Saved as "Profile" elements under "WorkingProfiles".
    NXML saved = collection.Data();
    NXML working;
    ASSERT_TRUE(saved.GetObjectForKey("Colorations.WorkingProfiles", working, -1));
    EXPECT_EQ(ChildrenOf(working), (std::vector<std::string>{"Profile", "Profile"}));

    // A coloration asks its collection; an item asks its coloration.
    auto* coloration = new NColoration(0, nullptr);
    collection.PushBack(coloration, false);
    NColorationItem item;
    coloration->PushBack(&item, true);
    TProfile viaItem(coloration->GetAt(0)->WorkingProfileBySpace(NColor::kSpaceCMYK));
    TProfile euroscale(qelCMM_LoadStandardProfile(7));
    EXPECT_EQ(qelCMM_CompareProfiles(viaItem.get(), euroscale.get()), 0);
}

TEST(Colorations, EmbeddedProfilesAreFoundByChecksumAndWrittenOnRequest)
{
    const std::string bytes = colourtest::RgbProfileBytes("Embedded RGB", 1.9);
    TProfile profile(colourtest::OpenBytes(bytes));
    NProfile setting(profile.get(), 0, nullptr);
    NXML embedded = setting.Data(NProfile::kEmbedProfile);
    NXML element = XmlOf("<Colorations><Profiles/></Colorations>");
    NDataContainerArray list;
    list.push_back(new NXML(embedded));
    element.InsertObjectsIntoKey("Colorations.Profiles", list);

    NColorations collection(element, -1, nullptr, nullptr, 0);
    ASSERT_EQ(collection.EmbeddedProfilesAddr()->size(), 1u);
    TProfile found(collection.EmbeddedProfile(qelCMM_ChecksumProfile(profile.get())));
    EXPECT_EQ(qelCMM_CompareProfiles(found.get(), profile.get()), 0);
    EXPECT_EQ(collection.EmbeddedProfile(12345), nullptr);

    NColorations skipping(element, -2, nullptr, nullptr, 0);
    EXPECT_TRUE(skipping.EmbeddedProfilesAddr()->empty());

    // A coloration whose profile is that one: saved under "Profiles" when asked.
    auto* coloration = new NColoration(0, nullptr);
    coloration->SetProfile(setting);
    collection.PushBack(coloration, false);
    NXML saved = collection.Data(-1, NColorations::kSaveProfiles);
    NXML profiles;
    ASSERT_TRUE(saved.GetObjectForKey("Colorations.Profiles", profiles, -1));
    EXPECT_EQ(ChildrenOf(profiles).size(), 1u) << "one element a distinct profile";
    EXPECT_EQ(ChildrenOf(collection.Data())[0], "WorkingProfiles");
}

TEST(Colorations, SizeByLocationAndCursorWalks)
{
    NXML element = XmlOf("<Colorations>" + Coloration("E") + Coloration("L", R"(Location="local")") +
                         Coloration("R", R"(Location="Remote")") + Coloration("L", R"(Location="Local")") +
                         Coloration("B", R"(Location="Binary")") + "</Colorations>");
    NColorations collection(element, -1, nullptr, nullptr, 0);
    EXPECT_EQ(collection.Size(-1), 5);
    EXPECT_EQ(collection.Size(1), 2);
    EXPECT_EQ(collection.Size(2 | 4), 2);
    EXPECT_EQ(collection.Size(0), 0);

    int position = 0;
    EXPECT_EQ(NameOf(collection.Next(&position, 0)), "E");
    EXPECT_EQ(NameOf(collection.Next(&position, 1)), "L");
    EXPECT_EQ(position, 2);
    position = 0;
    EXPECT_EQ(collection.Next(&position, 3), nullptr);
    EXPECT_EQ(position, 6) << "one past the count";
    EXPECT_EQ(collection.Next(&position, -1), nullptr);

    position = 2;
    EXPECT_EQ(collection.Search(&position, NString("L")), collection.GetAt(3));
    EXPECT_EQ(position, 4);
    position = 0;
    EXPECT_EQ(collection.Search(&position, NString("l")), nullptr) << "names are compared exactly";

    EXPECT_EQ(collection.IndexOf(collection.GetAt(4)), 4);
    collection.Erase(collection.GetAt(0));
    collection.Erase(0u);
    EXPECT_EQ(NameOf(collection.GetAt(0)), "R");
    EXPECT_EQ(collection.GetAt(9), nullptr);
    const NColoration missing = collection[9];
    EXPECT_EQ(NameOf(&missing), "Colorway");
}

TEST(Colorations, CopiesAppendsAndComparisons)
{
    const std::string text = FiveColorations();
    NColorations source(text.data(), static_cast<unsigned>(text.size()), -1, nullptr, nullptr, 0);
    source.SetHideBackground(true);
    NColorations copy(source);
    EXPECT_TRUE(copy == source);
    EXPECT_TRUE(copy.HideBackground());
    EXPECT_EQ(copy.GetAt(0)->Parent(), &copy);

    NColorations target(7);
    target = source;
    EXPECT_EQ(target.Engine(), 7) << "assignment keeps the engine code";
    target += source;
    EXPECT_EQ(target.Size(), 10);
    EXPECT_FALSE(target == source);

    NColorations renamed(source);
    renamed.SetAttributeForKey("Name", "SET");
    renamed.SetAttributeForKey("UseCompositeChannels", "yes");
    EXPECT_TRUE(renamed == source);
    renamed.GetAt(4)->SetAttributeForKey("MaxInk", 1);
    EXPECT_TRUE(renamed != source);
    renamed.Clear();
    EXPECT_EQ(renamed.Size(), 0);
}

TEST(Colorations, PathsRelativeToTheDocument)
{
    NColorations collection;
    NPath relative("curves/a.acv");
    collection.MakeAbsolutePath(relative);
    EXPECT_EQ(relative.Data(), "curves/a.acv") << "no relative path set";
    collection.SetRelativePath(NPath("/docs/set/"));
    collection.MakeAbsolutePath(relative);
    EXPECT_EQ(relative.Data(), "/docs/set/curves/a.acv");
    collection.MakeRelativePath(relative);
    EXPECT_EQ(relative.Data(), "curves/a.acv");
}
