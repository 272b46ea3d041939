#pragma once

// The JSON form of a creative brief. Nothing in it has a default; only the subgenre may be absent.

#include "codec/record.h"
#include "codec/records/creative_brief.h"

namespace sonvira::codec {

constexpr auto json_table(RecordTag<CreativeQuestionnaireAnswers>) {
  using R = CreativeQuestionnaireAnswers;
  return record("CreativeQuestionnaireAnswers", field("moods", &R::moods), field("energy", &R::energy),
                field("grooves", &R::grooves), field("density", &R::density), field("vocals", &R::vocals),
                field("instruments", &R::instruments), field("contexts", &R::contexts));
}

constexpr auto json_table(RecordTag<CreativeDirectionChoice>) {
  using R = CreativeDirectionChoice;
  return record("CreativeDirectionChoice", field("role", &R::role), field("directionId", &R::directionId),
                field("subgenreId", &R::subgenreId, none));
}

constexpr auto json_table(RecordTag<CreativeBriefDraft>) {
  using R = CreativeBriefDraft;
  return record("CreativeBriefDraft", field("briefVersion", &R::briefVersion),
                field("catalogVersion", &R::catalogVersion), field("answers", &R::answers),
                field("choices", &R::choices));
}

}  // namespace sonvira::codec
