#pragma once
// TIOParams: what is known about an image file: where it came from, its type and depth, how
// many images it holds, and the options the writers use.
#include <QByteArray>
#include <QString>
#include <cstdint>
#include <utility>
#include <vector>

namespace ie {

// File type codes (also stored in layer files).
enum TIOFileType : int {
  ioUnknown = 0,
  ioTIFF = 1,
  ioGIF = 2,
  ioJPEG = 3,
  ioPCX = 4,
  ioBMP = 5,
  ioICO = 6,
  ioCUR = 7,
  ioPNG = 8,
  ioTGA = 11,
  ioPXM = 12,
  ioJP2 = 13,
  ioJ2K = 14,
  ioWBMP = 16,
  ioPSD = 24,
  ioIEN = 26,  // the program's own layer file
  ioDICOM = 28,
  ioHDP = 29,
  ioDDS = 32,
  ioHEIF = 33,
  ioWEBP = 34,
  ioSVG = 40,
  ioAVIF = 41,  // AV1 pictures in the HEIF container
};

struct TIOParams {
  QString FileName;
  int FileType = ioUnknown;
  int Width = 0;
  int Height = 0;
  int OriginalWidth = 0;
  int OriginalHeight = 0;
  int BitsPerSample = 8;
  int SamplesPerPixel = 3;
  int ImageCount = 1;
  int ImageIndex = 0;  // which image of a multi-image file to read or that was read
  int DpiX = 96;
  int DpiY = 96;
  // The colour profile (ICC) embedded in the file, byte for byte; empty when it has none. It
  // stays with the page through edits and conversions, and the writers of formats that hold one
  // write it again where it fits the written colour model (an RGB profile to RGB and palette
  // files, a grey one to grey files).
  QByteArray ICC_Profile;
  // Camera and editing metadata, kept with the page and written back by the writers of formats
  // that hold them (Exif: JPEG, PNG, WebP, HEIF; XMP: those and TIFF): the Exif block (its TIFF
  // structure, without the "Exif" header), with the orientation set to 1 once the reader has
  // turned the pixels upright and without its thumbnail; and the XMP packet.
  QByteArray EXIF_Data;
  QByteArray XMP_Packet;
  // The IPTC record (IPTC-IIM data sets), kept from JPEG (Photoshop's APP13 resource 1028) and
  // TIFF (tag 33723) and written back by those writers.
  QByteArray IPTC_Data;
  // The text chunks of a PNG file (keyword, text), written back by the PNG writer.
  std::vector<std::pair<QString, QString>> PNG_Text;
  // Damaged data (an image cut short, missing rows): refused unless AllowPartial is set; a
  // reader that then opens what it could read says so in Warning.
  bool AllowPartial = false;
  // CMYK JPEG and TIFF pictures are read as RGB through their colour profile (or a standard
  // CMYK one); set to keep their CMYK pixels as they are in the file.
  bool CMYK_Keep = false;
  QString Warning;

  // Writers' options
  int JPEG_Quality = 80;  // 1..100; set from the file where it can be estimated
  bool JPEG_Progressive = false;
  int PNG_Compression = 6;  // deflate level 0..9 (libdeflate 0..12 accepted)
  bool PNG_Interlaced = false;
  int TIFF_Compression = 0;  // codec specific code; 0 = default
  int WEBP_Quality = 90;
  bool WEBP_Lossless = false;
  int HEIF_Quality = 90;  // 0..100
  int J2000_Rate = 0;     // 0 = lossless
  bool BMP_HandleTransparency = true;
  bool BMP_RLE = false;
  bool BMP_565 = false;   // 16-bit with 5-6-5 bit fields (else 5-5-5)
  int GIF_DelayTime = 0;  // hundredths of a second
  int GIF_Disposal = 0;

  // Layer file
  int IEN_Compression = -1;
  QString IEN_Description;
  bool IEN_StoreBackground = true;
  int IEN_SaveAsVersion = -1;
  bool IEN_GetThumbnail = false;
  int IEN_Version = 0;
  int IEN_LayerCount = 0;

  int BitDepth() const { return BitsPerSample * SamplesPerPixel; }
};

}  // namespace ie
