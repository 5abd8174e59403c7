/*
 * Holds the main menu's entries in a constant table and hands them out as a view that stays valid
 * for the whole run.
 */
#include "driver/menu_table.h"

#include "editors/artifact_editor.h"
#include "editors/city_editor.h"
#include "editors/resources_editor.h"
#include "editors/show_map.h"
#include "editors/unit_editor.h"

namespace faithedit {
namespace {

// The order here is the order on screen, and the selection is an index into it.
constexpr MenuEntry kEntries[] = {
    {"Show Map", RoadOf<kShowMapRoad>},
    {"Edit Cities", RoadOf<kCitiesRoad>, &kCitiesKeys},
    {"Edit Resources", RoadOf<kResourcesRoad>, &kResourcesKeys},
    {"Edit Unit", RoadOf<kUnitRoad>, &kUnitKeys},
    {"Edit Artifacts", RoadOf<kArtifactRoad>, &kArtifactKeys},
    {"Edit New File", nullptr, nullptr, MenuExit::StartSequence},
    {"Exit", nullptr, nullptr, MenuExit::Exit},
};

}  // namespace

std::span<const MenuEntry> MenuEntries() { return kEntries; }

}  // namespace faithedit
