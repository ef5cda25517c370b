/*
 * Maps a reader's State value to a caption and a row colour. Both go through knownState, so null,
 * non-numeric and out-of-range values are treated alike: they get no caption and the normal
 * colour.
 */
#include "circulation/pickers/ReaderStates.h"

#include <array>

namespace circulation {

namespace {

// The state as a number from 0 to 4, or -1.
int knownState(const QVariant& state) {
  if (state.isNull()) return -1;
  bool ok = false;
  const int value = state.toInt(&ok);
  // A value that converts, such as the string "3", counts; anything that fails to convert or falls
  // outside 0 to 4 gives -1.
  return ok && value >= 0 && value <= 4 ? value : -1;
}

}  // namespace

QString ReaderStates::name(const QVariant& state) {
  static const std::array<QString, 5> names = {QStringLiteral("正常"), QStringLiteral("挂失"),
                                               QStringLiteral("暂停"), QStringLiteral("过期"),
                                               QStringLiteral("注销")};
  const int known = knownState(state);
  // knownState has already limited the index to 0 to 4, so the array lookup stays in range.
  return known < 0 ? QString() : names[size_t(known)];
}

QColor ReaderStates::colour(const QVariant& state) {
  switch (knownState(state)) {
    case 1:
      return lostColour;
    case 2:
      return suspendedColour;
    case 3:
      return expiredColour;
    case 4:
      return cancelledColour;
    default:
      return normalColour;
  }
}

}  // namespace circulation
