#pragma once

#include <QString>

namespace platform {

// The cipher that keeps the database password in "DbConfig.ini": RC6 keyed with the SHA-1
// digest of a fixed key text, 8-bit cipher feedback starting from the encryption of a zero
// block, stored as Base64. The text's bytes are GB18030, which equals the GBK bytes a
// Windows workstation stored for every text GBK can hold. Empty gives empty both ways.
QString EncryptConfigString(const QString& plain);
QString DecryptConfigString(const QString& stored);

}  // namespace platform
