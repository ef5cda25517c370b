/*
 * Finds a character's pinyin initial by converting it to GB2312 with iconv and placing its code
 * among the ascending first codes of each initial. A per-thread Gb2312Encoder owns the iconv
 * handle, because a handle carries conversion state and may not be shared between threads.
 * PinyinInitial turns away ASCII before it ever touches the converter.
 */
#include "common/lookup/PinyinInitial.h"

#include <iconv.h>

#include <QByteArray>
#include <QString>
#include <cerrno>

namespace common {

namespace {

struct InitialRange {
  int first;
  char initial;
};

// The first GB2312 code of each initial; I, U and V begin no reading.
constexpr InitialRange initialRanges[] = {
    {0xB0A1, 'A'}, {0xB0C5, 'B'}, {0xB2C1, 'C'}, {0xB4EE, 'D'}, {0xB6EA, 'E'}, {0xB7A2, 'F'},
    {0xB8C1, 'G'}, {0xB9FE, 'H'}, {0xBBF7, 'J'}, {0xBFA6, 'K'}, {0xC0AC, 'L'}, {0xC2E8, 'M'},
    {0xC4C3, 'N'}, {0xC5B6, 'O'}, {0xC5BE, 'P'}, {0xC6DA, 'Q'}, {0xC8BB, 'R'}, {0xC8F6, 'S'},
    {0xCBFA, 'T'}, {0xCDDA, 'W'}, {0xCEF4, 'X'}, {0xD1B9, 'Y'}, {0xD4D1, 'Z'}};
// Codes above this lie in level 2, which is not in pinyin order, so they get no initial.
constexpr int lastLevelOneCode = 0xD7F9;

// Converts through the C library's GB2312 table; one converter per thread.
class Gb2312Encoder {
 public:
  Gb2312Encoder() : handle_(iconv_open("GB2312", "UTF-8")) {
    if (!isOpen()) qWarning("GB2312 conversion is not available: pinyin initials cannot be found");
  }
  ~Gb2312Encoder() {
    if (isOpen()) iconv_close(handle_);
  }
  Gb2312Encoder(const Gb2312Encoder&) = delete;
  Gb2312Encoder& operator=(const Gb2312Encoder&) = delete;

  // The character's two-byte code, or -1 when GB2312 has no such character.
  int code(char32_t character) {
    if (!isOpen()) return -1;
    QByteArray utf8 = QString::fromUcs4(&character, 1).toUtf8();
    char output[8];
    char* in = utf8.data();
    size_t inLeft = size_t(utf8.size());
    char* out = output;
    size_t outLeft = sizeof output;
    // Resets the converter's shift state, so a failed earlier call cannot affect this one.
    iconv(handle_, nullptr, nullptr, nullptr, nullptr);
    // Only an output of exactly two bytes counts; a character GB2312 lacks makes iconv fail.
    if (iconv(handle_, &in, &inLeft, &out, &outLeft) == size_t(-1) || out - output != 2) return -1;
    return (static_cast<unsigned char>(output[0]) << 8) | static_cast<unsigned char>(output[1]);
  }

 private:
  bool isOpen() const { return handle_ != reinterpret_cast<iconv_t>(-1); }
  iconv_t handle_;
};

}  // namespace

QChar PinyinInitial(char32_t character) {
  // ASCII never has an initial, and returning early spares plain text from creating the thread's
  // converter.
  if (character < 0x80) return QChar(0);
  thread_local Gb2312Encoder encoder;
  const int code = encoder.code(character);
  if (code < initialRanges[0].first || code > lastLevelOneCode) return QChar(0);
  char initial = 0;
  // The ranges ascend, so the last one whose first code is not above the code wins: a code between
  // 0xB0C5 and 0xB2C1 stops the loop at the C entry and keeps 'B'.
  for (const InitialRange& range : initialRanges) {
    if (code < range.first) break;
    initial = range.initial;
  }
  return QChar(QLatin1Char(initial));
}

}  // namespace common
