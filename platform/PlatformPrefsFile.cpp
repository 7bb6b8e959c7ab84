/*
 * Converts a preference tree to JSON and back, and moves that JSON to and from disk. Writing
 * encodes the whole tree first, then makes the folders, then replaces the file through a temporary
 * one. Reading loads the whole file and parses it; when either step fails, the file is renamed out
 * of the way so that a later write cannot destroy it. ValueToJson with DictToJson and
 * ValueFromJson with DictFromJson are recursive pairs that mirror each other, so a change to the
 * encoding has to be made in both.
 */
#include "platform/PlatformPrefsFile.h"
#include "platform/PlatformUserFolders.h"

#include <QByteArray>
#include <QFile>
#include <QJsonDocument>
#include <QJsonObject>
#include <QJsonParseError>
#include <QJsonValue>
#include <QSaveFile>
#include <QString>

#include <cerrno>
#include <cstdio>
#include <ctime>
#include <limits>
#include <system_error>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

// The member name that marks an object as bytes. A tree key "$bytes" cannot be mistaken for it,
// because DictToJson stores that key as "$$bytes".
const char kBytesKey[] = "$bytes";

// Well-formed UTF-8: no overlong forms, no encoded surrogates, nothing above U+10FFFF, no
// sequence cut short.
bool IsUtf8(const std::string& text)
{
    const auto* p = reinterpret_cast<const unsigned char*>(text.data());
    const unsigned char* end = p + text.size();
    while (p < end) {
        unsigned char c = *p++;
        if (c < 0x80)
            continue;
        // The number of continuation bytes that the lead byte asks for.
        int more;
        unsigned char low = 0x80, high = 0xBF; // allowed range of the first continuation byte
        // C0 and C1 are left out because they could only start overlong forms of ASCII.
        if (c >= 0xC2 && c <= 0xDF) {
            more = 1;
        } else if (c >= 0xE0 && c <= 0xEF) {
            more = 2;
            // E0 followed by less than A0 would be an overlong form of a value below U+0800; ED
            // followed by more than 9F would be a surrogate, U+D800 to U+DFFF.
            if (c == 0xE0)
                low = 0xA0;
            else if (c == 0xED)
                high = 0x9F;
        } else if (c >= 0xF0 && c <= 0xF4) {
            more = 3;
            // F0 90 starts the first value that needs four bytes, U+10000, and F4 8F starts the
            // last one allowed, U+10FFFF.
            if (c == 0xF0)
                low = 0x90;
            else if (c == 0xF4)
                high = 0x8F;
        } else {
            // A continuation byte without a lead byte ends here, as do C0, C1 and F5 to FF.
            return false;
        }
        // The length test comes first, so *p is read only when it is there. For E2 82 at the end
        // of the text, more is 2 but end - p is 1, and the text is refused.
        if (end - p < more || *p < low || *p > high)
            return false;
        // Starts at 1 because p[0] has just passed its own, narrower range.
        for (int i = 1; i < more; ++i)
            if ((p[i] & 0xC0) != 0x80)
                return false;
        p += more;
    }
    return true;
}

// The explicit length keeps NUL bytes inside the text. Qt replaces malformed bytes instead of
// failing, so the encoders call IsUtf8 before this.
QString FromUtf8(const std::string& text)
{
    return QString::fromUtf8(text.data(), qsizetype(text.size()));
}

std::string ToUtf8(const QString& text)
{
    QByteArray bytes = text.toUtf8();
    return std::string(bytes.constData(), size_t(bytes.size()));
}

// Declared ahead because a dictionary holds values and a value may be a dictionary.
bool DictToJson(const PlatformPrefValue& dict, QJsonObject& object);

