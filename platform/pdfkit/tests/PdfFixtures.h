#pragma once

// PDF and EPS files the tests write as text: an A6 page (298 x 420 points)
// with an RGB red, a CMYK cyan and a Separation "Orange" rectangle, two
// optional-content groups and an XMP packet; pages of any size strewn with
// rectangles in every ink, where a row drawn from the wrong place shows;
// EPS files with and without a bounding box; pages of a unit of their own
// (/UserUnit). The cross-reference table is computed, so readers see an
// intact file.

#include <charconv>
#include <cstdio>
#include <string>
#include <vector>

namespace pdffixture {

constexpr const char* kXmp =
    "<?xpacket begin=\"\" id=\"W5M0MpCehiHzreSzNTczkc9d\"?><x:xmpmeta xmlns:x=\"adobe:ns:meta/\">"
    "<rdf:RDF xmlns:rdf=\"http://www.w3.org/1999/02/22-rdf-syntax-ns#\"/></x:xmpmeta><?xpacket end=\"w\"?>";

inline std::string Build(const std::vector<std::string>& objects)
{
    std::string pdf = "%PDF-1.6\n%\xE2\xE3\xCF\xD3\n";
    std::vector<size_t> offsets;
    for (size_t i = 0; i < objects.size(); i++) {
        offsets.push_back(pdf.size());
        pdf += std::to_string(i + 1) + " 0 obj\n" + objects[i] + "\nendobj\n";
    }
    const size_t xref = pdf.size();
    pdf += "xref\n0 " + std::to_string(objects.size() + 1) + "\n0000000000 65535 f \n";
    for (size_t o : offsets) {
        char line[32];
        std::snprintf(line, sizeof(line), "%010zu 00000 n \n", o);
        pdf += line;
    }
    pdf += "trailer\n<< /Size " + std::to_string(objects.size() + 1) + " /Root 1 0 R >>\nstartxref\n" +
           std::to_string(xref) + "\n%%EOF\n";
    return pdf;
}

inline std::string Stream(const std::string& dict, const std::string& data)
{
    return "<< " + dict + " /Length " + std::to_string(data.size()) + " >>\nstream\n" + data + "\nendstream";
}

// Red RGB rectangle (20,300)-(120,400); cyan CMYK rectangle (150,300)-(250,400);
// Orange separation rectangle (20,150)-(120,250), the last inside layer "Spots".
inline std::string ThreeRectangles(bool withXmp = true)
{
    const std::string content = "1 0 0 rg 20 300 100 100 re f\n"
                                "1 0 0 0 k 150 300 100 100 re f\n"
                                "/OC /L2 BDC /CS0 cs 1 scn 20 150 100 100 re f EMC\n";
    std::vector<std::string> o;
    o.push_back(std::string("<< /Type /Catalog /Pages 2 0 R /OCProperties << /OCGs [5 0 R 6 0 R] /D << "
                            "/Order [5 0 R 6 0 R] >> >>") +
                (withXmp ? " /Metadata 7 0 R" : "") + " >>");
    o.push_back("<< /Type /Pages /Kids [3 0 R] /Count 1 >>");
    o.push_back("<< /Type /Page /Parent 2 0 R /MediaBox [0 0 298 420] /CropBox [0 0 298 420] /Contents 4 0 R "
                "/Resources << /ColorSpace << /CS0 [/Separation /Orange /DeviceCMYK 8 0 R] >> "
                "/Properties << /L1 5 0 R /L2 6 0 R >> >> >>");
    o.push_back(Stream("", content));
    o.push_back("<< /Type /OCG /Name (Background) >>");
    o.push_back("<< /Type /OCG /Name (Spots) >>");
    o.push_back(Stream("/Type /Metadata /Subtype /XML", kXmp));
    o.push_back("<< /FunctionType 2 /Domain [0 1] /C0 [0 0 0 0] /C1 [0 0.5 1 0] /N 1 >>");
    return Build(o);
}

// A page of width x height points strewn with rectangles of many sizes in
// RGB, CMYK and the Separation "Orange" (CMYK 0 .5 1 0) over the whole
// page: rows and columns differ all over, so a row taken from another band
// or at another offset differs from the peer's. (Only filled rectangles:
// Ghostscript rasterises a thin stroke differently in bands and in one
// piece.)
inline std::string Mosaic(double width, double height)
{
    std::string content;
    char line[160];
    for (int i = 0; i < 96; i++) {
        const double x = width * ((i * 37) % 97) / 97, y = height * ((i * 53) % 89) / 89;
        const double w = width * (2 + i % 13) / 60, h = height * (1 + i % 11) / 70;
        if (i % 3 == 0)
            std::snprintf(line, sizeof(line), "%.3f %.3f %.3f rg", (i % 5) / 4.0, (i % 7) / 6.0,
                          (i % 3) / 2.0);
        else if (i % 3 == 1)
            std::snprintf(line, sizeof(line), "%.3f %.3f %.3f %.3f k", (i % 4) / 3.0, (i % 6) / 5.0,
                          (i % 5) / 4.0, (i % 8) / 14.0);
        else
            std::snprintf(line, sizeof(line), "/CS0 cs %.3f scn", 0.3 + (i % 7) / 10.0);
        content += line;
        std::snprintf(line, sizeof(line), " %.2f %.2f %.2f %.2f re f\n", x, y, w, h);
        content += line;
    }
    char box[96];
    std::snprintf(box, sizeof(box), "[0 0 %g %g]", width, height);
    std::vector<std::string> o;
    o.push_back("<< /Type /Catalog /Pages 2 0 R >>");
    o.push_back("<< /Type /Pages /Kids [3 0 R] /Count 1 >>");
    o.push_back(std::string("<< /Type /Page /Parent 2 0 R /MediaBox ") + box +
                " /Contents 4 0 R /Resources << /ColorSpace << /CS0 [/Separation /Orange /DeviceCMYK 5 0 R] "
                ">> >> >>");
    o.push_back(Stream("", content));
    o.push_back("<< /FunctionType 2 /Domain [0 1] /C0 [0 0 0 0] /C1 [0 0.5 1 0] /N 1 >>");
    return Build(o);
}

// Six spot colours, more than the memory planes hold: a rectangle each in a
// row of 40-point squares from (10,300), and a cyan one below; the spots'
// alternates are CMYK. One name holds a blank and a slash.
inline const std::vector<std::string>& SixSpotNames()
{
    static const std::vector<std::string> names = {"Orange", "Gold",   "Spot Green/2",
                                                   "Violet", "Silver", "Pink"};
    return names;
}

inline std::string SixSpots()
{
    std::string content = "1 0 0 0 k 10 200 40 40 re f\n", spaces;
    std::vector<std::string> o;
    o.push_back("<< /Type /Catalog /Pages 2 0 R >>");
    o.push_back("<< /Type /Pages /Kids [3 0 R] /Count 1 >>");
    for (size_t i = 0; i < SixSpotNames().size(); i++) {
        std::string name;
        for (char c : SixSpotNames()[i])
            name += c == ' ' ? std::string("#20") : c == '/' ? std::string("#2F") : std::string(1, c);
        spaces += "/S" + std::to_string(i) + " [/Separation /" + name + " /DeviceCMYK << /FunctionType 2 /Domain [0 1] "
                  "/C0 [0 0 0 0] /C1 [0 " + std::to_string(0.1 * double(i + 1)).substr(0, 3) + " 1 0] /N 1 >>] ";
        content += "/S" + std::to_string(i) + " cs " + (i % 2 ? "1" : "0.5") + " scn " +
                   std::to_string(10 + 45 * i) + " 300 40 40 re f\n";
    }
    o.push_back("<< /Type /Page /Parent 2 0 R /MediaBox [0 0 298 420] /Contents 4 0 R "
                "/Resources << /ColorSpace << " + spaces + ">> >> >>");
    o.push_back(Stream("", content));
    return Build(o);
}

// Two pages, the second with a crop box inside its media box.
inline std::string TwoPages()
{
    std::vector<std::string> o;
    o.push_back("<< /Type /Catalog /Pages 2 0 R >>");
    o.push_back("<< /Type /Pages /Kids [3 0 R 4 0 R] /Count 2 >>");
    o.push_back("<< /Type /Page /Parent 2 0 R /MediaBox [0 0 595 842] >>");
    o.push_back("<< /Type /Page /Parent 2 0 R /MediaBox [0 0 612 792] /CropBox [10 20 310 420] >>");
    return Build(o);
}

inline std::string Eps(bool withBox)
{
    return std::string("%!PS-Adobe-3.0 EPSF-3.0\n") + (withBox ? "%%BoundingBox: 0 0 200 100\n" : "") +
           "%%Pages: 1\n%%EndComments\n0 0 1 setrgbcolor 10 10 50 50 rectfill\nshowpage\n%%EOF\n";
}

// A page of 144 x 72 points turned by /Rotate `degrees`, with or without
// the crop box [36 0 144 72]: a red bar over x 0 to 36 (all outside the crop
// box), a blue block in the upper right corner and a green one near the
// bottom, so that a turn, a mirror or a shift each shows.
inline std::string TurnedPage(int degrees, bool cropped)
{
    const std::string content = "1 0 0 rg 0 0 36 72 re f\n"
                                "0 0 1 rg 108 48 36 24 re f\n"
                                "0 1 0 rg 60 0 20 10 re f\n";
    return Build({"<< /Type /Catalog /Pages 2 0 R >>", "<< /Type /Pages /Kids [3 0 R] /Count 1 >>",
                  "<< /Type /Page /Parent 2 0 R /MediaBox [0 0 144 72] /Rotate " + std::to_string(degrees) +
                      (cropped ? " /CropBox [36 0 144 72]" : "") + " /Contents 4 0 R >>",
                  Stream("", content)});
}

// A page of 100 x 50 units of `unit` points each (/UserUnit, given unless
// 0), turned by /Rotate `degrees`, with or without the crop box
// [10 5 90 45]: red in the lower left quarter, green in the lower right,
// blue in the upper right and the upper left left blank, so that a page cut
// to a part of its drawing, turned or shifted shows.
inline std::string UnitPage(double unit, int degrees, bool cropped)
{
    // Written with a point whatever the test's locale.
    char written[32];
    const std::to_chars_result end = std::to_chars(written, written + sizeof(written) - 1, unit);
    *end.ptr = '\0';
    const std::string content = "1 0 0 rg 0 0 50 25 re f\n"
                                "0 1 0 rg 50 0 50 25 re f\n"
                                "0 0 1 rg 50 25 50 25 re f\n";
    return Build({"<< /Type /Catalog /Pages 2 0 R >>", "<< /Type /Pages /Kids [3 0 R] /Count 1 >>",
                  "<< /Type /Page /Parent 2 0 R /MediaBox [0 0 100 50] /Rotate " + std::to_string(degrees) +
                      (unit != 0 ? std::string(" /UserUnit ") + written : std::string()) +
                      (cropped ? " /CropBox [10 5 90 45]" : "") + " /Contents 4 0 R >>",
                  Stream("", content)});
}

} // namespace pdffixture
