// The simulated SpectroBridge library: the instrument's channel, its spot
// colorimetry, the targets it gave patch records to and the scenario it
// measures, behind one lock. Callbacks run with the lock released, so they
// may call the library (the cancel flag above all).
#include "SpectroBridgeSim.h"

#include "SimColorimetry.h"
#include "SimControls.h"
#include "SimFailures.h"
#include "SimScenario.h"

#include <algorithm>
#include <charconv>
#include <cstdio>
#include <cstring>
#include <deque>
#include <fstream>
#include <map>
#include <memory>
#include <mutex>
#include <set>
#include <string>
#include <string_view>
#include <vector>

namespace {

using namespace qelspectrosim;

constexpr int32_t kTargetMagic = 0x54425351; // 'QSBT'
constexpr int kTargetMagicAt = 0, kTargetLineAt = 36;

const std::set<std::string>& callNames()
{
    static const std::set<std::string> names = {"Spectro_Init",        "Spectro_GetChar",
                                                "Spectro_Calibrate",   "Spectro_ParseFile",
                                                "Spectro_MeasureLine", "Spectro_Get_s_bCancel"};
    return names;
}

bool acceptFailure(const std::string& call, int)
{
    return callNames().count(call) > 0;
}

// The qelCMM illuminant of a V17 code; -1 for none.
int illuminantOf(int v17)
{
    constexpr int kIlluminant[] = {0 /* A */, 2 /* C */, 5 /* D65 */, 3 /* D50 */, 4 /* D55 */};
    return v17 >= 0 && v17 < 5 ? kIlluminant[v17] : -1;
}

int32_t readInt(const Spectro_Target* t, int at)
{
    int32_t v;
    std::memcpy(&v, t->bytes + at, sizeof v);
    return v;
}

void writeInt(Spectro_Target* t, int at, int32_t v)
{
    std::memcpy(t->bytes + at, &v, sizeof v);
}

// The patch records of one parsed target: the pointer the target points at,
// and the records it points at.
struct TPatches {
    unsigned char* first = nullptr;
    std::vector<unsigned char> records;
};

unsigned char** patchesOf(const Spectro_Target* t)
{
    unsigned char** p;
    std::memcpy(&p, t->bytes + Spectro_TargetPatches, sizeof p);
    return p;
}

struct TSpectroSim {
    std::recursive_mutex lock;
    bool loaded = false;
    TScenario scenario;
    TFailures failures;
    bool initialised = false;
    std::string path;
    std::deque<char> channel;
    std::string log;
    std::string lastJob;
    int v17 = 3, v18 = 0;
    bool m2 = false;
    int cancel = 0;
    Spectro_Progressor progressor = nullptr;
    Spectro_DoEventsHandler doEvents = nullptr;
    Spectro_ErrorHandler errorHandler = nullptr;
    std::map<unsigned char**, std::unique_ptr<TPatches>> targets;

    void start(TScenario s)
    {
        scenario = std::move(s);
        failures.clear();
        for (const auto& [call, code] : scenario.failures)
            failures.inject(call, code);
        initialised = false;
        path.clear();
        channel.clear();
        log.clear();
        lastJob.clear();
        v17 = 3, v18 = 0, m2 = false;
        cancel = 0;
        progressor = nullptr, doEvents = nullptr, errorHandler = nullptr;
        // Records a caller still points at stay allocated until it frees them.
        loaded = true;
    }

    // The measured line of a spot, or an empty text with the reason.
    std::string resultLine(const qelSimReading& r, std::string& why) const
    {
        TConditions c;
        c.illuminant = illuminantOf(v17);
        c.tenDegree = v18 == 1;
        c.m2 = m2;
        double lab[3];
        if (r.kind == qelSimEmissionRgb || !Colorimetry(r, c, TResult::Lab, lab)) {
            why = "The instrument cannot read this sample";
            return {};
        }
        char buffer[64];
        std::snprintf(buffer, sizeof buffer, "LAB= %.2f %.2f %.2f SPECTRAL", lab[0], lab[1], lab[2]);
        std::string line = buffer;
        if (r.kind == qelSimReflectance) {
            const TSpectrum s = Conditioned(r.values, m2);
            for (double v : s) {
                std::snprintf(buffer, sizeof buffer, " %.3f", v);
                line += buffer;
            }
        }
        return line + "\r";
    }