// A false return passes up through the enclosing dictionaries, so one malformed text makes the
// whole tree unencodable. json is not set in that case.
bool ValueToJson(const PlatformPrefValue& value, QJsonValue& json)
{
    switch (value.mKind) {
    case PlatformPrefValue::Kind::kText:
        if (!IsUtf8(value.mBytes))
            return false;
        json = FromUtf8(value.mBytes);
        return true;
    case PlatformPrefValue::Kind::kData: {
        // The array only borrows mBytes; toBase64 builds its own result, so nothing keeps the
        // borrowed pointer. The single byte 41 becomes {"$bytes": "QQ=="}.
        QByteArray bytes = QByteArray::fromRawData(value.mBytes.data(), qsizetype(value.mBytes.size()));
        QJsonObject object;
        object.insert(QLatin1String(kBytesKey), QString::fromLatin1(bytes.toBase64()));
        json = object;
        return true;
    }
    case PlatformPrefValue::Kind::kDict: {
        QJsonObject object;
        if (!DictToJson(value, object))
            return false;
        json = object;
        return true;
    }
    }
    // Reached only when mKind holds something other than the three named kinds.
    return false;
}

// QJsonObject sorts its members by key, so the order of mEntries is not stored.
bool DictToJson(const PlatformPrefValue& dict, QJsonObject& object)
{
    for (const PlatformPrefEntry& entry : dict.mEntries) {
        if (!IsUtf8(entry.mKey))
            return false;
        QJsonValue json;
        if (!ValueToJson(entry.mValue, json))
            return false;
        // Keys of one "$" belong to the encoding; a key of the tree that starts with "$" gets
        // another one.
        QString key = FromUtf8(entry.mKey);
        if (key.startsWith(QLatin1Char('$')))
            key.prepend(QLatin1Char('$'));
        // insert replaces a member of the same key: if a key came twice, only its last value would
        // be kept.
        object.insert(key, json);
    }
    return true;
}

bool DictFromJson(const QJsonObject& object, PlatformPrefValue& dict, std::string& error);

// The shape of the JSON decides the kind: a string is text, an object with "$bytes" is data,
// another object is a dictionary. On false, value may be half filled and must be thrown away, as
// PlatformPrefsFromJson does with the whole tree.
bool ValueFromJson(const QJsonValue& json, PlatformPrefValue& value, std::string& error)
{
    if (json.isString()) {
        value.mKind = PlatformPrefValue::Kind::kText;
        value.mBytes = ToUtf8(json.toString());
        return true;
    }
    if (!json.isObject()) {
        error = "a value that is neither text, bytes nor a dictionary";
        return false;
    }
    QJsonObject object = json.toObject();
    auto bytes = object.constFind(QLatin1String(kBytesKey));
    if (bytes == object.constEnd())
        return DictFromJson(object, value, error);
    // A further member beside "$bytes" is refused, because ignoring it would lose it at the next
    // write.
    if (object.size() != 1 || !bytes->isString()) {
        error = "a \"$bytes\" object that is not one base64 text";
        return false;
    }
    // Without AbortOnBase64DecodingErrors Qt skips characters outside the alphabet and returns
    // bytes that differ from the stored ones.
    QByteArray::FromBase64Result decoded = QByteArray::fromBase64Encoding(
        bytes->toString().toLatin1(),
        QByteArray::Base64Encoding | QByteArray::AbortOnBase64DecodingErrors);
    if (!decoded) {
        error = "bytes that are not base64";
        return false;
    }
    value.mKind = PlatformPrefValue::Kind::kData;
    value.mBytes.assign(decoded.decoded.constData(), size_t(decoded.decoded.size()));
    return true;
}

