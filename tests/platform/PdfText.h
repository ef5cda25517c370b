#pragma once

#include <QString>

// The text layer of a PDF file as pdftotext lays it out, with the CJK radicals the fonts share
// glyphs with folded back into ideographs.
QString pdfText(const QString& pdf);
