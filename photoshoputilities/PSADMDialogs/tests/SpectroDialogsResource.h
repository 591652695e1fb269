#pragma once

// The test resources of the spectrophotometer dialogs: calibrate (17900),
// spot configuration (17901), spot (17902) and strip (17903), with the item
// numbers and kinds the dialogs expect; the counters' saved texts are
// "Reading", "Sample" and "Patches".

namespace spectrotest {

inline const char* const kSpectroXrc = R"(<?xml version="1.0" encoding="UTF-8"?>
<resource xmlns="http://www.wxwidgets.org/wxxrc" version="2.5.3.0">
  <object class="wxDialog" name="17900">
    <title>Calibrate</title><size>320,160</size>
    <object class="wxButton" name="1"><label>Calibrate</label><pos>220,120</pos></object>
    <object class="wxButton" name="2"><label>Cancel</label><pos>120,120</pos></object>
    <object class="wxStaticText" name="3"><label></label><pos>10,10</pos><size>1,1</size></object>
    <object class="wxRadioButton" name="4"><label>Absolute white</label><pos>10,20</pos></object>
    <object class="wxRadioButton" name="5"><label>Paper white</label><pos>10,45</pos></object>
    <object class="wxStaticText" name="6"><label></label><pos>10,80</pos><size>300,20</size></object>
    <object class="wxStaticText" name="7"><label></label><pos>0,0</pos><size>2,2</size></object>
    <object class="wxTextCtrl" name="8"><pos>230,10</pos><size>60,-1</size></object>
  </object>
  <object class="wxDialog" name="17901">
    <title>Measure</title><size>320,140</size>
    <object class="wxButton" name="1"><label>OK</label><pos>220,100</pos></object>
    <object class="wxButton" name="2"><label>Cancel</label><pos>120,100</pos></object>
    <object class="wxRadioButton" name="4"><label>Single reading</label><pos>10,20</pos></object>
    <object class="wxRadioButton" name="5"><label>Three readings</label><pos>10,45</pos></object>
    <object class="wxStaticText" name="6"><label></label><pos>0,0</pos><size>2,2</size></object>
    <object class="wxTextCtrl" name="7"><pos>230,10</pos><size>60,-1</size></object>
  </object>
  <object class="wxDialog" name="17902">
    <title>Measure spot</title><size>320,160</size>
    <object class="wxButton" name="1"><label>Read</label><pos>220,120</pos></object>
    <object class="wxButton" name="2"><label>Cancel</label><pos>120,120</pos></object>
    <object class="wxStaticText" name="4"><label>Reading</label><pos>10,10</pos><size>300,20</size></object>
    <object class="wxStaticText" name="5"><label>Sample</label><pos>10,35</pos><size>300,20</size></object>
    <object class="wxStaticText" name="6"><label></label><pos>10,70</pos><size>300,20</size></object>
    <object class="wxStaticText" name="7"><label></label><pos>0,0</pos><size>2,2</size></object>
    <object class="wxTextCtrl" name="8"><pos>230,10</pos><size>60,-1</size></object>
  </object>
  <object class="wxDialog" name="17903">
    <title>Measure strip</title><size>320,160</size>
    <object class="wxButton" name="1"><label>Read</label><pos>220,120</pos></object>
    <object class="wxButton" name="2"><label>Cancel</label><pos>120,120</pos></object>
    <object class="wxStaticText" name="4"><label>Reading</label><pos>10,10</pos><size>300,20</size></object>
    <object class="wxStaticText" name="5"><label>Patches</label><pos>10,35</pos><size>300,20</size></object>
    <object class="wxStaticText" name="6"><label></label><pos>10,70</pos><size>300,20</size></object>
    <object class="wxStaticText" name="7"><label></label><pos>0,0</pos><size>2,2</size></object>
    <object class="wxTextCtrl" name="8"><pos>230,10</pos><size>60,-1</size></object>
  </object>
</resource>
)";

} // namespace spectrotest
