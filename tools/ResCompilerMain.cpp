// tavrix_rescomp: compiles the resource sources of one manifest into one resource file.
//
//     tavrix_rescomp MANIFEST OUTPUT [DEPFILE [MANIFEST...]]
//
// Manifests after the depfile are compiled into the same file (the build adds a firmware
// package this way); numbers and names must be unique across all of them. On success OUTPUT is
// replaced as a whole (written beside it, then renamed), and DEPFILE, when given, lists the
// manifests and every source for the build. On failure it prints
// "file:line: message" to standard error, leaves OUTPUT as it was and exits with 1.

#include "tools/ResFileWriter.h"
#include "tools/ResManifest.h"

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

namespace {

bool WriteAtomically(const std::string& path, const std::vector<uint8_t>& bytes,
                     std::string& error)
{
    std::string temporary = path + ".part";
    {
        std::ofstream out(temporary, std::ios::binary | std::ios::trunc);
        out.write(reinterpret_cast<const char*>(bytes.data()), std::streamsize(bytes.size()));
        out.close();
        if (!out) {
            error = path + ": cannot write the file";
            std::error_code ec;
            std::filesystem::remove(temporary, ec);
            return false;
        }
    }
    std::error_code ec;
    std::filesystem::rename(temporary, path, ec);
    if (ec) {
        error = path + ": cannot replace the file: " + ec.message();
        std::filesystem::remove(temporary, ec);
        return false;
    }
    return true;
}

// Makefile syntax as Ninja reads it: blanks, '#' and '$' escaped.
std::string DepPath(const std::string& path)
{
    std::string out;
    for (char c : path) {
        if (c == ' ' || c == '#' || c == '\\')
            out += '\\';
        if (c == '$')
            out += '$';
        out += c;
    }
    return out;
}

bool WriteDepFile(const std::string& path, const std::string& output,
                  const std::vector<std::string>& inputs, std::string& error)
{
    std::string text = DepPath(output) + ":";
    for (const std::string& input : inputs)
        text += " \\\n  " + DepPath(input);
    text += "\n";
    return WriteAtomically(path, std::vector<uint8_t>(text.begin(), text.end()), error);
}

} // namespace

int main(int argc, char** argv)
{
    if (argc < 3) {
        std::fprintf(stderr, "usage: tavrix_rescomp MANIFEST OUTPUT [DEPFILE [MANIFEST...]]\n");
        return 2;
    }
    std::vector<std::string> manifests = {argv[1]};
    for (int i = 4; i < argc; ++i)
        manifests.push_back(argv[i]);
    std::string output = argv[2];
    std::vector<ResItem> items;
    std::vector<std::string> inputs;
    std::string error;
    std::vector<uint8_t> file;
    bool ok = ReadManifests(manifests, items, inputs, error) && BuildResFile(items, file, error) &&
              WriteAtomically(output, file, error) &&
              (argc < 4 || WriteDepFile(argv[3], output, inputs, error));
    if (!ok) {
        std::fprintf(stderr, "%s\n", error.c_str());
        return 1;
    }
    return 0;
}
