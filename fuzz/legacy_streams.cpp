// Record streams (the older binary colorations file), field streams (the
// colour-library data of coloration items) and the stream forms of lists,
// keyed containers and curve maps come from files and document resources:
// every reader must stay inside the bytes it is given and every walk must end.
#include "CArbitraryMap.h"
#include "CDataContainer.h"
#include "CDummyBuffer.h"
#include "CDummyStreamBuffer.h"
#include "CFIFO.h"
#include "CList.h"
#include "CNewDataController.h"
#include "CStreamData.h"

#include <cstdint>
#include <cstring>
#include <vector>

namespace {

// Walks a field stream of `length` bytes: every field in turn, then a search
// by name and a skip by count.
void walkFields(char* bytes, long length)
{
    CStreamData::CountFields(length, bytes);
    CStreamData stream(length);
    stream.SetMarkerAtStart();
    uint8_t type;
    unsigned char name[256];
    unsigned dataLength;
    unsigned char last[256] = {0};
    volatile unsigned char sink = 0;
    while (char* data = stream.ReadFieldFromStream(&type, name, &dataLength, bytes)) {
        if (dataLength)
            sink = sink ^ static_cast<unsigned char>(data[dataLength - 1]);
        std::memcpy(last, name, name[0] + 1u);
    }
    stream.SetMarkerFieldName(last, CStreamData::kFromStart, bytes);
    stream.SetMarkerFieldOffset(3, CStreamData::kFromStart, bytes);
    stream.ReadDataFromStream(8, bytes);
}

// Walks the records; each payload is also read as a field stream, as the
// colorations reader does with the data it finds in them.
void walkRecords(const uint8_t* data, size_t size)
{
    CDummyBuffer buffer;
    if (buffer.SetSize(static_cast<uint32_t>(size)) != 0)
        return;
    if (size)
        std::memcpy(buffer.GetPtr(), data, size);
    CDummyStreamBuffer stream(&buffer);
    uint32_t length, tag;
    for (int turn = 0;; ++turn) {
        if (turn % 3 == 2) {
            int value;
            if (stream.Read(&value, &length, &tag) != 0)
                return;
            continue;
        }
        char* payload = stream.ReadPtr(&length, &tag);
        if (!payload)
            return;
        walkFields(payload, length);
    }
}

void loadContainers(const uint8_t* data, size_t size)
{
    const char* bytes = reinterpret_cast<const char*>(data);
    const long length = static_cast<long>(size);
    CNewDataController heap;

    CList list(&heap, 8);
    if (list.LoadFromStream(bytes, length) == 0) {
        std::vector<char> again(list.GetStreamSize());
        list.SaveToStream(again.data());
    }
    CFIFO fifo(&heap, 4);
    if (fifo.LoadFromStream(bytes, length) == 0 && fifo.GetItemSize() <= 4096) {
        // Items are as large as the stream says.
        std::vector<char> item(fifo.GetItemSize(), 'i'), dropped(fifo.GetItemSize());
        fifo.InsertItem(item.data(), dropped.data());
        fifo.ExtractItem(dropped.data());
    }

    CArbitraryMap map(&heap);
    if (map.LoadFromStream(bytes, length) == 0) {
        CMapLock lock(map);
        volatile char sink = map.CountCurves() ? map.GetCurve(CArbitraryMap::kLastCurve)[255] : 0;
        (void)sink;
    }

    CDataContainer container(&heap);
    container.LoadFromStream(bytes, length);
    char* at = container.Lock();
    uint32_t tag = 0;
    int16_t id = 0;
    unsigned char name[256];
    int32_t elementSize;
    char* elementData;
    while (at) {
        const int32_t step = container.GetNextItemPtr(at, &tag, &id, name, &elementSize, &elementData);
        if (step <= 0)
            break;
        at += step;
    }
    container.Unlock();
    char out[16];
    int32_t outSize = sizeof out;
    container.GetItemIndexed(tag, id, 1, out, &outSize);
    container.DeleteItem(tag, id, 1);
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    walkRecords(data, size);
    // The whole input as a field stream, in an exact-size copy.
    std::vector<char> fields(data, data + size);
    walkFields(fields.data(), static_cast<long>(fields.size()));
    loadContainers(data, size);
    return 0;
}
