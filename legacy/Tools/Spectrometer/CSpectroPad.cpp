/*
 * Drives a spectrometer through the Spectro_ library, for single spots and for a scanned row of
 * patches. For a spot, CustomKeyPressed is polled until it returns 1, and CustomMeasure then reads
 * the line the polling gathered. For a scan, CustomScan writes a job file, has the library parse
 * it into sTarget, measures one line and copies the Lab values out. _state tells what is prepared:
 * 2 for spots, 3 for a scan, 0 after a reset. The error text, the target and the yield flag are
 * file statics, so all instances share them.
 */
#include "CSpectroPad.h"

#include "CStTestAbort.h"
#include "SpectroBridgeSim.h"

#include <cerrno>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <exception>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

constexpr std::size_t kErrorBytes = 2048;
// Filled by the library's error callback or by _prepareScan, emptied at the start of a reading and
// once CustomGetStrError has handed it out.
char sError[kErrorBytes] = {};
// Filled by _prepareScan and freed at the end of CustomScan; its fields are reached by byte
// offset.
Spectro_Target sTarget = {};
bool sYieldBusy = false;

// Copying the bytes avoids a misaligned or wrongly typed access, whatever the offset.
int32_t readInt(int at)
{
    int32_t value;
    std::memcpy(&value, sTarget.bytes + at, sizeof value);
    return value;
}

void writeInt(int at, int32_t value)
{
    std::memcpy(sTarget.bytes + at, &value, sizeof value);
}

double readDouble(const unsigned char* record, int at)
{
    double value;
    std::memcpy(&value, record + at, sizeof value);
    return value;
}

// The callbacks' common first step: an abort asked for cancels the line.
bool aborted()
{
    if (CStTestAbort::DoTest() == 0)
        return false;
    Spectro_Set_s_bCancel(1);
    return true;
}

// Returns 0 when an abort was asked for, which also sets the library's cancel flag, and 1
// otherwise.
int _spectroPadMeasurePatchProgressor(int, int)
{
    return aborted() ? 0 : 1;
}

int _spectroPadDoEventsFunction()
{
    if (aborted())
        return 0;
    // The hook may run code that leads back into this callback; the flag keeps it from being
    // entered a second time.
    if (!sYieldBusy && CStSpectrometer::sYieldHook) {
        sYieldBusy = true;
        CStSpectrometer::sYieldHook();
        sYieldBusy = false;
    }
    return 1;
}

int _spectroPadErrorFunction(const char* text)
{
    if (aborted())
        return 0;
    // A null text becomes an empty one, and a text over 2047 characters is cut.
    std::snprintf(sError, sizeof sError, "%s", text ? text : "");
    return 1;
}

// Installed only around a reading; each call is paired with removeCallbacks.
void installCallbacks()
{
    Spectro_SetProgressor(_spectroPadMeasurePatchProgressor);
    Spectro_SetErrorHandler(_spectroPadErrorFunction);
    Spectro_SetDoEventsHandler(_spectroPadDoEventsFunction);
}

void removeCallbacks()
{
    Spectro_SetProgressor(nullptr);
    Spectro_SetErrorHandler(nullptr);
    Spectro_SetDoEventsHandler(nullptr);
}

// The format must take exactly one int; the command is cut at 127 characters.
void send(const char* format, int value)
{
    char command[128];
    std::snprintf(command, sizeof command, format, value);
    Spectro_SendCommand(command);
}

// A write may take only part of the text, so it goes on from the bytes done. An interrupted write
// is repeated; a write of 0 bytes counts as failure, or the loop could run for ever.
bool writeAll(int fd, const std::string& text)
{
    std::size_t done = 0;
    while (done < text.size()) {
        const ssize_t n = ::write(fd, text.data() + done, text.size() - done);
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0)
            return false;
        done += std::size_t(n);
    }
    return true;
}

} // namespace

CSpectroPad::CSpectroPad(bool makeActive) : CStSpectrometer(makeActive)
{
    std::string folder;
    if (PrivateFolder(folder))
        Spectro_Set_s_pSpectroPath(folder.c_str());
    else
        std::fprintf(stderr,
                     "SpectroBridge: no private folder for the library's files in the temporary folder\n");
    // A status of 1 means the library started; the destructor relies on it. A missing folder is
    // only logged and does not stop the start.
    _status = Spectro_Init(0, 0) != 0 ? 1 : 0;
}

CSpectroPad::~CSpectroPad()
{
    // The command has to go out before the close, and only to a library that started.
    if (_status == 1)
        Spectro_SendCommand("SCREEN_HOME\r");
    Spectro_Close();
}

