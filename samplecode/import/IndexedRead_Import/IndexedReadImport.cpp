// The hidden indexed import: reached only through the host's import event
// with the class '3Idx'. It reads an 8-bit indexed TIFF or PSD file, counts
// which palette entries the pixels use and hands the host a multichannel
// document with one 8-bit channel per used entry, in ascending palette
// order: channel k is 0 (full ink) where a pixel has the k-th used colour,
// 255 elsewhere. Its answer lists the palette colours of the channels under
// 'RLUT', 'GLUT' and 'BLUT'. A request list of several items imports one
// document per item through the host's acquire-again flag.
//
// Codes: -43 no file at the path, -30000 neither TIFF nor PSD, -30001 not an 8-bit indexed file, or
// one larger than the host's 16-bit image size, -30005 no colour or more
// than 56 used colours, -128 no buffer suite or the user's abort, -108 no
// globals, a reader's own code, the low 16 bits of a thrown integer, 21069
// any other exception.

#include "CNewDataController.h"
#include "CRWPSDFile.h"
#include "CRWTiffFile.h"
#include "NPath.h"
#include "STKCustomSuites.h"

#include "qelsdk/PIAbout.h"
#include "qelsdk/PIImport.h"
#include "qelsdk/PIUGlobals.h"
#include "qelsdk/PIUSuites.h"

#include <cstring>
#include <filesystem>
#include <string>