// Appends to mEntries without clearing it, so dict has to arrive empty: PlatformPrefsFromJson
// resets the top, and each nested value belongs to a new PlatformPrefEntry.
bool DictFromJson(const QJsonObject& object, PlatformPrefValue& dict, std::string& error)
{
    dict.mKind = PlatformPrefValue::Kind::kDict;
    dict.mEntries.reserve(size_t(object.size()));
    for (auto it = object.constBegin(); it != object.constEnd(); ++it) {
        QString key = it.key();
        if (key.startsWith(QLatin1Char('$'))) {
            // The key "$bytes" does not get this far, since ValueFromJson and
            // PlatformPrefsFromJson look for it before they call.
            if (!key.startsWith(QLatin1String("$$"))) {
                error = "a key of one \"$\" that the format does not know: " + ToUtf8(key);
                return false;
            }
            // Undoes the prepend in DictToJson: "$$$a" gives "$$a" again. Keys stay unique,
            // because "$$a" becomes "$a" while a stored "$a" has been refused above.
            key.remove(0, 1);
        }
        PlatformPrefEntry entry;
        entry.mKey = ToUtf8(key);
        if (!ValueFromJson(it.value(), entry.mValue, error))
            return false;
        dict.mEntries.push_back(std::move(entry));
    }
    return true;
}

std::string ErrnoText(int error)
{
    return std::error_code(error, std::generic_category()).message();
}

// With kMissing there is nothing to set aside; kUnreadable means that something is there but its
// bytes could not be had, and comes with a reason.
enum class FileRead { kOk, kMissing, kUnreadable };

// bytes is complete only with kOk; after a read error it holds the part that came before.
FileRead ReadWholeFile(const char* path, std::string& bytes, std::string& reason)
{
    // Non-blocking so that a FIFO in the file's place cannot stall the start.
    int fd = open(path, O_RDONLY | O_CLOEXEC | O_NONBLOCK);
    if (fd < 0) {
        int error = errno;
        // ENOTDIR means that a part of the path is not a folder, so the file cannot exist either.
        if (error == ENOENT || error == ENOTDIR)
            return FileRead::kMissing;
        reason = ErrnoText(error);
        return FileRead::kUnreadable;
    }
    struct stat st {};
    FileRead result = FileRead::kOk;
    // A folder can be opened for reading too, so the type must be checked. fstat asks about the
    // opened file itself, even if the path has been given to another one since.
    if (fstat(fd, &st) != 0) {
        reason = ErrnoText(errno);
        result = FileRead::kUnreadable;
    } else if (!S_ISREG(st.st_mode)) {
        reason = "not a regular file";
        result = FileRead::kUnreadable;
    } else {
        bytes.clear();
        char block[65536];
        // Reads up to the end of the file and does not rely on st_size, so a change of length
        // while reading does no harm to the loop.
        for (;;) {
            ssize_t n = read(fd, block, sizeof block);
            if (n < 0 && errno == EINTR)
                continue;
            if (n < 0) {
                reason = ErrnoText(errno);
                result = FileRead::kUnreadable;
                break;
            }
            if (n == 0)
                break;
            bytes.append(block, size_t(n));
        }
    }
    // The branches above set result instead of returning, so that this one close serves them all.
    close(fd);
    return result;
}

// The time in UTC as 20240131T235959Z (digits only: no locale involved).
std::string UtcStamp()
{
    std::time_t now = std::time(nullptr);
    std::tm utc{};
    // gmtime_r fills the local struct; gmtime would use one that all threads share.
    gmtime_r(&now, &utc);
    char text[96]; // room for any int the fields could hold
    // tm_year counts from 1900 and tm_mon from 0: 124 and 0 print as 202401.
    std::snprintf(text, sizeof text, "%04d%02d%02dT%02d%02d%02dZ", utc.tm_year + 1900,
                  utc.tm_mon + 1, utc.tm_mday, utc.tm_hour, utc.tm_min, utc.tm_sec);
    return text;
}