    // One press: the next spot's line into the channel; false and the
    // reason when there is none.
    bool press(std::string& why)
    {
        if (!initialised || !scenario.present) {
            why = "The instrument is not initialised";
            return false;
        }
        if (scenario.spots.empty()) {
            why = "No sample lies under the instrument";
            return false;
        }
        const std::string line = resultLine(scenario.spots.front(), why);
        scenario.spots.pop_front();
        if (line.empty())
            return false;
        channel.insert(channel.end(), line.begin(), line.end());
        return true;
    }
};

TSpectroSim& sim()
{
    static TSpectroSim s;
    return s;
}

// The scenario controls over the one simulator.
TSimControls<TSpectroSim> controls()
{
    return TSimControls<TSpectroSim>(sim(), "spectrobridge", "SpectroBridge", acceptFailure);
}

// The simulator's lock, taken with the scenario read at first use.
std::unique_lock<std::recursive_mutex> enter()
{
    return controls().Enter();
}

// Hands a failure's text to the error handler, with the lock released.
void report(std::unique_lock<std::recursive_mutex>& guard, const std::string& text)
{
    const Spectro_ErrorHandler handler = sim().errorHandler;
    guard.unlock();
    if (handler)
        handler(text.c_str());
    guard.lock();
}

// An injected answer of the call, reported; nothing when none is waiting.
bool injected(std::unique_lock<std::recursive_mutex>& guard, const char* call, int& answer)
{
    const auto code = sim().failures.take(call);
    if (!code)
        return false;
    answer = *code;
    report(guard, std::string("Simulated failure of ") + call);
    return true;
}

bool parseInt(std::string_view s, int& out)
{
    const auto [end, ec] = std::from_chars(s.data(), s.data() + s.size(), out);
    return ec == std::errc() && end == s.data() + s.size() && !s.empty();
}

// The job's settings: "Key=Value" lines between the target's markers.
bool parseJob(const std::string& text, std::map<std::string, std::string>& keys, std::string& why)
{
    std::vector<std::string> lines;
    size_t pos = 0;
    while (pos < text.size()) {
        size_t end = text.find('\n', pos);
        if (end == std::string::npos)
            end = text.size();
        std::string line = text.substr(pos, end - pos);
        if (!line.empty() && line.back() == '\r')
            line.pop_back();
        lines.push_back(line);
        pos = end + 1;
    }
    const auto has = [&](const std::string& l) {
        for (const auto& x : lines)
            if (x == l)
                return true;
        return false;
    };
    if (lines.empty() || lines.front() != "<Job>" || !has("<Type>eChartJob</Type>") ||
        !has("</SpectroTarget>") || !has("</Job>")) {
        why = "The file is not a chart job";
        return false;
    }
    bool inTarget = false;
    for (const auto& line : lines) {
        std::string l = line;
        if (l.rfind("<SpectroTarget>", 0) == 0) {
            inTarget = true;
            l = l.substr(std::strlen("<SpectroTarget>"));
        } else if (l == "</SpectroTarget>") {
            inTarget = false;
        }
        const size_t eq = l.find('=');
        if (inTarget && eq != std::string::npos)
            keys[l.substr(0, eq)] = l.substr(eq + 1);
    }
    return true;
}

} // namespace

