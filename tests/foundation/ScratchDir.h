#pragma once

// A private folder for the files of one test, made fresh under the system's temporary
// folder and removed with everything in it when the object goes.

#include <filesystem>
#include <fstream>
#include <iterator>
#include <random>
#include <string>
#include <system_error>
#include <vector>

class ScratchDir {
public:
    ScratchDir()
    {
        std::random_device seed;
        std::mt19937_64 random(seed());
        std::error_code ec;
        for (int attempt = 0; attempt < 100 && mPath.empty(); ++attempt) {
            auto candidate = std::filesystem::temp_directory_path(ec) /
                             ("tavrix-test-" + std::to_string(random()));
            if (std::filesystem::create_directory(candidate, ec)) {
                std::filesystem::permissions(candidate, std::filesystem::perms::owner_all,
                                             std::filesystem::perm_options::replace, ec);
                mPath = candidate;
            }
        }
    }
    ~ScratchDir()
    {
        std::error_code ec;
        if (!mPath.empty())
            std::filesystem::remove_all(mPath, ec);
    }
    ScratchDir(const ScratchDir&) = delete;
    ScratchDir& operator=(const ScratchDir&) = delete;

    bool IsValid() const { return !mPath.empty(); }
    std::string File(const std::string& name) const { return (mPath / name).string(); }

    // Writes bytes to a file of the folder, replacing it.
    static void Put(const std::string& path, const std::vector<unsigned char>& bytes)
    {
        std::ofstream out(path, std::ios::binary | std::ios::trunc);
        out.write(reinterpret_cast<const char*>(bytes.data()), std::streamsize(bytes.size()));
    }
    // The bytes of a file (empty when it cannot be read).
    static std::vector<unsigned char> Get(const std::string& path)
    {
        std::ifstream in(path, std::ios::binary);
        return std::vector<unsigned char>(std::istreambuf_iterator<char>(in), {});
    }

private:
    std::filesystem::path mPath;
};