// Renames the file to a free name beside it; never replaces an item that is there.
bool SetAside(const char* path, std::string& target, std::string& reason)
{
    // The new name only extends the old one, so the file stays in its folder.
    std::string stem = std::string(path) + ".damaged-" + UtcStamp();
    // n = 1 tries the bare stamp, n = 2 adds "-2", and so on; the limit ends the search if every
    // name is taken.
    for (int n = 1; n <= 1000; ++n) {
        target = n == 1 ? stem : stem + "-" + std::to_string(n);
        if (renameat2(AT_FDCWD, path, AT_FDCWD, target.c_str(), RENAME_NOREPLACE) == 0)
            return true;
        int error = errno;
        if (error == EEXIST)
            continue;
        if (error == EINVAL || error == ENOSYS) {
            // A file system without RENAME_NOREPLACE: look first, then rename.
            struct stat st {};
            // lstat also sees a symbolic link whose target is gone, which stat would report as a
            // free name.
            if (lstat(target.c_str(), &st) == 0)
                continue;
            if (rename(path, target.c_str()) == 0)
                return true;
            error = errno;
        }
        // Errors other than a taken name would come back with the next name too, so the search
        // stops.
        reason = ErrnoText(error);
        return false;
    }
    reason = "no free name";
    return false;
}

// Makes every missing folder above the file, each with mode 0700.
bool MakeParentFolders(const std::string& path)
{
    size_t slash = path.rfind('/');
    // Without a slash the file is in the current folder, and with the only slash in front it is in
    // the root; neither has to be made.
    if (slash == std::string::npos || slash == 0)
        return true;
    std::string folder = path.substr(0, slash);
    // For "/a/b/prefs.json" folder is "/a/b": at = 2 makes "/a" and at = 4 makes "/a/b". Starting
    // at 1 skips the leading slash, which would give an empty prefix.
    for (size_t at = 1; at <= folder.size(); ++at) {
        if (at < folder.size() && folder[at] != '/')
            continue;
        std::string prefix = folder.substr(0, at);
        // mkdir also gives EEXIST when something other than a folder has the name, which is why
        // the last step checks what is really there.
        if (mkdir(prefix.c_str(), 0700) != 0 && errno != EEXIST)
            return false;
    }
    struct stat st {};
    return stat(folder.c_str(), &st) == 0 && S_ISDIR(st.st_mode);
}

} // namespace

// Entries are compared in their order, so equal keys and values in another order make unequal
// trees. This matters after a round trip, since trees from JSON come back sorted by their stored
// keys.
bool PlatformPrefValue::operator==(const PlatformPrefValue& other) const
{
    return mKind == other.mKind && mBytes == other.mBytes && mEntries == other.mEntries;
}

bool PlatformPrefsFilePath(const char* name, std::string& path)
{
    path.clear();
    try {
        std::string folderName = name && *name ? name : "TavrixSet";
        // The name becomes one part of the path; a slash or ".." would lead to a different folder.
        if (folderName == "." || folderName == ".." ||
            folderName.find('/') != std::string::npos)
            return false;
        std::string config;
        if (!PlatformGetUserFolder(PlatformUserFolder::kConfig, config))
            return false;
        // A config folder of "/" is reduced to nothing, giving "/name/prefs.json" instead of
        // "//name/prefs.json".
        path = (config == "/" ? std::string() : config) + "/" + folderName + "/prefs.json";
        return true;
    } catch (...) {
        path.clear();
        return false;
    }
}

// The tree is encoded into a QJsonObject first and json is filled last, so a false return leaves
// json empty and not cut short.
bool PlatformPrefsToJson(const PlatformPrefValue& tree, std::string& json)
{
    json.clear();
    try {
        if (tree.mKind != PlatformPrefValue::Kind::kDict)
            return false;
        QJsonObject object;
        if (!DictToJson(tree, object))
            return false;
        QByteArray text = QJsonDocument(object).toJson(QJsonDocument::Indented);
        json.assign(text.constData(), size_t(text.size()));
        return true;
    } catch (...) {
        json.clear();
        return false;
    }
}

