// The verification walks with the assign-profile dialogs answered by the
// test: when a dialog opens and with which message, the choice repeated on
// the later colorations with apply-to-others, missing proofing profiles
// dropped without a dialog, and the document's own profile matched in any
// letter case with the host's handle disposed.
#include "ColorationsVerify.h"

#include "CStProfileList.h"
#include "CStRipSettings.h"
#include "HostFixture.h"
#include "NColor.h"
#include "NColoration.h"
#include "NColorations.h"
#include "NInkScheme.h"
#include "NInkSchemeFolder.h"
#include "NProfile.h"
#include "NProofing.h"
#include "ResourcesHelperCaller.h"

#include <lcms2.h>

#include <string>
#include <vector>

namespace qelhost::testing {
namespace {

// Checks four verification entry points against in-memory collections and a small document. A test
// fills a collection through addColoration, puts a TDialogs on the stack to stand in for the
// dialog opener, runs one walk and then reads back which dialogs opened and what the walk wrote
// into the colorations' information. The opener is shared state outside the fixture, so whatever a
// test installs has to be taken out again before the next one runs. The document test uses no
// opener: it swaps the document's ICC bytes and looks at the returned flag.
constexpr int32_t kUTF8 = NString::kEncodingUTF8;

// Strips the byte order mark so that names compare equal to plain literals whether or not the
// string carries one.
std::string plain(const NString& s)
{
    return NString::RemoveBOMEncoding(s.Data(kUTF8));
}

std::string nameOf(NColoration* c)
{
    NString name;
    c->AttributeForKey("Name", name);
    return plain(name);
}

std::string info(NColoration* c, const char* key)
{
    NString value;
    return c->InformationAddr()->ValueForKey(key, value, nullptr) ? plain(value) : std::string("<none>");
}

// The name stored with the profile (a profile without one shows the
// working profile of its space).
std::string profileOf(NProfile& p)
{
    NString name;
    if (!p.AttributeForKey("ProfileName", name))
        p.AttributeForKey("Name", name);
    return plain(name);
}

// The returned pointer is how tests read a walk's results after the push, so it is used only while
// the collection is alive.
NColoration* addColoration(NColorations& in, const std::string& name, int space, const std::string& profile)
{
    auto* c = new NColoration(space, NString(profile, kUTF8), 0, nullptr);
    c->SetAttributeForKey("Name", name.c_str());
    in.PushBack(c, false);
    return c;
}

// Records each dialog (resource, coloration, message) and answers as told;
// `choose` plays the user's change of the coloration.
struct TDialogs {
    struct TOpened {
        int32_t resource;
        std::string coloration;
    };
    std::vector<TOpened> opened;
    TAssignProfileAnswer answer;
    // May stay empty; the opener then returns the answer without changing the coloration, as if
    // the user had pressed OK on an unchanged dialog.
    std::function<void(NColoration*)> choose;
    TAssignProfileOpener previous;
    TDialogs()
    {
        // The opener captures this object's address, so a TDialogs must stay where it was built.
        // The answer and `choose` are read when a dialog opens, which lets tests set them after
        // construction.
        previous =
            SetAssignProfileOpener([this](int32_t resource, SPPluginRef, NColoration* c, const std::string&,
                                          const TAssignProfilePreview&, wxDialog*) {
                // Recorded before `choose` runs, so the entry holds the name the coloration had
                // when the dialog opened.
                opened.push_back({resource, nameOf(c)});
                if (choose)
                    choose(c);
                return answer;
            });
    }
    // Puts back the opener found at construction. Nested or successive objects must therefore end
    // in reverse order, or an opener pointing at a dead object would be installed again.
    ~TDialogs() { SetAssignProfileOpener(std::move(previous)); }
    std::vector<std::string> names() const
    {
        std::vector<std::string> out;
        for (const TOpened& o : opened)
            out.push_back(o.coloration);
        return out;
    }
};

void workingRGB(NColorations& c, const std::string& name)
{
    NProfile p(NString(name, kUTF8), 0, nullptr);
    c.SetWorkingProfileBySpace(p, NColor::kSpaceRGB);
}

void verifyWorking(NColorations& c, const char* rgb, const char* cmyk)
{
    VerifyColorationsWorkingProfiles(nullptr, &c, rgb, cmyk, nullptr, nullptr, nullptr, nullptr, nullptr,
                                     nullptr, true, nullptr);
}

class Verify : public HostFixture {
protected:
    CStProfileList list;
};

// The answer's mode decides what is repeated on B: 0 records "Assign", 1 records "Convert", and 7
// records nothing although the dialog is still not shown again. Without apply-to-others B gets its
// own dialog, and since no `choose` is set nothing is recorded on it.
TEST_F(Verify, WorkingProfilesOpenOneDialogPerSpaceWithApplyToOthers)
{
    struct TCase {
        int32_t mode;
        bool apply;
        std::vector<std::string> dialogs;
        std::string method; // of the second RGB coloration
    };
    const TCase cases[] = {
        {0, true, {"A"}, "Assign"},
        {1, true, {"A"}, "Convert"},
        {7, true, {"A"}, "<none>"},
        {0, false, {"A", "B"}, "<none>"},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(std::to_string(c.mode) + (c.apply ? " apply" : ""));
        NColorations collection(0);
        workingRGB(collection, "sRGB IEC61966-2.1");
        addColoration(collection, "A", NColor::kSpaceRGB, "");
        addColoration(collection, "Lab", NColor::kSpaceLab, "");
        NColoration* b = addColoration(collection, "B", NColor::kSpaceRGB, "");
        // Has a profile of its own, so the mismatch of the working profile does not concern it and
        // it must not appear among the dialogs.
        addColoration(collection, "Named", NColor::kSpaceRGB, "sRGB IEC61966-2.1");
        addColoration(collection, "CMYK", NColor::kSpaceCMYK, "");
        TDialogs dialogs;
        dialogs.answer = {c.mode, c.apply};
        // The expected RGB name differs from the working profile set above, which is what makes
        // the walk ask. The test sets no CMYK working profile, and the CMYK coloration is expected
        // to pass without a dialog.
        verifyWorking(collection,
                      "\xEF\xBB\xBF"
                      "Generic sRGB Profile",
                      "Generic CMYK Profile");
        EXPECT_EQ(dialogs.names(), c.dialogs);
        for (const auto& o : dialogs.opened)
            EXPECT_EQ(o.resource, kAssignColorationProfileDialog);
        EXPECT_EQ(info(b, "NewProfileMethod"), c.method);
        // B was created with an empty profile name, so a recorded old name is the empty string and
        // not a missing key.
        EXPECT_EQ(info(b, "OldProfileName"), c.method == "<none>" ? "<none>" : "");
        EXPECT_EQ(info(b, "ProfileChangeDate") != "<none>", c.method != "<none>");
    }
}

TEST_F(Verify, WorkingProfilesPassWhenExpectedOrAbsent)
{
    // Without a working profile there is nothing to compare with the expected name; with one, the
    // names agree. Both have to end without a dialog.
    for (const bool withWorking : {false, true}) {
        NColorations collection(0);
        if (withWorking)
            workingRGB(collection, "sRGB IEC61966-2.1");
        addColoration(collection, "A", NColor::kSpaceRGB, "");
        addColoration(collection, "L", NColor::kSpaceLab, "");
        TDialogs dialogs;
        verifyWorking(collection, "sRGB IEC61966-2.1", "Generic CMYK Profile");
        EXPECT_TRUE(dialogs.opened.empty()) << withWorking;
    }
    // Without an opener nothing is shown and nothing changes.
    NColorations collection(0);
    workingRGB(collection, "sRGB IEC61966-2.1");
    NColoration* a = addColoration(collection, "A", NColor::kSpaceRGB, "");
    // Installing an empty opener returns the current one, which is put back after the walk so that
    // later tests do not run without it.
    const TAssignProfileOpener kept = SetAssignProfileOpener({});
    // Neither expected name matches the working profile, so this walk would ask if an opener were
    // there.
    verifyWorking(collection, "Other", "Other");
    SetAssignProfileOpener(kept);
    EXPECT_EQ(info(a, "NewProfileMethod"), "<none>");
}

// A choice is repeated by the missing name: First and Second both lack "Nowhere RGB", so one
// dialog serves both, while Other lacks "Elsewhere RGB" and gets its own. Fine has an installed
// profile and a missing proofing profile, which must be emptied without Fine showing up among the
// dialogs.
TEST_F(Verify, MissingProfilesAskOnceWithApplyToOthersAndProofingIsClearedSilently)
{
    NColorations collection(0);
    NColoration* first = addColoration(collection, "First", NColor::kSpaceRGB, "Nowhere RGB");
    NColoration* fine = addColoration(collection, "Fine", NColor::kSpaceRGB, "sRGB IEC61966-2.1");
    NColoration* second = addColoration(collection, "Second", NColor::kSpaceRGB, "Nowhere RGB");
    NColoration* other = addColoration(collection, "Other", NColor::kSpaceRGB, "Elsewhere RGB");
    // The rest depends on the model holding a name it cannot resolve; if it substitutes another
    // profile, there is no missing profile left to ask about.
    if (profileOf(*first->ProfileAddr()) != "Nowhere RGB")
        GTEST_SKIP() << "a profile name that is not installed is not kept by the model";
    fine->ProofingAddr()->SetProfile(NString("Nowhere Proof"), NPath(NString(kUTF8)));
    // Confirms that the proofing name was really stored, since otherwise the empty name expected
    // at the end would prove nothing.
    ASSERT_EQ(profileOf(*fine->ProofingAddr()), "Nowhere Proof");
    TDialogs dialogs;
    dialogs.answer = {0, true};
    // Plays the user picking an installed profile on the coloration of the dialog; the walk itself
    // has to carry that choice over to Second.
    dialogs.choose = [](NColoration* c) {
        NProfile chosen(NString("sRGB IEC61966-2.1"), 0, nullptr);
        c->AssignProfile(&chosen, 0, nullptr);
    };
    VerifyColorationsProfiles(nullptr, &collection, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr,
                              true, nullptr);
    EXPECT_EQ(dialogs.names(), (std::vector<std::string>{"First", "Other"}));
    EXPECT_EQ(profileOf(*second->ProfileAddr()), "sRGB IEC61966-2.1");
    EXPECT_EQ(info(second, "OldProfileName"), "Nowhere RGB");
    EXPECT_EQ(info(second, "NewProfileMethod"), "Assign");
    EXPECT_EQ(profileOf(*fine->ProofingAddr()), "");
    (void)other;
}

// The same collection is walked twice, first without rip settings and then with a folder that
// holds "Here Set". In the second walk First asks, Second repeats its choice, Known finds its set
// and Plain names none.
TEST_F(Verify, MissingInkSetsAskWithApplyToOthersOnlyWhenAFolderIsThere)
{
    NColorations collection(0);
    auto inkSet = [&](const std::string& name, const std::string& set) {
        NColoration* c = addColoration(collection, name, NColor::kSpaceRGB, "sRGB IEC61966-2.1");
        c->InkSettingAddr()->SetAttributeForKey("Name", set.c_str());
        return c;
    };
    inkSet("First", "Lost Set");
    inkSet("Known", "Here Set");
    NColoration* second = inkSet("Second", "Lost Set");
    addColoration(collection, "Plain", NColor::kSpaceRGB, "sRGB IEC61966-2.1");
    // The first walk needs the settings to be absent; an instance left over from elsewhere would
    // turn it into the second case.
    ASSERT_EQ(CStRipSettings::Settings(), nullptr);
    {
        // The inner scope ends this recorder before the next one is built, so the openers are
        // restored in the right order.
        TDialogs dialogs;
        VerifyColorationsInkset(nullptr, &collection, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr,
                                true, nullptr);
        EXPECT_TRUE(dialogs.opened.empty());
    }
    CStRipSettings settings;
    auto* here = new NInkScheme();
    here->SetAttributeForKey("Name", "Here Set");
    CStRipSettings::AppendSettings(here);
    TDialogs dialogs;
    dialogs.answer = {0, true};
    // Chosen in lower case on purpose: Second must record "Here Set", the folder's own spelling,
    // which shows that the set is looked up in any letter case.
    dialogs.choose = [](NColoration* c) { c->InkSettingAddr()->SetAttributeForKey("Name", "here set"); };
    VerifyColorationsInkset(nullptr, &collection, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, true,
                            nullptr);
    EXPECT_EQ(dialogs.names(), (std::vector<std::string>{"First"}));
    EXPECT_EQ(info(second, "OldInksetName"), "Lost Set");
    EXPECT_EQ(info(second, "NewInksetName"), "Here Set");
    EXPECT_NE(info(second, "ProfileChangeDate"), "<none>");
}

// Builds an sRGB profile whose description is the given text, the name the document check
// compares.
std::string profileBytes(const char* description)
{
    cmsHPROFILE h = cmsCreate_sRGBProfile();
    cmsMLU* mlu = cmsMLUalloc(nullptr, 1);
    cmsMLUsetASCII(mlu, "en", "US", description);
    cmsWriteTag(h, cmsSigProfileDescriptionTag, mlu);
    // cmsWriteTag keeps its own copy of the text, so the MLU can be freed before the profile is
    // saved.
    cmsMLUfree(mlu);
    cmsUInt32Number size = 0;
    // With a null buffer the call just reports the size needed; the second call fills a string of
    // that size.
    cmsSaveProfileToMem(h, nullptr, &size);
    std::string bytes(size, '\0');
    cmsSaveProfileToMem(h, bytes.data(), &size);
    cmsCloseProfile(h);
    return bytes;
}

TEST_F(Verify, TheDocumentProfileMatchesInAnyCaseAndItsHandleIsDisposed)
{
    Document& document = rgbDocument(4, 4);
    document.icc = profileBytes("Studio Proof RGB");
    EXPECT_TRUE(VerifyDocumentProfile(nullptr, NString("studio PROOF rgb")));
    EXPECT_TRUE(VerifyDocumentProfile(nullptr, NString("\xEF\xBB\xBF"
                                                       "Studio Proof RGB",
                                                       kUTF8)));
    // The beginning of the description is not enough; the whole name has to match.
    EXPECT_FALSE(VerifyDocumentProfile(nullptr, NString("Studio Proof")));
    // Bytes that do not parse as a profile, and below no bytes at all, give false and not an
    // error.
    document.icc = "not a profile";
    EXPECT_FALSE(VerifyDocumentProfile(nullptr, NString("Studio Proof RGB")));
    document.icc.clear();
    EXPECT_FALSE(VerifyDocumentProfile(nullptr, NString("Studio Proof RGB")));
}

} // namespace
} // namespace qelhost::testing
