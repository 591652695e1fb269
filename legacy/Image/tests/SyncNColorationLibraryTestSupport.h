/*
 * Builds a small table of named colours and brings colours and names into a form that tests can
 * compare. makeLibrary creates the fields and keeps their indices, which add then writes through,
 * so it has to run before add. On the item side, paint sets a gradient from a single colour, while
 * firstColour and infoName read the result back. A gradientIndex still at zero tells add to leave
 * the gradient out.
 */
#pragma once

// A colour library of named colours for the record and synchronisation
// tests: the private fields, "Name" and an 8-bit RGB "Color" (and, asked,
// an 8-bit RGB "Gradient"), with the colour converter registered.

#include "CDataContainer.h"
#include "CNewDataController.h"
#include "CStConvertColor.h"
#include "LibraryTestSupport.h"
#include "NColor.h"
#include "NColorationItem.h"
#include "NGradient.h"
#include "UVDBTable_v3.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

namespace synctest {

class NamedColours : public librarytest::LibraryTest {
protected:
    void makeLibrary(bool withGradient = false)
    {
        ASSERT_TRUE(UVDBTable_v3::AddPrivateFields(table));
        nameIndex = UVDBTable_v3::AddField(table, "Name", 19, 0, 63);
        colourIndex = UVDBTable_v3::AddField(table, "Color", 100, 0, 0);
        ASSERT_GT(colourIndex, 0);
        if (withGradient) {
            gradientIndex = UVDBTable_v3::AddField(table, "Gradient", 107, 0, 0);
            ASSERT_GT(gradientIndex, 0);
        }
    }
    // The table's record buffer is blanked first so that nothing from the previous record carries
    // over. A code of 0 means that the code field is not written. The returned id is the one
    // AddRecord gives.
    fbl::REC_ID add(const std::string& name, unsigned char r, unsigned char g, unsigned char b,
                    unsigned code = 0)
    {
        UVDBTable_v3::SetBlank(table);
        EXPECT_TRUE(UVDBTable_v3::SetFieldValue(table, nameIndex, fbl::forAdd, name.c_str(), 0));
        const unsigned char rgb[4] = {r, g, b, 0};
        EXPECT_TRUE(UVDBTable_v3::SetFieldValue(table, colourIndex, fbl::forAdd,
                                                reinterpret_cast<const char*>(rgb), 4));
        if (gradientIndex) {
            const float colour[3] = {r / 255.0f, g / 255.0f, b / 255.0f};
            NGradient ramp(256, NColor(NColor::kSpaceRGB, 3, colour), false, nullptr);
            EXPECT_TRUE(UVDBTable_v3::SetFieldValue(table, gradientIndex, fbl::forAdd, ramp));
        }
        if (code) {
            const uint32_t value = code;
            EXPECT_TRUE(UVDBTable_v3::SetFieldValue(table, UVDBTable_v3::GetCodeIndex(table), fbl::forAdd,
                                                    reinterpret_cast<const char*>(&value), 4));
        }
        return table->AddRecord();
    }
    // Adding 0.5 before the cut to int rounds to the nearest value: 0.1 gives 25.5 + 0.5 = 26, and
    // a component stored as 250 / 255 comes back as 250.
    static std::vector<int> rgb8(const NColor& colour)
    {
        return {int(colour[0] * 255 + 0.5), int(colour[1] * 255 + 0.5), int(colour[2] * 255 + 0.5)};
    }
    static std::vector<int> firstColour(const NColorationItem& item) { return rgb8(item.Gradient()[0]); }
    static void paint(NColorationItem& item, float r, float g, float b)
    {
        const float rgb[3] = {r, g, b};
        item.SetGradient(NGradient(256, NColor(NColor::kSpaceRGB, 3, rgb), false, nullptr));
    }
    static std::string infoName(const NColorationItem& item)
    {
        NString name;
        // The cast is needed because InformationAddr is called on a const item; the information is
        // only read here.
        const_cast<NColorationItem&>(item).InformationAddr()->ValueForKey("Name", name, nullptr);
        return NString::RemoveBOMEncoding(name.Data(NString::kEncodingUTF8));
    }

    CStConvertColor converter;
    CNewDataController memory;
    int nameIndex = 0, colourIndex = 0, gradientIndex = 0;
};

} // namespace synctest
