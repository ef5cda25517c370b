#pragma once

#include <QString>
#include <QStringList>

// Runs a command-line tool the tests read output from (pdftotext, pdftoppm, zbarimg) and returns
// its standard output; a missing tool gives a text saying so, which no assertion accepts.
QString runTool(const QString& tool, const QStringList& arguments);

// The text layer of a PDF file as pdftotext lays it out.
QString pdfText(const QString& pdf);
