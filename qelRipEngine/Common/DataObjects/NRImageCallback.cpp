/*
 * Turns a function pointer and its data into an image the engine opens by name. SetProvider stores
 * the pair; Load writes a marker file, registers the pair for a token and passes _open the two
 * joined as "path:token". _release undoes both steps, and Load runs it first so that a repeated
 * load starts afresh.
 */
#include "NRImageCallback.h"

#include "NChecksum.h"
#include "NErrorHandler.h"
#include "NFile.h"
#include "NRipErrorBoundary.h"
#include "QelSafeSave.h"

#include <cstdint>
#include <cstdio>

NIMPLEMENT_DYNAMIC(NRImageCallback, NRImage)

namespace {
constexpr int32_t kUTF8 = NString::kEncodingUTF8;
}

NRImageCallback::NRImageCallback() = default;

// The marker path and token are not copied, so two objects never release the same registration.
NRImageCallback::NRImageCallback(const NRImageCallback& other)
    : NRImage(other), _function(other._function), _data(other._data)
{
}

NRImageCallback::~NRImageCallback()
{
    // The image may still ask the provider for pixels, so it goes before the token is
    // unregistered.
    _image.reset();
    _release();
}

NRImageCallback& NRImageCallback::operator=(const NRImageCallback& other)
{
    if (&other != this) {
        NRImage::operator=(other);
        _function = other._function;
        _data = other._data;
    }
    return *this;
}

void NRImageCallback::Clone(const NRImageCallback& other)
{
    *this = other;
}

void NRImageCallback::SetProvider(Provider function, void* data)
{
    _function = function;
    _data = data;
    UpdateChecksum();
}

void NRImageCallback::UpdateChecksum()
{
    NChecksum crc;
    crc.Update(std::to_string(reinterpret_cast<uintptr_t>(_function)) +
               std::to_string(reinterpret_cast<uintptr_t>(_data)));
    _checksum = crc.Checksum();
}

void NRImageCallback::_release()
{
    if (!_token.empty()) {
        qel_callback_unregister(_token.c_str());
        _token.clear();
    }
    if (!_tempFile.Empty()) {
        const std::string path = _tempFile.Data(kUTF8);
        // A failed removal is reported only while the file still exists; one already gone counts
        // as removed.
        if (std::remove(path.c_str()) != 0 && NFile(_tempFile).Exists())
            NErrorHandler::handle(QelRuntimeException("Cannot remove " + path));
        _tempFile = NPath();
    }
}

int32_t NRImageCallback::Load(NRipBasePtrArray*)
{
    if (!_function)
        return -1;
    try {
        _image.reset();
        _release();
        // Held in the member at once, so after a failure below, the next Load or the destructor
        // can still remove it.
        _tempFile = NFile::TempFile(NPath::Temp(), NString("callback"));
        static const char kMarker[5] = {'C', 'B', 'C', 'K', '\0'};
        if (qelfolders::SaveFile(_tempFile.Data(kUTF8), kMarker, sizeof kMarker) != 0)
            return -1;
        char token[64] = {0};
        if (qel_callback_register(_function, _data, token, sizeof token) != 0)
            return -1;
        _token = token;
        return _open(_tempFile.Data(kUTF8) + ":" + _token);
    } catch (const std::exception& exc) {
        HandleCaught(exc);
        return -1;
    }
}

int32_t NRImageCallback::Close()
{
    // The provider's pixels are asked while the image lives: it stays.
    return 0;
}
