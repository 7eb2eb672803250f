#pragma once

#include <QByteArray>
#include <QString>

// 8-bit texts of files that older systems wrote.
class TextCodec {
public:
    // The bytes as UTF-8 when they are valid UTF-8, otherwise as Windows-1252.
    static QString decodeUtf8OrWindows1252(const QByteArray& bytes);
    // The bytes as Windows-1252; the five bytes that code page leaves
    // undefined (0x81, 0x8D, 0x8F, 0x90, 0x9D) become the control characters
    // of the same number, as Windows itself maps them.
    static QString decodeWindows1252(const QByteArray& bytes);
};
