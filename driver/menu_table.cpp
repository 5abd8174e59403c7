#include "driver/menu_table.h"

#include "editors/artifact_editor.h"
#include "editors/city_editor.h"
#include "editors/resources_editor.h"
#include "editors/show_map.h"
#include "editors/unit_editor.h"

namespace faithedit {
namespace {

RoadContext ContextOf(App& app) { return {app.screen, app.file, app.index, app.tables, app.save_path}; }

constexpr MenuEntry kEntries[] = {
    {"Show Map", ShowMapRoad},
    {"Edit Cities", EditCitiesRoad},
    {"Edit Resources", EditResourcesRoad},
    {"Edit Unit", EditUnitRoad},
    {"Edit Artifacts", EditArtifactsRoad},
    {"Edit New File", nullptr, MenuExit::StartSequence},
    {"Exit", nullptr, MenuExit::Exit},
};

}  // namespace

std::span<const MenuEntry> MenuEntries() { return kEntries; }

Written ShowMapRoad(App& app) { return FollowRoad(ContextOf(app), kShowMapRoad); }
Written EditCitiesRoad(App& app) { return FollowRoad(ContextOf(app), kCitiesRoad); }
Written EditResourcesRoad(App& app) { return FollowRoad(ContextOf(app), kResourcesRoad); }
Written EditUnitRoad(App& app) { return FollowRoad(ContextOf(app), kUnitRoad); }
Written EditArtifactsRoad(App& app) { return FollowRoad(ContextOf(app), kArtifactRoad); }

}  // namespace faithedit
