#pragma once

// Every four-character code the plug-ins and the host exchange, by name:
// events, classes, keys, item types, enumerations and units.

#include "SPTypes.h"

#ifdef __cplusplus

// Events
constexpr uint32_t eventMake = FourCC("Mk  ");
constexpr uint32_t eventDelete = FourCC("Dlt ");
constexpr uint32_t eventSet = FourCC("setd");
constexpr uint32_t eventSelect = FourCC("slct");
constexpr uint32_t eventShow = FourCC("Shw ");
constexpr uint32_t eventHide = FourCC("Hd  ");
constexpr uint32_t eventMove = FourCC("move");
constexpr uint32_t eventDuplicate = FourCC("Dplc");
constexpr uint32_t eventClose = FourCC("Cls ");
constexpr uint32_t eventSave = FourCC("save");
constexpr uint32_t eventOpen = FourCC("Opn ");
constexpr uint32_t eventCanvasSize = FourCC("CnvS");
constexpr uint32_t eventImageSize = FourCC("ImgS");
constexpr uint32_t eventCrop = FourCC("Crop");
constexpr uint32_t eventConvertMode = FourCC("CnvM");
constexpr uint32_t eventFlatten = FourCC("FltI");
constexpr uint32_t eventCurves = FourCC("Crvs");
constexpr uint32_t eventSplitChannels = FourCC("SplC");
constexpr uint32_t eventMergeChannels = FourCC("MrgC");
constexpr uint32_t eventInvert = FourCC("Invr");
constexpr uint32_t eventImport = FourCC("Impr");
constexpr uint32_t eventGet = FourCC("getd");
constexpr uint32_t eventAll = FourCC("All ");

// Classes
constexpr uint32_t classDocument = FourCC("Dcmn");
constexpr uint32_t classChannel = FourCC("Chnl");
constexpr uint32_t classSpotColorChannel = FourCC("SCch");
constexpr uint32_t classLayer = FourCC("Lyr ");
constexpr uint32_t classBackgroundLayer = FourCC("BckL");
constexpr uint32_t classGuide = FourCC("Gd  ");
constexpr uint32_t classPath = FourCC("Path");
constexpr uint32_t classApplication = FourCC("capp");
constexpr uint32_t classProperty = FourCC("Prpr");
constexpr uint32_t classRGBColor = FourCC("RGBC");
constexpr uint32_t classHSBColor = FourCC("HSBC");
constexpr uint32_t classCMYKColor = FourCC("CMYC");
constexpr uint32_t classLabColor = FourCC("LbCl");
constexpr uint32_t classGrayscale = FourCC("Grsc");
constexpr uint32_t classRGBColorMode = FourCC("RGBM");
constexpr uint32_t classCMYKColorMode = FourCC("CMYM");
constexpr uint32_t classLabColorMode = FourCC("LbCM");
constexpr uint32_t classGrayscaleMode = FourCC("Grys");
constexpr uint32_t classMultichannelMode = FourCC("MltC");
constexpr uint32_t classBitmapMode = FourCC("BtmM");
constexpr uint32_t classIndexedColorMode = FourCC("IndC");
constexpr uint32_t classRectangle = FourCC("Rctn");
constexpr uint32_t classPoint = FourCC("Pnt ");
constexpr uint32_t classChannelOptions = FourCC("AChn");
constexpr uint32_t classPhotoshop35Format = FourCC("Pht3");
constexpr uint32_t classPhotoshop8Format = FourCC("Pht8");
constexpr uint32_t classTIFFFormat = FourCC("TIFF");
constexpr uint32_t classVersion = FourCC("HstV");

