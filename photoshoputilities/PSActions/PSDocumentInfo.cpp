/*
 * Reads properties of host documents, one Get per property, through getDocument, which builds the
 * reference, plays the get and passes the reply to a reader. The document is named either as the
 * target or by an index that starts at 1, and the searches and the count walk the indexes upwards
 * until the host refuses one. All calls use the shared suite pointers, which must have been
 * acquired beforehand. Selecting a document goes through the cached sPSCurrDocIndex, and
 * PSValidDocumentName works on text alone without the host.
 */
#include "PSDocumentInfo.h"

#include "NPath.h"
#include "NString.h"
#include "PSActionsObjects.h"

#include <cstring>
#include <functional>

using namespace psactions;

namespace {

constexpr DescriptorClassID kDocument = FourCC("Dcmn");

using Reader = std::function<int32_t(PIActionDescriptor)>;

// Gets the key of the document the filler names and hands the reply to the
// reader; 0 without reading when no descriptor comes back.
int32_t getDocument(DescriptorClassID propertyClass, DescriptorKeyID key,
                    const std::function<int32_t(PIActionReference)>& name, const Reader& read)
{
    const PSActionReferenceProcs* r = sPSActionReference.get();
    Ref ref(r);
    int32_t err = r->Make(ref.put());
    // The property goes in before the document that contains it: a host reference is built from
    // the innermost element outwards.
    if (!err)
        err = r->PutProperty(ref, propertyClass, key);
    if (!err)
        err = name(ref);
    Desc reply(sPSActionDescriptor.get());
    if (!err)
        err = sPSActionControl->Get(reply.put(), ref);
    // With no error and no reply the result is 0 and the reader hasn't run, so the caller's output
    // keeps its earlier value.
    if (err || !reply)
        return err;
    return read(reply);
}

int32_t target(PIActionReference ref)
{
    return sPSActionReference->PutEnumerated(ref, kDocument, FourCC("Ordn"), FourCC("Trgt"));
}

std::function<int32_t(PIActionReference)> byIndex(uint32_t index)
{
    // Captures the index by value, since the function is called after byIndex has returned.
    return [index](PIActionReference ref) { return int32_t(sPSActionReference->PutIndex(ref, kDocument, index)); };
}

int32_t readTitle(PIActionDescriptor reply, char* buffer, uint32_t size)
{
    ZStr text(sASZString.get());
    const int32_t err = sPSActionDescriptor->GetZString(reply, FourCC("Ttl "), text.put());
    if (err)
        return err;
    // A title that can't be converted into the buffer gives kPSErrText, to tell it apart from a
    // failed get.
    return ASZString2CString(text, buffer, size) ? 0 : kPSErrText;
}

// The getter writes to a local value that is copied out only on success, so a failing call leaves
// *out as it was. The same key names the property in the reference and the value in the reply.
template <class T, class Get>
int32_t getTarget(DescriptorKeyID key, T* out, Get getter)
{
    if (!out)
        return kPSErrParam;
    return getDocument(FourCC("Prpr"), key, target, [&](PIActionDescriptor reply) {
        T value{};
        const int32_t err = getter(reply, key, &value);
        if (!err)
            *out = value;
        return err;
    });
}

int32_t getInteger(DescriptorKeyID key, int32_t* out)
{
    return getTarget(key, out, [](PIActionDescriptor d, DescriptorKeyID k, int32_t* v) {
        return int32_t(sPSActionDescriptor->GetInteger(d, k, v));
    });
}

// The host's size comes in points and is turned back into whole pixels, the reverse of what
// PSDocumentNew sends: 144 / 72 * 300 = 600. After a failed get the computed value is meaningless,
// but getTarget doesn't copy it out.
int32_t getSize(DescriptorKeyID key, double resolution, double* out)
{
    return getTarget(key, out, [resolution](PIActionDescriptor d, DescriptorKeyID k, double* v) {
        DescriptorUnitID unit = 0;
        const int32_t err = sPSActionDescriptor->GetUnitFloat(d, k, &unit, v);
        *v = roundHalfAway(*v / 72.0 * resolution);
        return err;
    });
}

} // namespace

int32_t PSGetDocumentTitle(char* buffer, uint32_t size)
{
    if (!buffer)
        return kPSErrParam;
    return getDocument(FourCC("Prpr"), FourCC("Ttl "), target,
                       [&](PIActionDescriptor reply) { return readTitle(reply, buffer, size); });
}

int32_t PSGetDocumentID(int32_t* id) { return getInteger(FourCC("DocI"), id); }