bool PlatformPrefsFromJson(const char* bytes, uint64_t length, PlatformPrefValue& tree,
                           std::string& error)
{
    tree = PlatformPrefValue();
    error.clear();
    try {
        // qsizetype is signed, and a length above its maximum would turn negative in the cast
        // below; half of the maximum stays well clear of that.
        if (length > uint64_t(std::numeric_limits<qsizetype>::max() / 2)) {
            error = "too large";
            return false;
        }
        QJsonParseError parse{};
        // The parser reads the caller's bytes without a copy, so they must stay valid during the
        // call. A null pointer is taken as empty input, which counts as damaged.
        QJsonDocument document = QJsonDocument::fromJson(
            QByteArray::fromRawData(bytes ? bytes : "", qsizetype(bytes ? length : 0)), &parse);
        if (parse.error != QJsonParseError::NoError) {
            error = "not JSON: " + ToUtf8(parse.errorString()) + " at byte " +
                    std::to_string(parse.offset);
        } else if (!document.isObject()) {
            error = "the top is not a dictionary";
        } else {
            QJsonObject top = document.object();
            // A top with "$bytes" would stand for data. DictFromJson would refuse it as well, but
            // with a reason about an unknown key.
            if (top.contains(QLatin1String(kBytesKey)))
                error = "the top is not a dictionary";
            else if (DictFromJson(top, tree, error))
                return true;
        }
    } catch (...) {
        error = "out of memory";
    }
    // Drops the entries that DictFromJson had added before it failed.
    tree = PlatformPrefValue();
    return false;
}

PlatformPrefsRead PlatformReadPrefsFile(const char* path, PlatformPrefValue& tree)
{
    tree = PlatformPrefValue();
    try {
        if (!path || !*path)
            return PlatformPrefsRead::kMissing;
        std::string bytes, reason;
        FileRead read = ReadWholeFile(path, bytes, reason);
        if (read == FileRead::kMissing)
            return PlatformPrefsRead::kMissing;
        const char* problem = "cannot be read";
        // An unreadable file and a damaged one both go on to SetAside; problem only changes the
        // wording of the message, and reason comes from the step that failed.
        if (read == FileRead::kOk) {
            if (PlatformPrefsFromJson(bytes.data(), bytes.size(), tree, reason))
                return PlatformPrefsRead::kOk;
            problem = "is damaged";
        }
        std::string target, renameReason;
        if (SetAside(path, target, renameReason)) {
            std::fprintf(stderr,
                         "TavrixSet: the preference file %s %s (%s); it was set aside as %s "
                         "and the default preferences are used.\n",
                         path, problem, reason.c_str(), target.c_str());
            return PlatformPrefsRead::kSetAside;
        }
        std::fprintf(stderr,
                     "TavrixSet: the preference file %s %s (%s) and could not be set aside "
                     "(%s); the default preferences are used and will not be saved.\n",
                     path, problem, reason.c_str(), renameReason.c_str());
    } catch (...) {
        // An exception leaves the state of the file unknown, so the result is kStuck, which
        // forbids writing over it.
        tree = PlatformPrefValue();
    }
    return PlatformPrefsRead::kStuck;
}

bool PlatformWritePrefsFile(const char* path, const PlatformPrefValue& tree)
{
    try {
        if (!path || !*path)
            return false;
        std::string json;
        // Encoding comes first, so a tree that cannot be encoded leaves the disk untouched,
        // without even a new folder.
        if (!PlatformPrefsToJson(tree, json) || !MakeParentFolders(path))
            return false;
        // QSaveFile writes a temporary file in the same folder, syncs it and renames it over
        // the old file on commit; without commit the old file stays.
        QSaveFile file(QFile::decodeName(QByteArray(path)));
        // The direct write fallback of QSaveFile is off unless asked for, so open fails when the
        // folder takes no temporary file, and the old file is not written in place.
        if (!file.open(QIODevice::WriteOnly))
            return false;
        // commit ignores a failed flush of its buffer and the result of fsync (Qt 6.4), so
        // both are done and checked here first: a short write must never replace the file.
        if (file.write(json.data(), qint64(json.size())) != qint64(json.size()) ||
            !file.flush() || fsync(file.handle()) != 0) {
            file.cancelWriting(); // the temporary file goes with the object; the old one stays
            return false;
        }
        return file.commit();
    } catch (...) {
        return false;
    }
}
