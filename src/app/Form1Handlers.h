#pragma once
// How the window's tables (ribbon, bottom bar, menus) name the handler a control runs: by a
// pointer to a member function of TForm1, so that a misspelt handler does not compile. The text
// of the name comes from the same token and is only used to run a handler by name in tests.
namespace daubery {

class TForm1;

using TForm1Handler = void (TForm1::*)();

struct HandlerRef {
  const char* name = "";           // e.g. "Save1Click"; "" when the control has no handler
  TForm1Handler method = nullptr;  // nullptr while the designed handler is not built yet
  bool bound() const { return method != nullptr; }
};

// A designed handler that is not built yet: the control shows but a click does nothing.
constexpr HandlerRef unbuilt(const char* name) { return HandlerRef{name, nullptr}; }

// A control without a handler.
constexpr HandlerRef noHandler() { return HandlerRef{}; }

}  // namespace daubery

// {"Save1Click", &TForm1::Save1Click}: the name and the member come from one token. Needs the
// complete TForm1 (app/Form1.h).
#define DAUBERY_HANDLER(method) (::daubery::HandlerRef{#method, &::daubery::TForm1::method})