int32_t PSGetDocumentFullPath(char* buffer, uint32_t size)
{
    // Room for the mark and the NUL at least; a smaller size would have the
    // path written past the buffer.
    if (!buffer || size < 4)
        return buffer ? kPSErrText : kPSErrParam;
    // Makes the result an empty string if the get fails or brings no reply.
    buffer[0] = 0;
    return getDocument(FourCC("Prpr"), FourCC("FilR"), target, [&](PIActionDescriptor reply) {
        Handle alias = nullptr;
        const int32_t err = sPSActionDescriptor->GetAlias(reply, FourCC("FilR"), &alias);
        if (err)
            return err;
        // The UTF-8 mark takes three bytes and the path follows it, so the path gets size - 3
        // bytes: 253 of a 256-byte buffer.
        std::memcpy(buffer, "\xEF\xBB\xBF", 3);
        buffer[3] = 0;
        // When the alias gives no path, the buffer holds the mark alone and the result is still 0.
        // Callers have to look past the mark to see whether there is a path.
        if (AliasToFullPath(alias, buffer + 3, int32_t(size - 3)) != 0)
            buffer[3] = 0;
        sPSHandle->Dispose(alias);
        return 0;
    });
}

int32_t PSGetDocumentResolution(double* resolution)
{
    return getTarget(FourCC("Rslt"), resolution, [](PIActionDescriptor d, DescriptorKeyID k, double* v) {
        DescriptorUnitID unit = 0;
        // The unit is fetched because the call requires it, then ignored; the number is passed on
        // unrounded.
        return int32_t(sPSActionDescriptor->GetUnitFloat(d, k, &unit, v));
    });
}

int32_t PSGetDocumentWidth(double resolution, double* width) { return getSize(FourCC("Wdth"), resolution, width); }
int32_t PSGetDocumentHeight(double resolution, double* height)
{
    return getSize(FourCC("Hght"), resolution, height);
}

int32_t PSGetDocumentMode(uint32_t* mode)
{
    return getTarget(FourCC("Md  "), mode, [](PIActionDescriptor d, DescriptorKeyID k, uint32_t* v) {
        DescriptorEnumTypeID type = 0;
        return int32_t(sPSActionDescriptor->GetEnumerated(d, k, &type, v));
    });
}

int32_t PSGetDocumentChannelsCount(int32_t* count) { return getInteger(FourCC("NmbO"), count); }
int32_t PSGetDocumentLayersCount(int32_t* count) { return getInteger(FourCC("NmbL"), count); }
int32_t PSGetDocumentPathsCount(int32_t* count) { return getInteger(FourCC("NmbP"), count); }
int32_t PSGetDocumentDepth(int32_t* depth) { return getInteger(FourCC("Dpth"), depth); }

int32_t PSGetDocumentIsDirty(uint8_t* dirty)
{
    return getTarget(FourCC("IsDr"), dirty, [](PIActionDescriptor d, DescriptorKeyID k, uint8_t* v) {
        Boolean b = 0;
        const int32_t err = sPSActionDescriptor->GetBoolean(d, k, &b);
        *v = b ? 1 : 0;
        return err;
    });
}

int32_t PSGetDocumentHaveBackground(uint8_t* has)
{
    // The null pointer is the only case reported as an error; every outcome of the get itself
    // becomes 0 or 1 in *has.
    if (!has)
        return kPSErrParam;
    bool found = false;
    // A document without a background layer fails the get: that is the answer, not an error.
    getDocument(FourCC("BckL"), FourCC("Bckg"), target, [&](PIActionDescriptor) {
        found = true;
        return 0;
    });
    *has = found ? 1 : 0;
    return 0;
}

// Stops at the first failure and returns its code; the fields read up to then are already filled
// in.
int32_t PSGetDocumentInfo(TDocumentInfo* info)
{
    if (!info)
        return kPSErrParam;
    int32_t err = PSGetDocumentID(&info->documentID);
    if (!err)
        err = PSGetDocumentResolution(&info->resolution);
    // Needs the resolution read just before, as width and height are converted to pixels with it.
    if (!err)
        err = PSGetDocumentWidth(info->resolution, &info->width);
    if (!err)
        err = PSGetDocumentHeight(info->resolution, &info->height);
    if (!err)
        err = PSGetDocumentMode(&info->mode);
    if (!err)
        err = PSGetDocumentChannelsCount(&info->channelCount);
    if (!err)
        err = PSGetDocumentLayersCount(&info->layerCount);
    if (!err)
        err = PSGetDocumentPathsCount(&info->pathCount);
    if (!err)
        err = PSGetDocumentDepth(&info->depth);
    if (!err)
        err = PSGetDocumentIsDirty(&info->isDirty);
    if (!err)
        err = PSGetDocumentHaveBackground(&info->hasBackground);
    return err;
}