namespace {

// The parameter is an array of exactly five characters, four and the terminator, so a code of
// another length does not compile.
constexpr uint32_t K(const char (&s)[5]) { return rwkey::Code(s); }

constexpr int16 kFileNotFound = -43;
constexpr int16 kNotImportable = -30000;
constexpr int16 kNotIndexed = -30001;
constexpr int16 kColourCount = -30005;
constexpr int16 kUserCanceled = -128;
constexpr int16 kNoMemory = -108;
constexpr int16 kNoReadBack = -30900;
constexpr int16 kOtherException = 21069;
constexpr int16 kParamMissing = -1715;
// With 56 channels a colour list has at most 56 * 3 digits and 55 commas, 223 characters, which
// fits the 255 of the Pascal string that carries it.
constexpr int kMaxChannels = 56;
constexpr int kMaxAnswers = 50;
// The host's image size fields are 16-bit.
constexpr int64_t kMaxSide = 32767;

// The state that lasts from one selector call to the next. It lies in memory from
// PIUAllocateGlobals and no constructor runs on it, so members must be plain data. documentName,
// memory and file are owned raw pointers, released by DisposeGlobals.
struct Globals {
    // PluginMain sets result and record anew at every call, because both are arguments of that
    // call.
    int16* result;
    ImportRecord* record;
    uint32_t command;
    char path[256];
    uint16_t* documentName;
    CNewDataController* memory;
    CRWImageFile* file;
    int16 lastError;
    int16 answerCount;
    int64_t rows;
    int64_t columns;
    int16 mode;
    int16 depth;
    int16 planes;
    double hRes, vRes;
    bool showDialog;
    // True from InitGlobals until the first prepare has filled in the defaults, so that later
    // prepares keep the open request list and the collected answers.
    bool fresh;
    bool moreRequests;
    uint8_t red[256], green[256], blue[256];
    uint32_t histogram[256];
    // The channel of each palette entry, or -1 for an entry no pixel uses.
    int64_t channelOf[256];
    int64_t usedColours;
    uint32_t pendingRequests;
    PIReadDescriptor requestReader;
    // One finished answer per import, the first answerCount of them valid. They are held until
    // WriteScriptParams hands them over.
    PIDescriptorHandle answers[kMaxAnswers];
};

const void* gColorSpaceSuite = nullptr;
const void* gPluginsSuite = nullptr;
TCustomSuiteRow gSuites[] = {{kPSColorSpaceSuite, kPSColorSpaceSuiteVersion1, &gColorSpaceSuite},
                             {kSPPluginsSuite, kSPPluginsSuiteVersion, &gPluginsSuite},
                             {nullptr, 0, nullptr}};

void setResult(Globals& g, int16 code)
{
    *g.result = code;
}

bool failed(const Globals& g) { return *g.result != 0; }

// Sets only what is needed before the first prepare; the other defaults wait for
// ValidateParameters, which fresh lets through once.
void InitGlobals(Globals& g)
{
    g.showDialog = false;
    g.fresh = true;
}

void ValidateParameters(Globals& g)
{
    if (!g.fresh)
        return;
    g.path[0] = 0;
    g.documentName = nullptr;
    g.memory = nullptr;
    g.file = nullptr;
    g.lastError = 0;
    g.answerCount = 0;
    for (PIDescriptorHandle& h : g.answers)
        h = nullptr;
    g.rows = g.columns = 256;
    g.mode = 3;
    g.depth = 8;
    g.planes = 1;
    g.hRes = g.vRes = 72;
    g.moreRequests = false;
    g.pendingRequests = 0;
    g.requestReader = nullptr;
    g.fresh = false;
}

void DisposeGlobals(Globals& g)
{
    // Frees what belongs to one document and sets each pointer to null, so a second call does
    // nothing. The request reader and the answers are left alone, since they outlast a single
    // document.
    delete[] g.documentName;
    g.documentName = nullptr;
    // The host's record holds the same pointer, which would otherwise dangle after the delete.
    if (g.record)
        g.record->documentName = nullptr;
    if (g.file) {
        g.file->CloseFile();
        delete g.file;
        g.file = nullptr;
    }
    // Deleted after the file, because the TIFF reader was constructed with this controller.
    delete g.memory;
    g.memory = nullptr;
}

// --- the request -------------------------------------------------------------

ReadDescriptorProcs* readProcs(Globals& g)
{
    PIDescriptorParameters* p = g.record->descriptorParameters;
    return p && p->readDescriptorProcs ? p->readDescriptorProcs : nullptr;
}

void CloseScriptParams(Globals& g)
{
    if (ReadDescriptorProcs* rd = readProcs(g); rd && g.requestReader) {
        const OSErr err = rd->closeReadDescriptorProc(g.requestReader);
        // -1715, the code for a missing parameter, is not treated as a failure; other codes become
        // the result.
        if (err != 0 && err != kParamMissing)
            setResult(g, int16(err));
    }
    g.requestReader = nullptr;
    g.pendingRequests = 0;
    g.moreRequests = false;
}

void OpenScriptParams(Globals& g)
{
    ReadDescriptorProcs* rd = readProcs(g);
    PIDescriptorParameters* p = g.record->descriptorParameters;
    // A reader still open belongs to a list in progress. Opening another would start again at the
    // first item.
    if (!rd || !p->descriptor || g.requestReader)
        return;
    g.requestReader = rd->openReadDescriptorProc(p->descriptor, nullptr);
    if (!g.requestReader)
        return;
    DescriptorKeyID key = 0;
    DescriptorTypeID type = 0;
    PIFlags flags = 0;
    while (rd->getKeyProc(g.requestReader, &key, &type, &flags)) {
        // Stops as soon as the list is found, so the reader stands on it and ReadScriptParams can
        // fetch its first object.
        if (key == K("idxK")) {
            uint32 count = 0;
            rd->getCountProc(g.requestReader, &count);
            g.pendingRequests = count;
            break;
        }
    }
    g.showDialog = p->playInfo == 1;
}

void SwitchScriptInfo(Globals& g, ReadDescriptorProcs* rd, PIReadDescriptor item)
{
    DescriptorKeyID key = 0;
    DescriptorTypeID type = 0;
    PIFlags flags = 0;
    while (rd->getKeyProc(item, &key, &type, &flags)) {
        if (key == K("Path")) {
            Str255 text{};
            if (rd->getStringProc(item, &text) == 0) {
                // A Pascal string: the first byte is the length, at most 255, so the text and its
                // terminator fit the 256 bytes of path.
                std::memcpy(g.path, text + 1, text[0]);
                g.path[text[0]] = 0;
            }
        } else if (key == K("Cmd ")) {
            DescriptorEnumID value = 0;
            if (rd->getEnumeratedProc(item, &value) == 0)
                g.command = value;
        }
    }
}

void ReadScriptParams(Globals& g)
{
    ReadDescriptorProcs* rd = readProcs(g);
    // Without a request list path keeps its present value, which is empty at the first prepare.
    if (!rd || !g.requestReader || g.pendingRequests == 0)
        return;
    DescriptorClassID cls = 0;
    PIDescriptorHandle object = nullptr;
    if (rd->getObjectProc(g.requestReader, &cls, &object) == 0 && object) {
        // The keys expected in an item, ended by 0.
        static const DescriptorKeyID expected[] = {K("Cmd "), K("Path"), 0};
        if (PIReadDescriptor item = rd->openReadDescriptorProc(object, expected)) {
            SwitchScriptInfo(g, rd, item);
            const OSErr err = rd->closeReadDescriptorProc(item);
            if (err != 0 && err != kParamMissing)
                setResult(g, int16(err));
        }
        // The object's handle belongs to this code and goes only after the reader opened on it is
        // closed.
        g.record->handleProcs->disposeProc(reinterpret_cast<Handle>(object));
    }
    // Says whether the host should come again. With two items the first prepare leaves one pending
    // and the flag true; the second brings the count to 0, and CloseScriptParams sets it back to
    // false.
    g.moreRequests = true;
    if (--g.pendingRequests == 0)
        CloseScriptParams(g);
}

// --- the answer --------------------------------------------------------------

WriteDescriptorProcs* writeProcs(Globals& g)
{
    PIDescriptorParameters* p = g.record->descriptorParameters;
    return p && p->writeDescriptorProcs ? p->writeDescriptorProcs : nullptr;
}

void putList(WriteDescriptorProcs* wd, PIWriteDescriptor w, uint32_t key, const std::string& text)
{
    Str255 s{};
    // The length has to fit in one byte, so longer text is cut at 255 characters.
    const size_t n = text.size() > 255 ? 255 : text.size();
    s[0] = uint8_t(n);
    std::memcpy(s + 1, text.data(), n);
    wd->putStringProc(w, key, s);
}

void CreateDescriptor(Globals& g)
{
    WriteDescriptorProcs* wd = writeProcs(g);
    if (!wd)
        return;
    std::string red, green, blue;
    // The entries are taken in the same ascending order in which DoPreprocess numbers the
    // channels, so the k-th number of each list belongs to channel k. If only entries 3 and 200
    // are used, with reds 10 and 255, the red list is "10,255".
    for (int i = 0; i < 256; ++i) {
        if (g.histogram[i] == 0)
            continue;
        if (!red.empty()) {
            red += ',';
            green += ',';
            blue += ',';
        }
        red += std::to_string(g.red[i]);
        green += std::to_string(g.green[i]);
        blue += std::to_string(g.blue[i]);
    }
    PIWriteDescriptor w = wd->openWriteDescriptorProc();
    if (!w)
        return;
    putList(wd, w, K("RLUT"), red);
    putList(wd, w, K("GLUT"), green);
    putList(wd, w, K("BLUT"), blue);
    PIDescriptorHandle handle = nullptr;
    if (wd->closeWriteDescriptorProc(w, &handle) != 0 || !handle)
        return;
    if (g.answerCount >= kMaxAnswers) {
        // The newest held answer gives way to this one.
        g.record->handleProcs->disposeProc(reinterpret_cast<Handle>(g.answers[kMaxAnswers - 1]));
        g.answers[kMaxAnswers - 1] = handle;
        return;
    }
    // Collected over several imports; nothing reaches the host's record before WriteScriptParams.
    g.answers[g.answerCount++] = handle;
}

void WriteScriptParams(Globals& g)
{
    WriteDescriptorProcs* wd = writeProcs(g);
    PIDescriptorParameters* p = g.record->descriptorParameters;
    if (!wd || g.answerCount == 0)
        return;
    PIWriteDescriptor w = wd->openWriteDescriptorProc();
    if (!w)
        return;
    // The count goes in first, then that many objects under the same key, the shape in which
    // OpenScriptParams reads its request.
    wd->putCountProc(w, K("idxK"), uint32(g.answerCount));
    for (int i = 0; i < g.answerCount; ++i) {
        wd->putObjectProc(w, K("idxK"), K("idxS"), g.answers[i]);
        g.record->handleProcs->disposeProc(reinterpret_cast<Handle>(g.answers[i]));
        // Set to null once disposed of, so no stale handle stays in the table.
        g.answers[i] = nullptr;
    }
    g.answerCount = 0;
    // The old descriptor is the one the request was read from. It may go only after the last item
    // has been read, which is why the answers are written at the last finish or at the finalize.
    if (p->descriptor)
        g.record->handleProcs->disposeProc(reinterpret_cast<Handle>(p->descriptor));
    p->descriptor = nullptr;
    wd->closeWriteDescriptorProc(w, &p->descriptor);
}

void CheckAndWriteScriptParams(Globals& g)
{
    if (g.answerCount > 0)
        WriteScriptParams(g);
}

// --- pixels ------------------------------------------------------------------

struct Layout {
    int32 rowBytes, colBytes, planeBytes;
};

// bottom and right lie one past the last pixel, while hiPlane is itself included: row 5 of plane 2
// in a 100-pixel-wide image is {5, 0, 6, 100, 2, 2}.
struct Region {
    int16 top, left, bottom, right, loPlane, hiPlane;
};

// Passes one block of pixels to the host through the fields of the record. data is set just for
// the duration of advanceState and cleared afterwards, so the caller can fill the same buffer
// again. Without the callback the answer is -128.
OSErr StoreData(ImportRecord* r, void* data, const Region& region, const Layout& layout)
{
    if (!r->advanceState)
        return kUserCanceled;
    r->data = data;
    r->theRect = Rect{region.top, region.left, region.bottom, region.right};
    r->loPlane = region.loPlane;
    r->hiPlane = region.hiPlane;
    r->rowBytes = layout.rowBytes;
    r->colBytes = int16(layout.colBytes);
    r->planeBytes = layout.planeBytes;
    r->wantReadBack = false;
    r->advanceState();
    r->data = nullptr;
    return 0;
}

[[maybe_unused]] OSErr FetchData(ImportRecord* r, void* data, const Region& region, const Layout& layout)
{
    if (!r->canReadBack)
        return kNoReadBack;
    if (!r->advanceState)
        return kUserCanceled;
    r->wantReadBack = true;
    const OSErr err = StoreData(r, data, region, layout);
    r->wantReadBack = false;
    return err;
}

// A host without an abort callback never aborts.
bool aborted(ImportRecord* r) { return r->abortProc && r->abortProc(); }

void progress(ImportRecord* r, int64_t done, int64_t total)
{
    if (r->progressProc)
        r->progressProc(int32(done), int32(total));
}

// --- selectors ---------------------------------------------------------------

// UTF-8 to UTF-16; a malformed byte becomes U+FFFD.
std::u16string utf16Of(const std::string& text)
{
    std::u16string out;
    for (size_t i = 0; i < text.size();) {
        const uint8_t c = uint8_t(text[i]);
        // The high bits of the first byte tell how many bytes follow: C3 >> 5 is 6, so one; E2 >>
        // 4 is 14, so two; F0 >> 3 is 30, so three. A byte that cannot begin a character gives -1.
        const int extra = c < 0x80 ? 0 : (c >> 5) == 6 ? 1 : (c >> 4) == 14 ? 2 : (c >> 3) == 30 ? 3 : -1;
        uint32_t cp = extra == 0 ? c : extra == 1 ? c & 0x1f : extra == 2 ? c & 0x0f : c & 0x07;
        // The last byte of the sequence must lie inside the text, so a string ending in a lone C3
        // is malformed there and nothing past its end is read.
        bool ok = extra >= 0 && i + size_t(extra) < text.size() + (extra == 0 ? 1 : 0);
        for (int k = 1; ok && k <= extra; ++k) {
            const uint8_t n = uint8_t(text[i + size_t(k)]);
            ok = (n >> 6) == 2;
            // Each following byte adds six bits: C3 A9 starts with 3 and becomes 3 << 6 | 0x29 =
            // 0xE9.
            cp = cp << 6 | (n & 0x3f);
        }
        if (!ok) {
            out.push_back(u'\uFFFD');
            // Steps over one byte only, so what follows is read afresh: C3 41 gives U+FFFD and
            // then "A".
            ++i;
            continue;
        }
        i += size_t(extra) + 1;
        if (cp >= 0x10000) {
            // Characters above the 16-bit range become a surrogate pair. For U+1F600 the remainder
            // is 0xF600, whose upper ten bits 0x3D give D83D and whose lower ten bits 0x200 give
            // DE00.
            cp -= 0x10000;
            out.push_back(char16_t(0xD800 + (cp >> 10)));
            out.push_back(char16_t(0xDC00 + (cp & 0x3ff)));
        } else
            out.push_back(char16_t(cp));
    }
    return out;
}

void DoPrepare(Globals& g)
{
    ImportRecord* r = g.record;
    r->maxData = 0;
    if (!r->bufferProcs)
        setResult(g, kUserCanceled);
    r->wantFinalize = 1;
    // The order is fixed: the defaults clear the path, the list is opened, its next item fills the
    // path in, and the document name is then made from that path.
    ValidateParameters(g);
    OpenScriptParams(g);
    ReadScriptParams(g);
    // A prepare may follow another whose import never reached its finish, so the earlier name is
    // freed here.
    delete[] g.documentName;
    const std::u16string name = utf16Of(NPath(std::string(g.path)).GetBaseName().Data());
    g.documentName = new uint16_t[name.size() + 1];
    // Copied unit by unit because char16_t and uint16_t are distinct types.
    for (size_t i = 0; i < name.size(); ++i)
        g.documentName[i] = name[i];
    g.documentName[name.size()] = 0;
    r->documentName = g.documentName;
    g.lastError = 0;
}

void DoPreprocess(Globals& g)
{
    // The first of two passes over the file: it only counts colours, because the number of
    // channels must be known before the host makes the document. DoContinue reads the rows again.
    if (const int16 err = g.file->ReadStart()) {
        setResult(g, err);
        return;
    }
    std::memset(g.histogram, 0, sizeof g.histogram);
    for (int64_t& c : g.channelOf)
        c = -1;
    g.usedColours = 0;
    for (int64_t row = 0; row < g.rows; ++row) {
        if (aborted(g.record)) {
            setResult(g, kUserCanceled);
            break;
        }
        progress(g.record, row, g.rows);
        const uint8_t* data = nullptr;
        int64_t length = 0;
        if (const int16 err = g.file->ReadRow(row, 0, &data, &length)) {
            setResult(g, err);
            break;
        }
        // The loop below reads columns bytes, so a shorter row is refused before it.
        if (length < g.columns) {
            setResult(g, CRWImageFile::kErrOpen);
            break;
        }
        for (int64_t x = 0; x < g.columns; ++x)
            ++g.histogram[data[x]];
    }
    // Numbers the used entries from 0 upwards: if only 3, 10 and 200 occur, they become channels
    // 0, 1 and 2.
    for (int i = 0; i < 256; ++i)
        if (g.histogram[i] != 0)
            g.channelOf[i] = g.usedColours++;
    // Called after a failure or an abort too, to match ReadStart. Its own error counts only if
    // nothing failed earlier, so the first cause is the one reported.
    const int16 err = g.file->ReadFinish();
    if (!failed(g) && err)
        setResult(g, err);
}

// The size passed is that of the field, so changing a field's type in Globals changes what is
// asked of the reader.
template <typename T> bool readKey(Globals& g, uint32_t key, T& value)
{
    if (const int16 err = g.file->ReadDescriptor(key, &value, sizeof value)) {
        setResult(g, err);
        return false;
    }
    return true;
}

void DoStart(Globals& g)
{
    ImportRecord* r = g.record;
    if (!r->bufferProcs) {
        setResult(g, kUserCanceled);
        DisposeGlobals(g);
        return;
    }
    // More requests stay as the prepare read them: the finish asks the
    // host to come again while request items remain.
    r->acquireAgain = false;
    // What an import that ended early left behind goes first.
    if (g.file || g.memory) {
        // The file goes before the controller it may have been constructed with.
        delete g.file;
        g.file = nullptr;
        delete g.memory;
    }
    g.memory = new CNewDataController();
    // A lambda, so that each refusal can simply return and the clean-up after the call stands in
    // one place.
    auto start = [&]() {
        // A missing file is not found, not a file of the wrong kind.
        std::error_code missing;
        if (std::filesystem::status(g.path, missing).type() == std::filesystem::file_type::not_found)
            return setResult(g, kFileNotFound);
        if (CRWTiffFile::IsTiffFile(g.path))
            g.file = new CRWTiffFile(g.memory, g.path);
        else if (CRWPSDFile::IsPsdFile(g.path))
            g.file = new CRWPSDFile(g.path);
        else
            return setResult(g, kNotImportable);
        if (const int16 err = g.file->OpenFile(CRWImageFile::kRead))
            return setResult(g, err);
        if (const int16 err = g.file->ReadPrepare())
            return setResult(g, err);
        if (!readKey(g, rwkey::kMode, g.mode) || !readKey(g, rwkey::kRows, g.rows) ||
            !readKey(g, rwkey::kColumns, g.columns) || !readKey(g, rwkey::kDepth, g.depth) ||
            !readKey(g, rwkey::kHRes, g.hRes) || !readKey(g, rwkey::kVRes, g.vRes))
            return;
        // One byte a pixel and a whole 256-entry palette, inside the host's
        // 16-bit image size: anything else is refused, never cut.
        if (g.mode != 2 || g.depth != 8 || g.rows < 1 || g.columns < 1 || g.rows > kMaxSide || g.columns > kMaxSide)
            return setResult(g, kNotIndexed);
        // Each table holds exactly the 256 bytes requested.
        uint8_t* tables[] = {g.red, g.green, g.blue};
        const uint32_t keys[] = {rwkey::kRedLUT, rwkey::kGreenLUT, rwkey::kBlueLUT};
        for (int i = 0; i < 3; ++i)
            if (const int16 err = g.file->ReadDescriptor(keys[i], tables[i], 256))
                return setResult(g, err);
        DoPreprocess(g);
        if (failed(g))
            return;
        // At most 256 entries can be used, so the cast loses nothing before the limit is checked.
        g.planes = int16(g.usedColours);
        if (g.planes == 0 || g.planes > kMaxChannels)
            return setResult(g, kColourCount);
        r->imageMode = 7;
        // The vertical size comes first in a Point. Both casts fit because sides above 32767 were
        // refused.
        r->imageSize = Point{int16(g.rows), int16(g.columns)};
        r->depth = 8;
        // 16.16 fixed point with whole dots only: 300 becomes 300 << 16, and 72.5 becomes 72 <<
        // 16.
        r->imageHRes = Fixed(int32_t(g.hRes) << 16);
        r->imageVRes = Fixed(int32_t(g.vRes) << 16);
        r->planes = g.planes;
        r->data = nullptr;
    };
    start();
    if (failed(g))
        DisposeGlobals(g);
}

void DoContinue(Globals& g)
{
    ImportRecord* r = g.record;
    // With no open file there is nothing to deliver; null data tells the host so.
    if (!g.file) {
        r->data = nullptr;
        return;
    }
    if (const int16 err = g.file->ReadStart()) {
        setResult(g, err);
        return;
    }
    // One row of one channel is all the memory needed, since the buffer is filled again for each
    // plane of each row.
    BufferID buffer = 0;
    uint8_t* pixels = nullptr;
    if (r->bufferProcs->allocateProc(int32(g.columns), &buffer) != 0 || !buffer ||
        !(pixels = reinterpret_cast<uint8_t*>(r->bufferProcs->lockProc(buffer, false)))) {
        if (buffer)
            r->bufferProcs->freeProc(buffer);
        // ReadStart has already succeeded, so the pass is ended before the failure is returned.
        g.file->ReadFinish();
        setResult(g, kNoMemory);
        return;
    }
    // One byte from pixel to pixel. No plane distance is needed, as a single plane is passed at a
    // time.
    const Layout layout{int32(g.columns), 1, 0};
    for (int64_t row = 0; row < g.rows && !failed(g); ++row) {
        if (aborted(r)) {
            setResult(g, kUserCanceled);
            break;
        }
        progress(r, row, g.rows);
        const uint8_t* data = nullptr;
        int64_t length = 0;
        if (const int16 err = g.file->ReadRow(row, 0, &data, &length)) {
            setResult(g, err);
            break;
        }
        for (int16 p = 0; p < g.planes && !failed(g); ++p) {
            // With palette entry 10 on channel 1, a pixel of value 10 is 0 in plane 1 and 255 in
            // the others, so each pixel is inked in exactly one channel.
            for (int64_t x = 0; x < g.columns; ++x)
                pixels[x] = g.channelOf[data[x]] == p ? 0 : 255;
            const Region region{int16(row), 0, int16(row + 1), int16(g.columns), p, p};
            if (const OSErr err = StoreData(r, pixels, region, layout))
                setResult(g, int16(err));
        }
    }
    // An empty rectangle and null data tell the host that no more pixels follow.
    r->theRect = Rect{0, 0, 0, 0};
    r->data = nullptr;
    const int16 err = g.file->ReadFinish();
    if (!failed(g) && err)
        setResult(g, err);
    // Reached after a failure as well, because the loops above end with break or by their
    // condition and do not return.
    r->bufferProcs->unlockProc(buffer);
    r->bufferProcs->freeProc(buffer);
    // The host ends an import at its first failure without the finish.
    if (failed(g))
        DisposeGlobals(g);
}

void DoFinish(Globals& g)
{
    ImportRecord* r = g.record;
    // Decided by the last prepare: true while request items remain.
    r->acquireAgain = g.moreRequests;
    // Comes before the write, so that the answer of this import is among those handed over.
    CreateDescriptor(g);
    // Without a finalize the answers go back at the last finish: written at
    // every finish, each would replace the one before.
    if (!r->canFinalize && !r->acquireAgain)
        CheckAndWriteScriptParams(g);
    DisposeGlobals(g);
}

void DoFinalize(Globals& g)
{
    g.showDialog = false;
    CheckAndWriteScriptParams(g);
    // Reports the last failure since the prepare once more; the result of this call alone would be
    // 0.
    setResult(g, g.lastError);
}

void run(int16 selector, Globals& g)
{
    // An unknown selector does nothing and leaves the result at 0.
    switch (selector) {
    case acquireSelectorStart: DoStart(g); break;
    case acquireSelectorContinue: DoContinue(g); break;
    case acquireSelectorFinish: DoFinish(g); break;
    case acquireSelectorPrepare: DoPrepare(g); break;
    case acquireSelectorFinalize: DoFinalize(g); break;
    default: break;
    }
}

} // namespace