// Keys
constexpr uint32_t keyNull = FourCC("null");
constexpr uint32_t keyNew = FourCC("Nw  ");
constexpr uint32_t keyTo = FourCC("T   ");
constexpr uint32_t keyWidth = FourCC("Wdth");
constexpr uint32_t keyHeight = FourCC("Hght");
constexpr uint32_t keyResolution = FourCC("Rslt");
constexpr uint32_t keyFill = FourCC("Fl  ");
constexpr uint32_t keyDepth = FourCC("Dpth");
constexpr uint32_t keyMode = FourCC("Md  ");
constexpr uint32_t keyName = FourCC("Nm  ");
constexpr uint32_t keyColor = FourCC("Clr ");
constexpr uint32_t keyOpacity = FourCC("Opct");
constexpr uint32_t keyColorIndicates = FourCC("ClrI");
constexpr uint32_t keyExtend = FourCC("Extd");
constexpr uint32_t keyDocumentID = FourCC("DocI");
constexpr uint32_t keyTitle = FourCC("Ttl ");
constexpr uint32_t keyFileReference = FourCC("FilR");
constexpr uint32_t keyNumberOfChannels = FourCC("NmbO");
constexpr uint32_t keyNumberOfLayers = FourCC("NmbL");
constexpr uint32_t keyNumberOfPaths = FourCC("NmbP");
constexpr uint32_t keyIsDirty = FourCC("IsDr");
constexpr uint32_t keyItemIndex = FourCC("ItmI");
constexpr uint32_t keyVisible = FourCC("Vsbl");
constexpr uint32_t keyLayerID = FourCC("LyrI");
constexpr uint32_t keyUserMaskEnabled = FourCC("UsrM");
constexpr uint32_t keyUserMaskLinked = FourCC("Usrs");
constexpr uint32_t keyLinkedLayerIDs = FourCC("LnkL");
constexpr uint32_t keyChannelName = FourCC("ChnN");
constexpr uint32_t keyAlphaChannelOptions = FourCC("AChn");
constexpr uint32_t keyPathName = FourCC("PthN");
constexpr uint32_t keyPathContents = FourCC("PthC");
constexpr uint32_t keySubpathListKey = FourCC("SbpL");
constexpr uint32_t keyPoints = FourCC("Pts ");
constexpr uint32_t keyAnchor = FourCC("Anch");
constexpr uint32_t keyHorizontal = FourCC("Hrzn");
constexpr uint32_t keyVertical = FourCC("Vrtc");
constexpr uint32_t keyPosition = FourCC("Pstn");
constexpr uint32_t keyOrientation = FourCC("Ornt");
constexpr uint32_t keyBackground = FourCC("Bckg");
constexpr uint32_t keySelection = FourCC("fsel");
constexpr uint32_t keyTop = FourCC("Top ");
constexpr uint32_t keyLeft = FourCC("Left");
constexpr uint32_t keyBottom = FourCC("Btom");
constexpr uint32_t keyRight = FourCC("Rght");
constexpr uint32_t keyRed = FourCC("Rd  ");
constexpr uint32_t keyGreen = FourCC("Grn ");
constexpr uint32_t keyBlue = FourCC("Bl  ");
constexpr uint32_t keyHue = FourCC("H   ");
constexpr uint32_t keySaturation = FourCC("Strt");
constexpr uint32_t keyBrightness = FourCC("Brgh");
constexpr uint32_t keyCyan = FourCC("Cyn ");
constexpr uint32_t keyMagenta = FourCC("Mgnt");
constexpr uint32_t keyYellow = FourCC("Ylw ");
constexpr uint32_t keyBlack = FourCC("Blck");
constexpr uint32_t keyLuminance = FourCC("Lmnc");
constexpr uint32_t keyA = FourCC("A   ");
constexpr uint32_t keyB = FourCC("B   ");
constexpr uint32_t keyGray = FourCC("Gry ");
constexpr uint32_t keyHostVersion = FourCC("HstV");
constexpr uint32_t keyVersionMajor = FourCC("VrsM");
constexpr uint32_t keyVersionMinor = FourCC("VrsN");
constexpr uint32_t keyVersionFix = FourCC("VrsF");
constexpr uint32_t keyRulerUnits = FourCC("RlrU");
constexpr uint32_t keyHostName = FourCC("HstN");
constexpr uint32_t keySaving = FourCC("Svng");
constexpr uint32_t keyMakeVisible = FourCC("MkVs");
constexpr uint32_t keyCommand = FourCC("Cmd ");
constexpr uint32_t keyResult = FourCC("Rslt");
constexpr uint32_t keyMessage = FourCC("Msge");
constexpr uint32_t keyUsing = FourCC("Usng");
constexpr uint32_t keyAs = FourCC("As  ");
constexpr uint32_t keyIn = FourCC("In  ");

// Types
constexpr uint32_t typeOrdinal = FourCC("Ordn");
constexpr uint32_t typeFill = FourCC("Fl  ");
constexpr uint32_t typeColorSpace = FourCC("ClrS");
constexpr uint32_t typeMaskIndicator = FourCC("MskI");
constexpr uint32_t typeOrientation = FourCC("Ornt");
constexpr uint32_t typeChannel = FourCC("Chnl");
constexpr uint32_t typeYesNo = FourCC("YsN ");
constexpr uint32_t typeRulerUnits = FourCC("RlrU");
constexpr uint32_t typeInteger = FourCC("long");
constexpr uint32_t typeInteger64 = FourCC("comp");
constexpr uint32_t typeFloat = FourCC("doub");
constexpr uint32_t typeUnitFloat = FourCC("UntF");
constexpr uint32_t typeBoolean = FourCC("bool");
constexpr uint32_t typeEnumerated = FourCC("enum");
constexpr uint32_t typeClass = FourCC("type");
constexpr uint32_t typeGlobalClass = FourCC("GlbC");
constexpr uint32_t typeObject = FourCC("Objc");
constexpr uint32_t typeGlobalObject = FourCC("GlbO");
constexpr uint32_t typeValueList = FourCC("VlLs");
constexpr uint32_t typeObjectReference = FourCC("obj ");
constexpr uint32_t typeAlias = FourCC("alis");
constexpr uint32_t typePath = FourCC("Pth ");
constexpr uint32_t typeChar = FourCC("TEXT");
constexpr uint32_t typeRawData = FourCC("tdta");

