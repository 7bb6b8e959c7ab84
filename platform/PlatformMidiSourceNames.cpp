/*
 * Turns the raw port names of one MIDI listing into display names that are unique within that
 * listing. PlatformMidiSourcesByPort drops empty names, remembers the port of each name it keeps,
 * and hands the rest to PlatformMidiSourceDisplayNames, which strips the numbers on request and
 * then numbers the repeats. That step keeps order and count, so ports and names can be paired
 * again by position.
 */
#include "platform/PlatformMidiSourceNames.h"

#include <charconv>
#include <set>

namespace {

bool IsDigits(const std::string& s, size_t from, size_t to)
{
    // An empty run is no number, so a name ending in " 14:" or " :0" is left whole.
    if (from >= to)
        return false;
    for (size_t i = from; i < to; i++)
        if (s[i] < '0' || s[i] > '9')
            return false;
    return true;
}

// name without a trailing " <digits>:<digits>"; unchanged when it has none or is nothing else.
std::string StripAlsaNumbers(const std::string& name)
{
    const size_t blank = name.rfind(' ');
    if (blank == std::string::npos || blank == 0)
        return name;
    // The search starts at the last blank, so in "Midi Through:Midi Through Port-0 14:0" it finds
    // the colon of "14:0" and not the one after the client name.
    const size_t colon = name.find(':', blank);
    if (colon == std::string::npos || !IsDigits(name, blank + 1, colon) ||
        !IsDigits(name, colon + 1, name.size()))
        return name;
    return name.substr(0, blank);
}

std::string Numbered(const std::string& base, unsigned n)
{
    char digits[16];
    const auto r = std::to_chars(digits, digits + sizeof digits, n);
    return base + " (" + std::string(digits, r.ptr) + ")";
}

}  // namespace

std::vector<std::string> PlatformMidiSourceDisplayNames(const std::vector<std::string>& raw,
                                                        bool stripAlsaNumbers)
{
    std::vector<std::string> out;
    out.reserve(raw.size());
    for (const std::string& name : raw)
        out.push_back(stripAlsaNumbers ? StripAlsaNumbers(name) : name);

    // A numbered name never takes a name that some source has of its own.
    const std::set<std::string> bases(out.begin(), out.end());
    // With "A", "A", "A (2)" the second name skips "A (2)", which is in bases, and becomes "A
    // (3)"; the third then keeps its own name.
    std::set<std::string> used;
    for (std::string& name : out) {
        if (used.count(name)) {
            unsigned n = 2;
            std::string candidate = Numbered(name, n);
            while (used.count(candidate) || bases.count(candidate))
                candidate = Numbered(name, ++n);
            name = candidate;
        }
        used.insert(name);
    }
    return out;
}

std::vector<PlatformMidiSource> PlatformMidiSourcesByPort(const std::vector<std::string>& rawByPort,
                                                          bool stripAlsaNumbers)
{
    std::vector<std::string> raw;
    std::vector<uint32_t> ports;
    for (size_t i = 0; i < rawByPort.size(); i++) {
        if (rawByPort[i].empty())
            continue;
        raw.push_back(rawByPort[i]);
        ports.push_back(uint32_t(i));
    }
    const std::vector<std::string> names = PlatformMidiSourceDisplayNames(raw, stripAlsaNumbers);
    std::vector<PlatformMidiSource> out;
    out.reserve(names.size());
    for (size_t k = 0; k < names.size(); k++)
        out.push_back(PlatformMidiSource{ports[k], names[k]});
    return out;
}