extern "C" {

void Spectro_Set_s_pSpectroPath(const char* folder)
{
    auto guard = enter();
    sim().path = folder ? folder : "";
}

int Spectro_Init(int, int)
{
    auto guard = enter();
    TSpectroSim& s = sim();
    int answer;
    if (injected(guard, "Spectro_Init", answer))
        return answer;
    if (!s.scenario.present) {
        report(guard, "No instrument answers");
        return 0;
    }
    s.initialised = true;
    return 1;
}

void Spectro_SendCommand(const char* command)
{
    auto guard = enter();
    TSpectroSim& s = sim();
    if (!command)
        return;
    std::string text = command;
    s.log += text + "\n";
    while (!text.empty() && (text.back() == '\r' || text.back() == '\n'))
        text.pop_back();
    std::string why;
    int value;
    if (text.rfind("V17=", 0) == 0) {
        if (parseInt(std::string_view(text).substr(4), value) && illuminantOf(value) >= 0)
            s.v17 = value;
        else
            why = "Unknown illuminant code: " + text.substr(4);
    } else if (text.rfind("V18=", 0) == 0) {
        if (parseInt(std::string_view(text).substr(4), value) && (value == 0 || value == 1))
            s.v18 = value;
        else
            why = "Unknown observer flag: " + text.substr(4);
    } else if (text.rfind("SPOTMODE=", 0) == 0) {
        const std::string mode = text.substr(9);
        if (mode == "M0" || mode == "M2")
            s.m2 = mode == "M2";
        else
            why = "Unknown spot mode: " + mode;
    }
    if (!why.empty())
        report(guard, why);
}

int Spectro_GetChar(char* c, int*)
{
    auto guard = enter();
    TSpectroSim& s = sim();
    int answer;
    if (injected(guard, "Spectro_GetChar", answer))
        return answer;
    if (!c || !s.initialised)
        return 0;
    if (s.channel.empty() && s.scenario.presses > 0) {
        --s.scenario.presses;
        std::string why;
        if (!s.press(why))
            report(guard, why);
    }
    if (s.channel.empty())
        return 0;
    *c = s.channel.front();
    s.channel.pop_front();
    return 1;
}

int Spectro_Calibrate(void)
{
    auto guard = enter();
    int answer;
    if (injected(guard, "Spectro_Calibrate", answer))
        return answer;
    if (!sim().initialised) {
        report(guard, "The instrument is not initialised");
        return 0;
    }
    return 1;
}

void Spectro_SetProgressor(Spectro_Progressor progressor)
{
    auto guard = enter();
    sim().progressor = progressor;
}

void Spectro_SetErrorHandler(Spectro_ErrorHandler handler)
{
    auto guard = enter();
    sim().errorHandler = handler;
}

void Spectro_SetDoEventsHandler(Spectro_DoEventsHandler handler)
{
    auto guard = enter();
    sim().doEvents = handler;
}

int Spectro_Get_s_bCancel(void)
{
    auto guard = enter();
    int answer;
    if (injected(guard, "Spectro_Get_s_bCancel", answer))
        return answer;
    return sim().cancel;
}

void Spectro_Set_s_bCancel(int cancel)
{
    auto guard = enter();
    sim().cancel = cancel;
}

int Spectro_ParseFile(Spectro_Target* target, const char* path)
{
    auto guard = enter();
    TSpectroSim& s = sim();
    int answer;
    if (injected(guard, "Spectro_ParseFile", answer))
        return answer;
    if (!target || !path) {
        report(guard, "No target or job file was given");
        return 0;
    }
    std::ifstream in(path, std::ios::binary);
    std::string text;
    if (in) {
        text.resize(kMaxScenarioBytes + 1);
        in.read(text.data(), std::streamsize(text.size()));
        text.resize(size_t(in.gcount()));
    }
    if ((!in && !in.eof()) || text.size() > kMaxScenarioBytes) {
        report(guard, std::string("Cannot read the job file ") + path);
        return 0;
    }
    s.lastJob = text;
    std::map<std::string, std::string> keys;
    std::string why;
    if (!parseJob(text, keys, why)) {
        report(guard, why);
        return 0;
    }
    int perLine = 0, total = 0, observer = -1, illuminant = -1, condition = -1;
    const std::map<std::string, int> illuminants = {{"A", 0}, {"C", 1}, {"D65", 2}, {"D50", 3}, {"D55", 4}};
    if (!parseInt(keys["Patches_X"], perLine) || perLine < 1 || size_t(perLine) > kMaxStripPatches ||
        !parseInt(keys["Number_of_Patches"], total) || total < perLine)
        why = "The job's patch counts are missing or out of range";
    else if (!illuminants.count(keys["Illuminant"]))
        why = "Unknown illuminant: " + keys["Illuminant"];
    else if (keys["Observer"] != "2" && keys["Observer"] != "10")
        why = "Unknown observer: " + keys["Observer"];
    else if (keys["Measurement_Condition"] != "M0" && keys["Measurement_Condition"] != "M2")
        why = "Unknown measurement condition: " + keys["Measurement_Condition"];
    if (!why.empty()) {
        report(guard, why);
        return 0;
    }
    illuminant = illuminants.at(keys["Illuminant"]);
    observer = keys["Observer"] == "10" ? 1 : 0;
    condition = keys["Measurement_Condition"] == "M2" ? 2 : 0;

    if (readInt(target, kTargetMagicAt) == kTargetMagic)
        s.targets.erase(patchesOf(target));
    auto patches = std::make_unique<TPatches>();
    patches->records.assign(size_t(perLine) * Spectro_PatchBytes, 0);
    patches->first = patches->records.data();
    unsigned char** cell = &patches->first;
    s.targets[cell] = std::move(patches);
    std::memset(target->bytes, 0, sizeof target->bytes);
    writeInt(target, kTargetMagicAt, kTargetMagic);
    writeInt(target, kTargetLineAt, perLine);
    std::memcpy(target->bytes + Spectro_TargetPatches, &cell, sizeof cell);
    writeInt(target, Spectro_TargetIlluminant, illuminant);
    writeInt(target, Spectro_TargetObserver, observer);
    writeInt(target, Spectro_TargetCondition, condition);
    return 1;
}

int Spectro_MeasureLine(Spectro_Target* target, int)
{
    auto guard = enter();
    TSpectroSim& s = sim();
    int answer;
    if (injected(guard, "Spectro_MeasureLine", answer))
        return answer;
    if (!target || readInt(target, kTargetMagicAt) != kTargetMagic || !s.targets.count(patchesOf(target))) {
        report(guard, "The target holds no parsed job");
        return 0;
    }
    if (!s.initialised) {
        report(guard, "The instrument is not initialised");
        return 0;
    }
    TConditions c;
    c.illuminant = illuminantOf(readInt(target, Spectro_TargetIlluminant));
    c.tenDegree = readInt(target, Spectro_TargetObserver) == 1;
    const int32_t condition = readInt(target, Spectro_TargetCondition);
    c.m2 = condition == 2;
    if (c.illuminant < 0 || (condition != 0 && condition != 2)) {
        report(guard, "The target's illuminant or condition is unknown");
        return 0;
    }
    if (s.scenario.strips.empty()) {
        report(guard, "No strip lies under the instrument");
        return 0;
    }
    TStrip strip = std::move(s.scenario.strips.front());
    s.scenario.strips.pop_front();
    if (s.scenario.unreadable >= 0) {
        if (size_t(s.scenario.unreadable) < strip.size())
            strip[size_t(s.scenario.unreadable)].kind = qelSimUnreadable;
        s.scenario.unreadable = -1;
    }
    const int count = std::min<int>(readInt(target, kTargetLineAt), int(strip.size()));
    writeInt(target, Spectro_TargetMeasured, 0);
    for (int i = 0; i < count; ++i) {
        double lab[3];
        if (strip[size_t(i)].kind == qelSimUnreadable || strip[size_t(i)].kind == qelSimEmissionRgb ||
            !Colorimetry(strip[size_t(i)], c, TResult::Lab, lab)) {
            report(guard, "Patch " + std::to_string(i + 1) + " could not be read");
            return 0;
        }
        // The caller may have freed the target while it processed events.
        if (readInt(target, kTargetMagicAt) != kTargetMagic || !s.targets.count(patchesOf(target)))
            return 0;
        unsigned char* record = *patchesOf(target) + size_t(i) * Spectro_PatchBytes;
        std::memcpy(record + Spectro_PatchL, &lab[0], sizeof(double));
        std::memcpy(record + Spectro_PatchA, &lab[1], sizeof(double));
        std::memcpy(record + Spectro_PatchB, &lab[2], sizeof(double));
        writeInt(target, Spectro_TargetMeasured, i + 1);
        const Spectro_Progressor progressor = s.progressor;
        const Spectro_DoEventsHandler doEvents = s.doEvents;
        guard.unlock();
        bool goOn = !progressor || progressor(i + 1, count) != 0;
        goOn = goOn && (!doEvents || doEvents() != 0);
        guard.lock();
        if (!goOn || s.cancel) {
            s.cancel = 1;
            return 0;
        }
    }
    return 1;
}

void Spectro_FreeTarget(Spectro_Target* target)
{
    auto guard = enter();
    if (!target || readInt(target, kTargetMagicAt) != kTargetMagic)
        return;
    sim().targets.erase(patchesOf(target));
    writeInt(target, kTargetMagicAt, 0);
    writeInt(target, Spectro_TargetMeasured, 0);
    unsigned char** none = nullptr;
    std::memcpy(target->bytes + Spectro_TargetPatches, &none, sizeof none);
}

void Spectro_Close(void)
{
    auto guard = enter();
    sim().initialised = false;
    sim().channel.clear();
}

int qelSimSpectro_Reset(void)
{
    return controls().Reset();
}

int qelSimSpectro_Load(const char* text)
{
    return controls().Load(text);
}

int qelSimSpectro_PushSpot(const qelSimReading* reading)
{
    return controls().PushSpot(reading);
}

int qelSimSpectro_PushStrip(const qelSimReading* patches, int32_t count)
{
    return controls().PushStrip(patches, count);
}

int qelSimSpectro_PressButton(void)
{
    auto guard = enter();
    std::string why;
    if (sim().press(why))
        return 1;
    report(guard, why);
    return 0;
}

int qelSimSpectro_InjectFailure(const char* call, int code)
{
    if (!call || !callNames().count(call))
        return -1;
    auto guard = enter();
    sim().failures.inject(call, code);
    return 0;
}

static size_t copyOut(const std::string& text, char* buffer, size_t size)
{
    if (buffer && size > 0) {
        const size_t n = std::min(size - 1, text.size());
        std::memcpy(buffer, text.data(), n);
        buffer[n] = '\0';
    }
    return text.size();
}

size_t qelSimSpectro_CommandLog(char* buffer, size_t size)
{
    auto guard = enter();
    return copyOut(sim().log, buffer, size);
}

int qelSimSpectro_SendChars(const char* text)
{
    if (!text)
        return -1;
    auto guard = enter();
    sim().channel.insert(sim().channel.end(), text, text + std::strlen(text));
    return 0;
}

size_t qelSimSpectro_SpectroPath(char* buffer, size_t size)
{
    auto guard = enter();
    return copyOut(sim().path, buffer, size);
}

size_t qelSimSpectro_LastJob(char* buffer, size_t size)
{
    auto guard = enter();
    return copyOut(sim().lastJob, buffer, size);
}

} // extern "C"