// Enumerations
constexpr uint32_t enumTarget = FourCC("Trgt");
constexpr uint32_t enumFirst = FourCC("Frst");
constexpr uint32_t enumAll = FourCC("Al  ");
constexpr uint32_t enumNone = FourCC("None");
constexpr uint32_t enumWhite = FourCC("Wht ");
constexpr uint32_t enumTransparent = FourCC("Trns");
constexpr uint32_t enumMaskedAreas = FourCC("MskA");
constexpr uint32_t enumSelectedAreas = FourCC("SlcA");
constexpr uint32_t enumSpot = FourCC("Spot");
constexpr uint32_t enumHorizontal = FourCC("Hrzn");
constexpr uint32_t enumVertical = FourCC("Vrtc");
constexpr uint32_t enumYes = FourCC("Ys  ");
constexpr uint32_t enumNo = FourCC("N   ");
constexpr uint32_t enumBitmap = FourCC("Btmp");
constexpr uint32_t enumGrayscale = FourCC("Grys");
constexpr uint32_t enumIndexedColor = FourCC("Indl");
constexpr uint32_t enumRGBColor = FourCC("RGBC");
constexpr uint32_t enumCMYKColor = FourCC("ECMY");
constexpr uint32_t enumLabColor = FourCC("LbCl");
constexpr uint32_t enumMultichannel = FourCC("Mlth");
constexpr uint32_t enumComposite = FourCC("CmpC");
constexpr uint32_t enumRed = FourCC("Rd  ");
constexpr uint32_t enumGreen = FourCC("Grn ");
constexpr uint32_t enumBlue = FourCC("Bl  ");
constexpr uint32_t enumCyan = FourCC("Cyn ");
constexpr uint32_t enumMagenta = FourCC("Mgnt");
constexpr uint32_t enumYellow = FourCC("Ylw ");
constexpr uint32_t enumBlack = FourCC("Blck");
constexpr uint32_t enumLightness = FourCC("Lght");
constexpr uint32_t enumA = FourCC("A   ");
constexpr uint32_t enumB = FourCC("B   ");
constexpr uint32_t enumGray = FourCC("Gry ");
constexpr uint32_t enumRulerPixels = FourCC("RrPx");
constexpr uint32_t enumRulerPoints = FourCC("RrPt");
constexpr uint32_t enumRulerInches = FourCC("RrIn");
constexpr uint32_t enumRulerCm = FourCC("RrCm");
constexpr uint32_t enumRulerPicas = FourCC("RrPi");
constexpr uint32_t enumRulerPercent = FourCC("RrPr");

// Units
constexpr uint32_t unitPixels = FourCC("#Pxl");
constexpr uint32_t unitPoints = FourCC("#Rlt");
constexpr uint32_t unitPercent = FourCC("#Prc");
constexpr uint32_t unitDensity = FourCC("#Rsl");
constexpr uint32_t unitNone = FourCC("#Nne");
constexpr uint32_t unitAngle = FourCC("#Ang");

// Terms the host knows by string identifier only (StringIDToTypeID).
constexpr const char* kStringIDs[] = {
    "layerSection",
    "layerSectionStart",
    "layerSectionContent",
    "layerSectionEnd",
    "layerKind",
    "layerLocking",
    "protectNone",
    "protectTransparency",
    "protectPosition",
    "protectComposite",
    "protectAll",
    "protectArtboardAutonest",
    "hasUserMask",
    "hasVectorMask",
    "hasFilterMask",
    "targetLayers",
    "selectionModifier",
    "selectionModifierType",
    "addToSelection",
    "removeFromSelection",
    "below",
    "bounds",
    "rasterizeLayer",
    "XMPMetadataAsUTF8",
    "colorSettings",
    "workingRGB",
    "workingCMYK",
    "monitorRGB",
    "interfacePrefs",
    "kuiBrightnessLevel",
    "kPanelBrightnessDarkGray",
    "kPanelBrightnessMediumGray",
    "kPanelBrightnessLightGray",
    "kPanelBrightnessOriginal",
    "rulerPixels",
    "rulerInches",
    "rulerCm",
    "rulerMm",
    "rulerPoints",
    "rulerPicas",
    "rulerPercent",
    "maximizeCompatibility",
    "pixelScaleFactor",
    "profile",
    "enter",
    "mouse",
    "exit",
    "toolModalStateChanged",
    "kcanDispatchWhileModal",
    "TvexRdWrResources_UniqueString",
    "TvexRdWrChannelPixels_UniqueString",
    "TvexRdWrRapportPixels_UniqueString",
    "TvexPanelRelay_UniqueString",
    "Tvex Qz Rapport Monitor",
    "Tvex Qz Rapport",
};

#endif
