#pragma once

// The log of the toolkit's assertion failures: a UTF-8 file directly in the
// user's logs folder named "<product bundle identifier>_wxassert.log". A
// file larger than the size limit is emptied before the next record; a
// smaller one (or one of exactly the limit) is appended to. One record:
//
//   2019-03-05T14:07:09            (local date and time)
//   File: <file>
//   Line: <line>
//   Func: <function>
//   Cond: <condition>
//   Msg: <message>
//   ---------------
//
// A log that cannot be opened drops the record silently.

#include <cstdint>
#include <ctime>
#include <string>

namespace qelassertlog {

constexpr uint64_t kSizeLimit = 0x100000; // 1,048,576 bytes

// The log's path; empty when the platform has no logs folder.
std::string LogPath();
std::string Record(std::time_t when, const std::string& file, int line, const std::string& function,
                   const std::string& condition, const std::string& message);
// Appends the record, emptying a file beyond the limit first.
void Append(const std::string& path, const std::string& record, uint64_t limit = kSizeLimit);

} // namespace qelassertlog
