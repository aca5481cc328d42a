// The encodings of the program's text files: code page 932 (Windows'
// Shift_JIS), which the program writes, and UTF-8, which editors on this
// platform write and the program also reads.
#pragma once

#include <QByteArray>
#include <QByteArrayView>
#include <QString>
#include <QStringView>

#include <optional>

// Whether this Qt converts code page 932 (it needs Qt built with ICU).
bool HasCodePage932();

// The text of a file's bytes: UTF-8 when they start with a UTF-8 byte-order
// mark (dropped) or are valid UTF-8 holding a non-ASCII character, code page
// 932 otherwise. Bytes that are invalid in the encoding become U+FFFD.
QString DecodeFileBytes(QByteArrayView bytes);

// The text in code page 932, or nothing when a character has no code there.
std::optional<QByteArray> EncodeCodePage932(QStringView text);

// The text in UTF-8, without a byte-order mark.
QByteArray EncodeUtf8(QStringView text);
