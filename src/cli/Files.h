#pragma once
// File names and streams on the command line. Words of the command line are decoded as UTF-8;
// a byte that is not part of valid UTF-8 (a name written in another 8-bit encoding) is kept as
// the code point U+DC80 + byte, so that such a name reaches the file system unchanged. "-" names
// standard input or standard output.
#include <QByteArray>
#include <QString>
#include <vector>

#include "imaging/codecs/Codec.h"

namespace cli {

QString DecodeArgument(const QByteArray& bytes);
// The bytes of the file name: the reverse of DecodeArgument.
QByteArray EncodeFileName(const QString& name);
// Whether Qt's file functions reach the file of this name (it is no stream and came in as UTF-8).
bool IsPlainFileName(const QString& name);

// Whole-file reading and writing for "-" and any name; a written file appears only once it is
// complete. Throw ie::TCodecError naming the file.
QByteArray ReadInput(const QString& name);
void WriteOutput(const QString& name, const QByteArray& data);

// The image helpers of the codecs for any input or output name. The output is written in the
// format of `writer` whatever its name's extension.
void LoadInput(const QString& name, ie::TIEBitmap& bmp, ie::TIOParams& params);
void LoadInputInfo(const QString& name, ie::TIOParams& params);
std::vector<ie::TIEFrame> LoadAllInputs(const QString& name);
void SaveOutput(const QString& name, const ie::TCodec& writer, const ie::TIEBitmap& bmp, ie::TIOParams& params);
void SaveAllOutputs(const QString& name, const ie::TCodec& writer, const std::vector<ie::TIEFrame>& frames);

}  // namespace cli
