#include "platform/standard_stream.h"

#include "platform/standard_stream_os.h"

namespace platform {
namespace {
constexpr size_t kBlock = 1 << 16;  // bytes held for a file or pipe before they go out
}  // namespace

class StandardStream::Impl {
 public:
  explicit Impl(Which which) : which_(which), handle_(os::StandardHandle(which)), console_(os::IsConsole(handle_)) {}

  void Write(std::string_view bytes) {
    pending_.append(bytes);
    if (console_ && which_ == kError) {
      // Each text at once, a line being drawn in place (which ends in no line end) too:
      // the texts are whole messages.
      Emit(pending_.size());
    } else if (console_) {
      // Whole lines as soon as they are complete; a very long line without its end too.
      const size_t end = pending_.rfind('\n');
      if (end != std::string::npos) Emit(end + 1);
      if (pending_.size() >= kBlock) Emit(pending_.size());
    } else if (which_ == kError || pending_.size() >= kBlock) {
      Emit(pending_.size());
    }
  }

  OsError Flush() {
    Emit(pending_.size());
    return error_;
  }

  TextEncoding encoding = TextEncoding::kUtf8;
  bool console() const { return console_; }

 private:
  // Writes out the first n bytes held.
  void Emit(size_t n) {
    if (n == 0) return;
    const std::string_view part(pending_.data(), n);
    const OsError err = console_ ? os::WriteConsoleText(handle_, part, encoding) : os::WriteBytes(handle_, part);
    if (!error_) error_ = err;
    pending_.erase(0, n);
  }

  Which which_;
  intptr_t handle_;
  bool console_;
  std::string pending_;
  OsError error_ = 0;
};

StandardStream::StandardStream(Which which) : impl_(std::make_unique<Impl>(which)) {}
StandardStream::~StandardStream() { impl_->Flush(); }
void StandardStream::SetEncoding(TextEncoding encoding) { impl_->encoding = encoding; }
void StandardStream::Write(std::string_view bytes) { impl_->Write(bytes); }
OsError StandardStream::Flush() { return impl_->Flush(); }
bool StandardStream::IsConsole() const { return impl_->console(); }

}  // namespace platform
