// The image resource controller and the exported resource functions.

#include "WPSRsrcController.h"

#include "QelPsdLib.h"
#include "qelColor.h"
#include "qelRapport.h"

#include <Poco/AutoPtr.h>
#include <Poco/DOM/DOMParser.h>
#include <Poco/DOM/Document.h>
#include <Poco/DOM/Element.h>
#include <Poco/DOM/NodeList.h>
#include <Poco/Exception.h>

#include <string>

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <vector>

namespace {

// The metadata field of the image that holds the whole resource block as one blob.
constexpr const char* kItem = "photoshop-resources-data";
constexpr uint32_t k8BIM = QelFourCC("8BIM");

WPSRsrcController* controller(void* handle)
{
    return static_cast<WPSRsrcController*>(handle);
}

// The resource's data and size through the controller, or false.
bool lookUp(void* handle, uint32_t type, short id, const uint8_t** data, unsigned long* size)
{
    // The address is borrowed: callers never free it and copy what they need before the controller
    // changes the block.
    void* address = nullptr;
    if (!handle || controller(handle)->GetResource(long(type), id, size, &address) != 0)
        return false;
    *data = static_cast<const uint8_t*>(address);
    return true;
}

// Copy protocol for bytes the caller receives as they are.
int deliver(const void* data, unsigned long length, unsigned long* size, void* buffer)
{
    // Two-call protocol: a null buffer asks for the length, then a second call passes the buffer
    // with its capacity in `size`. A record of 260 bytes against a capacity of 200 gives -108 and
    // leaves the buffer untouched; after a copy `size` still holds the capacity, not the length.
    if (!buffer) {
        if (size)
            *size = length;
        return 0;
    }
    if (!size || length > *size)
        return -108;
    std::memcpy(buffer, data, length);
    return 0;
}

int copyProtocol(void* handle, uint32_t type, short id, unsigned long* size, void* buffer)
{
    const uint8_t* data = nullptr;
    unsigned long length = 0;
    if (!lookUp(handle, type, id, &data, &length))
        return -1;
    return deliver(data, length, size, buffer);
}

// Swaps byte by byte, so the word may lie at an odd address, as it does in records of 13 bytes.
void swap16(uint8_t* p)
{
    const uint8_t t = p[0];
    p[0] = p[1];
    p[1] = t;
}

// A name field of 256 bytes followed by a 4-byte index.
constexpr size_t kColorationRecord = 260;

void putRecord(uint8_t* at, const std::string& name, int32_t index)
{
    // Clearing first ends the name with a zero, since at most 255 bytes are copied, and leaves no
    // stray bytes behind a short one.
    std::memset(at, 0, kColorationRecord);
    std::memcpy(at, name.data(), std::min<size_t>(name.size(), 255));
    std::memcpy(at + 256, &index, sizeof index);
}

// The records from the colorations text; -109 unparsable, -110 no
// "Colorations".
int colorationsFromText(const uint8_t* text, unsigned long length, unsigned long* size, void* buffer)
{
    using namespace Poco::XML;
    // Declared outside the try block so that the document outlives the parser. Only the parse maps
    // to -109; an exception further down reaches the catch of the calling function and becomes -1.
    Poco::AutoPtr<Document> document;
    try {
        DOMParser parser;
        document = parser.parseMemory(reinterpret_cast<const char*>(text), length);
    } catch (const Poco::Exception&) {
        return -109;
    }
    Poco::AutoPtr<NodeList> lists = document->getElementsByTagName("Colorations");
    if (!lists || lists->length() == 0)
        return -110;
    // Only direct children of the first "Colorations" element count. A child without a Name gives
    // an empty name but still takes a record, so indices match the order in the text.
    std::vector<std::string> names;
    for (Node* n = lists->item(0)->firstChild(); n; n = n->nextSibling())
        if (n->nodeType() == Node::ELEMENT_NODE && n->nodeName() == "Coloration")
            names.push_back(static_cast<Element*>(n)->getAttribute("Name"));
    // Three colorations need 3 * 260 = 780 bytes. The text is parsed before the size is answered,
    // so a bad text already fails the size query.
    const unsigned long needed = kColorationRecord * names.size();
    if (!buffer) {
        if (size)
            *size = needed;
        return 0;
    }
    if (!size || *size < needed)
        return -108;
    for (size_t i = 0; i < names.size(); ++i)
        putRecord(static_cast<uint8_t*>(buffer) + i * kColorationRecord, names[i], int32_t(i));
    return 0;
}

} // namespace

