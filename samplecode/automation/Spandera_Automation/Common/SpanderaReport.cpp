/*
 * Turns one filled TCoverageReport into the text or the XML form of the same report. Both forms
 * fetch their readings through the report's gray and coverage functions, which must be set as soon
 * as there is a name, and format them alike through NumberText. StampNow has to run before either
 * form is built, because the builders copy date and time as they find them. The XML side works
 * with exceptions inside MakeXml, and SaveXmlFile and MakeXmlString turn them into result codes.
 */
#include "SpanderaReport.h"

#include "NDataContainer.h"
#include "NDateTime.h"
#include "NString.h"
#include "UDataFork.h"

#include <algorithm>
#include <cstdio>
#include <stdexcept>

namespace spanderareport {

namespace {

// Turns a refused NXML call into an exception, so that MakeXml can stop at any depth without
// handing codes upwards.
void require(bool ok, const char* what)
{
    if (!ok)
        throw std::runtime_error(what);
}

// An XML document of one element with its attributes in order.
void element(NXML& xml, const std::string& name, const NDataContainerAttributesList& attributes)
{
    // Only a negative result of Create counts as a failure; zero passes.
    require(xml.Create(name) >= 0, "element");
    for (const NDataContainerAttributes& a : attributes)
        require(xml.SetAttributeForKey(name, a.name, a.value), "attribute");
}

std::string withPercent(double reading)
{
    return NumberText(reading) + "%";
}

} // namespace

std::string CurrentDate(const NDateTime& now)
{
    char text[32];
    std::snprintf(text, sizeof text, "%02u/%02u/%0u", unsigned(now.Day()), unsigned(now.Month()),
                  unsigned(now.Year()));
    return text;
}

std::string CurrentTime(const NDateTime& now)
{
    char text[32];
    // Each part is padded to two digits: hour 9, minute 5, second 7 gives "09:05:07".
    std::snprintf(text, sizeof text, "%02u:%02u:%02u", unsigned(now.Hour()), unsigned(now.Minute()),
                  unsigned(now.Second()));
    return text;
}

void StampNow(TCoverageReport& report)
{
    // Both stamps come from one reading of the clock, so they cannot fall on different sides of
    // midnight.
    const NDateTime now;
    report.date = CurrentDate(now);
    report.time = CurrentTime(now);
}

std::string NumberText(double reading)
{
    NString text;
    text.InitWithDouble(reading, 2);
    return text.Data();
}

std::string PaddSpaceString(const std::string& text, size_t width)
{
    // The sizes are compared first because the subtraction is unsigned: for a text wider than the
    // column it would wrap to a huge count.
    return text.size() < width ? std::string(width - text.size(), ' ') : std::string();
}

std::string PaddSepString(long length)
{
    return length > 0 ? std::string(size_t(length), '-') : std::string();
}

std::string Data2String(const TCoverageReport& report)
{
    const size_t count = report.names.size();
    std::vector<std::string> grays, coverages;
    // The widths start from the titles, so a heading wider than its values still fits. With the
    // title "Channel" and the names "Cyan" and "Magenta", w1 stays 7 and W1 becomes 11, which puts
    // seven blanks behind "Cyan".
    size_t w1 = report.titles[0].size(), w2 = report.titles[1].size(), w3 = report.titles[2].size();
    for (size_t i = 0; i < count; ++i) {
        // The percent sign is already part of the text that is measured below.
        grays.push_back(withPercent(report.gray(int32_t(i))));
        coverages.push_back(withPercent(report.coverage(int32_t(i))));
        w1 = std::max(w1, report.names[i].size());
        w2 = std::max(w2, grays[i].size());
        w3 = std::max(w3, coverages[i].size());
    }
    const size_t W1 = w1 + 4, W2 = w2 + 4;
    std::string text;
    text += report.pluginName + "\r";
    text += report.date + " " + report.time + "\r";
    text += "\r";
    text += report.titles[0] + PaddSpaceString(report.titles[0], W1) + report.titles[1] +
            PaddSpaceString(report.titles[1], W2) + report.titles[2] + "\t\r";
    text += PaddSepString(long(W1 + W2 + w3)) + "\r";
    for (size_t i = 0; i < count; ++i)
        text += report.names[i] + PaddSpaceString(report.names[i], W1) + grays[i] +
                PaddSpaceString(grays[i], W2) + coverages[i] + "\t\r";
    return text;
}

void MakeXml(const TCoverageReport& report, NXML& document)
{
    element(document, "Document", {{"name", report.documentTitle}});
    NXML dateTime;
    element(dateTime, "DateTime", {{"date", report.date}, {"time", report.time}});
    NXML coverage;
    // The number comes from channelCount, while the Channel elements below follow names.
    element(coverage, "Coverage", {{"numChannels", NString::StringWithInt(report.channelCount)}});
    NDataContainerArray channels;
    for (size_t i = 0; i < report.names.size(); ++i) {
        auto* channel = new NXML;
        channels.push_back(channel);
        element(*channel, "Channel",
                {{"name", report.names[i]},
                 {"index", NString::StringWithInt(int32_t(i))},
                 {"gray", withPercent(report.gray(int32_t(i)))},
                 {"coverage", withPercent(report.coverage(int32_t(i)))}});
    }
    // Without channels the insertion is skipped and the report is still built, with a Coverage
    // element that holds none.
    if (!channels.empty())
        require(coverage.InsertObjectsIntoKey("Coverage", channels), "channels");
    require(document.SetObjectForKey("Document.DateTime", dateTime), "date");
    require(document.SetObjectForKey("Document.Coverage", coverage), "coverage");
}

std::string XmlText(NXML& document)
{
    return document.GetAsString(~uint64_t(0));
}

int16_t SaveTextFile(const std::string& text, const std::string& path)
{
    // The report ends with one zero byte, as readers of these reports expect.
    const std::string bytes = text + std::string(1, '\0');
    return UDataFork::SaveToFile(bytes.data(), long(bytes.size()), path.c_str(), 0, 0, 1);
}

int32_t SaveXmlFile(const TCoverageReport& report, const std::string& path)
{
    NXML document;
    // Building has its own try block, so a failure here is told apart from a failed save and
    // returns before path is used.
    try {
        MakeXml(report, document);
    } catch (...) {
        return kBuildErr;
    }
    // A file that cannot be made or written (the writer throws for those) is
    // a write error; the old report stays whole either way.
    try {
        return document.SaveToFile(path) ? 0 : kWriteErr;
    } catch (...) {
        return kWriteErr;
    }
}

int32_t MakeXmlString(const TCoverageReport& report, std::string& text)
{
    try {
        NXML document;
        MakeXml(report, document);
        // The XML is made in a local string and moved out last; an empty result also counts as a
        // build failure.
        std::string made = XmlText(document);
        if (made.empty())
            return kBuildErr;
        text = std::move(made);
        return 0;
    } catch (...) {
        return kBuildErr;
    }
}

} // namespace spanderareport
