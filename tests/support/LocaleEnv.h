#pragma once

// Sets the variables that name the user's language (LC_ALL, LC_MESSAGES, LANG) for the scope
// of one object and puts the old values back after it. Only the environment changes: the C
// library's locale stays as it is. Tests only; one thread.

#include <cstdlib>
#include <optional>
#include <string>

class LocaleEnv {
public:
    // Null leaves a variable unset.
    explicit LocaleEnv(const char* all, const char* messages = nullptr, const char* lang = nullptr)
    {
        const char* values[] = {all, messages, lang};
        for (int i = 0; i < 3; ++i) {
            if (const char* old = std::getenv(kNames[i]))
                mSaved[i] = old;
            Set(kNames[i], values[i]);
        }
    }
    LocaleEnv(const LocaleEnv&) = delete;
    LocaleEnv& operator=(const LocaleEnv&) = delete;
    ~LocaleEnv()
    {
        for (int i = 0; i < 3; ++i)
            Set(kNames[i], mSaved[i] ? mSaved[i]->c_str() : nullptr);
    }

private:
    static void Set(const char* name, const char* value)
    {
        if (value)
            ::setenv(name, value, 1);
        else
            ::unsetenv(name);
    }

    static constexpr const char* kNames[3] = {"LC_ALL", "LC_MESSAGES", "LANG"};
    std::optional<std::string> mSaved[3];
};
