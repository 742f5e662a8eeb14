#pragma once
// One descriptor factory per format folder; registry.cpp lists them in detection order.
#include "imaging/codecs/Codec.h"

namespace ie::codec {

TCodec makePngCodec();
TCodec makeJpegCodec();
TCodec makeBmpCodec();
TCodec makeGifCodec();
TCodec makeTiffCodec();
TCodec makeIcoCodec();
TCodec makeCurCodec();
TCodec makePcxCodec();
TCodec makeTgaCodec();
TCodec makePnmCodec();
TCodec makeWbmpCodec();
TCodec makeWebpCodec();
TCodec makeJp2Codec();
TCodec makeJ2kCodec();
TCodec makePsdCodec();
TCodec makeSvgCodec();
TCodec makeHeifCodec();
TCodec makeAvifCodec();

}  // namespace ie::codec
