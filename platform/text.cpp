/*
 * Both conversions go through Converter::Run, which drives iconv over a small buffer and puts a
 * replacement for each byte it rejects. If the converter could not be opened, the text comes back
 * unconverted.
 */
#include "platform/text.h"

#include <iconv.h>

#include <cerrno>
#include <mutex>

namespace plat {
namespace {

// One converter per direction, shared under a lock; iconv handles keep state.
class Converter {
 public:
  Converter(const char* to, const char* from) : cd_(iconv_open(to, from)) {}
  ~Converter() {
    if (cd_ != reinterpret_cast<iconv_t>(-1)) iconv_close(cd_);
  }

  std::string Run(std::string_view in, std::string_view replacement) {
    std::lock_guard lock(mutex_);
    std::string out;
    if (cd_ == reinterpret_cast<iconv_t>(-1)) return std::string(in);
    iconv(cd_, nullptr, nullptr, nullptr, nullptr);
    char* src = const_cast<char*>(in.data());
    size_t left = in.size();
    // A full buffer ends the call with E2BIG, src and left having moved on: 85 characters of 3
    // bytes fill 255 bytes, and the 86th waits for the next round.
    char buf[256];
    while (left > 0) {
      char* dst = buf;
      size_t room = sizeof buf;
      size_t r = iconv(cd_, &src, &left, &dst, &room);
      out.append(buf, dst - buf);
      if (r == static_cast<size_t>(-1)) {
        if (errno == E2BIG) continue;
        // EILSEQ or EINVAL (cut sequence): replace one byte and go on.
        out.append(replacement);
        // Only one byte is skipped, so a rejected 3-byte UTF-8 character gives three replacements.
        ++src;
        --left;
        iconv(cd_, nullptr, nullptr, nullptr, nullptr);
      }
    }
    char* dst = buf;
    size_t room = sizeof buf;
    iconv(cd_, nullptr, nullptr, &dst, &room);
    out.append(buf, dst - buf);
    return out;
  }

 private:
  iconv_t cd_;
  std::mutex mutex_;
};

}  // namespace

std::string Cp932ToUtf8(std::string_view cp932) {
  // The replacement is appended as it is, so it must already be in the target encoding.
  static Converter c("UTF-8", "CP932");
  return c.Run(cp932, "\xEF\xBF\xBD");
}

std::string Utf8ToCp932(std::string_view utf8) {
  static Converter c("CP932", "UTF-8");
  return c.Run(utf8, "?");
}

}  // namespace plat
