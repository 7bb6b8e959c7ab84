#pragma once

// Points XDG_CONFIG_HOME, and so the preference store, at a scratch folder for the life of the
// object, and puts the old value back. Main thread only.

#include "tests/foundation/ScratchDir.h"

#include <cstdlib>
#include <filesystem>
#include <optional>
#include <string>

class ScopedConfigHome {
public:
    ScopedConfigHome()
    {
        if (const char* saved = std::getenv("XDG_CONFIG_HOME"))
            mSaved = saved;
        setenv("XDG_CONFIG_HOME",
               (std::filesystem::path(mScratch.File("x")).parent_path() / "config").c_str(), 1);
    }
    ~ScopedConfigHome()
    {
        if (mSaved)
            setenv("XDG_CONFIG_HOME", mSaved->c_str(), 1);
        else
            unsetenv("XDG_CONFIG_HOME");
    }
    ScopedConfigHome(const ScopedConfigHome&) = delete;
    ScopedConfigHome& operator=(const ScopedConfigHome&) = delete;

private:
    ScratchDir mScratch;
    std::optional<std::string> mSaved;
};