// No reference to the image is taken here or dropped in the destructor, so the image must outlive
// the controller.
WPSRsrcController::WPSRsrcController(VipsImage* image) : m_image(image)
{
    refresh();
}

WPSRsrcController::~WPSRsrcController() = default;

void WPSRsrcController::refresh()
{
    // Cleared first, so an image without the field, or a failed read, leaves an empty block rather
    // than a stale address.
    m_data = nullptr;
    m_size = 0;
    // Asking for the type first keeps a missing field, which is a normal case, from raising a
    // libvips error.
    if (m_image && vips_image_get_typeof(m_image, kItem)) {
        const void* data = nullptr;
        size_t size = 0;
        if (vips_image_get_blob(m_image, kItem, &data, &size) == 0) {
            // This is the image's own memory, not a copy. The cast only drops const for the
            // interface; changes go through a copy and _updateImage.
            m_data = const_cast<void*>(data);
            m_size = size;
        }
    }
}

void* WPSRsrcController::GetRsrcDataAddr()
{
    return m_data;
}

unsigned long WPSRsrcController::GetRsrcDataSize()
{
    return m_size;
}

int WPSRsrcController::AddResource(long type, short id, unsigned long size, void* data)
{
    // Editing happens on a heap copy, as the call below takes both pointer and length by address
    // and may change them. An image without resources starts from a null pointer and length 0.
    void* copy = m_size ? std::malloc(m_size) : nullptr;
    if (m_size && !copy)
        return -1;
    if (copy)
        std::memcpy(copy, m_data, m_size);
    size_t length = m_size;
    // On failure the image keeps its old block, because nothing has been written back yet.
    if (_psdAddToRsrcPtr(&copy, &length, uint32_t(type), id, data, size) != 0) {
        std::free(copy);
        return -1;
    }
    const int result = _updateImage(copy, length);
    std::free(copy);
    return result;
}

int WPSRsrcController::DeleteResource(long type, short id)
{
    // Nothing to delete counts as success.
    if (!m_data)
        return 0;
    void* copy = std::malloc(m_size);
    if (!copy)
        return -1;
    std::memcpy(copy, m_data, m_size);
    size_t length = m_size;
    int result = 0;
    // When the delete call reports failure, the image is left alone and the result is still 0, so
    // a caller that must know whether something went has to compare counts. When the last resource
    // goes, length is 0 and null is passed on, which removes the field instead of storing an empty
    // blob.
    if (_psdDeleteFromRsrcPtr(&copy, &length, uint32_t(type), id) == 0)
        result = _updateImage(length ? copy : nullptr, length);
    std::free(copy);
    return result;
}

// Returns 1, not a negative code, when the resource is not found, and then leaves both outputs as
// they were. Either output may be null.
int WPSRsrcController::GetResource(long type, short id, unsigned long* size, void** data)
{
    void* found = nullptr;
    size_t length = 0;
    if (!m_data || _psdGetFromRsrcPtr(m_data, m_size, uint32_t(type), id, &found, &length) != 0)
        return 1;
    if (data)
        *data = found;
    if (size)
        *size = length;
    return 0;
}

int WPSRsrcController::CountResources(long type)
{
    return m_data ? _psdCountInRsrcPtr(m_data, m_size, uint32_t(type)) : 0;
}

// Replaces the stored block, or removes it when `data` is null. Both ways release the blob that
// m_data points to, so refresh must follow before anything reads the block again.
int WPSRsrcController::_updateImage(void* data, unsigned long size)
{
    if (!data) {
        vips_image_remove(m_image, kItem);
        refresh();
        return 0;
    }
    // libvips takes its own copy, so the caller still owns `data` and frees it.
    vips_image_set_blob_copy(m_image, kItem, data, size);
    refresh();
    return 0;
}

