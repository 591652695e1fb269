/*
 * Writes log messages unchanged to a file, or to the standard output when the log has neither path
 * nor name. Start settles the path, opens the stream and only then turns listening on; until that
 * happens AddMessage drops its text and answers 0. Stop closes the stream and turns listening off,
 * but the path stays, so a later Start without a path uses the same file.
 */
#include "CLogMessages.h"

#include "NFile.h"

#include <cstdio>
#include <cstring>

namespace {
constexpr int32_t kUTF8 = 4;
}

CLogMessages::CLogMessages() = default;

CLogMessages::CLogMessages(const unsigned char* name) : _name(name ? NString(name) : NString()) {}

CLogMessages::CLogMessages(const char* name) : _name(name) {}

CLogMessages::CLogMessages(const std::string& path) : _path(path)
{
    // If taking the file name throws, the log is left without a name instead of the constructor
    // failing.
    try {
        _name = _path.GetFileName();
    } catch (...) {
        _name = NString();
    }
}

CLogMessages::~CLogMessages()
{
    CloseLogFile();
    _listening = false;
}

int16_t CLogMessages::Start(const std::string* path, bool newFile)
{
    // Ends any earlier session first, so a Start that fails leaves the log silent instead of
    // writing on to the old file.
    CloseLogFile();
    _listening = false;
    try {
        if (path && !path->empty()) {
            _path = NPath(*path);
        } else if (_path.Empty()) {
            if (_name.Empty()) {
                _listening = true;
                return 0;
            }
            NPath logs = NPath::Logs();
            if (logs.Empty())
                return -1;
            NFile folder(logs);
            if (!folder.Exists())
                folder.CreateFolders();
            // Remembered in _path, so the next Start skips the search for the logs folder.
            _path = logs.Append(_name);
        }
    } catch (...) {
        return -1;
    }
    const int16_t result = OpenLogFile(newFile);
    if (result)
        return result;
    _listening = true;
    return 0;
}

int16_t CLogMessages::Stop(std::string* path)
{
    CloseLogFile();
    if (path)
        GetLogFile(*path);
    _listening = false;
    return 0;
}

int16_t CLogMessages::GetLogFile(std::string& path)
{
    path = _path.Empty() ? std::string() : _path.DataBOM(kUTF8);
    return 0;
}

int16_t CLogMessages::OpenLogFile(bool newFile)
{
    try {
        if (!_stream)
            _stream = std::make_unique<NFileStream>();
        NFile file(_path);
        if (!newFile && file.Exists()) {
            // Opened for reading and writing without emptying; the seek to the end makes new
            // messages follow the old ones.
            if (_stream->Open(file, NFileStream::kReadWrite) == 0)
                return _stream->SeekOff(0, NFileStream::kSeekEnd) < 0 ? int16_t(-1) : int16_t(0);
        }
        if (file.Exists())
            file.Remove();
        file.CreateFiles();
        return static_cast<int16_t>(_stream->Open(file, NFileStream::kWrite));
    } catch (...) {
        return -1;
    }
}

int16_t CLogMessages::CloseLogFile()
{
    if (_stream)
        _stream->Close();
    _stream.reset();
    return 0;
}

bool CLogMessages::IsListening()
{
    return _listening;
}

int16_t CLogMessages::AddMessage(const char* text, bool lineEnd)
{
    if (!_listening)
        return 0;
    const char* bytes = text ? text : "";
    const int32_t length = static_cast<int32_t>(std::strlen(bytes));
    // Listening without an open stream is the case with neither path nor name.
    if (!_stream || !_stream->IsOpen()) {
        std::fwrite(bytes, 1, size_t(length), stdout);
        if (lineEnd)
            std::fputc('\n', stdout);
        std::fflush(stdout);
        return 0;
    }
    bool shortWrite = _stream->Write(bytes, length) != length;
    // The write stands left of the ||, so the line end goes out even after a short message.
    if (lineEnd)
        shortWrite = _stream->Write("\r\n", 2) != 2 || shortWrite;
    return shortWrite ? int16_t(-36) : int16_t(0);
}

int16_t CLogMessages::AddMessage(const unsigned char* text, bool lineEnd)
{
    // 255 bytes at most plus a NUL from the zero fill. The text is then measured by strlen, so a
    // NUL inside it ends the message.
    char copy[256] = {0};
    if (text)
        std::memcpy(copy, text + 1, text[0]);
    return AddMessage(copy, lineEnd);
}
