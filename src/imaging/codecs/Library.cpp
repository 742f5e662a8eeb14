/*
 * Opens a shared library at the first symbol lookup, not at construction, and reports a missing
 * library or function through fail(), so symbol() never returns null.
 */
#include "imaging/codecs/Library.h"

#include <dlfcn.h>

#include "imaging/codecs/CodecUtil.h"

namespace ie::codec {

TSharedLibrary::TSharedLibrary(const char* soname, QString format) : soname_(soname), format_(std::move(format)) {}

void* TSharedLibrary::symbol(const char* name) {
  if (!handle_) {
    // RTLD_NOW makes unresolved references fail here, not at a later call; a failed open leaves
    // handle_ null, so the next lookup tries again.
    handle_ = dlopen(soname_, RTLD_NOW | RTLD_LOCAL);
    if (!handle_)
      fail(format_, QString("this format needs %1, which cannot be loaded (%2)")
                        .arg(QString::fromUtf8(soname_), QString::fromLocal8Bit(dlerror())));
  }
  dlerror();
  void* f = dlsym(handle_, name);
  if (!f)
    fail(format_, QString("%1 has no function %2; a newer version of it is needed")
                      .arg(QString::fromUtf8(soname_), QString::fromUtf8(name)));
  return f;
}

}  // namespace ie::codec
