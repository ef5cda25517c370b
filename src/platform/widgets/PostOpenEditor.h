#pragma once

class QAbstractItemView;

namespace platform {

// Writes back what an open cell editor of the view holds and closes it, as leaving the cell
// would: a command acting on the rows takes what the operator is still typing. False when the
// rows refused the value: the editor stays open with the text, and the command does nothing.
bool PostOpenEditor(QAbstractItemView* view);

}  // namespace platform
