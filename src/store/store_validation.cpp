#include "store/store_validation.h"

#include "store/creative_brief_rules.h"
#include "store/ear_training_rules.h"
#include "store/production_plan_rules.h"
#include "store/production_profile_rules.h"

namespace sonvira::store {

std::expected<void, StorageError> validate_store(const codec::AppStorageData& store) {
  if (auto ok = validate_ear_training_progress(store.earTrainingProgress); !ok) return ok;
  for (const codec::TrackProject& project : store.trackProjects) {
    if (project.creativeBrief) {
      if (auto ok = validate_creative_brief(*project.creativeBrief); !ok) return ok;
    }
    if (project.productionProfile) {
      if (auto ok = validate_production_profile(*project.productionProfile); !ok) return ok;
    }
    if (project.productionPlan) {
      const auto* profile = project.productionProfile ? &*project.productionProfile : nullptr;
      const auto* brief = project.creativeBrief ? &*project.creativeBrief : nullptr;
      if (auto ok = validate_production_plan(*project.productionPlan, profile, brief, project.versions,
                                             project.releaseReadiness.finalAnalysisId);
          !ok) {
        return ok;
      }
    }
  }
  return {};
}

}  // namespace sonvira::store
