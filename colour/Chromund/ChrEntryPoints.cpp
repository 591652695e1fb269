// The second-generation engine's outer interface: plain functions over a
// transform handle that holds the chain built from a workflow document, the
// source and destination spaces with their containers, and a colour cache of
// 16384 working pixels chosen by a cheap hash of the input colour, so that a
// colour met again costs one comparison.

#include "ChrClrContainer.h"
#include "ChrColorModels.h"
#include "ChrSeparationKernel.h"
#include "ChrWorkflow.h"
#include "ChrWorkflowText.h"
#include "ChromundEngines.h"
#include "NXML.h"

#include <strings.h>

#include <algorithm>

#include <cstdio>
#include <cstring>
#include <new>
#include <string>

namespace {

using chromund::TChrTransformHandle;

void say(const char* line)
{
    std::fputs(line, stdout);
    std::fputc('\n', stdout);
    std::fflush(stdout);
}

// The RGB text of an output ink by identifier.
const char* inkRGB(int32_t id)
{
    static const char* const kTexts[] = {"0,0,0",   "0, 255, 255", "255,0,255", "255,255,0", "255,0,0",
                                         "0,255,0", "0,0,255",     "255,127,0", "127,0,255", "255,255,255"};
    return id >= 0 && id < 10 ? kTexts[id] : "0,0,0";
}

// The destination's inks as an "InkSet" text, at most capacity bytes of it
// with a zero byte into the buffer; the full length plus 1.
int outChannelsText(const CChrClrSpace& destination, char* buffer, int bufferSize, int defaultSize)
{
    std::string text = "<InkSet NumChannels=\"" + std::to_string(destination.GetNChannels()) + "\">\n";
    for (int p = 0; p < destination.GetNChannels(); ++p) {
        const CChrChannel channel = destination.GetChannel(p);
        // The names of spot colours are the workflow's own text and must not
        // change the shape of the ink set.
        text += "\t<Ink Id=\"" + std::to_string(channel.Id()) + "\" ShortName=\"" +
                NXML::xmlEncodeChars(channel.ShortName()) + "\" LongName=\"" +
                NXML::xmlEncodeChars(channel.LongName()) + "\" RGB=\"" + inkRGB(channel.Id()) +
                "\" ChromundPosition=\"" + std::to_string(p) + "\" />\n";
    }
    text += "</InkSet>\n";
    const size_t capacity = size_t(bufferSize > 0 ? bufferSize : defaultSize);
    const size_t n = std::min(text.size(), capacity - 1);
    std::memcpy(buffer, text.data(), n);
    buffer[n] = '\0';
    return static_cast<int>(text.size()) + 1;
}

void* createFromMerged(const chromund::TWorkflowText& merged)
{
    CChrXML xml;
    xml.Parse(merged.text.data(), merged.text.size());
    if (!xml.IntegrityTest() || xml.ParseStatus() != XML_PARSE_OK) {
        // The text is shown only when it is the caller's own plain text.
        std::printf("if (!theXML.IntegrityTest() || theXML.ParseStatus() != XML_PARSE_OK)\nStatus=%i\n%s",
                    xml.ParseStatus(), merged.showable ? merged.text.c_str() : "");
        std::fflush(stdout);
        return nullptr;
    }
    const CChrXMLElement root = xml.Root();
    if (strcasecmp(root.Name(), "ChromundWorkflow") != 0) {
        say("if (strcasecmp(sName, \"ChromundWorkflow\") != 0)");
        return nullptr;
    }
    const double version = root.AttributeDouble("xmlVersion", 1);
    const char* inSpace = root.Attribute("srcColorspace");
    if (!inSpace) {
        say("if (pInSpace == NULL)");
        return nullptr;
    }
    const char* dstSpace = root.Attribute("dstColorspace");
    if (!dstSpace) {
        say("if (pDstSpace == NULL)");
        return nullptr;
    }
    const char* srcBpc = root.Attribute("srcBpc");
    if (!srcBpc) {
        say("if (pSrcBpc == NULL)");
        return nullptr;
    }
    const char* dstBpc = root.Attribute("dstBpc");
    if (!dstBpc) {
        say("if (pDstBpc == NULL)");
        return nullptr;
    }
    auto source = CChrClrSpace::parseClrSpace(inSpace, srcBpc);
    auto destination = CChrClrSpace::parseClrSpace(dstSpace, dstBpc);
    if (!source->IsValid() || !destination->IsValid()) {
        say("if (!pCsIn->IsValid() || !pCsOut->IsValid())");
        return nullptr;
    }
    // Numbers are read with a point as decimal separator by the reader
    // itself: the process locale is never touched.
    CChrWorkflowBuilder builder(version);
    std::unique_ptr<CChrTransform> chain = builder._processList(root);
    if (builder.Failed()) {
        std::fprintf(stderr, "Chromund: %s\n", builder.Problem().c_str());
        return nullptr;
    }
    auto handle = std::make_unique<TChrTransformHandle>(std::move(chain), std::move(source),
                                                        std::move(destination), inSpace);
    return handle.release();
}

// Creation from the two texts with their lengths.
void* createTransform(const char* workflow, size_t workflowLength, const char* variables,
                      size_t variablesLength)
{
    if (!workflow) {
        say("if (xmlDefinition == NULL)");
        return nullptr;
    }
    try {
        const chromund::TWorkflowText merged =
            chromund::_composeXMLs(workflow, workflowLength, variables, variablesLength);
        if (merged.failed) {
            std::fprintf(stderr, "Chromund: %s\n", merged.problem.c_str());
            return nullptr;
        }
        return createFromMerged(merged);
    } catch (const std::bad_alloc&) {
        std::fputs("Chromund: not enough memory for the transform\n", stderr);
        return nullptr;
    } catch (...) {
        std::fputs("Chromund: the transform could not be built\n", stderr);
        return nullptr;
    }
}

TChrTransformHandle* handleOf(void* transform)
{
    return static_cast<TChrTransformHandle*>(transform);
}

} // namespace