extern "C" {

// The caller owns the handle and ends it with qel_RsrcCtrl_Dispose. A null image gives a null
// handle, which the other functions accept and answer with an error or an empty result.
void* qel_RsrcCtrl_Init(VipsImage* image)
{
    return image ? new WPSRsrcController(image) : nullptr;
}

void qel_RsrcCtrl_Dispose(void* handle)
{
    delete controller(handle);
}

// Hands out the live block without copying; the address holds only until the next add or delete.
void qel_RsrcCtrl_GetRsrcData(void* handle, unsigned long* size, void** data)
{
    if (size)
        *size = handle ? controller(handle)->GetRsrcDataSize() : 0;
    if (data)
        *data = handle ? controller(handle)->GetRsrcDataAddr() : nullptr;
}

int qel_RsrcCtrl_AddResource(void* handle, long type, short id, unsigned long size, void* data)
{
    return handle ? controller(handle)->AddResource(type, id, size, data) : -1;
}

int qel_RsrcCtrl_DeleteResource(void* handle, long type, short id)
{
    return handle ? controller(handle)->DeleteResource(type, id) : -1;
}

int qel_RsrcCtrl_GetResource(void* handle, long type, short id, unsigned long* size, void* buffer)
{
    return copyProtocol(handle, uint32_t(type), id, size, buffer);
}

int qel_RsrcCtrl_GetChannelNames(void* handle, unsigned long* size, void* buffer)
{
    return copyProtocol(handle, k8BIM, 1006, size, buffer);
}

int qel_RsrcCtrl_GetChannelChromundPos(void* handle, unsigned long* size, void* buffer)
{
    return copyProtocol(handle, k8BIM, 1002, size, buffer);
}

int qel_RsrcCtrl_GetThumbnail(void* handle, unsigned long* size, void* buffer)
{
    return copyProtocol(handle, k8BIM, 1036, size, buffer);
}

int qel_RsrcCtrl_GetXMP(void* handle, unsigned long* size, void* buffer)
{
    const int result = copyProtocol(handle, k8BIM, 1060, size, buffer);
    // Only a missing resource leads to the second id. A -108 goes back as it is, so the caller
    // learns that its buffer is too small for the first one.
    return result == -1 ? copyProtocol(handle, k8BIM, 1061, size, buffer) : result;
}

int qel_RsrcCtrl_GetVRapResource(void* handle, unsigned long* size, void* buffer)
{
    // Starts zeroed, so a stored record shorter than the structure leaves zeros in the fields it
    // lacks; a longer one is cut to the structure.
    qelTypes::TVRapportInfo record{};
    const uint8_t* data = nullptr;
    unsigned long length = 0;
    if (lookUp(handle, QelFourCC("VRap"), 1, &data, &length)) {
        std::memcpy(&record, data, std::min<unsigned long>(length, sizeof record));
        qelRapp_EndianVRapport(&record);
    } else if (lookUp(handle, QelFourCC("Rapp"), 1, &data, &length)) {
        // The older record is put into host byte order before its fields are carried over to the
        // newer layout, so callers receive one layout whichever resource was found.
        qelTypes::TRapportInfo older{};
        std::memcpy(&older, data, std::min<unsigned long>(length, sizeof older));
        qelRapp_EndianRapport(&older);
        qelRapp_Rapport2VRapport(&record, &older);
    } else {
        return -1;
    }
    return deliver(&record, sizeof record, size, buffer);
}

int qel_RsrcCtrl_SetVRapResource(void* handle, unsigned long size, void* record)
{
    if (!handle || !record || size != sizeof(qelTypes::TVRapportInfo))
        return -1;
    // Byte order is changed in a copy, which leaves the caller's record as it was.
    qelTypes::TVRapportInfo stored;
    std::memcpy(&stored, record, sizeof stored);
    qelRapp_EndianVRapport(&stored);
    WPSRsrcController* c = controller(handle);
    const long type = long(QelFourCC("VRap"));
    while (c->CountResources(type) > 0) {
        // DeleteResource returns 0 even when it removed nothing, so progress is judged by the
        // count. With two resources the count goes 2, 1, 0 and the loop ends; without the
        // comparison, a resource that cannot be removed would keep it running forever.
        const int before = c->CountResources(type);
        c->DeleteResource(type, 1);
        if (c->CountResources(type) >= before)
            break;
    }
    return c->AddResource(type, 0, sizeof stored, &stored);
}

int qel_RsrcCtrl_GetRepeatResource(void* handle, unsigned long* size, void* buffer)
{
    const uint8_t* data = nullptr;
    unsigned long length = 0;
    if (!lookUp(handle, QelFourCC("RapD"), 1, &data, &length))
        return -1;
    // Zeroed for the same reason as the rapport record: a short resource must not leave fields
    // undefined.
    qelTypes::TRepeatInfo record{};
    std::memcpy(&record, data, std::min<unsigned long>(length, sizeof record));
    qelRapp_EndianRepeat(&record);
    return deliver(&record, sizeof record, size, buffer);
}

int qel_RsrcCtrl_GetChannelColors(void* handle, unsigned long* size, void* buffer)
{
    // The older records lack the last byte of the newer ones and follow a 4-byte version word.
    constexpr unsigned long kRecord = 14, kOlderRecord = 13, kVersion = 4;
    const uint8_t* data = nullptr;
    unsigned long length = 0;
    std::vector<uint8_t> records;
    if (lookUp(handle, k8BIM, 1007, &data, &length)) {
        // Copied before swapping, because `data` is the image's own block and must not change on a
        // read.
        records.assign(data, data + length);
        // Swaps the six words in the first 12 bytes of every whole record and leaves the other two
        // bytes alone. Of 30 bytes, 28 are treated as two records and the last two are delivered
        // unchanged.
        for (unsigned long at = 0; at + kRecord <= length; at += kRecord)
            for (int w = 0; w < 6; ++w)
                swap16(&records[at + size_t(w) * 2]);
    } else if (lookUp(handle, k8BIM, 1077, &data, &length) && length >= kVersion) {
        // A resource too short for its version word holds no records.
        const unsigned long count = (length - kVersion) / kOlderRecord;
        // A resource of 43 bytes holds (43 - 4) / 13 = 3 records and is delivered as 3 * 14 = 42
        // bytes. The zero fill supplies the byte that the older record lacks.
        records.assign(size_t(count * kRecord), 0);
        for (unsigned long i = 0; i < count; ++i) {
            const uint8_t* from = data + kVersion + i * kOlderRecord;
            uint8_t* to = &records[size_t(i * kRecord)];
            std::memcpy(to, from, 13);
            for (int w = 0; w < 6; ++w)
                swap16(to + w * 2);
            to[13] = 0;
        }
    } else {
        return -1;
    }
    return deliver(records.data(), records.size(), size, buffer);
}

int qel_RsrcCtrl_GetColorationsInfo(void* handle, unsigned long* size, void* buffer)
{
    if (!handle)
        return -1;
    try {
        const uint8_t* data = nullptr;
        unsigned long length = 0;
        // Once the text block exists its answer is final: an error such as -109 or -110 does not
        // fall back to the older blocks.
        if (lookUp(handle, QelFourCC("XCM "), 1, &data, &length))
            return colorationsFromText(data, length, size, buffer);
        WPSRsrcController* c = controller(handle);
        const long colo = long(QelFourCC("Colo"));
        const int n = c->CountResources(colo);
        // A negative count is taken as 0, since the conversion to unsigned would turn it into a
        // huge size.
        const unsigned long needed = kColorationRecord * unsigned(std::max(n, 0));
        if (!buffer) {
            if (size)
                *size = needed;
            return 0;
        }
        if (!size || *size < needed)
            return -108;
        // Resource ids count from 1 and record indices from 0, so id 3 fills record 2. The ids
        // must run without a gap: a missing one ends the call with -1, with the earlier records
        // already written.
        for (int i = 0; i < n; ++i) {
            if (!lookUp(handle, uint32_t(colo), short(i + 1), &data, &length))
                return -1;
            void* coloration = qelColor_LoadColorationFromRsrc(reinterpret_cast<const char*>(data), length, nullptr,
                                                               0, nullptr, nullptr, 0);
            if (!coloration)
                return -1;
            char name[256] = {};
            // One byte less than the array, so the zero fill always leaves a terminator.
            uint64_t nameSize = sizeof name - 1;
            const int32_t got = qelColor_GetAttribute(coloration, "Name", name, &nameSize);
            // Released before the result is checked, so that a failed name lookup does not leak
            // the coloration.
            qelColor_DeleteColoration(&coloration);
            if (got != 0)
                return got;
            putRecord(static_cast<uint8_t*>(buffer) + size_t(i) * kColorationRecord, std::string(name), i);
        }
        return 0;
    } catch (...) {
        // A failure inside is reported, never taken for an empty answer.
        return -1;
    }
}

} // extern "C"

