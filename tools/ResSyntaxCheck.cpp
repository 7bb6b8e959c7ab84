/*
 * Checks compiled layouts and text templates with the readers from framework/, so that a mistake
 * is refused with a file and line. CheckResourceSyntax picks the check by resource type. A layout
 * check takes its scripts from the compiled list and its line numbers from the source, pairing the
 * two by index; a template check needs only the compiled bytes. The error string is written only
 * when a check returns false.
 */
#include "tools/ResSyntaxCheck.h"

#include "framework/LLayoutEngine.h"
#include "framework/LScriptCheck.h"
#include "framework/LSourceReader.h"
#include "framework/LTmplReader.h"
#include "framework/LTmplRoot.h"

#include "foundation/LMemReadStream.h"

namespace {

// The strings of a compiled string list (a big-endian count, NUL-terminated strings).
std::vector<std::string> ListStrings(const ResBytes& list)
{
    // A list under two bytes holds no strings. A count larger than the data ends the loop early,
    // so the result can be shorter than the count says.
    std::vector<std::string> strings;
    size_t count = list.size() >= 2 ? (size_t(list[0]) << 8) | list[1] : 0;
    size_t at = 2;
    for (size_t i = 0; i < count && at <= list.size(); ++i) {
        size_t end = at;
        // A last string without its NUL ends at the end of the list; the step past it then puts at
        // beyond list.size() and stops the loop.
        while (end < list.size() && list[end] != 0)
            ++end;
        strings.emplace_back(list.begin() + long(at), list.begin() + long(end));
        at = end + 1;
    }
    return strings;
}

// The source line of every "@@" section line, in order.
std::vector<size_t> SectionLines(const ResBytes& source)
{
    // Lines count from 1, and the LF belongs to the line it ends, so line grows only after the
    // test: "@@ a\nx\n@@" gives 1 and 3. An "@@" further along a line is no section.
    std::vector<size_t> lines;
    size_t line = 1;
    for (size_t i = 0; i < source.size(); ++i) {
        bool lineStart = i == 0 || source[i - 1] == '\n';
        if (lineStart && i + 1 < source.size() && source[i] == '@' && source[i + 1] == '@')
            lines.push_back(line);
        line += source[i] == '\n';
    }
    return lines;
}

std::string Where(const std::string& type, const std::string& name)
{
    return "'" + type + "' \"" + name + "\": ";
}

// The compiled layout engine's library, compiled as the engine loads it before a template;
// its first error is refused with its line.
bool CheckCompiledLibrary(const std::string& path, const std::string& script, size_t sectionLine,
                          std::string& error)
{
    LStr text = JoinLayoutSource(LStr(script.data(), u32(script.size())), LStr(), LStr(), LStr());
    LMemReadStream memory(text.CStr(), text.Length());
    LSourceReader reader(memory);
    LLayoutEngine engine;
    if (engine.Compile(reader) == LScriptEngine::kErrNone)
        return true;
    error = SourceMessage(path, sectionLine + reader.ErrorLine() + 1,
                          Where("TLYO", "STDLAYOUT") + "compiled library: the compiled layout "
                          "engine stops here with the error \"" +
                              reader.ErrorName().CStr() + "\" (docs/layouts.md)");
    return false;
}

bool CheckLayout(const std::string& name, const std::string& path, const ResBytes& source,
                 const ResBytes& compiled, std::string& error)
{
    static const char* const kScriptNames[] = {"declarations", "size script", "placement script"};
    static const LScriptRole kRoles[] = {LScriptRole::kDeclarations, LScriptRole::kSize,
                                         LScriptRole::kPlacement};
    std::vector<std::string> scripts = ListStrings(compiled);
    std::vector<size_t> sections = SectionLines(source);
    // The shared library holds declarations only; its second string is the library of the
    // compiled layout engine, written in that engine's language.
    bool library = name == "STDLAYOUT";
    // For the library, only string 0 goes through the interpreter's check; string 1 is left to
    // CheckCompiledLibrary.
    size_t count = library ? 1 : scripts.size();
    // The bound of 3 guards kScriptNames and kRoles, and the sections bound guards the line
    // lookup. The first bad script ends the check, so one problem is reported at a time.
    for (size_t k = 0; k < count && k < 3 && k < sections.size(); ++k) {
        LScriptProblem problem;
        LStr text(scripts[k].data(), u32(scripts[k].size()));
        if (!CheckLayoutScript(text, kRoles[k], problem)) {
            error = SourceMessage(path, sections[k] + problem.mLine,
                                  Where("TLYO", name) + kScriptNames[k] + ": " +
                                      problem.mMessage);
            return false;
        }
    }
    // Reached only once the declarations have passed.
    if (library && scripts.size() > 1 && sections.size() > 1)
        return CheckCompiledLibrary(path, scripts[1], sections[1], error);
    return true;
}

bool CheckTemplate(const std::string& name, const std::string& path, const ResBytes& compiled,
                   std::string& error)
{
    // Skips a leading UTF-8 byte order mark, which holds no LF and so leaves the line numbers
    // unchanged.
    size_t start = 0;
    if (compiled.size() >= 3 && compiled[0] == 0xEF && compiled[1] == 0xBB && compiled[2] == 0xBF)
        start = 3;
    LMemReadStream reader(compiled.data() + start, compiled.size() - start);
    LTmplReader tmplReader;
    LTmplRoot root;
    u32 status = tmplReader.Parse(reader, root);
    const char* message = nullptr;
    switch (status) {
    case kTmplOk:
        // Parse can succeed and still leave text unread, so success also requires the current
        // token to be the end.
        if (tmplReader.TokenKind() != kTmplEnd)
            message = "the template stops reading here; items are separated by ';'";
        break;
    case kTmplBadChar:
        message = "a character that cannot start a word; quote values with '.', '-', '_' "
                  "and other punctuation";
        break;
    case kTmplSyntax:
        message = "a missing ':' or '}', a ',' without a word after it, or a quoted word "
                  "without its closing quote";
        break;
    // Any status not listed above is reported as too deep nesting.
    default:
        message = "blocks nest too deeply";
        break;
    }
    if (!message)
        return true;
    // The token where the reader stopped gives the line, with no section offset to add.
    error = SourceMessage(path, tmplReader.TokenLine(), Where("TTXT", name) + message);
    return false;
}

} // namespace

bool CheckResourceSyntax(const std::string& type, const std::string& name,
                         const std::string& path, const ResBytes& source,
                         const ResBytes& compiled, std::string& error)
{
    if (type == "TLYO")
        return CheckLayout(name, path, source, compiled, error);
    if (type == "TTXT")
        return CheckTemplate(name, path, compiled, error);
    return true;
}
