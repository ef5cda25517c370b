#pragma once

#include <QColor>
#include <QString>
#include <QVariant>

namespace circulation {

// What a reader's State means to the operator: its caption and the colour of its rows.
class ReaderStates {
 public:
  // 0 "正常", 1 "挂失", 2 "暂停", 3 "过期", 4 "注销"; empty for any other value or none.
  static QString name(const QVariant& state);
  // The row colour of a state; cream for 0 and for any value without a colour of its own.
  static QColor colour(const QVariant& state);

  static inline const QColor normalColour = QColor(255, 251, 240);
  static inline const QColor lostColour = QColor(192, 220, 192);
  // The title bar's gradient colour of the platform the system came from.
  static inline const QColor suspendedColour = QColor(185, 209, 234);
  // One grey for rows and legend, so the legend says what the rows show.
  static inline const QColor expiredColour = QColor(231, 231, 231);
  static inline const QColor cancelledColour = QColor(215, 215, 215);
};

}  // namespace circulation
