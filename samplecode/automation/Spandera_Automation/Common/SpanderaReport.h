#pragma once

// The ink coverage reports: the same readings as a text file meant for
// reading, as an XML file, or as the XML text handed back to a plug-in that
// asked for it. A report is made from TCoverageReport, which the run fills
// (the readings come from its coverage stage, channel i being the i-th entry
// of the channel list); the date and time stamps are those of the moment the
// report is made.
//
// Text report: lines ended by a carriage return, widths counted in bytes:
// the plug-in's name; the date and time; an empty line; the three column
// titles padded to the columns' widths (the widest of title and values plus
// four blanks for the first two columns) and a tab; a row of "-" as wide as
// the three columns; one line a channel with its name, grey and coverage
// (two decimals and "%") and a tab. The file holds those bytes followed by
// one zero byte.
//
// XML report: "Document" (attribute "name") holding "DateTime" ("date",
// "time") and "Coverage" ("numChannels") with one "Channel" a channel
// ("name", "index", "gray", "coverage", in that order). Names are escaped by
// the XML writer, so any name gives well-formed XML.
//
// Files are saved whole beside the old one and renamed over it: a failed
// save keeps the earlier report.

#include "NXML.h"

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

class NDateTime;

struct TCoverageReport {
    std::string pluginName;           // line 1 of the text report
    std::string documentTitle;        // the XML's "name"
    int32_t channelCount = 0;         // the document's channel count
    std::vector<std::string> names;   // the channel names, host order
    std::string titles[3];            // channel, grey and coverage headings
    std::function<double(int32_t)> gray;     // reading of channel i
    std::function<double(int32_t)> coverage; // reading of channel i
    std::string date;                 // "dd/mm/yyyy"
    std::string time;                 // "hh:mm:ss"
};

namespace spanderareport {

// Result codes of the XML file.
constexpr int32_t kWriteErr = -43;
constexpr int32_t kBuildErr = -36;

// The stamps of a local date and time.
std::string CurrentDate(const NDateTime& now);
std::string CurrentTime(const NDateTime& now);
// Fills the report's date and time with those of now.
void StampNow(TCoverageReport& report);

// A reading with two decimals (fixed notation).
std::string NumberText(double reading);
// width - length blanks (none when the text is as wide or wider).
std::string PaddSpaceString(const std::string& text, size_t width);
// length "-" (none for 0 or less).
std::string PaddSepString(long length);

// The text report, without its trailing zero byte.
std::string Data2String(const TCoverageReport& report);
// Builds the XML report into the document; throws on failure.
void MakeXml(const TCoverageReport& report, NXML& document);
// The XML text of the reply: an XML declaration, one element a line, indented.
std::string XmlText(NXML& document);

// Writes the text and one zero byte to path: 0 or the file layer's error.
int16_t SaveTextFile(const std::string& text, const std::string& path);
// Builds and saves the XML report: 0, kWriteErr when it cannot be written,
// kBuildErr for an exception while building or saving.
int32_t SaveXmlFile(const TCoverageReport& report, const std::string& path);
// Builds the XML text: 0 and the text, or kBuildErr (text untouched).
int32_t MakeXmlString(const TCoverageReport& report, std::string& text);

} // namespace spanderareport