// Finds or creates the user's own folder and sets path only on success. With TMPDIR "/var/tmp/"
// and user 501 it is "/var/tmp/qelSpectro-501"; an unset or relative TMPDIR gives "/tmp" as the
// base.
bool CSpectroPad::PrivateFolder(std::string& path)
{
    const char* tmp = std::getenv("TMPDIR");
    std::string base = tmp && tmp[0] == '/' ? tmp : "/tmp";
    while (base.size() > 1 && base.back() == '/')
        base.pop_back();
    const std::string folder = base + "/qelSpectro-" + std::to_string(::geteuid());
    // An existing entry is accepted here, since an earlier run may have made the folder; the
    // checks below decide whether it will do.
    if (::mkdir(folder.c_str(), 0700) != 0 && errno != EEXIST)
        return false;
    struct stat st;
    // lstat does not follow a link, so a link in the folder's place fails the directory test. The
    // folder must also belong to this user and give no rights to group or others.
    if (::lstat(folder.c_str(), &st) != 0 || !S_ISDIR(st.st_mode) || st.st_uid != ::geteuid() ||
        (st.st_mode & 077) != 0)
        return false;
    path = folder;
    return true;
}

// Hands the text out once: a second call without a new error gives an empty text.
void CSpectroPad::CustomGetStrError(int16_t, unsigned char* text)
{
    _setText(text, sError, std::strlen(sError));
    sError[0] = 0;
}

// Translates the illuminant option into the library's code, for example 5 into 2. Options 1 and 6
// have no code here and give -3, which _settings turns into a refusal.
int32_t CSpectroPad::_illuminantCode() const
{
    int32_t illuminant = 3;
    CustomGetOption(kIlluminant, &illuminant);
    switch (illuminant) {
    case 0:
        return 0;
    case 2:
        return 1;
    case 3:
        return 3;
    case 4:
        return 4;
    case 5:
        return 2;
    case 1:
    case 6:
        return -3;
    default:
        return 3; // anything else is taken as D50
    }
}

// On false, observer and condition are left untouched, so callers must stop there.
bool CSpectroPad::_settings(int32_t& illuminant, int32_t& observer, int32_t& condition) const
{
    illuminant = _illuminantCode();
    if (illuminant < 0)
        return false;
    observer = 0;
    condition = 0;
    CustomGetOption(kObserver, &observer);
    CustomGetOption(kCondition, &condition);
    return true;
}

// Sends the settings and calibrates: 0 when ready, -3 for an illuminant without a code, 1 when the
// calibration fails. _state becomes 2 only at the end, so after a failure the next poll for a spot
// tries again.
int16_t CSpectroPad::_prepareMeasure()
{
    int32_t code = 0, observer = 0, condition = 0;
    if (!_settings(code, observer, condition))
        return -3;
    Spectro_SendCommand("AUTOPRINT=LAB,SPECTRAL\r");
    send("V17=%i\r", code);
    send("V18=%i\r", observer == 1 ? 1 : 0);
    Spectro_SendCommand(condition == 1 ? "SPOTMODE=M2\r" : "SPOTMODE=M0\r");
    if (Spectro_Calibrate() == 0)
        return 1;
    _state = 2;
    return 0;
}

bool CSpectroPad::CustomIsCalibrated(int16_t mode, void*)
{
    // A scan needs nothing prepared here, as _prepareScan does it for each scan. State 3 also
    // makes CustomKeyPressed return 0 at once.
    if (mode == kModeScan) {
        _state = 3;
        return true;
    }
    if (mode == kModeSpot) {
        // Preparing may fail; the reading then reports why.
        if (_state != 2)
            _prepareMeasure();
        return true;
    }
    return false;
}

void CSpectroPad::CustomResetCalibrated(void*)
{
    // The next poll for a spot then prepares and calibrates again.
    _state = 0;
}

int16_t CSpectroPad::CustomCalibrate(int16_t, int16_t, void*)
{
    // The library reports success as nonzero, this method as 0.
    return Spectro_Calibrate() != 0 ? 0 : -1;
}

// Returns 1 once a whole line has come in, else 0. The first poll may take longer, as it can run
// the calibration.
int16_t CSpectroPad::CustomKeyPressed()
{
    if (_state == 3)
        return 0;
    if (_state != 2)
        CustomIsCalibrated(kModeSpot, nullptr);
    // A line already reported goes; one still coming goes on.
    if (_keyLine.complete())
        _keyLine.clear();
    // A bounded number of characters a call: an instrument that sends
    // without end neither holds the host nor grows the line.
    for (int i = 0; i < kMaxCharsPerCall; ++i) {
        char c = 0;
        int scratch = 0;
        // No character is waiting; what has arrived stays in _keyLine for the next call.
        if (Spectro_GetChar(&c, &scratch) == 0)
            break;
        // The complete line is kept for CustomMeasure until the next poll clears it, so the
        // reading has to come before that poll.
        if (_keyLine.take(c))
            return 1;
    }
    return 0;
}

