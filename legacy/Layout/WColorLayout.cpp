/*
 * Keeps one layout document in memory and reloads it only when another file or gate is asked for.
 * Every LoadLYT form ends in _load, which compares the wanted path and gate with the last
 * successful load before it reads. The C functions wrap this object for callers that cannot take
 * exceptions: each call that may throw is caught and turned into a null pointer or -108. A wrapper
 * from qel_InitColorLayout is released with qel_EndColorLayout.
 */
#include "WColorLayout.h"

#include "CLayout.h"
#include "CNewDataController.h"
#include "ULayoutFile.h"

#include <cstring>

namespace {

constexpr int32_t kUtf8 = NString::kEncodingUTF8;
constexpr int32_t kDecomposed = 0;

NPath pathOf(const char* text)
{
    if (!text)
        return NPath(kUtf8);
    // The mark is skipped because the encoding is given explicitly; left in, it would become part
    // of the first path component.
    if (std::strncmp(text, "\xEF\xBB\xBF", 3) == 0)
        text += 3;
    return NPath(text, kUtf8);
}

// The absolute form in decomposed UTF-8, the form two spellings of one file
// share.
std::string comparable(const NPath& path)
{
    // An empty path stays empty instead of being made absolute, so _load can tell that there is
    // nothing to compare.
    if (path.Data().empty())
        return {};
    std::string bytes = path.Absolute().Data(kUtf8);
    macTextNormalize(bytes, kUtf8, kDecomposed);
    return bytes;
}

} // namespace

WColorLayout::WColorLayout()
{
    InitLayout();
}

WColorLayout::~WColorLayout()
{
    DisposeLayout();
}

// Overwrites both pointers without deleting them, so DisposeLayout must run before a second call.
void WColorLayout::InitLayout()
{
    _path = NPath(kUtf8);
    _memory = new CNewDataController();
    _layout = new CLayout(_memory, nullptr);
}

void WColorLayout::DisposeLayout()
{
    // The layout goes first because it was built on the controller. The nulled pointers make a
    // second call harmless.
    delete _layout;
    _layout = nullptr;
    delete _memory;
    _memory = nullptr;
}

CLayout* WColorLayout::GetLayout()
{
    return _layout;
}

int16_t WColorLayout::LoadLYT(const char* path, std::shared_ptr<const CLayoutFileGate> gate)
{
    if (!gate)
        return LoadLYT(path);
    // The name is copied into a local string before the gate is moved away, and the string lives
    // until _load returns.
    const std::string named = gate->Name().DataBOM(kUtf8);
    return _load(path, named.c_str(), std::move(gate));
}

int16_t WColorLayout::LoadLYT(const char* path, const char* named)
{
    return _load(path, named, nullptr);
}

int16_t WColorLayout::_load(const char* path, const char* named, std::shared_ptr<const CLayoutFileGate> gate)
{
    // The layout's identity is the given name, not the source of the bytes: the same name and gate
    // with another path still counts as loaded.
    const NPath wanted = pathOf(named ? named : path);
    // Paths compare exactly: on a case-sensitive volume two spellings that
    // differ in letter case are two files. The same file read through
    // another gate, or none, is read again.
    const std::string key = comparable(wanted);
    if (!key.empty() && key == comparable(_path) && gate.get() == _layout->FileGate())
        return 0;
    // Forgotten before the read, so that a read that fails or throws cannot leave the old path
    // matching a half-replaced layout.
    _path = NPath(kUtf8);
    _layout->SetFileGate(std::move(gate));
    const int16_t result = named
                               ? ULayoutFile::ReadFile(_memory, _layout, pathOf(path).DataBOM(kUtf8).c_str(),
                                                       wanted.DataBOM(kUtf8).c_str())
                               : ULayoutFile::ReadFile(_memory, _layout, wanted.DataBOM(kUtf8).c_str());
    if (result == 0)
        _path = wanted;
    return result;
}

qelTypes::VRect _NRectLong2VRect(const NRect<long>& rect)
{
    return qelTypes::VRect{int32_t(rect.top), int32_t(rect.left), int32_t(rect.bottom), int32_t(rect.right)};
}

NRect<long> _VRect2NRectLong(const qelTypes::VRect& rect)
{
    return NRect<long>{long(rect.top), long(rect.left), long(rect.bottom), long(rect.right)};
}

extern "C" {

WColorLayout* qel_InitColorLayout()
{
    try {
        return new WColorLayout();
    } catch (...) {
        return nullptr;
    }
}

int16_t qel_LoadLYTColorLayout(WColorLayout* wrapper, const char* path)
{
    // A null path is not refused here; pathOf turns it into an empty path, which never matches the
    // loaded one and goes on to the reader.
    if (!wrapper)
        return -1;
    try {
        return wrapper->LoadLYT(path);
    } catch (...) {
        return -108;
    }
}

int16_t qel_LoadLYTColorLayoutAs(WColorLayout* wrapper, const char* path, const char* named)
{
    if (!wrapper || !path || !named)
        return -1;
    try {
        return wrapper->LoadLYT(path, named);
    } catch (...) {
        return -108;
    }
}

int16_t qel_LoadLYTColorLayoutThrough(WColorLayout* wrapper, const char* path, const void* gate)
{
    if (!wrapper || !path)
        return -1;
    try {
        // gate points to the caller's shared_ptr, which is copied: the caller keeps its own
        // reference and still has to release it.
        return gate
                   ? wrapper->LoadLYT(path, *static_cast<const std::shared_ptr<const CLayoutFileGate>*>(gate))
                   : wrapper->LoadLYT(path);
    } catch (...) {
        return -108;
    }
}

CLayout* qel_GetColorLayout(WColorLayout* wrapper)
{
    // The layout still belongs to the wrapper and must not be deleted by the caller.
    return wrapper ? wrapper->GetLayout() : nullptr;
}

int16_t qel_EndColorLayout(WColorLayout* wrapper)
{
    delete wrapper;
    return 0;
}

} // extern "C"
