#pragma once

// A RIP job ticket of one page that places many sources, each at its own
// place and size, for qelRipTicket: the page and its places, sources in
// rows, and the ticket's text. Places and sizes are points from the page's
// top left corner.

#include <cstdio>
#include <functional>
#include <string>
#include <vector>

namespace qeltest {

// A number as the ticket and the PDF's content write it.
inline std::string PageNumber(double value)
{
    char text[32];
    std::snprintf(text, sizeof text, "%g", value);
    return text;
}

// Where a source goes on the page.
struct TPlaced {
    double left = 0, top = 0, width = 0, height = 0;
};

// The page: its size and its sources' places, in order.
struct TPageOfSources {
    double width = 0, height = 0;
    std::vector<TPlaced> placed;
};

// Sources placed in rows from the page's top left corner: `perRow` to a
// row, each `placedWidth` x `placedHeight`, `stepWidth` from the one before
// it in its row and `stepHeight` from the row above.
struct TPlacedInRows {
    int perRow = 1;
    double placedWidth = 0, placedHeight = 0, stepWidth = 0, stepHeight = 0;
};

// The page `width` x `height` of `count` sources placed as `rows` says.
inline TPageOfSources PageInRows(double width, double height, int count, const TPlacedInRows& rows)
{
    TPageOfSources page{width, height, {}};
    for (int i = 0; i < count; ++i)
        page.placed.push_back({(i % rows.perRow) * rows.stepWidth, (i / rows.perRow) * rows.stepHeight,
                               rows.placedWidth, rows.placedHeight});
    return page;
}

// The file of source i beside the ticket.
inline std::string SourceFileName(int i)
{
    return "source-" + std::to_string(i) + ".tif";
}

// The ticket placing source i (file `sourceName(i)` beside the ticket) at
// page.placed[i], written as an 8-bit LZW TIFF `outputName` in `space`
// ("RGB", "CMYK", "MULTICHANNEL" with its `inks`, an InkSet element) at
// `dpi`.
inline std::string PlacedSourcesTicket(const TPageOfSources& page, int dpi, const char* space,
                                       const char* outputName,
                                       const std::function<std::string(int)>& sourceName,
                                       const std::string& inks = {})
{
    std::string sources, objects;
    for (size_t i = 0; i < page.placed.size(); ++i) {
        const TPlaced& p = page.placed[i];
        const std::string id = std::to_string(i + 1);
        sources += "<Source Id=\"" + id + "\" URL=\"" + sourceName(int(i)) + "\"/>";
        objects += "<Object Id=\"" + id + "\" SourceID=\"" + id + "\" left=\"" + PageNumber(p.left) +
                   "\" top=\"" + PageNumber(p.top) + "\" width=\"" + PageNumber(p.width) + "\" height=\"" +
                   PageNumber(p.height) + "\"/>";
    }
    const std::string d = std::to_string(dpi);
    return "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<Job><Sources>" + sources +
           "</Sources><Output><ResolutionX>" + d + "</ResolutionX><ResolutionY>" + d +
           "</ResolutionY><ResolutionUnits>dpi</ResolutionUnits><Space>" + space +
           "</Space><BitsPerComponent>8</BitsPerComponent>" + inks + "<OutputFileName>" + outputName +
           "</OutputFileName><OutputFormat>tif</OutputFormat><OutputEncodingOptions><CompressionType>lzw"
           "</CompressionType></OutputEncodingOptions></Output><Layout ResolutionX=\"" +
           d + "\" ResolutionY=\"" + d + "\"><Page Id=\"1\" width=\"" + PageNumber(page.width) +
           "\" height=\"" + PageNumber(page.height) + "\"><Objects>" + objects +
           "</Objects></Page></Layout></Job>\n";
}

// The ticket placing the one source `source` `count` times, 2 x 2 points
// each, a hundred to a row, on an RGB page of their rows at 72 dpi, written
// as an 8-bit TIFF `outputName` (into `outputPath` when one is given).
inline std::string PlacementsOfOneSourceTicket(int count, const std::string& source, const std::string& outputName,
                                               const std::string& outputPath = {})
{
    std::string objects;
    for (int i = 0; i < count; ++i)
        objects += "<Object Id=\"" + std::to_string(i + 1) + "\" SourceID=\"1\" left=\"" +
                   std::to_string(i % 100 * 2) + "\" top=\"" + std::to_string(i / 100 * 2) +
                   "\" width=\"2\" height=\"2\"/>";
    return "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<Job><Sources><Source Id=\"1\" URL=\"" + source +
           "\"/></Sources><Output><ResolutionX>72</ResolutionX><ResolutionY>72</ResolutionY>"
           "<ResolutionUnits>dpi</ResolutionUnits><Space>RGB</Space><BitsPerComponent>8</BitsPerComponent>" +
           (outputPath.empty() ? std::string() : "<OutputPath>" + outputPath + "</OutputPath>") +
           "<OutputFileName>" + outputName +
           "</OutputFileName><OutputFormat>tif</OutputFormat></Output>"
           "<Layout ResolutionX=\"72\" ResolutionY=\"72\"><Page Id=\"1\" width=\"200\" height=\"" +
           std::to_string((count + 99) / 100 * 2) + "\"><Objects>" + objects + "</Objects></Page></Layout></Job>\n";
}

} // namespace qeltest
