// The queue file may come from an older run's shared temporary folder or a
// damaged disk. Any bytes must load (0) or be refused (-1); what loaded must
// write a file that loads back to the very same file.
#include "FuzzInputFile.h"
#include "QNQueue.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <filesystem>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const std::string file = qelfuzz::WriteInputFile("ripmonitor_queue_file", "rm00.xml", data, size);
    if (file.empty())
        return 0;
    const std::filesystem::path folder = std::filesystem::path(file).parent_path();
    const QString none = QString::fromStdString((folder / "none.xml").string());
    QByteArray written;
    {
        QNQueue queue(QString::fromStdString(file), none);
        const int result = queue.Load();
        if (result != 0 && result != -1)
            std::abort();
        written = queue.QueueText();
    }
    const std::string copy = (folder / "copy.xml").string();
    qelfuzz::WriteInputFile("ripmonitor_queue_file", "copy.xml",
                            reinterpret_cast<const uint8_t*>(written.data()), size_t(written.size()));
    {
        QNQueue again(QString::fromStdString(copy), none);
        if (again.Load() != 0 || again.QueueText() != written)
            std::abort();
    }
    // Files that did not load are kept aside; the campaign needs none of them.
    for (const auto& entry : std::filesystem::directory_iterator(folder))
        if (entry.path().filename().string().rfind("rm00-", 0) == 0)
            std::filesystem::remove(entry.path());
    return 0;
}
