// Binary panel records arrive as document resources and model streams
// written by other programs: the first byte picks a single record or a
// model stream, the rest is the bytes. Either must be read within its
// bytes, and the panels read must answer their geometry and save as XML.
#include "ULumetraStream.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>

namespace {

void Exercise(NLumetraPanel& panel)
{
    qelTypes::VPoint in{5, 5}, out{};
    panel.CalculateTexturePt(in, &out, 0);
    panel.PtInModelGrid(in);
    panel.GetGridsProportion(72);
    panel.GetMaxTextureScale();
    (void)panel.Data();
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size < 1)
        return 0;
    const char* bytes = reinterpret_cast<const char*>(data + 1);
    const unsigned long length = size - 1;
    unsigned long used = 0;
    if (data[0] & 1) {
        NLumetraData model(0, 0, 72);
        ULumetraData::LoadFromStream(bytes, length, &model, &used);
        if (used > length)
            std::abort();
        for (unsigned k = 0; k < model.Size() && k < 4; ++k)
            Exercise(*model.GetAt(k));
    } else {
        NLumetraPanel panel;
        ULumetraPanel::LoadFromStream(bytes, length, &panel, &used);
        if (used > length)
            std::abort();
        Exercise(panel);
    }
    return 0;
}
