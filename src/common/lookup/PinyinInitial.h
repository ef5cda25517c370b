#pragma once

#include <QChar>

namespace common {

// The upper-case initial of the pinyin reading of a level-1 GB2312 character (those are
// stored in pinyin order, so the code alone tells the initial). Every other character
// (level 2, symbols, Latin text) gives QChar(0), which equals no typed letter.
QChar PinyinInitial(char32_t character);

}  // namespace common
