// Stands in for an application the tests start: writes its process id, its
// session id and its arguments (one a line) to the file named by the
// environment variable QEL_LAUNCH_RECORD, through a temporary file renamed
// over it so a reader never sees half of it, then exits with 0. With
// QEL_LAUNCH_RECORD_EACH set, each start writes a file of its own, the
// record's name followed by "." and the process id, so that a test that
// starts several sees every one.
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <string>
#include <unistd.h>

int main(int argc, char** argv)
{
    const char* record = std::getenv("QEL_LAUNCH_RECORD");
    if (!record || !*record)
        return 2;
    const char* each = std::getenv("QEL_LAUNCH_RECORD_EACH");
    const std::string target = each && *each ? std::string(record) + "." + std::to_string(getpid()) : record;
    const std::string temporary = target + ".part";
    {
        std::ofstream out(temporary);
        out << getpid() << "\n" << getsid(0) << "\n";
        for (int i = 1; i < argc; ++i)
            out << argv[i] << "\n";
        if (!out)
            return 1;
    }
    return std::rename(temporary.c_str(), target.c_str()) == 0 ? 0 : 1;
}
