#include "UVDBExchange.h"

#include "CStProgress.h"
#include "Fbl.h"
#include "NLog.h"
#include "UColorGradient.h"

#include <cstring>

namespace vdbexchange {

namespace {

template <typename T> void fill(T (&out)[4], T a, T b, T c, T d)
{
    out[0] = a;
    out[1] = b;
    out[2] = c;
    out[3] = d;
}

template <typename T, typename Record> void ramp(const T* colour, int space, Record& out)
{
    std::memset(&out, 0, sizeof out);
    T white[4];
    White(space, white);
    std::memcpy(out.colors[0], colour, sizeof white);
    std::memcpy(out.colors[255], white, sizeof white);
    UColorGradient::DefaultGradientType(out.stops, 256);
    UColorGradient::UpdateGradient(&out.colors[0][0], out.stops, 256, static_cast<short>(space));
}

} // namespace

void White(int space, uint8_t (&out)[4])
{
    switch (space) {
    case 0:
        return fill<uint8_t>(out, 255, 255, 255, 0);
    case 1:
    case 5:
        return fill<uint8_t>(out, 0, 0, 255, 0);
    case 2:
        return fill<uint8_t>(out, 255, 255, 255, 255);
    case 3:
        return fill<uint8_t>(out, 255, 128, 128, 0);
    case 4:
        return fill<uint8_t>(out, 255, 0, 0, 0);
    default:
        return fill<uint8_t>(out, 0, 0, 0, 0);
    }
}

void White(int space, uint16_t (&out)[4])
{
    switch (space) {
    case 0:
    case 6:
        return fill<uint16_t>(out, 65535, 65535, 65535, 0);
    case 1:
    case 5:
        return fill<uint16_t>(out, 0, 0, 65535, 0);
    case 3:
        return fill<uint16_t>(out, 32767, 16320, 16320, 0);
    case 4:
        return fill<uint16_t>(out, 65535, 0, 0, 0);
    default:
        return fill<uint16_t>(out, 0, 0, 0, 0);
    }
}

void White(int space, float (&out)[4])
{
    switch (space) {
    case 0:
        return fill<float>(out, 1, 1, 1, 0);
    case 1:
    case 5:
        return fill<float>(out, 0, 0, 1, 0);
    case 2:
        return fill<float>(out, 1, 1, 1, 1);
    case 3:
        return fill<float>(out, 100, 0, 0, 0);
    case 4:
        return fill<float>(out, 1, 0, 0, 0);
    default:
        return fill<float>(out, 0, 0, 0, 0);
    }
}

void RampToWhite(const uint8_t* colour, int space, qelTypes::TGradientType8& out)
{
    ramp(colour, space, out);
}
void RampToWhite(const uint16_t* colour, int space, qelTypes::TGradientType16& out)
{
    ramp(colour, space, out);
}
void RampToWhite(const float* colour, int space, qelTypes::TGradientType32& out)
{
    ramp(colour, space, out);
}

TProgressRun::TProgressRun(const unsigned char* prompt)
{
    static const unsigned char empty[1] = {0};
    CStProgress::PromptProgress(prompt ? prompt : empty);
    CStProgress::InfoProgress(empty);
    CStProgress::DoStartProgress();
}

TProgressRun::~TProgressRun()
{
    CStProgress::DoStopProgress();
}

uint32_t FirstImportCode(UVDBArraySet_v3::TablePtr table, bool append)
{
    if (append)
        return UVDBArraySet_v3::GetMaxCode(table) + 1;
    table->DeleteRecords(nullptr);
    table->Flush();
    return 1;
}

short CodeOf(const char* operation, const std::exception& e)
{
    if (const auto* database = dynamic_cast<const fbl::xException*>(&e)) {
        NLog::Error(std::string(operation) + ": database error " + std::to_string(database->get_ErrorCode()));
        return static_cast<short>(database->get_ErrorCode());
    }
    NLog::Error(std::string(operation) + ": " + e.what());
    return -108;
}

} // namespace vdbexchange