int16_t CSpectroPad::CustomMeasure(int16_t mode, int16_t wantedSpace, unsigned char* result,
                                   int16_t* deviceSpace, void* data)
{
    return _measureBytes(mode, wantedSpace, result, deviceSpace, data);
}

// Starts no measurement: it parses the line CustomKeyPressed gathered. Without a complete line, or
// with the cancel flag set, it returns -1; an int thrown while parsing becomes the status.
int16_t CSpectroPad::CustomMeasure(int16_t, int16_t, float* result, int16_t* deviceSpace, void*)
{
    if (!result || !deviceSpace)
        return -1;
    sError[0] = 0;
    *deviceSpace = kSpaceLab;
    installCallbacks();
    int16_t status = -1;
    try {
        if (_keyLine.complete() && Spectro_Get_s_bCancel() == 0) {
            TSpectroKeyLine::Read(_keyLine.text(), result);
            status = 0;
        }
    } catch (int code) {
        status = int16_t(code);
    } catch (const std::exception& e) {
        std::fprintf(stderr, "SpectroBridge: the result line could not be read: %s\n", e.what());
        status = 1;
    }
    removeCallbacks();
    return status;
}

// Builds the job for one row of count patches. The width is rounded to a whole number, halves
// upward: 3 patches of 2.5 make 7.5, written as 8.
std::string CSpectroPad::JobText(int32_t count, float width)
{
    const float size = float(count) * width;
    const long sizeX = std::lround(size);
    std::string text = "<Job>\n<Type>eChartJob</Type>\n<ReferenceCheck>1</ReferenceCheck>\n"
                       "<JobName>RGBReprof_750_SpectroPAD</JobName>\n<SpectroTarget>Spectro_xy_version=1\n"
                       "File_Format=BARBIERI - Horizontal (default)\n";
    text += "Patches_X=" + std::to_string(count) + "\n";
    text += "Patches_Y=3\n";
    text += "Number_of_Patches=" + std::to_string(count) + "\n";
    text += "Number_of_Pages=1\n";
    text += "Target_Size_X=" + std::to_string(sizeX) + "\n";
    text += "Target_Size_Y=45\nMR\n";
    // Illuminant, observer and condition are fixed in this text; _prepareScan puts the user's
    // choices into the parsed target instead.
    static const char* const settings[] = {"Illuminant=D50",
                                           "Observer=2",
                                           "Density=Status A",
                                           "Save_Spectral=1",
                                           "Save_Lab=1",
                                           "Save_XYZ=0",
                                           "Save_Density=0",
                                           "Save_CxF=101",
                                           "Fast_Measuring_Mode=1",
                                           "Use_AutoPositioning=1",
                                           "Run_Profiler=0",
                                           "Reference_File_Name=References/RGBReprof_750_Pad.ref",
                                           "Quality_Control=0",
                                           "Control_Reference_File=",
                                           "Control_Settings_File=",
                                           "Profile_File_Name=",
                                           "Target_Image_Preview=Previews/RGBReprof_750_Pad.bmp",
                                           "Spot_Measurement_Mode=0",
                                           "Spot_Measurement=0",
                                           "Display_Values=1",
                                           "Number_of_Measurements_per_Patch_y=1",
                                           "Distance_of_Measurements_per_Patch_y=10",
                                           "Number_of_Measurements_per_Patch_x=1",
                                           "Distance_of_Measurements_per_Patch_x=10",
                                           "Average_Method=1",
                                           "Target_Header_Size=20",
                                           "AutoPositioning_Mode=0",
                                           "Demo_Mode=0",
                                           "CF_Option=1",
                                           "Calibration_Frequency=0",
                                           "Measuring_Aperture=6",
                                           "Slope_Factor=1.000",
                                           "Job_protection=-1",
                                           "Measurement_Condition=M0",
                                           "Translucency_Mode=0",
                                           "Translucency_IntTime=1000",
                                           "Save_Debug=0"};
    for (const char* line : settings)
        text += std::string(line) + "\n";
    text += "</SpectroTarget>\n</Job>\n";
    return text;
}

