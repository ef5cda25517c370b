/*
 * Maps a document's state to a row colour under one of three schemes. Builds a list's legend by
 * pairing each state caption with the colour of its index.
 */
#include "documents/DocumentColours.h"

namespace documents {

namespace {

// The gradient of an active title bar on the desktop the lists were first drawn on.
const QColor titleBarColour(185, 209, 234);
const QColor green(192, 220, 192);
const QColor cream(255, 251, 240);
const QColor grey(231, 231, 231);

}  // namespace

QColor documentStateColour(StateColours scheme, const QVariant& state) {
  const int value = state.toInt();
  switch (scheme) {
    case StateColours::Orders:
      // Orders: 0 gets the title-bar colour, 1 green, 2 cream, and anything else (3, or a negative
      // value) grey.
      return value == 0 ? titleBarColour : value == 1 ? green : value == 2 ? cream : grey;
    case StateColours::VouchersPlainOpen:
      return value == 1 ? cream : titleBarColour;
    case StateColours::VouchersGreenOpen:
      return value == 1 ? cream : green;
  }
  // Reached only by a scheme value outside the three cases.
  return titleBarColour;
}

QList<platform::ColourLegend::Entry> documentLegend(const DocumentKind& kind) {
  QList<platform::ColourLegend::Entry> legend;
  const QStringList captions = kind.stateCaptions();
  for (int state = 0; state < captions.size(); ++state)
    legend.append({captions.at(state), documentStateColour(kind.colours, state)});
  return legend;
}

}  // namespace documents
