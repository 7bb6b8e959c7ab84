#pragma once

// Reading a QMimeData: the clipboard's and the data of a drop (PlatformClipboard.cpp). For
// platform/ only.

#include <QMimeData>

#include <string>

namespace platformmime {

bool HasFormat(const QMimeData* data, const char* mimeType);
// The bytes of the format; false (bytes empty) when it is not there.
bool ReadFormat(const QMimeData* data, const char* mimeType, std::string& bytes);
bool HasText(const QMimeData* data);
// The text as UTF-8; false (text empty) when there is none.
bool ReadText(const QMimeData* data, std::string& text);

}  // namespace platformmime
