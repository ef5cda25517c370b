#pragma once

class QAbstractItemView;

namespace platform {

// Writes back what an open cell editor of the view holds and closes it, as leaving the cell
// would: a command acting on the rows takes what the operator is still typing.
void PostOpenEditor(QAbstractItemView* view);

}  // namespace platform
