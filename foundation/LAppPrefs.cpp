#include "foundation/LAppPrefs.h"

#include "platform/PlatformPrefsFile.h"

namespace {

const char kPrefsKey[] = "prefs";

LStr StrOf(const std::string& bytes)
{
    return LStr(bytes.data(), u32(bytes.size()));
}

// Fills dict with the entries of the file's dictionary tree; false when out of memory.
bool ImportDict(const PlatformPrefValue& tree, LPrefDict& dict)
{
    for (const PlatformPrefEntry& entry : tree.mEntries) {
        const PlatformPrefValue& value = entry.mValue;
        // Texts and bytes of 4 GiB or more do not fit a string.
        if (entry.mKey.size() >= LStr::kMeasure || value.mBytes.size() >= LStr::kMeasure)
            return false;
        LStr key = StrOf(entry.mKey);
        switch (value.mKind) {
        case PlatformPrefValue::Kind::kText:
            dict.SetText(key, StrOf(value.mBytes));
            break;
        case PlatformPrefValue::Kind::kData:
            dict.SetData(key, StrOf(value.mBytes));
            break;
        case PlatformPrefValue::Kind::kDict: {
            LPrefDict* child = LPrefDict::New();
            if (!child)
                return false;
            dict.SetDict(key, child);
            child->Release();
            if (!ImportDict(value, *child))
                return false;
            break;
        }
        }
    }
    return true;
}

void ExportDict(const LPrefDict& dict, PlatformPrefValue& tree)
{
    tree.mKind = PlatformPrefValue::Kind::kDict;
    tree.mEntries.resize(dict.Count());
    for (u32 i = 0; i < dict.Count(); ++i) {
        PlatformPrefEntry& entry = tree.mEntries[i];
        entry.mKey.assign(dict.KeyAt(i).CStr(), dict.KeyAt(i).Length());
        const LStr& bytes = dict.BytesAt(i);
        switch (dict.KindAt(i)) {
        case LPrefDict::Kind::kText:
            entry.mValue.mKind = PlatformPrefValue::Kind::kText;
            entry.mValue.mBytes.assign(bytes.CStr(), bytes.Length());
            break;
        case LPrefDict::Kind::kData:
            entry.mValue.mKind = PlatformPrefValue::Kind::kData;
            entry.mValue.mBytes.assign(bytes.CStr(), bytes.Length());
            break;
        case LPrefDict::Kind::kDict:
            ExportDict(*dict.DictAt(i), entry.mValue);
            break;
        }
    }
}

// The "prefs" dictionary of file, or null.
LPrefDict* PrefsOf(LPrefDict* file)
{
    if (!file)
        return nullptr;
    u32 i = file->Find(kPrefsKey);
    return i != LPrefDict::kNotFound ? file->DictAt(i) : nullptr;
}

} // namespace

struct LAppPrefs::Opened {
    std::string mPath;
    LPrefDict* mFile = nullptr; // one count, handed to the store
    bool mMayWrite = false;
};

LAppPrefs::Opened LAppPrefs::OpenStore(const char* identifier, bool writable)
{
    Opened opened;
    PlatformPrefValue tree;
    PlatformPrefsRead read = PlatformPrefsRead::kMissing;
    bool found = PlatformPrefsFilePath(identifier, opened.mPath);
    if (found)
        read = PlatformReadPrefsFile(opened.mPath.c_str(), tree);
    // A stuck file stays as it is: the open sees no tree and may not replace it. Without a
    // path a writable open still has its tree, but Close cannot store it.
    opened.mMayWrite = found && read != PlatformPrefsRead::kStuck;
    if (read != PlatformPrefsRead::kOk && !writable)
        return opened;
    opened.mFile = LPrefDict::New();
    if (opened.mFile && !ImportDict(tree, *opened.mFile)) {
        // Out of memory: writing this part of the tree back would lose the rest.
        opened.mFile->Release();
        opened.mFile = nullptr;
        opened.mMayWrite = false;
    }
    if (writable && opened.mFile && !PrefsOf(opened.mFile)) {
        LPrefDict* prefs = LPrefDict::New();
        if (prefs) {
            opened.mFile->SetDict(LStr(kPrefsKey), prefs);
            prefs->Release();
        }
    }
    if (writable && !PrefsOf(opened.mFile))
        opened.mMayWrite = false;
    return opened;
}

LAppPrefs::LAppPrefs(const char* identifier, u32 mode)
    : LAppPrefs(OpenStore(identifier, mode == kPrefsWritable), mode == kPrefsWritable)
{
}

LAppPrefs::LAppPrefs(Opened&& opened, bool writable)
    : mPath(std::move(opened.mPath)),
      mFile(opened.mFile),
      mRootNode(PrefsOf(opened.mFile), writable ? kPrefsWritable : kPrefsReadOnly),
      mWritable(writable),
      mMayWrite(writable && opened.mMayWrite)
{
}

LAppPrefs::~LAppPrefs()
{
    Close();
}

bool LAppPrefs::Close()
{
    if (mClosed)
        return mCloseResult;
    mClosed = true;
    if (mWritable) {
        mCloseResult = false;
        if (mMayWrite && mFile && !mPath.empty()) {
            PlatformPrefValue tree;
            ExportDict(*mFile, tree);
            mCloseResult = PlatformWritePrefsFile(mPath.c_str(), tree);
        }
    }
    mRootNode.ReleaseRoot();
    if (mFile) {
        mFile->Release();
        mFile = nullptr;
    }
    return mCloseResult;
}
