#pragma once

#include <QByteArray>
#include <QString>

// Code page 936 (GBK), the encoding of the text files the system keeps: options.ini, the last
// filing-material list, the exception log, annex work files. Conversion never drops text silently:
// bytes that are not GBK, or characters GBK cannot hold, make the call fail with a reason.
namespace Gbk {

// Decodes GBK bytes. On failure returns false, leaves `out` untouched and, when given, sets `error`
// to a sentence naming the offending byte offset.
bool decode(const QByteArray& bytes, QString& out, QString* error = nullptr);

// Encodes text as GBK. On failure returns false and names the first character GBK cannot hold.
bool encode(const QString& text, QByteArray& out, QString* error = nullptr);

// The first character of `text` that GBK cannot hold; empty when GBK holds all of it.
QString firstUnencodable(const QString& text);

// Encodes text as GBK, writing '?' for each character GBK cannot hold. For logs only, where a line
// with a replaced character is better than no line.
QByteArray encodeLossy(const QString& text);

} // namespace Gbk
