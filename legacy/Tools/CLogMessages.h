#pragma once

// A plain log: messages written byte for byte to a file, each optionally
// followed by CR LF (0D 0A), without time stamp, level or conversion. A log
// is silent until Start succeeds; a log started with neither path nor name
// listens without a file and prints its messages to the standard output.
// With no path, Start puts the file in the user's logs folder under the
// log's name.
//
// Codes: 0; -1 the file could not be opened (the log stays silent); -36 the
// file took fewer bytes than given.

#include "NFileStream.h"
#include "NPath.h"
#include "NString.h"

#include <cstdint>
#include <memory>
#include <string>

class CLogMessages {
public:
    CLogMessages();
    // The name only; the path stays empty. Length-prefixed or zero-terminated.
    explicit CLogMessages(const unsigned char* name);
    explicit CLogMessages(const char* name);
    // The path (as Start takes it); the name becomes its file name.
    explicit CLogMessages(const std::string& path);
    virtual ~CLogMessages();
    CLogMessages(const CLogMessages&) = delete;
    CLogMessages& operator=(const CLogMessages&) = delete;

    // Opens the given path (byte string, UTF-8 after its mark or Mac Roman),
    // or the remembered one, or the logs folder with the name; a new-file
    // log is emptied first, another one appended to.
    virtual int16_t Start(const std::string* path, bool newFile);
    // Closes the file; `path`, when given, receives the log file path
    // (EF BB BF and UTF-8).
    virtual int16_t Stop(std::string* path);
    virtual int16_t GetLogFile(std::string& path);
    virtual int16_t AddMessage(const char* text, bool lineEnd);
    // At most 255 bytes.
    virtual int16_t AddMessage(const unsigned char* text, bool lineEnd);
    virtual bool IsListening();
    virtual int16_t OpenLogFile(bool newFile);
    virtual int16_t CloseLogFile();

private:
    NPath _path;
    NString _name;
    bool _listening = false;
    std::unique_ptr<NFileStream> _stream;
};
