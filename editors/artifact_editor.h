#pragma once
#include "core/session.h"

namespace faithedit {

// Sets ArtifactChoice; StatusFlag 1 when left with Esc.
void ChooseArtifact(Session& s);
// Sets ArtifactMatchCount and ArtifactMatchOffsets for ArtifactChoice after
// CharacterOffset.
void FindArtifact(Session& s);
// Lets the user pick the new artifact and writes its code at ArtifactOffset
// after the question.
void ChangeArtifact(Session& s);

}  // namespace faithedit
