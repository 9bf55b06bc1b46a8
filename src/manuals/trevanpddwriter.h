#pragma once
#include <QString>

#include "processspec.h"
#include "trevanpdddata.h"

// The Trevan process definition document's sections that are more than a
// table: the model pictures, the activity descriptions and the impact
// legend. Each returns false when the Word object throws.

// The model's picture without a caption (the section heading is the
// caption): inline, or anchored 100 points from the top and followed by a
// page break; the bold "Não há imagem disponível" at level 2 when no
// picture can be drawn.
bool TrevanWriteModelPicture(kProcessSpecWriter &writer, const kSpecPictureRenderer &renderer,
                             const QString &folder, const QString &modelId, bool ownPage);

// The numbered titles in bold, each followed by its description, an empty
// paragraph between activities; "-" without activities and "Não há
// atividades no processo" when none has a name.
bool TrevanWriteActivityTexts(kProcessSpecWriter &writer, const kTrevanActivityTexts &texts);

// The five impact kinds with their descriptions, eleven paragraphs.
bool TrevanWriteImpactLegend(kProcessSpecWriter &writer);