// Writes the job file, has it parsed into sTarget and removes it again. Returns 0 when ready, -2
// without a job, -3 for an illuminant without a code and 1 for a failure of the folder, the file
// or the parsing.
int16_t CSpectroPad::_prepareScan(const TSpectroScanJob* job)
{
    if (!job)
        return -2;
    int32_t code = 0, observer = 0, condition = 0;
    if (!_settings(code, observer, condition))
        return -3;

    std::string folder;
    if (!PrivateFolder(folder)) {
        std::snprintf(sError, sizeof sError, "No private folder for the scan job in the temporary folder");
        return 1;
    }
    const std::string path = folder + "/TmpSpectroPAD.tdef";
    // The folder is this user's alone; a job left by an earlier run goes.
    if (::unlink(path.c_str()) != 0 && errno != ENOENT) {
        std::snprintf(sError, sizeof sError, "The old scan job cannot be removed: %s", std::strerror(errno));
        return 1;
    }
    // O_EXCL makes the call fail if anything has the name again after the unlink, so the job is
    // written only to a file created here.
    const int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0600);
    if (fd < 0) {
        std::snprintf(sError, sizeof sError, "The scan job cannot be created: %s", std::strerror(errno));
        return 1;
    }
    const bool written = writeAll(fd, JobText(job->patchCount, job->patchWidth));
    // Closed in its own step, so the descriptor is released even after a failed write, and an
    // error reported only at closing still counts.
    const bool closed = ::close(fd) == 0;
    if (!written || !closed) {
        std::snprintf(sError, sizeof sError, "The scan job cannot be written: %s", std::strerror(errno));
        ::unlink(path.c_str());
        return 1;
    }
    const bool accepted = Spectro_ParseFile(&sTarget, path.c_str()) != 0;
    if (accepted) {
        // These must follow the parsing, which fills the target from the fixed text. Condition 1
        // is stored as 2 here, where a spot reading sends M2.
        writeInt(Spectro_TargetIlluminant, code);
        writeInt(Spectro_TargetObserver, observer == 1 ? 1 : 0);
        writeInt(Spectro_TargetCondition, condition == 1 ? 2 : 0);
        writeInt(Spectro_TargetParsedA, 1);
        writeInt(Spectro_TargetParsedB, 1);
    }
    // The file is needed only for the parsing. A failed removal is just logged, since the next
    // scan removes an old job first.
    if (::unlink(path.c_str()) != 0)
        std::fprintf(stderr, "SpectroBridge: the scan job %s could not be removed: %s\n", path.c_str(),
                     std::strerror(errno));
    if (!accepted)
        return 1;
    _state = 3;
    return 0;
}

int16_t CSpectroPad::CustomScan(int16_t mode, int16_t wantedSpace, int32_t capacity, unsigned char* results,
                                int32_t* count, int16_t* deviceSpace, const TSpectroScanJob* job)
{
    return _scanBytes(mode, wantedSpace, capacity, results, count, deviceSpace, job);
}

// Measures one row and writes its Lab values to results, with count telling how many patches were
// stored. count and deviceSpace are set before anything can fail in the preparation.
int16_t CSpectroPad::CustomScan(int16_t, int16_t, int32_t capacity, float* results, int32_t* count,
                                int16_t* deviceSpace, const TSpectroScanJob* job)
{
    if (!count || !deviceSpace)
        return -1;
    sError[0] = 0;
    *count = 0;
    *deviceSpace = kSpaceLab;
    if (const int16_t prepared = _prepareScan(job))
        return prepared;
    // A cancel left from an earlier reading would make the check after Spectro_MeasureLine discard
    // this row.
    Spectro_Set_s_bCancel(0);
    installCallbacks();
    send("LineTitleTop=Please measure Row %i\r", 1);
    int16_t status = -1;
    try {
        // Success alone is not enough: an abort during the row sets the cancel flag, and the
        // status then stays -1.
        if (Spectro_MeasureLine(&sTarget, 0) != 0 && Spectro_Get_s_bCancel() == 0) {
            const int32_t measured = readInt(Spectro_TargetMeasured);
            // The target holds the address of a pointer to the first record, so it takes two steps
            // to get there.
            unsigned char** cell = nullptr;
            std::memcpy(&cell, sTarget.bytes + Spectro_TargetPatches, sizeof cell);
            const unsigned char* first = cell ? *cell : nullptr;
            // Stops at the smaller of the two limits: 10 measured patches with a capacity of 8
            // store 8. Null results store nothing and leave count at 0.
            for (int32_t i = 0; first && results && i < measured && i < capacity; ++i) {
                const unsigned char* record = first + std::size_t(i) * Spectro_PatchBytes;
                // Each patch takes four floats, of which the fourth is not written; patch 2 starts
                // at results[8].
                float* slot = results + std::size_t(i) * 4;
                slot[0] = float(readDouble(record, Spectro_PatchL));
                slot[1] = float(readDouble(record, Spectro_PatchA));
                slot[2] = float(readDouble(record, Spectro_PatchB));
                ++*count;
            }
            status = 0;
        }
    } catch (const std::exception& e) {
        std::fprintf(stderr, "SpectroBridge: the line could not be read: %s\n", e.what());
        status = 1;
    }
    // Only after the copying, because the records are reached through the target.
    Spectro_FreeTarget(&sTarget);
    removeCallbacks();
    return status;
}
