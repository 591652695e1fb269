// The process-wide colour objects of the image framework, made and owned by
// one object that the engine's global settings keep for the process: the
// memory controller, the profile list, the colour preferences, the
// print-scheme list, the drawing helper, the colour converter and the drawing
// properties (the last three register themselves as the process's own). Each
// is reached through its class's own statics while the object lives. The
// offscreen image reader of the layouts is made by a maker that a deliverable
// linking the layouts registers (the engine cannot link them): the globals
// alive at registration and every later one own a reader of their own.
#pragma once

#include "QelExport.h"

#include <memory>

class CCMMConvertColor;
class CNewDataController;
class CStDraw;
class CStPrefColorSettings;
class CStProperties;
class CStProfileList;
class CStRipSettingsList;

class WColorationGlobals {
public:
    WColorationGlobals();
    virtual ~WColorationGlobals();
    WColorationGlobals(const WColorationGlobals&) = delete;
    WColorationGlobals& operator=(const WColorationGlobals&) = delete;

    // The colour engine and the working profiles (texts may be null). RGB:
    // with a file, the profile listed under that file name, else read from
    // it and added to the list, gives the name (-1 when it cannot be read);
    // without one the name, or "Generic sRGB Profile". CMYK the same, but
    // unchanged when name and file are both empty. Lab: "Generic Lab
    // Profile". 0 or -1.
    virtual int SetWorkingProfiles(const char* rgbName, const char* rgbFile, const char* cmykName,
                                   const char* cmykFile, int engine);
    // The print-scheme list's folder, when one is given; the local schemes
    // stay. 0.
    virtual int SetRipSettingsFolder(const char* folder);

    // The image reader's maker and its release; null makers take it back
    // (readers already made stay with their globals).
    using TReaderMaker = void* (*)();
    using TReaderRelease = void (*)(void*);
    static void RegisterImageReader(TReaderMaker make, TReaderRelease release);
    bool HasImageReader() const { return _imageReader != nullptr; }

private:
    void _makeImageReader();

    static WColorationGlobals* sLatest;
    static TReaderMaker sMakeReader;
    static TReaderRelease sReleaseReader;
    void* _imageReader = nullptr;
    TReaderRelease _releaseReader = nullptr;
    std::unique_ptr<CNewDataController> _memory;
    std::unique_ptr<CStProfileList> _profiles;
    std::unique_ptr<CStPrefColorSettings> _preferences;
    std::unique_ptr<CStRipSettingsList> _ripSettings;
    std::unique_ptr<CStDraw> _draw;
    std::unique_ptr<CCMMConvertColor> _converter;
    std::unique_ptr<CStProperties> _properties;
};

extern "C" {

QEL_VIPS_API WColorationGlobals* qel_InitColorationGlobals();
// Null is ignored.
QEL_VIPS_API void qel_EndColorationGlobals(WColorationGlobals* globals);
// SetWorkingProfiles; -1 for no globals.
QEL_VIPS_API int qel_WorkingProfilesColorationGlobals(WColorationGlobals* globals, const char* rgbName,
                                                      const char* rgbFile, const char* cmykName,
                                                      const char* cmykFile, int colourEngine);
// SetRipSettingsFolder; 0, also for no globals.
QEL_VIPS_API int qel_RipSettingsFolderColorationGlobals(WColorationGlobals* globals, const char* folder);

} // extern "C"
