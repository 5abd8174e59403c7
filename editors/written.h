#pragma once
// What a road of the main menu did to the open file.

namespace faithedit {

// Saved is a confirmed change that the road did not tell of, so the menu
// tells; SavedAndTold one that the road's own screen told of.
enum class Written { Nothing, Saved, SavedAndTold };

}  // namespace faithedit
