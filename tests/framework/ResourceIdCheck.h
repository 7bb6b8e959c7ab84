#pragma once

// Checks that resources the code names exist in the compiled resource files: the framework's
// and the application's, found as the program finds them (TAVRIX_RESOURCE_DIR in tests; see
// tavrix_resources_for_test in tools/CMakeLists.txt). Tests of every layer feed it the
// identifiers their code names.

#include <cstdint>
#include <initializer_list>
#include <string>

struct ResourceIdent {
    const char* mType; // four characters, such as "CST#"
    const char* mName;
};

// "" when every identifier exists in one of the two files; otherwise one line per problem: a
// file that cannot be opened, or an identifier found in neither.
std::string CheckResourcesExist(std::initializer_list<ResourceIdent> ids);
