// Colorations and ink schemes are saved as XML documents of many thousand
// elements, each colour with its attributes and values.
//
// Smallest case: --benchmark_filter=/256$
#include "NXML.h"

#include <benchmark/benchmark.h>

#include <sstream>
#include <string>

namespace {

// A coloration of `colors` colour elements with attributes, text and CDATA.
std::string coloration(int64_t colors)
{
    std::string text =
        "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<Coloration Name=\"Bench\" Version=\"2\">\n";
    for (int64_t i = 0; i < colors; ++i) {
        const std::string n = std::to_string(i);
        text += "\t<Color Space=\"LAB\" Name=\"Colour " + n + " &amp; co\" Alias=\"c" + n +
                "\" ProfileName=\"Coated FOGRA39\">\n"
                "\t\t<Values>52.5,-12.25,33</Values>\n"
                "\t\t<IDataHex><![CDATA[0A1B2C3D4E5F]]></IDataHex>\n"
                "\t</Color>\n";
    }
    return text + "</Coloration>\n";
}

void BM_SaveToStream(benchmark::State& state)
{
    NXML xml;
    if (!xml.SetAsString(coloration(state.range(0)))) {
        state.SkipWithError("the document did not load");
        return;
    }
    size_t bytes = 0;
    for (auto _ : state) {
        std::ostringstream out;
        xml.SaveToStream(out, NXML::kXMLDeclaration | NXML::kPrettyPrint);
        bytes = out.str().size();
        benchmark::DoNotOptimize(bytes);
    }
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * bytes));
}
BENCHMARK(BM_SaveToStream)->Range(1 << 8, 1 << 15)->Unit(benchmark::kMillisecond);

} // namespace