extern "C" {

void* chrCreateTransformEx(const char* workflow, int workflowLength, const char* variables,
                           int variablesLength)
{
    return createTransform(workflow, workflowLength > 0 ? size_t(workflowLength) : 0, variables,
                           variables && variablesLength > 0 ? size_t(variablesLength) : 0);
}

void* chrCreateTransform(const char* workflow, const char* variables)
{
    return createTransform(workflow, workflow ? std::strlen(workflow) : 0, variables,
                           variables ? std::strlen(variables) : 0);
}

void* chrCreateTransformW()
{
    return nullptr;
}

int chrConvertColors(void* transform, const void* input, void* output, int width, int height,
                     int inputAlignment, int outputAlignment)
{
    TChrTransformHandle* handle = handleOf(transform);
    if (!handle || !handle->chain)
        return -1;
    if (width < 0 || height < 0 || inputAlignment < 0 || outputAlignment < 0)
        return -1;
    if (width == 0 || height == 0)
        return 0;
    if (!input || !output)
        return -1;
    return handle->Convert(input, output, width, height, inputAlignment, outputAlignment);
}

void chrCloseTransform(void** transform)
{
    if (!transform || !*transform)
        return;
    delete handleOf(*transform);
    *transform = nullptr;
}

int chrGetInChannels(void* transform)
{
    return transform ? handleOf(transform)->source->GetNChannels() : 0;
}

int chrGetOutChannels(void* transform)
{
    return transform ? handleOf(transform)->destination->GetNChannels() : 0;
}

int chrGetInBPC(void* transform)
{
    return transform ? handleOf(transform)->source->GetNChannelBits() : 0;
}

int chrGetOutBPC(void* transform)
{
    return transform ? handleOf(transform)->destination->GetNChannelBits() : 0;
}

int chrGetOutChannelsEx(void* transform, char* buffer, int bufferSize)
{
    constexpr int kDefaultSize = 8192;
    if (!buffer)
        return kDefaultSize;
    if (!transform) {
        buffer[0] = '\0';
        return -1;
    }
    try {
        return outChannelsText(*handleOf(transform)->destination, buffer, bufferSize, kDefaultSize);
    } catch (...) {
        buffer[0] = '\0';
        return -1;
    }
}

int chrGetVersion(char* buffer)
{
    if (buffer)
        std::memcpy(buffer, "2.17", 5);
    return 4;
}

int chrDecodeXMLData(const void* key, int keyLength, const void* source, int sourceLength, void* output,
                     int* outputSize)
{
    if (!outputSize || sourceLength < 0 || (!source && sourceLength > 0) || !key || keyLength < 1 ||
        keyLength > 72)
        return -1;
    const int64_t size = (int64_t(sourceLength) + 7) / 8 * 8;
    if (size + 1 > INT32_MAX)
        return -1;
    const int capacity = *outputSize;
    *outputSize = static_cast<int>(size + 1);
    if (!output || size == 0)
        return 0;
    if (capacity < size + 1)
        return -4;
    std::string plain;
    try {
        chromund::Decipher(static_cast<const uint8_t*>(key), keyLength, static_cast<const uint8_t*>(source),
                           size_t(sourceLength), plain);
    } catch (...) {
        return -1;
    }
    std::memcpy(output, plain.data(), plain.size());
    return 0;
}
}
