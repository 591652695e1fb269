// The name checks that keep coloration names unique: case-blind equality,
// the given coloration never counted, the location classes of the mask.
#include "ColorationOptionsDialog.h"
#include "NColor.h"
#include "NColoration.h"
#include "NColorations.h"
#include "qelADMMessage.h"

#include <gtest/gtest.h>
#include <wx/defs.h>

#include <string>
#include <vector>

namespace {

// Checks the name search and the name validation of ColorationOptionsDialog against a document of
// five colorations, one for each location and one without any. The fixture fills the document and
// replaces the message responder, so that an alert is counted and answered with OK instead of
// waiting for a user. Each test gets a new fixture, so the alert count starts at 0. The former
// responder has to be put back afterwards.
class NameSearch : public ::testing::Test {
protected:
    void SetUp() override
    {
        // Embedded, local, remote, binary, and one without a location.
        const char* locations[] = {"Embeded", "Local", "Remote", "Binary", nullptr};
        // Both arrays are read with the same index, which is also the position in the document:
        // at(1) is "Red" with the location "Local".
        const char* names[] = {"Blue", "Red", "Green", "Grey", "Plain"};
        for (int k = 0; k < 5; ++k) {
            NColoration c(int(NColor::kSpaceRGB), NString(""), 0, nullptr);
            c.SetAttributeForKey("Name", names[k]);
            // For the null entry the attribute is left unset, which is not the same as an empty
            // location.
            if (locations[k])
                c.SetAttributeForKey("Location", locations[k]);
            document.PushBack(&c, true);
        }
        former = qeladm::SetMessageResponder([this](const wxString&, const wxString&, long) {
            ++alerts;
            return int(wxID_OK);
        });
    }
    // The responder set above captures this fixture, so it must be gone before the fixture is
    // destroyed.
    void TearDown() override { qeladm::SetMessageResponder(former); }

    NColoration* at(unsigned k) { return document.GetAt(k); }
    NColorations document{0};
    int alerts = 0;
    qeladm::MessageResponder former;
};

TEST_F(NameSearch, FindsOtherColorationsIgnoringCase)
{
    EXPECT_EQ(ColorationOptionsDialog::SearchColorationName(nullptr, &document, nullptr, NString("RED")),
              at(1));
    // The coloration being renamed is passed in and skipped, so a change of case in its own name
    // is no clash.
    EXPECT_EQ(ColorationOptionsDialog::SearchColorationName(nullptr, &document, at(1), NString("red")),
              nullptr);
    // The whole name has to match; "Red" is not found for "Redd".
    EXPECT_EQ(ColorationOptionsDialog::SearchColorationName(nullptr, &document, at(0), NString("Redd")),
              nullptr);
    EXPECT_EQ(ColorationOptionsDialog::SearchColorationName(nullptr, nullptr, nullptr, NString("Red")),
              nullptr);
}

TEST_F(NameSearch, TheMaskSelectsLocationClassesAndNeverEmbedded)
{
    using D = ColorationOptionsDialog;
    struct Case {
        const char* name;
        uint32_t mask;
        int found; // index, -1 none
    };
    // "grey" is the binary coloration at index 3, so a mask of local and remote misses it. "blue"
    // and "plain" are not found even with every bit set, because neither an embedded coloration
    // nor one without a location belongs to a class the mask can select.
    const Case cases[] = {
        {"red", D::kLocationLocal, 1},
        {"red", D::kLocationRemote, -1},
        {"green", D::kLocationRemote, 2},
        {"grey", D::kLocationBinary, 3},
        {"grey", D::kLocationLocal | D::kLocationRemote, -1},
        {"blue", 0xFFFFFFFFu, -1},
        {"plain", 0xFFFFFFFFu, -1},
    };
    for (const Case& c : cases)
        EXPECT_EQ(D::SearchColorationName(nullptr, &document, nullptr, NString(c.name), c.mask),
                  c.found < 0 ? nullptr : at(unsigned(c.found)))
            << c.name << " " << c.mask;
}

TEST_F(NameSearch, ValidationRefusesEmptyAndTakenNamesWithTheAlert)
{
    using D = ColorationOptionsDialog;
    EXPECT_TRUE(D::ValidateColorationName(nullptr, &document, at(0), NString("Blue")));
    EXPECT_TRUE(D::ValidateColorationName(nullptr, &document, at(0), NString("Violet")));
    EXPECT_TRUE(D::ValidateColorationName(nullptr, nullptr, nullptr, NString("Red")));
    // Checked before the refusals, so that the 3 at the end stands for one alert from each refused
    // name.
    EXPECT_EQ(alerts, 0);
    EXPECT_FALSE(D::ValidateColorationName(nullptr, &document, at(0), NString("rED")));
    EXPECT_FALSE(D::ValidateColorationName(nullptr, &document, at(0), NString("")));
    // An empty name is refused even without a document, where any clash is impossible and "Red"
    // was accepted.
    EXPECT_FALSE(D::ValidateColorationName(nullptr, nullptr, nullptr, NString("")));
    EXPECT_EQ(alerts, 3);
}

} // namespace
