/*
 * Builds two dialogs as XRC text in memory, the larger one assembled in loops over its item
 * numbers, the smaller one a single literal. An object's name is its number in decimal, and the
 * dialog's name is the resource number that a script step is compared with, so renumbering here
 * breaks the lookups.
 */
#pragma once

// The test resources of the colour picker (17060) and the ink dialog
// (17061), with the item numbers and kinds the dialogs expect.

#include <string>

namespace colortest {

inline std::string pickerXrc()
{
    // Ten columns of 40 pixels and rows of 30, placed by item number: item 28 is in column 8, row
    // 2, at 325,65.
    auto at = [](int i) {
        return "<pos>" + std::to_string(5 + (i % 10) * 40) + "," + std::to_string(5 + (i / 10) * 30) +
               "</pos>";
    };
    std::string x = R"(<?xml version="1.0" encoding="UTF-8"?>
<resource xmlns="http://www.wxwidgets.org/wxxrc" version="2.5.3.0">
  <object class="wxDialog" name="17060"><title>Colour</title><size>500,370</size>
)";
    x += R"(<object class="wxButton" name="1"><label>OK</label></object>)";
    x += R"(<object class="wxButton" name="2"><label>Cancel</label></object>)";
    for (int i = 3; i <= 6; ++i)
        x += "<object class=\"qelCustomCtrl\" name=\"" + std::to_string(i) + "\">" + at(i) +
             "<size>20,20</size></object>";
    // The order fixes the item numbers: the first "B" is item 9, the second item 12.
    const char* radios[] = {"H", "S", "B", "R", "G", "B", "L", "a", "b"};
    for (int i = 0; i < 9; ++i)
        x += "<object class=\"wxRadioButton\" name=\"" + std::to_string(7 + i) + "\"><label>" + radios[i] +
             "</label>" + at(7 + i) + "</object>";
    // A width of 39 leaves one pixel between neighbours in the 40-pixel columns.
    for (int i = 16; i <= 28; ++i)
        x += "<object class=\"wxTextCtrl\" name=\"" + std::to_string(i) + "\">" + at(i) +
             "<size>39,-1</size></object>";
    // Eleven labels for items 29 to 39, so both must change together; the degree sign falls on
    // item 33.
    const char* labels[] = {"C:", "M:", "Y:", "K:", "\u00b0", "%", "%", "%", "%", "%", "%"};
    for (int i = 29; i <= 39; ++i)
        x += "<object class=\"wxStaticText\" name=\"" + std::to_string(i) + "\"><label>" + labels[i - 29] +
             "</label>" + at(i) + "</object>";
    x += R"(<object class="wxButton" name="40"><label>Read</label></object>)";
    x += R"(<object class="wxButton" name="41"><label>Inks</label></object>)";
    // Closes the dialog opened at the top; an item added after this would lie outside it.
    x += "</object>\n</resource>\n";
    return x;
}

} // namespace colortest

namespace colortest {

inline std::string inkXrc()
{
    // The raw string ends at the first parenthesis followed by a quote, so no label may contain
    // that pair.
    return R"(<?xml version="1.0" encoding="UTF-8"?>
<resource xmlns="http://www.wxwidgets.org/wxxrc" version="2.5.3.0">
  <object class="wxDialog" name="17061"><title>Inks</title><size>320,150</size>
    <object class="wxButton" name="1"><label>OK</label></object>
    <object class="wxButton" name="2"><label>Cancel</label></object>
    <object class="wxButton" name="3"><label>Picker</label></object>
    <object class="qelCustomCtrl" name="4"><size>20,20</size></object>
    <object class="qelCustomCtrl" name="5"><size>20,20</size></object>
    <object class="wxTextCtrl" name="6"><size>35,19</size></object>
    <object class="wxStaticText" name="7"><label>:</label><size>19,19</size></object>
    <object class="wxStaticText" name="8"><label>%</label><size>16,19</size></object>
  </object>
</resource>
)";
}

} // namespace colortest