namespace {

int32_t colorationCount(void* colorations)
{
    // Starts at 0, so a call that writes no count makes the collection look empty.
    int32_t count = 0;
    qelColor_GetColorationsInformation(colorations, 0, &count, sizeof count);
    return count;
}

// Appends the older per-coloration block of the ordinal (with its 'Clxo'
// extension of the same ordinal when present): 0, -2 when it does not load,
// -1 when there is no such block (an empty default coloration would stand
// in for it otherwise).
int appendOlderColoration(void* handle, void* colorations, short ordinal, int engine)
{
    const uint8_t* data = nullptr;
    unsigned long length = 0;
    if (!lookUp(handle, QelFourCC("Colo"), ordinal, &data, &length))
        return -1;
    const uint8_t* extension = nullptr;
    unsigned long extensionLength = 0;
    if (!lookUp(handle, QelFourCC("Clxo"), ordinal, &extension, &extensionLength)) {
        extension = nullptr;
        extensionLength = 0;
    }
    void* coloration = qelColor_LoadColorationFromRsrc(reinterpret_cast<const char*>(data), length,
                                                       reinterpret_cast<const char*>(extension), extensionLength,
                                                       nullptr, nullptr, engine);
    if (!coloration)
        return -2;
    // Our own handle is released whether or not the append worked; its code is then the result.
    const int32_t appended = qelColor_AppendColoration(colorations, &coloration);
    qelColor_DeleteColoration(&coloration);
    return appended;
}

// Fills `out` with the colorations that `index` selects: all when negative, else one, counted from
// 0 through the text block first and then the older blocks. `out` may be set even when the result
// is not 0, so the caller has to delete it in either case.
int buildColorations(void* handle, short index, void** out, const char* name, int option)
{
    int result = 0;
    int wanted = index;
    const uint8_t* data = nullptr;
    unsigned long length = 0;
    if (lookUp(handle, QelFourCC("XCM "), 1, &data, &length)) {
        const auto* text = reinterpret_cast<const char*>(data);
        // A text block may carry its terminator.
        while (length > 0 && text[length - 1] == '\0')
            --length;
        *out = qelColor_LoadColorationsFromStream(text, length, -2, nullptr, nullptr, option);
        // The same text is loaded a second time as the source to append from, while `out` is the
        // collection being filled. `all` is temporary and is deleted on each return path.
        void* all = qelColor_LoadColorationsFromStream(text, length, -1, nullptr, nullptr, option);
        if (!*out || !all) {
            qelColor_DeleteColorations(&all);
            return -1;
        }
        const int32_t n = colorationCount(all);
        // A negative index takes everything from the text and then goes on to the older blocks
        // below.
        if (wanted < 0) {
            for (int32_t i = 0; i < n; ++i) {
                void* coloration = qelColor_GetColorationAddr(all, i);
                qelColor_AppendColoration(*out, &coloration);
            }
        } else if (wanted < n) {
            void* coloration = qelColor_GetColorationAddr(all, wanted);
            const int32_t appended = qelColor_AppendColoration(*out, &coloration);
            qelColor_DeleteColorations(&all);
            return appended;
        } else {
            // The index now counts from the first older block: with three colorations in the text,
            // index 4 becomes 1 and later selects the block with ordinal 2.
            wanted -= n;
        }
        qelColor_DeleteColorations(&all);
    }
    // Still null only when there was no text block. Then the older collection block is the base
    // or, without one, a newly created collection. `wanted` is unchanged here, so index 0 means
    // the block with ordinal 1.
    if (!*out) {
        if (lookUp(handle, QelFourCC("Cols"), 1, &data, &length)) {
            const uint8_t* extension = nullptr;
            unsigned long extensionLength = 0;
            if (!lookUp(handle, QelFourCC("Clxs"), 1, &extension, &extensionLength)) {
                extension = nullptr;
                extensionLength = 0;
            }
            *out = qelColor_LoadColorationsFromRsrc(reinterpret_cast<const char*>(data), length,
                                                    reinterpret_cast<const char*>(extension), extensionLength,
                                                    option);
            if (!*out)
                return -1;
        } else {
            *out = qelColor_CreateColorations(name, option);
            if (!*out)
                return -1;
            result = 1; // no collection block: the lookup's answer stays
        }
    }
    if (wanted < 0) {
        const int n = controller(handle)->CountResources(long(QelFourCC("Colo")));
        // With no older blocks the answer depends on the base: 0 when a text or collection block
        // was found, 1 when the collection was merely created.
        if (n < 1)
            return result;
        // The first block that fails ends the call with its code; those appended before it stay in
        // the collection.
        for (int i = 0; i < n; ++i)
            if (const int failed = appendOlderColoration(handle, *out, short(i + 1), option))
                return failed;
        // Older blocks were found and appended, so a pending 1 no longer applies.
        return 0;
    }
    return appendOlderColoration(handle, *out, short(wanted + 1), option);
}

} // namespace

