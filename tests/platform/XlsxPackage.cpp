/*
 * Builds a zip archive in memory. Each add method packs one part and records its stored bytes, the
 * CRC-32 and size of its unpacked content, and whether it is deflated. bytes() then lays out the
 * local headers and data in add order, followed by a central directory and the end record. The
 * static helpers put the workbook and relationship parts around one sheet at sheetPart(). No ZIP64
 * fields are written, so offsets and sizes go out as 32-bit values.
 */
#include "XlsxPackage.h"

#include <zlib.h>

#include <QFile>
#include <QtEndian>

namespace testsupport {

namespace {

// Writes little-endian, as zip fields are: put32 of 0x12345678 writes the bytes 78 56 34 12.
void put16(QByteArray* out, quint32 value) {
  out->append(char(value & 0xFF)).append(char((value >> 8) & 0xFF));
}
void put32(QByteArray* out, quint32 value) {
  put16(out, value & 0xFFFF);
  put16(out, value >> 16);
}

// Raw deflate of `data` ending with a full flush, so that what follows needs nothing before.
QByteArray deflateFlushed(z_stream* stream, const QByteArray& data, int flush) {
  QByteArray out;
  stream->next_in = reinterpret_cast<Bytef*>(const_cast<char*>(data.constData()));
  stream->avail_in = uInt(data.size());
  char buffer[1 << 16];
  do {
    stream->next_out = reinterpret_cast<Bytef*>(buffer);
    stream->avail_out = sizeof buffer;
    // The loop runs again whenever deflate filled the whole buffer, since more output may still be
    // pending.
    deflate(stream, flush);
    out.append(buffer, qsizetype(sizeof buffer - stream->avail_out));
  } while (stream->avail_out == 0);
  return out;
}

}  // namespace

void XlsxPackage::add(const QString& name, const QByteArray& content) {
  parts_.append({name, content,
                 quint32(crc32(0, reinterpret_cast<const Bytef*>(content.constData()), uInt(content.size()))),
                 quint64(content.size()), false});
}

void XlsxPackage::addDeflated(const QString& name, const QByteArray& content) {
  z_stream stream{};
  // Negative window bits give raw deflate without a zlib header or trailer, which is the form a
  // zip entry holds.
  deflateInit2(&stream, 6, Z_DEFLATED, -15, 8, Z_DEFAULT_STRATEGY);
  const QByteArray data = deflateFlushed(&stream, content, Z_FINISH);
  deflateEnd(&stream);
  // The CRC and size describe the unpacked content, not the packed data.
  parts_.append({name, data,
                 quint32(crc32(0, reinterpret_cast<const Bytef*>(content.constData()), uInt(content.size()))),
                 quint64(content.size()), true});
}

void XlsxPackage::addRepeated(const QString& name, const QByteArray& head, const QByteArray& unit,
                              qint64 repeat, const QByteArray& tail) {
  // Units are packed a megabyte at a time; that packed megabyte is then repeated.
  const qint64 perChunk = qMax<qint64>(1, (1 << 20) / unit.size());
  // Example: a 100-byte unit gives 10485 units per chunk, so a repeat of 30000 packs two chunks
  // and leaves 9030 units for rest.
  const QByteArray chunk = unit.repeated(perChunk);
  z_stream stream{};
  deflateInit2(&stream, 9, Z_DEFLATED, -15, 9, Z_DEFAULT_STRATEGY);
  // The full flush after head resets the compressor's history. The packed chunk that follows
  // therefore refers to nothing before it, and its bytes can be appended again and again.
  QByteArray data = deflateFlushed(&stream, head, Z_FULL_FLUSH);
  const QByteArray packedChunk = deflateFlushed(&stream, chunk, Z_FULL_FLUSH);
  const auto crcOf = [](quint32 crc, const QByteArray& bytes) {
    return quint32(crc32(crc, reinterpret_cast<const Bytef*>(bytes.constData()), uInt(bytes.size())));
  };
  quint32 crc = crcOf(0, head);
  const quint32 chunkCrc = crcOf(0, chunk);
  const qint64 chunks = repeat / perChunk;
  data += packedChunk;
  // crc32_combine folds in each chunk's CRC from that CRC and the chunk length, so the unpacked
  // gigabytes are never built just to be checksummed.
  crc = quint32(crc32_combine(crc, chunkCrc, chunk.size()));
  for (qint64 n = 1; n < chunks; ++n) {
    data += packedChunk;
    crc = quint32(crc32_combine(crc, chunkCrc, chunk.size()));
  }
  const QByteArray rest = unit.repeated(repeat - chunks * perChunk) + tail;
  // The remaining units and the tail are packed by the same stream, which they finish.
  data += deflateFlushed(&stream, rest, Z_FINISH);
  deflateEnd(&stream);
  crc = crcOf(crc, rest);
  // The size counts every unpacked byte: the head, each chunk, and the rest with the tail.
  parts_.append({name, data, crc, quint64(head.size() + chunks * chunk.size() + rest.size()), true});
}

QByteArray XlsxPackage::bytes() const {
  QByteArray out;
  QByteArray directory;
  for (const Part& part : parts_) {
    const QByteArray name = part.name.toUtf8();
    const quint32 offset = quint32(out.size());
    const auto header = [&](QByteArray* to, bool central) {
      // These are the standard zip signatures for a central directory entry and a local header.
      put32(to, central ? 0x02014b50 : 0x04034b50);
      if (central) put16(to, 20);
      put16(to, 20);
      put16(to, 0);
      // Method 8 is deflate and 0 is stored.
      put16(to, part.deflated ? 8 : 0);
      put16(to, 0);
      put16(to, 0x21);
      put32(to, part.crc);
      // The packed size comes first, then the unpacked size.
      put32(to, quint32(part.data.size()));
      put32(to, quint32(part.size));
      put16(to, quint32(name.size()));
      put16(to, 0);
      if (central) {
        put16(to, 0);
        put16(to, 0);
        put16(to, 0);
        put32(to, 0);
        // The central entry points back to its local header's offset, which was taken before that
        // header was written.
        put32(to, offset);
      }
      to->append(name);
    };
    header(&out, false);
    out += part.data;
    header(&directory, true);
  }
  // The central directory follows all the data, and the end record gives its entry count, size and
  // offset.
  const quint32 directoryOffset = quint32(out.size());
  out += directory;
  put32(&out, 0x06054b50);
  put16(&out, 0);
  put16(&out, 0);
  put16(&out, quint32(parts_.size()));
  put16(&out, quint32(parts_.size()));
  put32(&out, quint32(directory.size()));
  put32(&out, directoryOffset);
  put16(&out, 0);
  return out;
}

bool XlsxPackage::save(const QString& path) const {
  QFile file(path);
  // An existing file is truncated.
  return file.open(QIODevice::WriteOnly | QIODevice::Truncate) && file.write(bytes()) >= 0;
}

XlsxPackage XlsxPackage::workbookParts(const QByteArray& workbookXml) {
  // The default workbook names one sheet with relationship rId1. The relationships part maps rId1
  // to worksheets/sheet1.xml, the path that sheetPart() gives.
  XlsxPackage package;
  package.add(QStringLiteral("xl/workbook.xml"),
              !workbookXml.isEmpty()
                  ? workbookXml
                  : "<workbook xmlns=\"http://schemas.openxmlformats.org/spreadsheetml/2006/main\" "
                    "xmlns:r=\"http://schemas.openxmlformats.org/officeDocument/2006/relationships\">"
                    "<sheets><sheet name=\"Sheet1\" sheetId=\"1\" r:id=\"rId1\"/></sheets></workbook>");
  package.add(QStringLiteral("xl/_rels/workbook.xml.rels"),
              "<Relationships xmlns=\"http://schemas.openxmlformats.org/package/2006/relationships\">"
              "<Relationship Id=\"rId1\" "
              "Type=\"http://schemas.openxmlformats.org/officeDocument/2006/relationships/worksheet\" "
              "Target=\"worksheets/sheet1.xml\"/></Relationships>");
  return package;
}

QByteArray XlsxPackage::sheetXml(const QByteArray& rows) {
  return "<worksheet xmlns=\"http://schemas.openxmlformats.org/spreadsheetml/2006/main\"><sheetData>" + rows +
         "</sheetData></worksheet>";
}

XlsxPackage XlsxPackage::workbook(const QByteArray& sheetXml, const QByteArray& sharedStringsXml) {
  XlsxPackage package = workbookParts();
  // The shared strings part is added only when given.
  if (!sharedStringsXml.isEmpty()) package.add(QStringLiteral("xl/sharedStrings.xml"), sharedStringsXml);
  package.add(sheetPart(), sheetXml);
  return package;
}

}  // namespace testsupport
