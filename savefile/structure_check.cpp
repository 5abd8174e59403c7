/*
 * Runs the header's scan template over a SaveFile, so callers need only the plain declaration.
 */
#include "savefile/structure_check.h"

namespace faithedit {

StructureCheck CheckStructure(SaveFile& file, ScanProgress& progress) { return CheckStructureWith(file, progress); }

}  // namespace faithedit
