#pragma once

// The authoring check of the resources that the program reads as languages: every layout
// ('TLYO') must read as its author meant with the layout interpreter's own tokens
// (framework/LScriptCheck.h), and every text template ('TTXT') must parse to its end with the
// program's template reader (framework/LTmplReader.h). A problem is reported as
// "file:line: 'TYPE' "NAME": what is wrong", the line being the source file's.

#include "tools/ResSourceReaders.h"

#include <string>

// Checks the compiled bytes of one resource read from source (at path); other types pass.
bool CheckResourceSyntax(const std::string& type, const std::string& name,
                         const std::string& path, const ResBytes& source,
                         const ResBytes& compiled, std::string& error);
