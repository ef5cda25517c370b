#pragma once

class QLineEdit;

namespace platform {

// Makes the field hide what is typed behind one "*" per character, whatever the style would
// draw otherwise.
void showPasswordAsStars(QLineEdit* field);

}  // namespace platform
