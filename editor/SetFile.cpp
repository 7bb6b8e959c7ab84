/*
 * Reads and writes a record tree as a file, reporting each outcome as a CSetFileResult. Reading
 * loads the whole file into memory and parses it from there. Writing serializes the tree to memory
 * first, puts the bytes into a temporary file beside the target, syncs it, and renames it over the
 * target, so a failure before the rename leaves the old file as it was. SetFileReasonIndex turns a
 * failure into the index of its text.
 */
#include "editor/SetFile.h"

#include "document/CRecordReader.h"
#include "document/CRecordRoot.h"
#include "document/RecordChunkWriter.h"
#include "foundation/LArray.h"
#include "foundation/LBufStream.h"
#include "foundation/VolumeUrl.h"
#include "platform/PlatformFile.h"
#include "platform/PlatformFileSystem.h"
#include "platform/PlatformRandom.h"

#include <cstdio>
#include <filesystem>
#include <string>
#include <system_error>
#include <vector>

namespace {

constexpr u32 kTempAttempts = 64;

// Index of the first reason in "TXSDOC"; the reasons follow in the order of the enum.
constexpr u32 kFirstReason = 2;

// "set" gives ".", "/set" gives "/" and "/a/set" gives "/a", so the result can always be joined
// with a name.
std::string FolderOf(const std::string& path)
{
    const size_t slash = path.rfind('/');
    if (slash == std::string::npos)
        return ".";
    if (slash == 0)
        return "/";
    return path.substr(0, slash);
}

std::string NameOf(const std::string& path)
{
    const size_t slash = path.rfind('/');
    return slash == std::string::npos ? path : path.substr(slash + 1);
}

// The file a save writes: the target of a symbolic link (as far as it resolves), else the
// path itself.
std::string FileToWrite(const std::string& path)
{
    PlatformItemInfo info;
    // Looks at the link itself, not at what it points to: a rename onto the link's path would
    // replace the link and leave the file behind it unchanged.
    if (PlatformStat(path.c_str(), info, false) != PlatformFsStatus::kOk ||
        info.mKind != PlatformItemKind::kLink)
        return path;
    std::string resolved;
    if (PlatformRealPath(path.c_str(), resolved) == PlatformFsStatus::kOk)
        return resolved;
    // A link to a file that does not exist yet: the file goes where the link points.
    std::string text;
    if (PlatformReadLink(path.c_str(), text) != PlatformFsStatus::kOk || text.empty())
        return path;
    // A relative link counts from the folder that holds it: "/a/set" linking to "b/new" gives
    // "/a/b/new".
    return text[0] == '/' ? text : FolderOf(path) + "/" + text;
}

// A new empty file beside target, made exclusively; false when none could be made.
CSetFileResult MakeTempFile(const std::string& target, std::string& out)
{
    // The file lies in the target's folder, so the later rename stays within one folder. For
    // "/a/set" the name is "/a/.set.", twelve hex digits and ".tmp".
    const std::string stem = FolderOf(target) + "/." + NameOf(target) + ".";
    for (u32 attempt = 0; attempt < kTempAttempts; ++attempt) {
        u8 bytes[6] = {};
        PlatformRandomBytes(bytes, sizeof bytes);
        char suffix[16];
        std::snprintf(suffix, sizeof suffix, "%02x%02x%02x%02x%02x%02x", bytes[0], bytes[1],
                      bytes[2], bytes[3], bytes[4], bytes[5]);
        out = stem + suffix + ".tmp";
        const PlatformFsStatus status = PlatformCreateFile(out.c_str(), false);
        if (status == PlatformFsStatus::kOk)
            return CSetFileResult::kOk;
        if (status == PlatformFsStatus::kNotFound || status == PlatformFsStatus::kNotFolder)
            return CSetFileResult::kNotFound;
        // Only a name already taken leads to another attempt with new random bytes; any other
        // failure ends the search.
        if (status != PlatformFsStatus::kExists)
            return CSetFileResult::kFolderReadOnly;
    }
    return CSetFileResult::kFolderReadOnly;
}

CSetFileResult WriteAll(const std::string& path, const LArrayOf<u8>& bytes)
{
    PlatformFile file;
    if (file.OpenReadWrite(path.c_str()) != kPlatformFileOk)
        return CSetFileResult::kFolderReadOnly;
    u64 done = 0;
    // A short write counts as a failure too, and Sync comes before the caller's rename, so the
    // target's name is not given to contents still waiting to be written.
    if (file.PWrite(0, bytes.Data(), bytes.Count(), done) != kPlatformFileOk ||
        done != bytes.Count() || file.Sync() != kPlatformFileOk) {
        file.Close();
        return CSetFileResult::kWriteFailed;
    }
    if (file.Close() != kPlatformFileOk)
        return CSetFileResult::kWriteFailed;
    return CSetFileResult::kOk;
}

}  // namespace

