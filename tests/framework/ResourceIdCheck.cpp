/*
 * Looks up each identifier by type and name in the two compiled resource files and collects every
 * problem as a line of text. Both files must open before any lookup starts, so a missing file is
 * not followed by a line for each identifier. An empty report means success.
 */
#include "tests/framework/ResourceIdCheck.h"

#include "framework/LResFiles.h"
#include "platform/PlatformResFile.h"
#include "platform/PlatformResourcePath.h"

#include <cstring>

namespace {

// Opens one of the compiled files; false with a line for the report.
bool OpenCompiled(const char* fileName, PlatformResFile& file, std::string& report)
{
    std::string path;
    if (!PlatformFindResourceFile(fileName, path)) {
        report += "the resource file " + path + " is missing\n";
        return false;
    }
    if (file.Open(path.c_str()) != kPlatformResFileOk) {
        report += "the resource file " + path + " cannot be read or is damaged\n";
        return false;
    }
    return true;
}

} // namespace

std::string CheckResourcesExist(std::initializer_list<ResourceIdent> ids)
{
    std::string report;
    PlatformResFile files[2];
    bool open = OpenCompiled(kFrameworkResFileName, files[0], report);
    // The call stands before "&& open" so that the second file is tried, and reported, even when
    // the first failed.
    open = OpenCompiled(kAppResFileName, files[1], report) && open;
    if (!open)
        return report;
    for (const ResourceIdent& id : ids) {
        std::string type = id.mType ? id.mType : "";
        // Checked first because the packing below reads four characters and strlen needs a name.
        if (type.size() != 4 || !id.mName) {
            report += "'" + type + "': not a four-character type with a name\n";
            continue;
        }
        uint32_t code = (uint32_t(uint8_t(type[0])) << 24) | (uint32_t(uint8_t(type[1])) << 16) |
                        (uint32_t(uint8_t(type[2])) << 8) | uint32_t(uint8_t(type[3]));
        PlatformResEntry entry;
        bool found = false;
        for (const PlatformResFile& file : files)
            found = found || file.FindNamed(code, id.mName, std::strlen(id.mName), entry);
        if (!found)
            report += "'" + type + "' \"" + id.mName + "\" is in neither resource file\n";
    }
    return report;
}
