// The print scheme: its job settings taken apart, saved, refactored with the
// working paths among the providers, and merged.

#include "NRipBasePtr.h"
#include "NRipPrintScheme.h"
#include "RipTestElements.h"
#include "TempDir.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <memory>

namespace fs = std::filesystem;

namespace {

using riptest::Xml;

std::string Text(NDataContainer* container)
{
    return riptest::SavedText(container);
}

// The parsed container is a local that is released on return, so the tests only ever use the
// scheme after its source XML is gone. An omitted folder stands as an empty NPath.
std::unique_ptr<NRipPrintScheme> Scheme(const std::string& xml, const NPath& folder = NPath())
{
    auto data = Xml(xml);
    return std::make_unique<NRipPrintScheme>(data.get(), folder, nullptr);
}

// The members are spelled to probe the parser: Note is a sibling of JobSettings and must survive,
// Unknown sits inside it and must not, and "processingoptions" is in lower case yet has to be
// recognised and saved back in that spelling.
const std::string kScheme =
    "<PrintScheme Name=\"p\"><Note/><JobSettings mode=\"m\">"
    "<WorkingPaths><Path name=\"$Here\" value=\"/tmp\"/></WorkingPaths>"
    "<Unknown a=\"1\"/>"
    "<processingoptions><Fast>yes</Fast></processingoptions>"
    "<Variables><Variable name=\"v\" value=\"1\"/></Variables>"
    "<Output><Space>RGB</Space></Output>"
    "<OutputEncodingOptions><TileWidth>64</TileWidth></OutputEncodingOptions>"
    "<Notifications link=\"n\"/>"
    "</JobSettings></PrintScheme>";

TEST(NRipPrintScheme, OnlyJobSettingsIsTakenApartAndSavedWithThreeMembers)
{
    auto scheme = Scheme(kScheme);
    EXPECT_FALSE(scheme->WorkingPathsAddr()->Empty(0));
    NString fast;
    // The option was written as "Fast" and is asked for as "fast", so the lookup must ignore case.
    EXPECT_TRUE(scheme->ProcessingOptionsAddr()->ValueForKey("fast", fast, 0));
    EXPECT_EQ(scheme->VariablesAddr()->SizeVar(), 1u);
    EXPECT_FALSE(scheme->OutputAddr()->Empty(0));
    EXPECT_EQ(scheme->EncodingOptionsAddr()->Size(), 1);
    EXPECT_FALSE(scheme->NotificationLinksAddr()->Empty(0));
    // The unknown child is dropped; output, encoding options and links are
    // not written by the scheme.
    EXPECT_EQ(Text(scheme->GetData(0)),
              "<PrintScheme Name=\"p\"><Note/><JobSettings mode=\"m\">"
              "<WorkingPaths><Path name=\"$Here\" value=\"/tmp\"/></WorkingPaths>"
              "<processingoptions><Fast>yes</Fast></processingoptions>"
              "<Variables><Variable name=\"v\" value=\"1\"/></Variables>"
              "</JobSettings></PrintScheme>");

    // Without a JobSettings element the members stay empty, but saving still writes an empty
    // JobSettings after the children that were there.
    auto bare = Scheme("<PrintScheme Name=\"q\"><Other/></PrintScheme>");
    EXPECT_TRUE(bare->WorkingPathsAddr()->Empty(0));
    EXPECT_TRUE(bare->VariablesAddr()->Empty(0));
    EXPECT_EQ(Text(bare->GetData(0)), "<PrintScheme Name=\"q\"><Other/><JobSettings/></PrintScheme>");
    // A null container is refused with -1.
    EXPECT_EQ(bare->SetData(nullptr), -1);
}

// A provider that records the provider list its refactor is given.
class TListening : public NRipBaseObject {
public:
    TListening() : NRipBaseObject("Output", nullptr) {}
    size_t seen = 0;
    int32_t Refactor(uint64_t flags, NRipBasePtrArray* providers) override
    {
        seen = providers ? providers->size() : 0;
        return NRipBaseObject::Refactor(flags, providers);
    }
};

TEST(NRipPrintScheme, RefactorAddsTheWorkingPathsForTheMembersAfterThem)
{
    qeltest::TempDir dir;
    // The path is made canonical so that a link in the temporary folder's path cannot make it
    // differ, and the closing slash lets "sets" be appended directly.
    const std::string folder = fs::weakly_canonical(dir.path()).string() + "/";
    // Writing the file also creates the folder "sets" that the working path names.
    dir.write("sets/a.txt", "a");
    auto scheme = Scheme("<PrintScheme><JobSettings><WorkingPaths><Path name=\"$Sets\" value=\"" + folder +
                         "sets\"/></WorkingPaths><Variables><Variable name=\"v\" value=\"1\"/></Variables>"
                         "</JobSettings></PrintScheme>");
    riptest::TTableProvider caller;
    NRipBasePtrArray providers;
    // The provider lives on the stack, so the list only borrows it and must not outlive it.
    providers.PushDirect(&caller);
    ASSERT_EQ(scheme->Refactor(0, &providers), 0);
    // Index 1 asks for the refactored copy, where 0 asks for the loaded one.
    EXPECT_FALSE(scheme->WorkingPathsAddr()->Empty(1));
    EXPECT_FALSE(scheme->VariablesAddr()->Empty(1));
    EXPECT_EQ(providers.size(), 1u) << "the caller's list is not changed";
    // Once refactored, a second refactor answers at once.
    EXPECT_EQ(scheme->Refactor(0, nullptr), 0);
    // Unrefactor drops the scheme's own copy; the members keep theirs.
    scheme->Unrefactor(0);
    // With its refactored copy dropped the scheme has no container to give for index 1, which the
    // helper prints as "(null)".
    EXPECT_EQ(Text(scheme->GetData(1)), "(null)");
    EXPECT_FALSE(scheme->VariablesAddr()->Empty(1));
}

TEST(NRipPrintScheme, MergeTakesRootAttributesAndMembers)
{
    auto scheme = Scheme("<PrintScheme Name=\"p\"><JobSettings><ProcessingOptions><A>1</A></ProcessingOptions>"
                         "<OutputEncodingOptions><A>1</A></OutputEncodingOptions>"
                         "<Variables><Variable name=\"v\" value=\"1\"/></Variables></JobSettings></PrintScheme>");
    // This scheme has no ProcessingOptions at all, while its encoding options and variables use
    // names the first one lacks. That tells replacing apart from adding.
    auto other = Scheme("<PrintScheme Name=\"o\" Extra=\"e\"><JobSettings>"
                        "<OutputEncodingOptions><B>2</B></OutputEncodingOptions>"
                        "<Variables><Variable name=\"w\" value=\"2\"/></Variables></JobSettings></PrintScheme>");
    // The cast passes the other scheme as its base type, so the merge has to find the scheme's
    // members behind a plain NRipBaseObject.
    scheme->Merge(static_cast<NRipBaseObject&>(*other));
    const std::string saved = Text(scheme->GetData(0));
    // The root's Name goes from "p" to "o": on a clash the merged scheme wins, and an attribute
    // only it has is added.
    EXPECT_NE(saved.find("Name=\"o\""), std::string::npos) << saved;
    EXPECT_NE(saved.find("Extra=\"e\""), std::string::npos) << saved;
    // Empty processing options still replace these ones.
    EXPECT_EQ(scheme->ProcessingOptionsAddr()->Size(), 0);
    // Encoding options are united, unlike processing options: A from this scheme and B from the
    // other make 2. The variables v and w add up the same way.
    EXPECT_EQ(scheme->EncodingOptionsAddr()->Size(), 2);
    EXPECT_EQ(scheme->VariablesAddr()->SizeVar(), 2u);

    // The copy must save to the same text and own its members. If their parent still pointed at
    // the original, they would report to the wrong scheme.
    NRipPrintScheme copy(*scheme, nullptr);
    EXPECT_EQ(Text(copy.GetData(0)), saved);
    EXPECT_EQ(copy.VariablesAddr()->Parent(), &copy);
    copy.Clear();
    EXPECT_TRUE(copy.Empty(0));
}

} // namespace
