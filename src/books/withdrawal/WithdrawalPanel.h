#pragma once

#include "documents/DocumentPanel.h"

namespace books {

// The editors of a withdrawal voucher, box "注销单信息".
documents::DocumentPanel* withdrawalPanel(platform::CurrentRowEditors& editors, QWidget* parent);

}  // namespace books
