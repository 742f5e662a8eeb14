#pragma once
// The libraries of the larger formats (HEIF, JPEG 2000, WebP, TIFF, GIF) are opened the first
// time a file of their format is read or written, not when the program starts: a program that
// never meets the format never maps the library nor the libraries it needs in turn (libheif
// alone brings four codecs of its own). Each format's file lists the functions it calls in a
// table of pointers, typed from the library's own header, and fills it through TSharedLibrary.
#include <QString>
#include <mutex>

namespace ie::codec {

class TSharedLibrary {
 public:
  // soname: the file the dynamic loader looks for; format: the format's name for messages.
  TSharedLibrary(const char* soname, QString format);
  TSharedLibrary(const TSharedLibrary&) = delete;
  TSharedLibrary& operator=(const TSharedLibrary&) = delete;

  // Points fn at the library's function of that name, opening the library first. Throws
  // TCodecError naming the format and the library when it cannot be loaded or lacks the function.
  template <class F>
  void bind(F*& fn, const char* name) {
    fn = reinterpret_cast<F*>(symbol(name));
  }
  void* symbol(const char* name);

 private:
  const char* soname_;
  QString format_;
  void* handle_ = nullptr;  // never closed: the functions stay valid for the process
};

// A format's table of functions T, bound on first use by T's bindAll(TSharedLibrary&). A table
// that failed to bind is tried again on the next call, so a library installed later is found.
template <class T>
const T& loadLibrary(const char* soname, const QString& format) {
  static std::mutex m;
  static bool bound = false;
  static T table;
  std::lock_guard lock(m);
  if (!bound) {
    TSharedLibrary lib(soname, format);
    T t;
    t.bindAll(lib);
    table = t;
    bound = true;
  }
  return table;
}

}  // namespace ie::codec
