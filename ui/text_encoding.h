// The encodings of the program's text files, through the codec the filter and
// the page share: a file's bytes read in the encoding the codec decides
// (Shift_JIS, UTF-8, UTF-16, EUC-JP, ISO-2022-JP), and the text written in
// code page 932 (Windows' Shift_JIS), or in UTF-8 when it must.
#pragma once

#include <QByteArray>
#include <QByteArrayView>
#include <QString>
#include <QStringView>

#include <cstddef>
#include <optional>

#include "yamikaze/codec/encoding_detection.h"

// A file's bytes as text, and how they were read.
struct FileReading {
  QString text;  // without the byte-order mark; empty for a file that is no text
  yamikaze::codec::Detection detection;
  std::size_t replaced = 0;  // byte sequences read as U+FFFD
  std::size_t firstBad = 0;  // offset in the file of the first of them
};

FileReading DecodeFileBytes(QByteArrayView bytes);
// The same bytes read in the encoding the user chose instead: no guess.
FileReading DecodeFileBytesAs(QByteArrayView bytes, yamikaze::codec::FileEncoding encoding);

// The text in code page 932, or nothing when a character has no code there.
std::optional<QByteArray> EncodeCodePage932(QStringView text);

// The lone surrogates of a text (pasted from elsewhere), which UTF-8 cannot
// hold: how many, and the index of the first.
struct LoneSurrogates {
  qsizetype count = 0;
  qsizetype first = 0;
};
LoneSurrogates FindLoneSurrogates(QStringView text);

// The text in UTF-8, without a byte-order mark; a lone surrogate becomes
// U+FFFD, so the user is asked first (FindLoneSurrogates).
QByteArray EncodeUtf8(QStringView text);