extern "C" SPAPI void PluginMain(int16 selector, void* record, intptr_t* data, int16* result)
{
    *result = 0;
    // The about call passes a record of another type, so the selector decides which of the two
    // pointers is set. Both records carry the basic suite.
    auto* import = selector == acquireSelectorAbout ? nullptr : static_cast<ImportRecord*>(record);
    auto* about = selector == acquireSelectorAbout ? static_cast<AboutRecord*>(record) : nullptr;
    SPBasicSuite* basic = import ? import->sSPBasic : (about ? about->sSPBasic : nullptr);
    stk::gBasicSuite = basic;
    sSPBasic = basic;
    // No exception may reach the host through this C interface. Thrown integers keep their low 16
    // bits: 70000 becomes 4464, and -108 stays -108.
    try {
        if (const int32_t code = stk::AcquireCustomSuites(gSuites)) {
            *result = int16(code);
        } else if (selector != acquireSelectorAbout) {
            bool fresh = false;
            // With no place to keep the globals, or no memory for them, the call ends with -108.
            auto* g = data ? static_cast<Globals*>(PIUAllocateGlobals(data, int32(sizeof(Globals)), &fresh))
                           : nullptr;
            if (!g) {
                *result = kNoMemory;
            } else {
                if (fresh)
                    InitGlobals(*g);
                g->result = result;
                g->record = import;
                try {
                    run(selector, *g);
                } catch (...) {
                    // The globals must be unlocked on this way out as well; the rethrow leaves the
                    // choice of code to the handlers below.
                    PIUUnlockGlobals(data);
                    throw;
                }
                if (*result != 0) {
                    g->lastError = *result;
                    // The host ends the import here: the request list too.
                    if (g->requestReader) {
                        // Closing the list may set a result of its own, so the code that ended the
                        // import is kept and put back.
                        const int16 code = *result;
                        CloseScriptParams(*g);
                        *result = code;
                    }
                }
                PIUUnlockGlobals(data);
            }
        }
    } catch (uint16_t code) {
        *result = int16(code);
    } catch (int16_t code) {
        *result = code;
    } catch (uint32_t code) {
        *result = int16(code & 0xffff);
    } catch (int32_t code) {
        *result = int16(code & 0xffff);
    } catch (...) {
        *result = kOtherException;
    }
    // Reached on every path, since the handlers above catch everything. The suites are released
    // while the basic suite pointers are still set, and those are cleared last.
    stk::ReleaseCustomSuites(gSuites);
    PIUSuitesRelease();
    stk::gBasicSuite = nullptr;
    sSPBasic = nullptr;
}
