#pragma once

#include <QColor>
#include <QList>
#include <QVariant>

#include "documents/DocumentKind.h"
#include "platform/grid/ColourLegend.h"

namespace documents {

// The row colour of a document in `state` (a null state counts as 0).
QColor documentStateColour(StateColours scheme, const QVariant& state);
// The legend under a document list: each state's caption in its colour.
QList<platform::ColourLegend::Entry> documentLegend(const DocumentKind& kind);

}  // namespace documents