extern "C" {

// The caller owns the collection and must delete it, also after a result other than 0. It is set
// to null before any work, so an early failure leaves nothing to delete.
int qel_RsrcCtrl_GetColorationsHndl(void* handle, short index, void** colorations, const char* name, int option)
{
    if (!colorations)
        return -1;
    *colorations = nullptr;
    if (!handle)
        return -1;
    try {
        // An int thrown on the way is passed on as the result code; anything else thrown becomes
        // -1.
        return buildColorations(handle, index, colorations, name, option);
    } catch (int code) {
        return code;
    } catch (...) {
        return -1;
    }
}

int qel_RsrcCtrl_GetColorations(void* handle, short index, unsigned long* size, void* buffer,
                                unsigned long mapSize, void* map, unsigned long namesSize, void* names,
                                const char* name)
{
    void* colorations = nullptr;
    int result = qel_RsrcCtrl_GetColorationsHndl(handle, index, &colorations, name, 0);
    try {
        // The map and names are applied before saving so that the stream contains them. A result
        // of 1, an empty created collection, skips both steps and leaves `size` untouched.
        if (result == 0)
            result = qelColor_UpdateColorations(colorations, map, mapSize, names, namesSize);
        if (result == 0) {
            // The stream call counts in 64 bits while unsigned long is 32 bits wide on some
            // platforms, so the size passes through a local. It is written back even when saving
            // fails, unless an exception is thrown.
            uint64_t bytes = size ? *size : 0;
            result = qelColor_SaveColorationsToStream(colorations, static_cast<char*>(buffer), size ? &bytes : nullptr,
                                                      ~uint64_t(0));
            if (size)
                *size = static_cast<unsigned long>(bytes);
        }
    } catch (int code) {
        result = code;
    } catch (...) {
        result = -1;
    }
    // Runs on every path, because a failed build can still have left a collection behind.
    qelColor_DeleteColorations(&colorations);
    return result;
}

} // extern "C"
