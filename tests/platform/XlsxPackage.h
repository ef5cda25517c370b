#pragma once

#include <QByteArray>
#include <QList>
#include <QString>

namespace testsupport {

// A zip file made part by part in memory, as hostile workbooks are made: parts stored as they
// are, and parts that a few kilobytes unpack to gigabytes.
class XlsxPackage {
 public:
  void add(const QString& name, const QByteArray& content);
  // A part packed as a spreadsheet program packs it.
  void addDeflated(const QString& name, const QByteArray& content);
  // `head`, then `unit` `repeat` times, then `tail`, packed so that each further megabyte of
  // units takes about a kilobyte.
  void addRepeated(const QString& name, const QByteArray& head, const QByteArray& unit, qint64 repeat,
                   const QByteArray& tail);
  QByteArray bytes() const;
  bool save(const QString& path) const;

  // A workbook of one sheet whose worksheet part is `sheetXml`, with the shared strings given.
  static XlsxPackage workbook(const QByteArray& sheetXml, const QByteArray& sharedStringsXml = {});
  // The parts of a workbook around a sheet, without the sheet; the workbook part given, or one
  // naming the sheet.
  static XlsxPackage workbookParts(const QByteArray& workbookXml = {});
  static QString sheetPart() { return QStringLiteral("xl/worksheets/sheet1.xml"); }
  // A sheet part of these rows ("<row>…</row>…").
  static QByteArray sheetXml(const QByteArray& rows);

 private:
  struct Part {
    QString name;
    QByteArray data;  // as stored in the zip
    quint32 crc;
    quint64 size;
    bool deflated;
  };
  QList<Part> parts_;
};

}  // namespace testsupport
