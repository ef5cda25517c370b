/*
 * Feeds each input to an XlsCellStream in two pieces, and takes its result only when the stream
 * reports itself complete.
 */
#include "FuzzEntries.h"
#include "platform/sheet/XlsCellStream.h"

int fuzz::xlsStream(const std::uint8_t* data, std::size_t size) {
  // In two pieces, as a pipe gives it: records cut anywhere.
  const QByteArray bytes(reinterpret_cast<const char*>(data), qsizetype(size));
  // The first byte picks the cut, from 0 to size. For example, size 10 with a first byte of 25
  // gives 25 % 11 = 3: pieces of 3 and 7 bytes.
  const qsizetype cut = size > 0 ? qsizetype(data[0]) % (bytes.size() + 1) : 0;
  platform::XlsCellStream stream;
  // The second piece is fed only if the first was accepted.
  if (stream.feed(bytes.left(cut))) stream.feed(bytes.mid(cut));
  if (stream.isComplete()) stream.take();
  return 0;
}

#ifdef LIBRARY_LIBFUZZER
extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  return fuzz::xlsStream(data, size);
}
#endif
