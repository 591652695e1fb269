// The monitor's preference file is the user's to edit. Any bytes must load
// or be refused, and parse or stop with -1; the values taken write a file
// that reads back to the same values.
#include "FuzzInputFile.h"
#include "QRmPreferences.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const std::string file =
        qelfuzz::WriteInputFile("ripmonitor_preferences", "qelRipMonitor.xml", data, size);
    if (file.empty())
        return 0;
    QRmPreferences record;
    if (record.Load(QFileInfo(QString::fromStdString(file))) != 0)
        return 0;
    const int parsed = record.Parse();
    if (parsed != 0 && parsed != -1)
        std::abort();
    const QByteArray text = record.Text();
    const std::string copy =
        qelfuzz::WriteInputFile("ripmonitor_preferences", "copy.xml",
                                reinterpret_cast<const uint8_t*>(text.data()), size_t(text.size()));
    QRmPreferences back;
    if (back.Load(QFileInfo(QString::fromStdString(copy))) != 0 || back.Parse() != 0)
        std::abort();
    if (back.GetCpuUsage() != record.GetCpuUsage() || back.GetMaxMem() != record.GetMaxMem() ||
        back.GetHotFolderActive() != record.GetHotFolderActive() ||
        back.GetHotFolderDir().absolutePath() != record.GetHotFolderDir().absolutePath())
        std::abort();
    return 0;
}
