// The PDF framework's shared library: the front is compiled in whole from
// qel_pdf_common; this file only gives the library its own translation unit.
