#pragma once

#include <QString>
#include <functional>

class QFileDialog;
class QObject;

namespace testsupport {

// Answers the file dialog about to open (Qt's own, as the program shows it offscreen) as a
// person does, in its file name box: the folder typed and Enter, which moves there, then the
// file's name typed and Enter. `seen` first looks at the dialog as it opened, say at the name
// it proposes.
void chooseFileLater(QObject* context, const QString& folder, const QString& name,
                     std::function<void(QFileDialog*)> seen = {});

// The text of the dialog's file name box.
QString fileNameBoxText(QFileDialog* dialog);

}  // namespace testsupport
