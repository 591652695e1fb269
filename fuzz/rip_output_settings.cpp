// The output settings of a job arrive in its ticket: any bytes become an
// Output, a print scheme and an output print scheme, each refactored in a
// temporary folder that holds one LUT file and one folder, saved from both
// copies, copied and freed without failing. The Output also hands its
// transforms to a manager, makes its output scheme, merges a copy of itself
// and takes the engine's changes of bit depth and RipCMM.
#include "FuzzSupport.h"
#include "NRipOutput.h"
#include "NRipOutputPrintScheme.h"
#include "NRipPrintScheme.h"
#include "NRipTransformManager.h"
#include "NXML.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <unistd.h>

namespace {

// One folder for the process, made on first use, kept for the next input
// and removed when the process ends.
const NPath& folder()
{
    static const qelfuzz::TFolder kept("output");
    static const NPath made = [] {
        std::ofstream(kept.path + "/a.lut") << "lut";
        std::filesystem::create_directory(kept.path + "/settings");
        return NPath(kept.path + "/");
    }();
    return made;
}

template <class Element> void exercise(Element& element)
{
    element.Refactor(0, nullptr);
    delete element.GetData(0);
    delete element.GetData(1);
    NString value;
    for (const char* key : {"Space", "Output.Space", "RenderPdfSettings.Text", "MapLut.Lut", "collate"})
        element.ChildAttributeForKey(key, value, 1);
    Element copy;
    copy.Clone(element);
    delete copy.GetData(0);
    element.Unrefactor(1);
    element.Clear();
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    qelfuzz::SilenceErrorHandler();
    NXML xml;
    if (!xml.SetAsString(std::string(reinterpret_cast<const char*>(data), size)))
        return 0;
    for (const char* name : {"Output", "PrintScheme", "OutputPrintScheme"}) {
        // The same element under each name, so every reader sees every input.
        NDataContainerAttributesList attributes;
        xml.GetAttributesForKey(xml.GetMainKey(), attributes);
        NDataContainerArray children;
        xml.GetObjectsForKey(xml.GetMainKey(), children);
        NXML renamed;
        if (renamed.Create(name) < 0)
            return 0;
        renamed.SetAttributesForKey(name, attributes);
        renamed.InsertObjectsIntoKey(name, children);
        if (std::string(name) == "Output") {
            NRipOutput output(folder(), nullptr);
            output.SetData(&renamed);
            output.Refactor(0, nullptr);
            NRipTransformManager manager;
            output.TransformManagerRefactor(&manager, 0, nullptr);
            delete output.OutputScheme();
            NRipOutput other(output, nullptr);
            output.Merge(other);
            output.SetOutputBPC(16);
            output.SetOutputRipCMM(NString("lcms", NString::kEncodingUTF8), NString(), NString(), 0);
            exercise(output);
        } else if (std::string(name) == "PrintScheme") {
            NRipPrintScheme scheme(&renamed, folder(), nullptr);
            exercise(scheme);
        } else {
            NRipOutputPrintScheme scheme(&renamed, folder(), nullptr);
            exercise(scheme);
        }
    }
    return 0;
}