CSetFileResult ReadSetFile(const LStr& url, CRecordRoot& holder)
{
    const LStr posix = VolumeUrlToPosixPath(url.CStr());
    PlatformFile file;
    const int32_t opened = file.OpenReadOnly(posix.CStr());
    // A bad path is reported as a missing file, apart from other reasons for failing to open.
    if (opened == kPlatformFileBadPath)
        return CSetFileResult::kNotFound;
    if (opened != kPlatformFileOk)
        return CSetFileResult::kOpenFailed;
    u64 size = 0;
    if (file.Size(size) != kPlatformFileOk)
        return CSetFileResult::kReadFailed;
    std::vector<u8> data(static_cast<size_t>(size));
    u64 done = 0;
    // An empty file skips the read and goes to the record reader as an empty buffer, which decides
    // the result.
    if (size > 0 &&
        (file.PRead(0, data.data(), size, done) != kPlatformFileOk || done != size))
        return CSetFileResult::kReadFailed;
    file.Close();

    LBufStream stream;
    stream.InitOnBuffer(data.data(), data.size());
    // A refused stream is reported as not being a set, while any result other than complete or
    // refused means damaged data.
    switch (ReadRecordRoot(stream, holder)) {
    case kRecordReadComplete:
        return CSetFileResult::kOk;
    case kRecordReadRefused:
        return CSetFileResult::kNotSet;
    default:
        return CSetFileResult::kDamaged;
    }
}

CSetFileResult WriteSetFile(const LStr& url, const CRecord* root)
{
    LArrayOf<u8> bytes;
    {
        LBufStream stream;
        stream.InitOnArray(bytes);
        // Serializing comes before any file is made, so a failure here leaves nothing on disk to
        // remove.
        if (!WriteRecordStream(stream, root))
            return CSetFileResult::kWriteFailed;
    }
    const std::string target = FileToWrite(VolumeUrlToPosixPath(url.CStr()).CStr());
    std::string temp;
    const CSetFileResult made = MakeTempFile(target, temp);
    if (made != CSetFileResult::kOk)
        return made;
    CSetFileResult result = WriteAll(temp, bytes);
    if (result == CSetFileResult::kOk) {
        PlatformItemInfo old;
        // The rename puts a new file in place of the old one, so the old permission bits are
        // copied to it first. Links are followed here. A failure to set them lands in error and
        // does not stop the save.
        if (PlatformStat(target.c_str(), old, true) == PlatformFsStatus::kOk &&
            old.mKind == PlatformItemKind::kFile) {
            std::error_code error;
            std::filesystem::permissions(temp, std::filesystem::perms(old.mPermissions & 07777),
                                         std::filesystem::perm_options::replace, error);
        }
        if (PlatformRename(temp.c_str(), target.c_str()) != PlatformFsStatus::kOk)
            result = CSetFileResult::kReplaceFailed;
    }
    // After a successful rename the temporary name is gone; after any failure from WriteAll on,
    // the file is removed here.
    if (result != CSetFileResult::kOk)
        PlatformUnlink(temp.c_str());
    return result;
}

u32 SetFileReasonIndex(CSetFileResult result)
{
    if (result == CSetFileResult::kOk)
        return 0;
    // The first failure, enum value 1, maps to index 2, and value 3 maps to 4. The enum and the
    // strings must therefore keep the same order.
    return kFirstReason + u32(result) - 1;
}