int32_t PSGetDocumentTitleByIndex(uint32_t index, char* buffer, uint32_t size)
{
    if (!buffer)
        return kPSErrParam;
    return getDocument(FourCC("Prpr"), FourCC("Ttl "), byIndex(index),
                       [&](PIActionDescriptor reply) { return readTitle(reply, buffer, size); });
}

int32_t PSGetDocumentIDByIndex(uint32_t index, int32_t* id)
{
    if (!id)
        return kPSErrParam;
    return getDocument(FourCC("Prpr"), FourCC("DocI"), byIndex(index), [&](PIActionDescriptor reply) {
        int32_t value = 0;
        const int32_t err = sPSActionDescriptor->GetInteger(reply, FourCC("DocI"), &value);
        if (!err)
            *id = value;
        return err;
    });
}

// Returns the lowest index whose title matches, so among equal titles the first wins, or -1 once
// an index can't be read. A null title is searched for as an empty one.
int32_t PSGetDocumentIndexByName(const char* title)
{
    NString wanted;
    wanted.Assign(title ? title : "");
    for (uint32_t index = 1;; ++index) {
        char buffer[256] = {};
        if (PSGetDocumentTitleByIndex(index, buffer, sizeof buffer) != 0)
            return -1;
        NString found;
        found.Assign(buffer);
        if (wanted.Compare(found) == 0)
            return int32_t(index);
    }
}

int32_t PSGetDocumentIndexByID(int32_t id)
{
    // There is no count to loop to; the first index that fails marks the end of the documents.
    for (uint32_t index = 1;; ++index) {
        int32_t found = 0;
        if (PSGetDocumentIDByIndex(index, &found) != 0)
            return -1;
        if (found == id)
            return int32_t(index);
    }
}

// Counts the indexes that answer with an ID: with two documents open, index 3 fails and the result
// is 2.
int32_t PSCountDocuments()
{
    int32_t count = 0;
    for (uint32_t index = 1;; ++index) {
        // Set only when the ID was really read, so a get that succeeds without a reply also ends
        // the loop.
        bool read = false;
        const int32_t err = getDocument(FourCC("Prpr"), FourCC("DocI"), byIndex(index), [&](PIActionDescriptor reply) {
            int32_t id = 0;
            read = sPSActionDescriptor->GetInteger(reply, FourCC("DocI"), &id) == 0;
            return 0;
        });
        if (err || !read)
            return count;
        ++count;
    }
}

int32_t PSSelectDocumentByIndex(int32_t index)
{
    // Skips the host call when the index is already cached. This holds only while the cache
    // matches the host's target document, so code that changes the target in another way must
    // update the cache too.
    if (index == sPSCurrDocIndex)
        return 0;
    const int32_t err = PSClassSelectByIndex(sPSActionControl.get(), sPSActionDescriptor.get(),
                                             sPSActionReference.get(), kDocument, uint32_t(index), false);
    // After a failure the cache keeps its old value, so the same index is tried again next time.
    if (!err)
        sPSCurrDocIndex = index;
    return err;
}

// Rewrites the title in the buffer as a usable file name. The buffer is both input and output, and
// it stays unchanged when the result doesn't fit.
int32_t PSValidDocumentName(char* buffer, uint32_t size, bool dropExtension)
{
    if (!buffer)
        return kPSErrParam;
    // A title is no path: a "/" in it is cleaned like the other characters
    // a file name cannot hold, so that no part of the title is lost.
    NString text;
    text.Assign(buffer);
    NPath cleaned = NPath::FileNameFromText(text);
    // Taken before the name is shortened, so that a long title still ends in its own extension.
    const NString extension = cleaned.GetExtension();
    NString base = cleaned.GetBaseName();
    // The length tested includes the extension: 63 is kept as it is, 64 and above are cut to the
    // first 63 of the whole cleaned name. The encoding is passed along so the cut text is read the
    // same way as the original.
    if (cleaned.Length() >= 64) {
        std::string head = cleaned.ToString().substr(0, 63);
        base.Assign(head, cleaned.Encoding());
    }
    NPath result(base);
    if (!dropExtension && !extension.Empty())
        result.SetExtension(extension);
    const std::string& marked = result.DataBOM();
    // Equality is refused as well because the NUL needs a byte: a size of 64 takes at most 63
    // bytes, and the copy below moves one more than the string's length.
    if (marked.size() >= size)
        return kPSErrText;
    std::memcpy(buffer, marked.c_str(), marked.size() + 1);
    return 0;
}
