/*
 * Turns a document's channel names, plug-in resources and layers into a run of resource blocks,
 * and walks such a run to take the typed ones back. Writing appends to one string, so block order
 * and even offsets come from the order of the calls. Reading fills the document's resources but
 * hands the layers block back to the caller, which restores it once the rest of the document
 * stands.
 */
#include "EngineResources.h"

#include "EngineLayers.h"
#include "HostError.h"

#include <algorithm>
#include <cstdint>

namespace qelhost {

namespace {

// The range holds 1000 ids and the layers block takes one of them, so at most 999 plug-in
// resources fit.
constexpr int kFirstTypedId = 4000;
constexpr int kLastTypedId = 4999;

void put16(std::string& out, uint32_t v)
{
    out += char((v >> 8) & 0xFF);
    out += char(v & 0xFF);
}

void put32(std::string& out, uint32_t v)
{
    for (int i = 3; i >= 0; --i)
        out += char((v >> (8 * i)) & 0xFF);
}

uint32_t get32(const uint8_t* p)
{
    return uint32_t(p[0]) << 24 | uint32_t(p[1]) << 16 | uint32_t(p[2]) << 8 | p[3];
}

// One block: signature, id, an empty name, the size, the data, a pad byte to an even length.
void block(std::string& out, uint16_t id, const std::string& data, const uint32_t* type)
{
    // The size counts the type but not the pad. The parity test looks at the whole string, which
    // works because each block starts at an even offset.
    out += "8BIM";
    put16(out, id);
    put16(out, 0);
    put32(out, uint32_t(data.size() + (type ? 4 : 0)));
    if (type)
        put32(out, *type);
    out += data;
    if (out.size() & 1)
        out += '\0';
}

} // namespace

std::string engineResourceBlocks(const Document& doc)
{
    std::string out;
    if (!doc.alphas.empty()) {
        // The channels' names as Pascal strings, cut at 255 bytes on a character boundary.
        std::string names;
        for (const AlphaChannel& a : doc.alphas) {
            // Backs up while the first byte left out is a UTF-8 continuation byte. If a three-byte
            // character starts at byte 254, byte 255 is a continuation, so n drops to 254 and the
            // whole character is left out.
            size_t n = std::min<size_t>(a.name.size(), 255);
            while (n > 0 && n < a.name.size() && (uint8_t(a.name[n]) & 0xC0) == 0x80)
                --n;
            names += char(n);
            names.append(a.name, 0, n);
        }
        block(out, 1006, names, nullptr);
    }
    int id = kFirstTypedId;
    for (const auto& [type, blocks] : doc.resources)
        for (const std::string& data : blocks) {
            // Ids past the typed range would read as standard blocks, which
            // the writers drop: refused rather than lost.
            if (id > kLastTypedId)
                throw HostError(kErrMemory, "more plug-in resources than a file's typed blocks hold");
            if (data.size() > 0x7FFFFFF0u)
                throw HostError(kErrMemory, "a plug-in resource too large for a file's block");
            block(out, uint16_t(id++), data, &type);
        }
    // With 1000 resources the loop ends at id 5000, leaving none for the layers block.
    if (id > kLastTypedId)
        throw HostError(kErrMemory, "more plug-in resources than a file's typed blocks hold");
    block(out, uint16_t(id), layersBlockOf(doc), &kLayersBlockType);
    return out;
}

std::string readEngineResources(const void* blocks, size_t length, Document& doc)
{
    std::string layers;
    std::vector<std::pair<uint32_t, std::vector<std::string>>> read;
    const auto* p = static_cast<const uint8_t*>(blocks);
    for (size_t at = 0;
         p && length - at >= 12 && get32(p + at) == get32(reinterpret_cast<const uint8_t*>("8BIM"));) {
        const int id = int16_t(uint16_t(p[at + 4] << 8 | p[at + 5]));
        const size_t nameLength = p[at + 6];
        // The length byte and the name together are padded to even: a name of 3 bytes takes 4, one
        // of 4 takes 6.
        const size_t nameField = nameLength == 0 && p[at + 7] == 0 ? 2 : (nameLength + 2) & ~size_t(1);
        const size_t sizeAt = at + 6 + nameField;
        // Testing sizeAt first keeps the unsigned subtraction from wrapping.
        if (sizeAt > length || length - sizeAt < 4)
            break;
        const size_t size = get32(p + sizeAt), dataAt = sizeAt + 4;
        if (size > length - dataAt)
            break;
        if (id >= kFirstTypedId && id <= kLastTypedId && size >= 4) {
            const uint32_t type = get32(p + dataAt);
            if (type == kLayersBlockType) {
                layers.assign(reinterpret_cast<const char*>(p + dataAt + 4), size - 4);
                at = dataAt + size;
                if (at < length && p[at] != '8')
                    ++at;
                continue;
            }
            auto it = std::find_if(read.begin(), read.end(), [&](const auto& r) { return r.first == type; });
            // A type met for the first time goes to the end, so types keep the order of their
            // first blocks.
            if (it == read.end())
                it = read.emplace(read.end(), type, std::vector<std::string>{});
            it->second.emplace_back(reinterpret_cast<const char*>(p + dataAt + 4), size - 4);
        }
        at = dataAt + size;
        // Blocks are padded to an even length, or follow each other directly.
        if (at < length && p[at] != '8')
            ++at;
        if (at > length)
            break;
    }
    doc.resources = std::move(read);
    return layers;
}

} // namespace qelhost
