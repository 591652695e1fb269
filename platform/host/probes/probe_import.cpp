// A probe import plug-in that tests the host's import runs. Its descriptor
// carries 'idxK', a list of 'idxS' objects each with 'Wdth', 'Hght' and
// 'Vl  ' (integers) and 'Nm  ' (a string). Each item becomes one gray
// document filled with 'Vl  ', delivered one per round through
// `acquireAgain`; the answer is a list 'idxK' of objects {'Nm  ', 'Indx'} in
// the order delivered, written at finalize (or at the last finish when the
// host cannot finalize).

#include "qelsdk/PIAbout.h"
#include "qelsdk/PIImport.h"
#include "qelsdk/PIUSuites.h"

#include <cstdint>
#include <string>
#include <vector>

namespace {

// Keys have exactly four characters, shorter ones being padded with spaces: "Vl  " gives
// 0x566C2020.
constexpr uint32_t K(const char (&s)[5])
{
    return uint32_t(uint8_t(s[0])) << 24 | uint32_t(uint8_t(s[1])) << 16 | uint32_t(uint8_t(s[2])) << 8 |
           uint32_t(uint8_t(s[3]));
}

// The defaults stand for keys the request leaves out, so an empty object gives an unnamed image of
// one pixel with value 0.
struct Item {
    int32 width = 1, height = 1, value = 0;
    std::string name;
};

std::vector<Item> gItems;
// Index of the item being delivered. It moves on at each finish and survives between rounds, which
// is how prepare tells a further round from a new import.
size_t gNext = 0;
// The host reads the samples and the name through pointers in the record after a call has
// returned, so both buffers must outlive the call.
std::vector<uint8_t> gPixels;
std::u16string gName;
bool gDelivered = false;

// Rebuilds gItems by walking the descriptor key by key, with a second reader for each object in
// the list. Keys other than those tested for are passed over.
void readRequest(ImportRecord* r)
{
    gItems.clear();
    ReadDescriptorProcs* rd = r->descriptorParameters->readDescriptorProcs;
    PIReadDescriptor t = rd->openReadDescriptorProc(r->descriptorParameters->descriptor, nullptr);
    DescriptorKeyID key;
    DescriptorTypeID type;
    PIFlags flags;
    while (rd->getKeyProc(t, &key, &type, &flags)) {
        if (key != K("idxK"))
            continue;
        uint32 n = 0;
        rd->getCountProc(t, &n);
        for (uint32 i = 0; i < n; ++i) {
            DescriptorClassID cls;
            PIDescriptorHandle h = nullptr;
            // A failure ends the list but keeps the items read so far.
            if (rd->getObjectProc(t, &cls, &h) != 0)
                break;
            Item item;
            PIReadDescriptor o = rd->openReadDescriptorProc(h, nullptr);
            while (rd->getKeyProc(o, &key, &type, &flags)) {
                if (key == K("Wdth"))
                    rd->getIntegerProc(o, &item.width);
                else if (key == K("Hght"))
                    rd->getIntegerProc(o, &item.height);
                else if (key == K("Vl  "))
                    rd->getIntegerProc(o, &item.value);
                else if (key == K("Nm  ")) {
                    Str255 s;
                    rd->getStringProc(o, &s);
                    // A Str255 holds its length in byte 0 and the text from byte 1, with no
                    // terminating zero to rely on.
                    item.name.assign(reinterpret_cast<const char*>(s + 1), s[0]);
                }
            }
            rd->closeReadDescriptorProc(o);
            // The object's handle is ours to free, once the reader opened on it is closed.
            r->handleProcs->disposeProc(h);
            gItems.push_back(item);
        }
    }
    rd->closeReadDescriptorProc(t);
}

// Builds the reply from gItems, whose order is the order of delivery, so 'Indx' counts from 0.
void writeAnswer(ImportRecord* r)
{
    WriteDescriptorProcs* wd = r->descriptorParameters->writeDescriptorProcs;
    PIWriteDescriptor t = wd->openWriteDescriptorProc();
    // The count goes in first; the objects put under the same key then make up the list.
    wd->putCountProc(t, K("idxK"), uint32(gItems.size()));
    for (size_t i = 0; i < gItems.size(); ++i) {
        PIWriteDescriptor o = wd->openWriteDescriptorProc();
        Str255 s;
        // The length byte holds at most 255, so a name of 300 bytes is cut to its first 255.
        const size_t n = gItems[i].name.size() > 255 ? 255 : gItems[i].name.size();
        s[0] = uint8(n);
        gItems[i].name.copy(reinterpret_cast<char*>(s + 1), n);
        wd->putStringProc(o, K("Nm  "), s);
        wd->putIntegerProc(o, K("Indx"), int32(i));
        PIDescriptorHandle h = nullptr;
        wd->closeWriteDescriptorProc(o, &h);
        wd->putObjectProc(t, K("idxK"), K("idxS"), h);
        r->handleProcs->disposeProc(h);
    }
    // The request's handle is freed before the field is reused, since closing the writer stores
    // the reply's handle there.
    r->handleProcs->disposeProc(r->descriptorParameters->descriptor);
    r->descriptorParameters->descriptor = nullptr;
    wd->closeWriteDescriptorProc(t, &r->descriptorParameters->descriptor);
}

int16 run(int16 selector, ImportRecord* r)
{
    switch (selector) {
    case acquireSelectorPrepare:
        // With three items, gNext is 1 and then 2 at the later prepares, and the list is kept. It
        // is read anew at 0, or at 3 when the last import ended without a finalize.
        if (gNext == 0 || gNext >= gItems.size()) {
            gNext = 0;
            readRequest(r);
        }
        // Refusing an empty request here lets start and continue index gItems without a check.
        if (gItems.empty())
            return -50;
        r->wantFinalize = 1;
        return 0;
    case acquireSelectorStart: {
        const Item& it = gItems[gNext];
        r->imageMode = 1;
        r->imageSize = Point{int16(it.height), int16(it.width)};
        r->depth = 8;
        r->planes = 1;
        r->imageHRes = r->imageVRes = 72 << 16;
        // Each byte becomes one UTF-16 unit, so ASCII names come through unchanged; the string's
        // own terminator ends the name for the host.
        gName.assign(it.name.begin(), it.name.end());
        r->documentName = reinterpret_cast<uint16*>(gName.data());
        gDelivered = false;
        return 0;
    }
    case acquireSelectorContinue: {
        if (gDelivered) {
            r->data = nullptr;
            return 0;
        }
        const Item& it = gItems[gNext];
        // Only the low 8 bits of the value are kept, so 300 fills the image with 44.
        gPixels.assign(size_t(it.width) * size_t(it.height), uint8_t(it.value));
        r->data = gPixels.data();
        r->theRect = Rect{0, 0, int16(it.height), int16(it.width)};
        r->loPlane = r->hiPlane = 0;
        r->colBytes = 1;
        r->rowBytes = it.width;
        r->planeBytes = it.width * it.height;
        // The host takes the frame from the record during this call, so buffer and fields must be
        // complete before it.
        r->advanceState();
        gDelivered = true;
        return 0;
    }
    case acquireSelectorFinish:
        ++gNext;
        // With two items the first finish leaves gNext at 1 and asks for another round; the second
        // leaves it at 2 and does not.
        r->acquireAgain = gNext < gItems.size();
        // A host that can finalize gets the answer there instead, so it is written once.
        if (!r->acquireAgain && !r->canFinalize)
            writeAnswer(r);
        return 0;
    case acquireSelectorFinalize:
        writeAnswer(r);
        // Makes the next prepare read a new request.
        gNext = 0;
        return 0;
    default:
        return 0;
    }
}

} // namespace

extern "C" SPAPI void PluginMain(int16 selector, void* record, intptr_t*, int16* result)
{
    // Returns before the record is cast, as an about call does not carry an ImportRecord.
    if (selector == acquireSelectorAbout) {
        *result = 0;
        return;
    }
    auto* r = static_cast<ImportRecord*>(record);
    sSPBasic = r->sSPBasic;
    *result = run(selector, r);
    PIUSuitesRelease();
}
