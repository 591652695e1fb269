// The built-in print schemes, kept as the XML text of their files: the
// generic RGB and CMYK ink sets and the two default local schemes.
#pragma once

namespace URipSettingsTexts {

inline constexpr char kGenericRGB[] =
    "<?xml version='1.0' encoding='utf-8'?>\n"
    "<PrintScheme Name=\"Generic RGB Inkset\">\n"
    "\t<DriverName>Generic RGB</DriverName>\n"
    "\t<OutputProfile Filename=\"@sRGB\"/>\n"
    "\t<Chromund InputColorspace=\"RGB\" BaseConfig=\"CHM_PARAM_CMYK\" ExtraParams=\"MAXINK=300;\"/>\n"
    "\t<InkSet NumChannels=\"4\">\n"
    "\t\t<Ink Id=\"0\" LongName=\"Cyan\" ShortName=\"C\" RGB=\"0,174,239\" ChromundPosition=\"0\"/>\n"
    "\t\t<Ink Id=\"1\" LongName=\"Magenta\" ShortName=\"M\" RGB=\"236,0,140\" ChromundPosition=\"1\"/>\n"
    "\t\t<Ink Id=\"2\" LongName=\"Yellow\" ShortName=\"Y\" RGB=\"255,242,0\" ChromundPosition=\"2\"/>\n"
    "\t\t<Ink Id=\"3\" LongName=\"Black\" ShortName=\"K\" RGB=\"35,31,32\" ChromundPosition=\"3\"/>\n"
    "\t</InkSet>\n"
    "\t<JobSettings>\n"
    "\t\t<WorkingPaths/>\n"
    "\t\t<ProcessingOptions>\n"
    "\t\t\t<RunEngine>no</RunEngine>\n"
    "\t\t\t<CopyProfile>no</CopyProfile>\n"
    "\t\t\t<CopySource>no</CopySource>\n"
    "\t\t</ProcessingOptions>\n"
    "\t</JobSettings>\n"
    "</PrintScheme>\n";

inline constexpr char kGenericCMYK[] =
    "<?xml version='1.0' encoding='utf-8'?>\n"
    "<PrintScheme Name=\"Generic CMYK Inkset\">\n"
    "\t<DriverName>Generic CMYK</DriverName>\n"
    "\t<OutputProfile Filename=\"@EuroscaleCoated\"/>\n"
    "\t<Chromund InputColorspace=\"CMYK\" BaseConfig=\"CHM_PARAM_CMYK\" ExtraParams=\"MAXINK=300;\"/>\n"
    "\t<InkSet NumChannels=\"4\">\n"
    "\t\t<Ink Id=\"0\" LongName=\"Cyan\" ShortName=\"C\" RGB=\"0,166,235\" ChromundPosition=\"0\"/>\n"
    "\t\t<Ink Id=\"1\" LongName=\"Magenta\" ShortName=\"M\" RGB=\"229,0,131\" ChromundPosition=\"1\"/>\n"
    "\t\t<Ink Id=\"2\" LongName=\"Yellow\" ShortName=\"Y\" RGB=\"255,237,0\" ChromundPosition=\"2\"/>\n"
    "\t\t<Ink Id=\"3\" LongName=\"Black\" ShortName=\"K\" RGB=\"27,28,32\" ChromundPosition=\"3\"/>\n"
    "\t</InkSet>\n"
    "\t<JobSettings>\n"
    "\t\t<WorkingPaths/>\n"
    "\t\t<ProcessingOptions>\n"
    "\t\t\t<RunEngine>no</RunEngine>\n"
    "\t\t\t<CopyProfile>no</CopyProfile>\n"
    "\t\t\t<CopySource>no</CopySource>\n"
    "\t\t</ProcessingOptions>\n"
    "\t</JobSettings>\n"
    "</PrintScheme>\n";

inline constexpr char kLocalSettings[] =
    "<?xml version='1.0' encoding='utf-8'?>\n"
    "<PrintScheme Name=\"Local settings\">\n"
    "\t<JobSettings>\n"
    "\t\t<WorkingPaths/>\n"
    "\t\t<ProcessingOptions>\n"
    "\t\t\t<RunEngine>yes</RunEngine>\n"
    "\t\t\t<CopySource>no</CopySource>\n"
    "\t\t\t<CopyProfile>no</CopyProfile>\n"
    "\t\t\t<CreateXJB>yes</CreateXJB>\n"
    "\t\t\t<LogColoFiles>no</LogColoFiles>\n"
    "\t\t\t<ExportPreview>yes</ExportPreview>\n"
    "\t\t\t<OutputFormat>tif</OutputFormat>\n"
    "\t\t\t<OutputCompressionType>lzw</OutputCompressionType>\n"
    "\t\t\t<OutputMultichannelSpace>MULTICHANNEL</OutputMultichannelSpace>\n"
    "\t\t</ProcessingOptions>\n"
    "\t</JobSettings>\n"
    "</PrintScheme>\n";

inline constexpr char kTarvenaSettings[] =
    "<?xml version='1.0' encoding='utf-8'?>\n"
    "<PrintScheme Name=\"Tarvena settings\">\n"
    "\t<JobSettings>\n"
    "\t\t<WorkingPaths/>\n"
    "\t\t<ProcessingOptions>\n"
    "\t\t\t<RunEngine>no</RunEngine>\n"
    "\t\t\t<CopySource>yes</CopySource>\n"
    "\t\t\t<CopyProfile>yes</CopyProfile>\n"
    "\t\t\t<CreateXJB>yes</CreateXJB>\n"
    "\t\t\t<LogColoFiles>no</LogColoFiles>\n"
    "\t\t\t<ExportPreview>yes</ExportPreview>\n"
    "\t\t\t<OutputFormat>tif</OutputFormat>\n"
    "\t\t\t<OutputCompressionType>lzw</OutputCompressionType>\n"
    "\t\t\t<OutputMultichannelSpace>MULTICHANNEL</OutputMultichannelSpace>\n"
    "\t\t</ProcessingOptions>\n"
    "\t</JobSettings>\n"
    "</PrintScheme>\n";

} // namespace URipSettingsTexts
