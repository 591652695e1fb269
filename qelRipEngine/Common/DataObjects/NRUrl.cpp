/*
 * Ties a resource to one file name and one opened file, which have to stay in step. SetFileName
 * changes both and refreshes the checksum; OpenedFile fills in the file from the name on demand
 * and keeps it for later calls. LoadFromFile runs SetFileName and then Load, which does nothing
 * here, as do Close and Kill.
 */
#include "NRUrl.h"

#include "NChecksum.h"
#include "NErrorHandler.h"
#include "NException.h"
#include "QelRipEngineExceptions.h"

NIMPLEMENT_DYNAMIC(NRUrl, NRObject)

NRUrl::NRUrl() = default;

NRUrl::NRUrl(const NRUrl& other) : NRObject(other), _fileName(other._fileName), _opened(other._opened) {}

NRUrl::~NRUrl() = default;

NRUrl& NRUrl::operator=(const NRUrl& other)
{
    if (this != &other) {
        _copy(other);
        _fileName = other._fileName;
        _opened = other._opened;
    }
    return *this;
}

void NRUrl::Clone(const NRUrl& other)
{
    *this = other;
}

void NRUrl::UpdateChecksum()
{
    NChecksum crc;
    crc.Update(_fileName.Data(NString::kEncodingUTF8));
    _checksum = crc.Checksum();
}

int32_t NRUrl::DataProvider(const char* key, char* buffer, unsigned long* size)
{
    std::string head, tail;
    _splitKey(key, head, tail);
    if (NString(head).CompareNoCase("Source") == 0 && NString(tail).CompareNoCase("URL") == 0)
        return _answer(_fileName.GetBaseName().Data(NString::kEncodingUTF8), buffer, size);
    return NRObject::DataProvider(key, buffer, size);
}

void NRUrl::SetFileName(const NPath& path)
{
    // Close runs while _fileName still holds the old path. The held file is dropped only when the
    // path really changes, so setting the same name again keeps a file that SetOpenedFile handed
    // in.
    Close();
    if (!(path == _fileName))
        _opened.reset();
    _fileName = path;
    UpdateChecksum();
}

NRipTicketFile::TFile NRUrl::OpenedFile(bool missingIsNull)
{
    // A null result is not remembered as an answer: a missing file let through by missingIsNull is
    // looked for again on the next call.
    if (!_opened) {
        const std::string name = _fileName.Data(NString::kEncodingUTF8);
        if (name.empty() || name[0] == '@' || name[0] == '$')
            throw QelNotFoundFileException(name.empty() ? "(Empty)" : name, QelNotFoundFileException::eCode);
        _opened =
            NRipTicketFile::OpenAnew(this, _fileName, NString(name, NString::kEncodingUTF8), missingIsNull);
    }
    return _opened;
}

NPath NRUrl::GetFileName() const
{
    return _fileName;
}

int32_t NRUrl::Load()
{
    return 0;
}

int32_t NRUrl::LoadFromFile(const NPath& path)
{
    // A name that cannot be set or a load that throws is a failure, never
    // the success of a resource that holds nothing.
    try {
        SetFileName(path);
        return Load();
    } catch (const NException& exc) {
        NErrorHandler::handle(exc);
    } catch (const std::exception& exc) {
        NErrorHandler::handle(exc);
    }
    return -1;
}

int32_t NRUrl::Close()
{
    return 0;
}

int32_t NRUrl::Kill()
{
    return 0;
}

bool NRUrl::IsOpen() const
{
    return false;
}
